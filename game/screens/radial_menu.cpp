/*
 * Runs the menu at the window's bottom right, whose labels open the organiser and the in-game
 * menu, switch between city and shop, change cameras and toggle the heads-up display.
 * ReadConditions reads the game's state afresh for drawing and for the mouse, so the same flags
 * decide which squares are grey and which keep the pointer from the page. The H, P and V keys call
 * the label handlers directly with a null message, past the grey squares, so the handlers make
 * their own checks. Init loads the textures before the animation, and Cleanup drops them.
 */
#include "game/screens/radial_menu.h"

#include "engine/core/image/texture.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/ui_application.h"
#include "game/city/black_book.h"
#include "game/city/camera_pass.h"
#include "game/city/city_view.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/shop.h"
#include "game/screens/heads_up_display.h"
#include "game/screens/tutorial_screen.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr char kKitchenSelectName[] = "Menus/RadialMenu/RadialMenu_kitchen-select";
constexpr char kKitchenHighlightName[] = "Menus/RadialMenu/RadialMenu_kitchen-hilight";
constexpr char kGreyOutName[] = "Menus/RadialMenu/tx8_rmn_greyout";
constexpr int kKitchenLevel = 3;
constexpr int kRadialStaffTutorial = 2;
constexpr int kStoreTutorial = 1;

// The kitchen button, in page pixels.
constexpr float kKitchenX = 76.0f, kKitchenY = 147.0f, kKitchenSize = 35.0f;
constexpr uint8_t kRadialHighlightAlpha = 192;
// Grey squares take the pointer this far round them.
constexpr float kSquareMargin = 4.0f;

using C = RadialMenu::Conditions;
// Each entry ties one flag of Conditions to a square's left, top and size. Drawing and hit testing
// both walk this table, so a square added here is greyed and blocked together.
constexpr RadialMenu::Square kGreySquares[] = {
    {&C::noShops, 78.0f, 73.0f, 42.0f},                    // the organiser
    {&C::noShops, 2.0f, 65.0f, 42.0f},                     // the city or shop
    {&C::noStaffGirl, 123.0f, 1.0f, 42.0f},                // the heads-up display
    {&C::inCity, 28.0f, 136.0f, 42.0f},                    // over the city
    {&C::kitchenOff, kKitchenX, kKitchenY, kKitchenSize},  // the kitchen
};

// The Ctrl-click area in units of the user-interface scale.
constexpr float kRadialHelpLeft = 620.0f, kRadialHelpTop = 420.0f, kRadialHelpRight = 800.0f,
                kRadialHelpBottom = 600.0f;

// The left and top edges count as inside, the right and bottom ones do not: the kitchen button
// takes x from 76 up to, but not including, 111.
bool Inside(float x, float y, float left, float top, float right, float bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

ScreenManager* Screens() {
    MainFramework* app = GetApplication();
    return app ? app->screens : nullptr;
}

void SetScreenMode(int mode) {
    if (ScreenManager* screens = Screens()) screens->SetMode(mode);
}

Shop* CurrentShop() {
    Company* company = GetGame().company.get();
    return company ? company->GetCurrentShop() : nullptr;
}

// Null without a shop, without a view, or when the view's scene is of another kind. A scene that
// is not null therefore proves that the shop and its view exist, and the handlers below rely on
// that when they use the view without testing it.
ShopScene* SceneOf(const Shop* shop) {
    return shop && shop->GetView() ? dynamic_cast<ShopScene*>(shop->GetView()->GetScene())
                                   : nullptr;
}

bool HasPlayerShops() {
    const Company* company = GetGame().company.get();
    return company && company->GetCity() && company->GetCity()->CountPlayerShops() > 0;
}

// The organiser and the city stay shut through the navigation tutorial.
bool NavigationAllowed() {
    const TutorialScreen* tutorial = FindTutorialScreen();
    return !tutorial || tutorial->IsNotNavigationTutorial();
}

bool CityViewVisible() {
    const SKCity* city = FindCityView();
    return city && city->visible;
}

void CloseContextMenu() { GetGameServices().contextMenuClose(); }

}  // namespace

