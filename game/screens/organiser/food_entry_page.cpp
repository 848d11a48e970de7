/*
 * Turns a press on a shop's row into the shop that the following wholesaler pages work for.
 * Activation places the rows once but marks absent shops each time, and Render greys the rows that
 * carry an overlay. OnMouse holds back presses and moves over a row without a shop; a button that
 * does fire reaches EnterFoodShop, which stores the choice before it changes the page.
 */
#include "game/screens/organiser/food_entry_page.h"

#include "framework/app/main_framework.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/screens/organiser/food_order.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/wholesale_carts.h"

namespace {

constexpr uint8_t kGrey[4] = {128, 128, 128, 128};
constexpr int kRowX[3] = {148, 148, 148};
constexpr int kRowY[3] = {270, 338, 407};
constexpr int kFirstView = 0x2000;

}  // namespace

int FoodEntryPage::GetID() { return PdaPageId::FoodEnter; }

bool FoodEntryPage::OnActivate(bool activating) {
    if (activating) {
        if (!player) {
            if (!LoadOnce(PdaPage_Animation(PdaPageId::FoodEnter))) return false;
            for (size_t i = 0; i < rows.size(); ++i) {
                rows[i].area.Set(kRowX[i], kRowY[i], 0, 0);
                // Shop 1 has no entry in rows, so i = 0 is shop 2, with the id 0x2000 + 1 =
                // 0x2001.
                rows[i].area.id = int16_t(kFirstView + 1 + int(i));
            }
        }
        OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
        // Kept outside the first-load branch so that a shop gained since the last visit is
        // noticed.
        MarkAbsentShops(rows.data(), int(rows.size()));
        // Before the base empties the tutorial's allowed buttons: its script
        // puts a paragraph after this action.
        Wholesale_Notify("EnterFoodWholesaler");
    }
    return MenuPage::OnActivate(activating);
}

void FoodEntryPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("enterFoodShop1", &FoodEntryPage::Enter<1>);
    BindLabel("enterFoodShop2", &FoodEntryPage::Enter<2>);
    BindLabel("enterFoodShop3", &FoodEntryPage::Enter<3>);
    BindLabel("enterFoodShop4", &FoodEntryPage::Enter<4>);
    for (const char* label :
         {"rEnterFoodShop1", "rEnterFoodShop2", "rEnterFoodShop3", "rEnterFoodShop4"})
        BindLabel(label, &FoodEntryPage::RollOverSound);
}

// The lookup comes first, so a missing shop leaves the selection, the stored number and the page
// unchanged. The number must be stored before the checkout opens, which copies it on activation.
void FoodEntryPage::EnterFoodShop(int n) {
    Shop* shop = FoodOrder_WholesalerShop(n);
    if (!shop) return;
    SetSelectedShop(shop);
    PdaPlaySelectedBeep();
    if (WholesaleCarts* carts = Wholesale_Carts()) carts->SetFoodShopNumber(n);
    PdaGoToPage(PdaPageId::FoodWholesale, true);
    Wholesale_Notify("WSFClickShop0");
}

// The bounds are exclusive: row 0 covers 140 to 204 below the anchor and row 1 covers 208 to 272,
// so 205 to 207 belong to no row.
int FoodEntryPage::RowAt(int x, int y) const {
    const int left = RwFloat_ToInt<int>(anchorX), top = GetAnchorYInt();
    for (int row = 0; row < kShops; ++row) {
        const int rowTop = top + 139 + 68 * row;
        if (x > left + 240 && x < left + 567 && y > rowTop && y < rowTop + 66) return row;
    }
    return -1;
}

bool FoodEntryPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                            int released) {
    const int row = RowAt(Ui_PointerX(), Ui_PointerY());
    const bool pressOrMove = pressed || dx || dy;
    // Rows count from 0, shops from 1. A release or wheel turn without a press or movement still
    // goes on to the base.
    if (pressOrMove && row >= 0 && !FoodOrder_WholesalerShop(row + 1)) return true;
    return WholesalePage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

bool FoodEntryPage::Render() {
    if (!MenuPage::Render()) return false;
    CameraPass(camera, [&] {
        for (const ShopButton& row : rows) {
            if (!row.overlay) continue;
            const float x = anchorX + float(row.area.x), y = anchorY + float(row.area.y);
            // For x = 148 the two pieces run from 241 to 491 and from 499 to 566, leaving a gap of
            // 8 between them.
            DrawColourRect(nullptr, x + 93, y - 62, 250, 63, kGrey);
            DrawColourRect(nullptr, x + 93 + 258, y - 62, 67, 63, kGrey);
        }
    });
    return true;
}
