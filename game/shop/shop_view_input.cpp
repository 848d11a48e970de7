// The shop view's keys and mouse: camera switching, zoom, turning and
// tilting within the view's limits, and clicks that open the context menu
// or the UFO popup.

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/ui/menu_globals.h"
#include "game/model/game_services.h"
#include "game/shop/camera_frame.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/general_staff.h"
#include "game/shop/patron.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_view.h"

namespace {

constexpr int kLeftButton = 1;
constexpr float kZoomStep = 0.05f;
constexpr float kTurnPerPixel = 0.1f;
constexpr float kFullTurn = 360.0f;
constexpr char kRotateCursor[] = "Misc/Textures/tx8_curs_rotate";
constexpr char kFloorCursor[] = "Misc/Textures/tx8_curs_cursor2";
constexpr char kEggCursor[] = "Misc/Textures/tx8_curs_cursor3";

// The numbers matter beyond being distinct: HandleCharacterClick closes open menus by the range 3
// to 7, so a new kind placed there is closed by a click that hits no character.
enum MenuKind : int {
    kMenuCustomer = 1,
    kMenuGirl = 2,
    kMenuFloor = 4,
    kMenuEgg = 5,
    kMenuMess = 6,
    kMenuUfoMark = 7,
    kMenuStaff = 9,
    kMenuRegister = 10,
    kMenuBoard = 11
};

void OpenMenu(int kind, ShopScene* scene, void* actor, int v0 = 0, int v1 = 0, int v2 = 0) {
    ContextMenuRequest request;
    request.kind = kind;
    request.values[0] = v0;
    request.values[1] = v1;
    request.values[2] = v2;
    request.scene = scene;
    request.actor = actor;
    GetGameServices().contextMenuOpen(request);
}

bool MenuBusy() { return GetGameServices().contextMenuBusy(); }

// The accumulated angle after a step, or false when the step passes a limit.
bool Within(float next, float positiveLimit, float negativeLimit) {
    // Both limits are given as positive sizes and are themselves out of reach. With 30 and 20, a
    // sum of 29.9 passes while 30 and -20 do not; zero passes whatever the limits are.
    if (next > 0.0f) return next < positiveLimit;
    if (next < 0.0f) return next > -negativeLimit;
    return true;
}

}  // namespace

// True means the key was used. Shift is followed on both press and release, Tab acts on the press
// alone.
bool ShopView::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    if (!shown) return false;
    if (key == KeyCode::LeftShift) {
        rotationSuspended_ = down ? 1 : 0;
        return true;
    }
    if (key == KeyCode::Tab && down) {
        SwitchCamera();
        GetGameServices().tutorialNotify("ShopCameraTab");
        return true;
    }
    // This asks which keys are held, not which key the event is for. Plus wins if both are held,
    // and a step of -10 narrows the view by half a degree.
    if (keyboard && keyboard->IsDown(KeyCode::PadPlus)) {
        Zoom(-10.0f);
    } else if (keyboard && keyboard->IsDown(KeyCode::PadMinus)) {
        Zoom(10.0f);
    } else {
        return false;
    }
    return true;
}

void ShopView::Zoom(float step) {
    CameraFrame* frame = GetCurrentCameraFrame();
    if (!frame) return;
    const float fov = step * kZoomStep + frame->fov;
    // A step past the range is dropped, not clamped: with a minimum of 30, a view at 30.3 stays
    // there when asked for 29.8. The stored value and the camera therefore change together or not
    // at all.
    if (fov > frame->maxFov || fov < frame->minFov) return;
    frame->fov = fov;
    SetCameraFov(frame->camera, fov);
}

