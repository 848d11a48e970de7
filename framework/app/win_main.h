#pragma once

// The program's entry: boots, runs and shuts down the application, again
// while a restart is asked for. Answers the exit code: -1 no application
// object, 1 no main window, 2 the boot or a screen failed, else 0.

#include "platform/win32/module.h"

int WinMain(win32::HINSTANCE instance, win32::HINSTANCE previous, const char* commandLine,
            int showCommand);
