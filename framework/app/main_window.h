#pragma once

// The main window: its class, its creation and its procedure, which turns
// window messages into the application's pause, resize and paint.

#include "platform/win32/messages.h"

win32::ATOM MyRegisterClass(win32::HINSTANCE instance);
// Centred on the primary screen with the stored client size; hidden.
bool CreateMainWindow(win32::HINSTANCE instance, int showCommand);
win32::LRESULT MainWindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                              win32::LPARAM lParam);

// The program's icon, for its windows' classes.
const win32::IconPicture* ProgramIcon();

// The window CreateMainWindow made, or null.
win32::HWND GetMainWindow();
// The program's name: the main window's title and the failure box's caption.
inline constexpr char kProgramTitle[] = "Velloran";

// The frame a captioned window adds: twice the side border, and twice the
// top and bottom border plus the caption.
int MainWindowFrameWidth();
int MainWindowFrameHeight();