// Input is offered in a fixed order: a locked tutorial swallows it, then the UFO popup, then an
// open context menu may take it. Only what is left reaches clicks and cameras, and for that the
// answer is false even when it had an effect.
bool ShopView::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    const GameServices& services = GetGameServices();
    if (services.tutorialInputLocked() && !services.tutorialInputReleased()) return true;
    if (ufoPopup_.HandleMouse(mouse, dx, dy, wheel, pressed, released)) return true;
    if (services.contextMenuTarget() &&
        services.contextMenuOnMouse(mouse, dx, dy, wheel, pressed, released))
        return true;
    if (pressed == kLeftButton && mouse) HandleClick(mouse->GetX(), mouse->GetY());
    const bool rightHeld = mouse && mouse->IsRightDown();
    // Done before turning, so the movement that arrives with the button press already counts, and
    // movement arriving with the release does not.
    UpdateRotation(mouse, rightHeld);
    if (rotating_ && dy != 0) Turn(kTurnPerPixel * static_cast<float>(dy), true);
    if (rotating_ && dx != 0) Turn(kTurnPerPixel * static_cast<float>(dx), false);
    if (wheel != 0) {
        // Negated so that a positive wheel movement narrows the field of view.
        Zoom(static_cast<float>(-wheel));
    } else if (mouse && mouse->IsMiddleDown()) {
        Zoom(static_cast<float>(dy));
    }
    return false;
}

// Acts only on a change of state. Pressing Shift during a turn ends it at the next mouse event,
// and letting go with the button still down starts it again. The first branch can use the mouse
// untested, because the caller sets rightHeld only when there is one.
void ShopView::UpdateRotation(MouseDevice* mouse, bool rightHeld) {
    MainFramework* app = GetApplication();
    if (rightHeld && !rotationSuspended_ && !rotating_) {
        rotating_ = 1;
        mouse->SetCaptured(true);
        if (app) app->ForceMousePosition(mouse->GetX(), mouse->GetY());
        SetCursor(kRotateCursor);
    } else if ((!rightHeld || rotationSuspended_) && rotating_) {
        rotating_ = 0;
        if (mouse) mouse->SetCaptured(false);
        SetCursor(nullptr);
        if (app) app->ForceMousePosition(-1, -1);
    }
}

// The offset stored in the frame records how far the camera has been turned from its start. A
// refused step changes neither offset nor camera, which keeps the two in line.
void ShopView::Turn(float degrees, bool tilt) {
    CameraFrame* frame = GetCurrentCameraFrame();
    if (!frame || !frame->camera || !frame->camera->object.xform) return;
    float& accumulated = tilt ? frame->offsetY : frame->offsetX;
    float next = degrees + accumulated;
    const float positiveLimit = tilt ? frame->down : frame->right;
    const float negativeLimit = tilt ? frame->up : frame->left;
    // Lets a view go round without end: 359.95 plus 0.1 restarts the count at 0 and skips the
    // limit check, while the camera still turns by the 0.1.
    if (std::fabs(next) >= kFullTurn && frame->up > 0.0f) {
        next = 0.0f;
    } else if (!Within(next, positiveLimit, negativeLimit)) {
        return;
    }
    accumulated = next;
    RwXform* xform = frame->camera->object.xform;
    if (tilt) {
        const RwVec3 right{1.0f, 0.0f, 0.0f};
        // Combined before the existing transform, so the tilt is about the camera's own right
        // axis, whichever way it has been turned.
        RwXform_Rotate(xform, &right, degrees, RW_COMBINE_PRE);
        return;
    }
    // About the world's vertical through the camera: the position stays.
    const RwVec3 position = RwXform_GetWorldMatrix(xform)->pos;
    const RwVec3 down{0.0f, -1.0f, 0.0f};
    // Uses the position copied above, since the first translation overwrites the one in the
    // matrix. The camera goes to the origin, turns there and is put back.
    const RwVec3 back{-position.x, -position.y, -position.z};
    RwXform_Translate(xform, &back, RW_COMBINE_POST);
    RwXform_Rotate(xform, &down, degrees, RW_COMBINE_POST);
    RwXform_Translate(xform, &position, RW_COMBINE_POST);
}

void ShopView::SetCursor(const char* texture) {
    MainFramework* app = GetApplication();
    if (app) app->SetCursorTexture(texture ? RwTex_Read(texture, nullptr) : nullptr);
}

