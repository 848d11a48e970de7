#include "engine/core/image/texture.h"
#include "framework/app/input_manager.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"

void MainFramework::SetCursorTexture(RwTex* texture) {
    if (overrideCursor) RwTex_Release(overrideCursor);
    overrideCursor = texture;
}

void MainFramework::SetCursorVisible(bool visible) {
    if (MouseDevice* mouse = input ? input->GetMouse() : nullptr) {
        if (visible && !cursorVisible) {
            mouse->SetX(savedMouseX);
            mouse->SetY(savedMouseY);
        } else if (!visible && cursorVisible) {
            savedMouseX = mouse->GetX();
            savedMouseY = mouse->GetY();
        }
    }
    cursorVisible = visible;
}

void MainFramework::ForceMousePosition(int x, int y) {
    if (x == -1) {
        forcedMouseX = forcedMouseY = -1;
        return;
    }
    if (forcedMouseX != -1) return;
    forcedMouseX = x;
    forcedMouseY = y;
}

void MainFramework::ApplyForcedMouse() {
    MouseDevice* mouse = input ? input->GetMouse() : nullptr;
    if (!mouse || forcedMouseX == -1) return;
    mouse->SetX(forcedMouseX);
    mouse->SetY(forcedMouseY);
}