RadialMenu::RadialMenu() { anchorMode = AnchorMode::BottomRight; }

RadialMenu::~RadialMenu() { RadialMenu::Cleanup(); }

bool RadialMenu::Init() {
    ReleaseTextures();
    kitchenSelect_.reset(RwTex_Read(kKitchenSelectName, nullptr));
    kitchenHighlight_.reset(RwTex_Read(kKitchenHighlightName, nullptr));
    greyOut_.reset(RwTex_Read(kGreyOutName, nullptr));
    // The result rests on the base Init and the animation alone; a texture that came back null
    // does not make it fail.
    return MenuPage::Init() && LoadAnimation(kAnimation, true);
}

void RadialMenu::ReleaseTextures() {
    for (TextureOwner* texture : {&kitchenSelect_, &kitchenHighlight_, &greyOut_}) texture->reset();
}

bool RadialMenu::Cleanup() {
    ReleaseTextures();
    return MenuPage::Cleanup();
}

void RadialMenu::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("kitchen", &RadialMenu::OnKitchen);
    BindLabel("camera", &RadialMenu::OnCamera);
    BindLabel("pda", &RadialMenu::OnOrganiser);
    BindLabel("city", &RadialMenu::OnCityOrShop);
    BindLabel("options", &RadialMenu::OnOptions);
    BindLabel("hud", &RadialMenu::OnHeadsUp);
    for (const char* tip : {"TKitchen Camera", "TMove Camera", "TPDA", "TCity / Shop view",
                            "TOptions / Settings", "THead Up Display"})
        BindLabel(tip, &RadialMenu::OnRollOver);
}

RadialMenu::Conditions RadialMenu::ReadConditions() {
    Conditions now;
    Shop* shop = CurrentShop();
    ShopSimulation* simulation = shop && shop->GetView() ? shop->GetView()->GetScene() : nullptr;
    const ShopScene* scene = SceneOf(shop);
    now.noShops = !HasPlayerShops();
    // Without a simulation there is nobody to count, so the flag is set just as for a count of
    // zero.
    now.noStaffGirl = !simulation || simulation->CountFranchiseStaff() == 0;
    now.inCity = CityViewVisible();
    // The city view shuts the kitchen whatever the shop is like. Otherwise it takes a current shop
    // of level 3 or more, so level 2 leaves the button grey.
    now.kitchenOff = now.inCity || !shop || shop->GetLevel() < kKitchenLevel;
    now.kitchenCameraOn = scene && scene->Cameras().KitchenShown();
    return now;
}

// The point is moved into page pixels first, and the first matching entry is returned. The margin
// widens a square on all sides: the organiser's, at 78 and 42 wide, takes x from 74 up to 124 with
// a margin of 4.
const RadialMenu::Square* RadialMenu::GreySquareAt(const Conditions& now, int x, int y,
                                                   float margin) const {
    const float px = static_cast<float>(x) - pageRect.left;
    const float py = static_cast<float>(y) - pageRect.top;
    for (const Square& square : kGreySquares)
        if (now.*square.condition &&
            Inside(px, py, square.x - margin, square.y - margin, square.x + square.size + margin,
                   square.y + square.size + margin))
            return &square;
    return nullptr;
}

bool RadialMenu::Render() {
    // Drawing nothing here still counts as success; false is kept for a failed page render.
    if (ContactsBookPageOpen()) return true;
    if (!MenuPage::Render()) return false;
    if (IsTutorialRunning()) return true;
    const Conditions now = ReadConditions();
    const bool highlight = kitchenHover_ && !now.kitchenOff;
    const bool anyGrey = now.noShops || now.noStaffGirl || now.inCity || now.kitchenOff;
    // The camera pass is opened only when something will be drawn. These tests mirror the ones in
    // DrawSquares, so a new kind of square there needs its test here too, or it will not show on
    // its own.
    if (now.kitchenCameraOn || highlight || anyGrey) CameraPass(camera, [&] { DrawSquares(now); });
    return true;
}

