/*
 * Gives the wholesale pages their loading, centring, fonts, questions and arrow hit test, with
 * free functions that reach the game, the organiser and the keyboard. LoadOnce reads the animation
 * and sets the anchor mode; OnResize sets the origin that StripArrowAt subtracts from window
 * points. The free functions that look something up answer null or false when an object on the way
 * is absent.
 */
#include "game/screens/organiser/wholesale_page.h"

#include "engine/2d/player.h"
#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/popup_box.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/organiser/pda_screen.h"

namespace {

constexpr const char* kTextFont = "Misc/Textures/tx8_font_verdana10b1";
constexpr const char* kTitleFont = "Misc/Textures/tx8_font_impact15-1";

// The strip's arrows, page pixels; the bounds are outside.
constexpr float kWholesaleArrowTop = 104, kWholesaleArrowBottom = 166;
constexpr float kLeftArrowX0 = 106, kLeftArrowX1 = 134;
constexpr float kRightArrowX0 = 412, kRightArrowX1 = 441;

}  // namespace

WholesalePage::~WholesalePage() { ReleaseFonts(); }

// Goes straight to MenuPage, past PdaPage, whose dragging and waiting on popup boxes these pages
// do without; OnMouse does the same.
bool WholesalePage::Update(float dt) { return MenuPage::Update(dt); }

bool WholesalePage::OnResize(int width, int height) {
    if (active && player) {
        const float* bounds = Rt2dPlayer_GetBounds(player);
        // The third and fourth bounds serve as the page's width and height: a window 1024 wide and
        // a page 800 wide give an anchorX of 112.
        anchorX = (float(width) - bounds[2]) / 2.0f;
        anchorY = (float(height) - bounds[3]) / 2.0f;
    }
    return true;
}

bool WholesalePage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                            int released) {
    MenuPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
    return true;
}

bool WholesalePage::LoadOnce(const char* path) {
    if (player) return true;
    if (!LoadAnimation(path, false)) return false;
    anchorMode = AnchorMode::Centre;
    return true;
}

void WholesalePage::LoadFonts() {
    // Handles from an earlier call are released before they are overwritten.
    ReleaseFonts();
    textFont_ = Font_Load(kTextFont);
    titleFont_ = Font_Load(kTitleFont);
}

void WholesalePage::ReleaseFonts() {
    Font_Release(textFont_);
    Font_Release(titleFont_);
}

void WholesalePage::Ask(PopupBox& box, TextKey textId, bool withCross) {
    box.Show(Unicode::GetText(textId).c_str(), withCross ? 2 : 1, true, this, nullptr);
}

float WholesalePage::IntX() const { return float(RwFloat_ToInt<int>(anchorX)); }

int WholesalePage::StripArrowAt(int x, int y) const {
    // The left arrow is measured from the truncated origin, the right one from the exact origin.
    // With anchorX 112.5, a point at x 246 measures 134 here, which is outside; the exact origin
    // would give 133.5, inside.
    if (Inside(float(x) - IntX(), float(y) - IntY(), kLeftArrowX0, kLeftArrowX1, kWholesaleArrowTop,
               kWholesaleArrowBottom))
        return -1;
    if (Inside(float(x) - anchorX, float(y) - anchorY, kRightArrowX0, kRightArrowX1,
               kWholesaleArrowTop, kWholesaleArrowBottom))
        return 1;
    return 0;
}

bool Wholesale_IsTutorialNumber(int number) {
    const Company* company = GetGame().company.get();
    return IsTutorialGame() && company && company->GetSettings().scenarioNumber == number;
}

void Wholesale_Notify(const char* action) { GetGameServices().tutorialNotify(action); }

WholesaleCarts* Wholesale_Carts() {
    PdaScreen* organiser = GetOrganiser();
    return organiser ? &organiser->Carts() : nullptr;
}

bool Wholesale_ShiftHeld() {
    const MainFramework* app = GetApplication();
    KeyboardDevice* keyboard = app && app->input ? app->input->GetKeyboard() : nullptr;
    return keyboard &&
           (keyboard->IsDown(KeyCode::LeftShift) || keyboard->IsDown(KeyCode::RightShift));
}
