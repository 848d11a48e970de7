// The picture the staff-allocation page drags under the pointer.

#include "framework/app/mouse_device.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/ui_application.h"

namespace {

constexpr float kIconSize = 40.0f;

}  // namespace

// Ends the drag as soon as the left button is up or no mouse exists. It only ever clears active
// and the texture pointer, so whatever begins a drag has to set both itself.
bool DragIcon::Update() {
    MouseDevice* mouse = Ui_GetMouse();
    const bool down = mouse && mouse->IsLeftDown();
    if (!down) {
        active = false;
        texture = nullptr;
    }
    return down;
}

void DragIcon::Draw() {
    if (!active) return;
    DrawTexturedRect(static_cast<float>(Ui_PointerX()), static_cast<float>(Ui_PointerY()),
                     kIconSize, kIconSize, texture, 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}