// The order is the layering. The mark for a running kitchen camera goes down first, and the grey
// squares go last, so a kitchen that is off is covered even while its mark is drawn.
void RadialMenu::DrawSquares(const Conditions& now) {
    const float x = pageRect.left, y = pageRect.top;
    const auto draw = [&](float left, float top, float size, RwTex* texture, uint8_t alpha) {
        DrawTexturedRect(x + left, y + top, size, size, texture, alpha, camera, 0.0f, 0.0f, 1.0f,
                         1.0f, nullptr);
    };
    if (now.kitchenCameraOn) draw(kKitchenX, kKitchenY, kKitchenSize, kitchenSelect_.get(), 255);
    if (kitchenHover_ && !now.kitchenOff)
        draw(kKitchenX, kKitchenY, kKitchenSize, kitchenHighlight_.get(), kRadialHighlightAlpha);
    for (const Square& square : kGreySquares)
        if (now.*square.condition) draw(square.x, square.y, square.size, greyOut_.get(), 255);
}

bool RadialMenu::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    if (!mouse) return false;
    const int x = mouse->GetX(), y = mouse->GetY();
    const float s = GetUiScale();
    // The area grows with the interface scale: at 1.5 it runs from (930, 630) to (1200, 900) in
    // window pixels. It is tested ahead of the grey squares, so help also opens from a greyed
    // button inside it.
    if (pressed == 1 && Ui_CtrlHeld() &&
        Inside(float(x), float(y), kRadialHelpLeft * s, kRadialHelpTop * s, kRadialHelpRight * s,
               kRadialHelpBottom * s)) {
        GetGameServices().helpShowTopic(kHelpTopic, u"", "");
        SetShown(false);
        return true;
    }
    // Done before the grey test can return, so that moving from the kitchen button onto a grey
    // square still clears the hover.
    TrackKitchenHover(x, y);
    // A press or release on a grey square is taken and stops here, while a plain move answers
    // false. In neither case does MenuPage see the event, so the button below cannot react.
    if (GreySquareAt(ReadConditions(), x, y, kSquareMargin)) return pressed != 0 || released != 0;
    return MenuPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

// Only coming over the button sounds: every event inside would start the
// sound again over itself.
void RadialMenu::TrackKitchenHover(int x, int y) {
    const float px = static_cast<float>(x) - pageRect.left;
    const float py = static_cast<float>(y) - pageRect.top;
    // The hover is tracked even while the kitchen is off; Render and DrawSquares hold the
    // highlight back then.
    const bool over =
        Inside(px, py, kKitchenX, kKitchenY, kKitchenX + kKitchenSize, kKitchenY + kKitchenSize);
    if (over && !kitchenHover_) Ui_PlaySound(kKitchenRollOverSound);
    kitchenHover_ = over;
}

bool RadialMenu::OnKey(KeyboardDevice*, int key, bool down) {
    if (!down) return false;
    switch (key) {
        case KeyCode::H:
            OnHeadsUp(nullptr);
            return true;
        case KeyCode::P:
            // With Ctrl held the key is still answered as taken, but the organiser stays shut.
            if (!Ui_CtrlHeld()) OnOrganiser(nullptr);
            return true;
        case KeyCode::V:
            OnCityOrShop(nullptr);
            return true;
        default:
            return false;
    }
}

