/*
 * Answers the widgets' questions about input, clock and screen by going through the application
 * object on each call. Whatever link is missing on the way gives a neutral answer (null, 0 or
 * false), so callers need no checks of their own. No device pointer is kept here, so a replaced
 * device is seen on the next call. Sounds go to the global sound interface instead.
 */
#include "framework/ui/ui_application.h"

#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/video_subsystem.h"

MouseDevice* Ui_GetMouse() {
    MainFramework* app = GetApplication();
    return app && app->input ? app->input->GetMouse() : nullptr;
}

int Ui_PointerX() {
    MouseDevice* mouse = Ui_GetMouse();
    return mouse ? mouse->GetX() : 0;
}

int Ui_PointerY() {
    MouseDevice* mouse = Ui_GetMouse();
    return mouse ? mouse->GetY() : 0;
}

bool Ui_AnyButtonHeld() {
    MouseDevice* mouse = Ui_GetMouse();
    return mouse && (mouse->IsLeftDown() || mouse->IsMiddleDown() || mouse->IsRightDown());
}

bool Ui_CtrlHeld() {
    MainFramework* app = GetApplication();
    KeyboardDevice* keyboard = app && app->input ? app->input->GetKeyboard() : nullptr;
    return keyboard &&
           (keyboard->IsDown(KeyCode::LeftCtrl) || keyboard->IsDown(KeyCode::RightCtrl));
}

float Ui_TotalTime() {
    const MainFramework* app = GetApplication();
    return app ? app->totalTime : 0.0f;
}

float Ui_FrameTime() {
    const MainFramework* app = GetApplication();
    return app ? app->frameTime : 0.0f;
}

int Ui_ScreenWidth() {
    const MainFramework* app = GetApplication();
    return app && app->video ? app->video->GetWidth() : 0;
}

int Ui_ScreenHeight() {
    const MainFramework* app = GetApplication();
    return app && app->video ? app->video->GetHeight() : 0;
}

void Ui_PlaySound(const char* name) {
    // A null or empty name is silently ignored, as is a call without a sound interface.
    if (gSoundInterface && name && *name) gSoundInterface->PlayOnce(name);
}
