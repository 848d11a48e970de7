// The city view's keys and mouse: the parts and screens above the city get
// the events first, a left click picks what lies under the pointer, the rest
// moves the camera.

#include "engine/core/camera.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/scene/scene_projection.h"
#include "framework/ui/ui_application.h"
#include "game/city/black_book.h"
#include "game/city/city_billboards.h"
#include "game/city/city_landmark.h"
#include "game/city/city_menu_target.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "game/model/game_services.h"
#include "game/model/shop_site.h"
#include "game/model/shop_view.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr int kLeftButton = 1;
constexpr int kStoreSiteMenu = 12;
constexpr int kStoreNibble = 0xF0;

// OnKey swallows these keys, press and release alike. Its switch names no case for the two Enter
// keys, so a key added here without a case there would also activate the hovered item.
bool IsCameraKey(int key) {
    switch (key) {
        case KeyCode::Home:
        case KeyCode::Up:
        case KeyCode::Down:
        case KeyCode::Left:
        case KeyCode::Right:
        case KeyCode::Enter:
        case KeyCode::PadEnter:
            return true;
        default:
            return false;
    }
}

// Null when any link from site to view is missing, and also when the view's scene is of another
// type.
ShopScene* SceneOfShop(ShopSite* site) {
    if (!site || !site->GetShop() || !site->GetShop()->GetView()) return nullptr;
    return dynamic_cast<ShopScene*>(site->GetShop()->GetView()->GetScene());
}

}  // namespace

bool SKCity::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    // A running mini game's host takes precedence: the key counts as handled and nothing in the
    // city reacts to it.
    if (GetShopProcess().runningHost) return true;
    if (blackBook_ && blackBook_->active && blackBook_->OnKey(keyboard, key, down)) return true;
    if (mafiaRoom_ && mafiaRoom_->active && mafiaRoom_->OnKey(keyboard, key, down)) return true;
    if (!IsCameraKey(key)) return false;
    // Releases are swallowed as well, so only the press acts, yet neither half of the key is
    // passed on.
    if (!down || !Camera()) return true;
    switch (key) {
        case KeyCode::Home:
            ResetCameraView();
            break;
        case KeyCode::Up:
            CycleSelectionGroup(-1);
            break;
        case KeyCode::Down:
            CycleSelectionGroup(1);
            break;
        case KeyCode::Left:
            DismissPopupAndRefocus(-1);
            break;
        case KeyCode::Right:
            DismissPopupAndRefocus(1);
            break;
        default:
            // The answer is true only when a rival's help panel was asked for; in other cases the
            // keyboard group stays chosen.
            if (ActivateHoveredItem()) selectionGroup_ = 0;
            break;
    }
    return true;
}

bool SKCity::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (RouteMouseToParts(mouse, dx, dy, wheel, pressed, released)) return true;
    if (pressed == kLeftButton) {
        bool picked = false;
        const bool result = PickOnPress(mouse, &picked);
        // Once the ray has met the ground the pick's answer is final, even if false. A left press
        // that misses the ground still goes on to the camera.
        if (picked) return result;
    }
    return CameraMouse(mouse, dx, dy, wheel, pressed, released);
}

// The order decides who gets the event: landmark, billboards, context menu, contacts book, then
// the Don's room. The first to answer true ends the search.
bool SKCity::RouteMouseToParts(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                               int released) {
    // Read once before any part acts. An open billboard dialog shuts the landmark out, and the
    // billboards get the mouse only while their own dialog is open and the landmark's is not.
    const bool billboardDialog = billboards_ && billboards_->DialogOpen();
    if (!billboardDialog && landmark_->OnMouse(mouse, dx, dy, wheel, pressed, released))
        return true;
    if (billboardDialog && !landmark_->DialogOpen() &&
        billboards_->OnMouse(mouse, dx, dy, wheel, pressed, released))
        return true;
    const GameServices& services = GetGameServices();
    if (services.contextMenuTarget() &&
        services.contextMenuOnMouse(mouse, dx, dy, wheel, pressed, released))
        return true;
    if (blackBook_ && blackBook_->active &&
        blackBook_->OnMouse(mouse, dx, dy, wheel, pressed, released))
        return true;
    return mafiaRoom_ && mafiaRoom_->active &&
           mafiaRoom_->OnMouse(mouse, dx, dy, wheel, pressed, released);
}

// The left press: *picked tells whether the ray met the ground (the event
// is then the pick's); the answer is the pick's result.
bool SKCity::PickOnPress(MouseDevice* mouse, bool* picked) {
    RwCamera* camera = Camera();
    if (!camera || !mouse) return false;
    const RwPlane& ground = districts_.GroundPlane();
    const ScenePlane plane{ground.normal.x, ground.normal.y, ground.normal.z, ground.distance};
    const int x = mouse->GetX();
    const int y = mouse->GetY();
    RwVec3 point;
    // On a miss *picked is left untouched, so the caller must have set it to false beforehand.
    if (!PickPointOnPlane(&point, static_cast<float>(x), static_cast<float>(y), camera, &plane,
                          false))
        return false;
    // The ground point has to be handed over before the hover is worked out from it.
    districts_.PointAt(point);
    *picked = true;
    const bool hit = districts_.UpdateHoverFromPointer();
    // Comes before the hit test, so a click with Ctrl held asks for the help even when nothing was
    // hit.
    if (Ui_CtrlHeld()) districts_.ShowSiteHelp();
    if (!hit) return true;
    selectionGroup_ = 0;
    // Bits 4 to 7 hold the store's number plus one, with 0 for no store: a code of 0x0030 gives 3,
    // which is entry 2 below.
    const int store = (districts_.HoveredCode() & kStoreNibble) >> 4;
    if (store == 0) return ActivateHoveredItem();
    const GameServices& services = GetGameServices();
    // For a store the press normally just selects it. The menu opens only while the tutorial waits
    // for this action.
    if (!services.tutorialIsAwaitedAction("SelectDistrict")) return true;
    CityMenuTarget target;
    ShopSite* own = districts_.GetHoveredOwnShopSite();
    // The player's own shop is passed by its site and brings its scene along; another store uses
    // the number from the hover code, and its scene stays null.
    target.storeEntry = own ? districts_.GetHoveredStoreSite() : store - 1;
    target.shopScene = SceneOfShop(own);
    services.contextMenuOpenCity(target, kStoreSiteMenu, x, y);
    return true;
}
