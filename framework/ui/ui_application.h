#pragma once

// What the widgets read of the application object: the mouse, the clock and
// the screen size. Without an application (or its input) there is no mouse
// and the clock stands at 0.

class MouseDevice;

MouseDevice* Ui_GetMouse();
// The pointer and whether any of the mouse's three buttons is held.
int Ui_PointerX();
int Ui_PointerY();
bool Ui_AnyButtonHeld();
// Either Ctrl key is held; false without a keyboard.
bool Ui_CtrlHeld();
float Ui_TotalTime();
float Ui_FrameTime();
int Ui_ScreenWidth();
int Ui_ScreenHeight();
// A sound event played once through the sound interface, when one exists.
void Ui_PlaySound(const char* name);