void RadialMenu::OnKitchen(Rt2dMessage*) {
    CloseContextMenu();
    Ui_PlaySound(kClickSound);
    // The context menu has closed and the click has sounded by now, so over the city the button is
    // heard but toggles nothing.
    if (CityViewVisible()) return;
    Shop* shop = CurrentShop();
    ShopScene* shopScene = SceneOf(shop);
    // No toggle while a game holds the shop's camera.
    if (!shopScene || !shop->GetView()->visible || !shopScene->Cameras().Current() ||
        GetGameServices().shopMiniGameMarker() != 0)
        return;
    shopScene->ToggleKitchenCamera();
}

void RadialMenu::OnCamera(Rt2dMessage*) {
    CloseContextMenu();
    Ui_PlaySound(kCameraClickSound);
    // A visible city takes the button for itself: even when it is not active, the shop's camera is
    // left alone.
    if (SKCity* city = FindCityView(); city && city->visible) {
        if (city->active) city->DismissPopupAndRefocus(1);
        return;
    }
    Shop* shop = CurrentShop();
    ShopScene* shopScene = SceneOf(shop);
    if (!shopScene || !shop->GetView()->visible) return;
    shopScene->SwitchCamera();
    GetGameServices().tutorialNotify("ShopCameraTab");
}

void RadialMenu::OnOrganiser(Rt2dMessage*) {
    // Tested before anything else, so a refused press is silent and leaves the context menu open.
    // OnCityOrShop closes the menu and clicks first and tests afterwards.
    if (!HasPlayerShops() || !NavigationAllowed()) return;
    CloseContextMenu();
    Ui_PlaySound(kClickSound);
    SetScreenMode(GameMode::Organiser);
    const GameSettings& settings = CurrentSettings();
    // Scenario numbers are compared only in a tutorial game, so scenario 1 or 2 of another game
    // type sends no notice.
    if (settings.gameType != GameType::Tutorial) return;
    if (settings.scenarioNumber == kStoreTutorial) GetGameServices().tutorialNotify("ClickPDA");
    if (settings.scenarioNumber == kRadialStaffTutorial)
        GetGameServices().tutorialNotify("SelectRadialMenu");
}

void RadialMenu::OnCityOrShop(Rt2dMessage*) {
    CloseContextMenu();
    Ui_PlaySound(kClickSound);
    if (!HasPlayerShops() || !NavigationAllowed()) return;
    SKCity* city = FindCityView();
    SKBlackBook* book = city ? city->BlackBook() : nullptr;
    // The visible city decides the direction. The black book is hidden on the way to the shop and
    // shown on the way to the city, each time before the mode changes, and only the way to the
    // city is reported to the tutorial.
    if (city && city->visible) {
        if (book) book->visible = false;
        SetScreenMode(GameMode::Shop);
        return;
    }
    if (book) book->visible = true;
    SetScreenMode(GameMode::City);
    GetGameServices().tutorialNotify("ClickCityShop");
}

// The in-game menu opens its index as if Escape had been pressed.
void RadialMenu::OnOptions(Rt2dMessage*) {
    CloseContextMenu();
    Ui_PlaySound(kClickSound);
    Screen* menu = GetScreenById(ScreenId::InGameMenu);
    MainFramework* app = GetApplication();
    KeyboardDevice* keyboard = app && app->input ? app->input->GetKeyboard() : nullptr;
    if (menu) menu->OnKey(keyboard, KeyCode::Escape, true);
}

void RadialMenu::OnHeadsUp(Rt2dMessage*) {
    CloseContextMenu();
    HeadsUpDisplay* display = FindHeadsUpDisplay();
    // The context menu closes in any case, but the click and the toggle need an active display.
    if (!display || !display->active) return;
    Ui_PlaySound(kClickSound);
    display->SetShown(!display->ShowRequested());
}

void RadialMenu::OnRollOver(Rt2dMessage*) { PlayRollOverSound(); }

RadialMenu* FindRadialMenu() {
    // Null when there is no such screen and also when the screen with that id is of another type,
    // so callers have to test the result.
    return dynamic_cast<RadialMenu*>(GetScreenById(ScreenId::RadialMenu));
}