// A pick code is handled first, and a character is looked for only when Pick returns false.
// Clicking a character returns early and keeps the new selection; other clicks end with no
// customer selected and drop the target of a character's menu.
void ShopView::HandleClick(int x, int y) {
    // Comes first because the handlers below may set the floor or egg cursor, which a later reset
    // would undo.
    SetCursor(nullptr);
    int value1 = -1;
    int value2 = -1;
    int code = -1;
    CollisionHit hit{};
    if (Pick(x, y, &value1, &value2, &code, &hit)) {
        HandlePickCode(code, value1, value2);
    } else if (HandleCharacterClick(hit.object ? hit.object->clump : nullptr)) {
        return;
    }
    Customers().Select(nullptr);
    const int kind = GetGameServices().contextMenuOpenKind();
    if (kind == kMenuCustomer || kind == kMenuGirl || kind == kMenuStaff)
        GetGameServices().contextMenuDropTarget();
}

// False without an actor, a clump or a kitchen, so in a shop with no kitchen everyone counts as
// being outside it.
bool ShopView::InKitchen(const Actor* actor) const {
    return actor && actor->clump && KitchenWorld() &&
           RpClump_GetWorld(actor->clump) == KitchenWorld();
}

// Mess, egg and UFO mark need a lead girl or lead staff member to act on; the register and the
// board do not.
void ShopView::HandlePickCode(int code, int value1, int value2) {
    const bool staffSelected = Staff().LeadGirl() || Staff().LeadStaff();
    switch (code) {
        case kPickMess:
            if (staffSelected && !MenuBusy()) OpenMenu(kMenuMess, this, nullptr, value1);
            break;
        case kPickFloor: {
            const bool kitchenCamera =
                KitchenWorld() && RwCamera_GetWorld(Cameras().Current()) == KitchenWorld();
            // The lead girl counts only if neither she nor the camera is in the kitchen; for the
            // lead staff member the camera does not matter. An open menu does not block this case,
            // so each new floor click makes a fresh request.
            if ((!kitchenCamera && Staff().LeadGirl() && !InKitchen(Staff().LeadGirl())) ||
                (Staff().LeadStaff() && !InKitchen(Staff().LeadStaff()))) {
                OpenMenu(kMenuFloor, this, nullptr, value1, value2);
                SetCursor(kFloorCursor);
            }
            break;
        }
        case kPickEgg:
            if (staffSelected && !MenuBusy()) {
                OpenMenu(kMenuEgg, this, nullptr, value1, value2);
                SetCursor(kEggCursor);
            }
            break;
        case kPickRegister:
            if (!MenuBusy()) OpenMenu(kMenuRegister, this, nullptr);
            break;
        case kPickMenu:
            if (!MenuBusy()) OpenMenu(kMenuBoard, this, nullptr);
            break;
        case kPickUfoMark:
            if (staffSelected && !MenuBusy()) OpenMenu(kMenuUfoMark, this, nullptr, -1);
            break;
        case kPickUfo:
            Ufo().OpenPopup();
            ufoPopup_.Show();
            break;
        default:
            break;
    }
}

// Searches the girls, then the customers, then the general staff, and stops at the first whose
// clump was hit. A null clump goes straight to the closing step at the end.
bool ShopView::HandleCharacterClick(const RpClump* clump) {
    if (clump) {
        for (Zinnet* girl : Staff().Girls()) {
            if (girl->clump != clump) continue;
            Staff().AppointLeadGirl(girl);
            SetStaffListKind(1);
            SetSelectedStaffIndex(girl->RecordId());
            // With a running host the girl still becomes the lead and the selected entry, but no
            // menu opens.
            if (!GetShopProcess().runningHost) OpenMenu(kMenuGirl, this, girl);
            return true;
        }
        for (Patron* customer : Customers().All()) {
            // Customers can be clicked only while their door pass is 1; otherwise the search goes
            // on.
            if (customer->clump != clump || customer->DoorPass() != 1) continue;
            Customers().Select(customer);
            OpenMenu(kMenuCustomer, this, customer);
            return true;
        }
        for (GeneralStaff* member : Staff().General()) {
            if (member->clump != clump) continue;
            Staff().AppointLeadStaff(member);
            SetStaffListKind(0);
            SetSelectedStaffIndex(member->RecordId());
            OpenMenu(kMenuStaff, this, member);
            return true;
        }
    }
    const int kind = GetGameServices().contextMenuOpenKind();
    // Closes the floor, egg, mess and UFO mark menus. Those of the register and the board, 10 and
    // 11, stay open.
    if (kind >= 3 && kind <= 7) GetGameServices().contextMenuClose();
    return false;
}
