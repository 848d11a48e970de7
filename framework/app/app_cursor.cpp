/*
 * Passes each request to the application, looked up afresh on every call, so no pointer is kept
 * here.
 */
#include "framework/app/app_cursor.h"

#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"

void AppCursor_SetVisible(bool visible) {
    if (MainFramework* app = GetApplication()) app->SetCursorVisible(visible);
}

void AppCursor_SetTexture(RwTex* texture) {
    if (MainFramework* app = GetApplication()) app->SetCursorTexture(texture);
}

void AppMouse_Flush() {
    MainFramework* app = GetApplication();
    // The input manager and its mouse may each be absent.
    if (MouseDevice* mouse = app && app->input ? app->input->GetMouse() : nullptr) mouse->Flush();
}
