/*
 * Lists one category of stock that the selected shop's level allows, with the quantity the shop
 * holds. ShowStockGroup collects the matching ids and Render prints them. Quantities are read from
 * the shop at each draw, so they stay current, while a change of the shop's level shows only when
 * the list is next built.
 */
#include "game/screens/organiser/inventory_page.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "game/city/camera_pass.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/page_text.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"

namespace {

// Covers ids 0 to 36, so it has to stay one above kLastStockId in food_order.h.
constexpr int kStockIds = 37;

// Two items a row from (88, 232), rows 30 apart.
constexpr float kInventoryNameX[2] = {88.0f, 430.0f};
constexpr float kQuantityX[2] = {270.0f, 630.0f};
constexpr float kInventoryFirstRowY = 232.0f, kInventoryRowStep = 30.0f;

// Condiments have no focus button.
constexpr FocusButton kInventoryFocusButtons[] = {
    {"food-prepackaged", 3, true, "prePackaged"},
    {"food-processed-btn", 3, true, "processed"},
    {"food-inhouse-btn", 3, true, "inHouse"},
    {"food-speciality-btn", 3, true, "speciality"},
    {"back_btn", 3, true, "back"},
    {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};

}  // namespace

InventoryPage::InventoryPage() {
    SetFocusButtons(kInventoryFocusButtons, static_cast<int>(std::size(kInventoryFocusButtons)));
}

int InventoryPage::GetID() { return PdaPageId::Inventory; }

bool InventoryPage::OnActivate(bool activating) {
    if (!PdaPage::OnActivate(true)) return false;
    // The animation is loaded only while there is no player, so later visits reuse it.
    if (activating && !player && !LoadAnimation(PdaPage_Animation(PdaPageId::Inventory), false))
        return false;
    // Group 0 is listed again here, so a group picked on an earlier visit is not kept.
    ShowStockGroup(0);
    return MenuPage::OnActivate(activating);
}

void InventoryPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("prePackaged", &InventoryPage::Prepackaged);
    BindLabel("processed", &InventoryPage::Processed);
    BindLabel("inHouse", &InventoryPage::InHouse);
    BindLabel("speciality", &InventoryPage::Speciality);
    BindLabel("condiments", &InventoryPage::Condiments);
    // The list does not scroll, so both stock arrows are bound to the handler for ignored presses.
    BindLabel("stockUp", &InventoryPage::Ignore);
    BindLabel("stockDown", &InventoryPage::Ignore);
    BindLabel("back", &InventoryPage::Back);
    BindLabel("main", &InventoryPage::Main);
    BindLabel("exit", &InventoryPage::Exit);
}

void InventoryPage::Back(Rt2dMessage*) { PdaGoBack(PdaPageId::Inventory); }
void InventoryPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }
void InventoryPage::Exit(Rt2dMessage*) { PdaExit(); }

// The list is emptied before the shop is checked, so without a shop it ends up empty instead of
// keeping the old group. Ids are added in ascending order, which fixes their places on the page.
void InventoryPage::ShowStockGroup(int group) {
    stockIds_.clear();
    const Shop* shop = GetSelectedShop();
    if (!shop) return;
    for (int id = 0; id < kStockIds; ++id)
        if (const StockDef* stock = FindStockDef(id);
            stock && stock->category == group && stock->level <= shop->GetLevel())
            stockIds_.push_back(id);
}

bool InventoryPage::Render() {
    MenuPage::Render();
    const Shop* shop = GetSelectedShop();
    if (!shop) return true;
    CameraPass(camera, [&] {
        const int previousFont = Font_Select(GetMenuFont());
        Text_SetScale(1.0f);
        Text_SetColour(255, 255, 255, 255);
        // Items past kMostShown stay in the list but are not drawn.
        const int rowCount = std::min(int(stockIds_.size()), kMostShown);
        for (int i = 0; i < rowCount; ++i) {
            const int32_t id = stockIds_[size_t(i)];
            const StockDef* stock = FindStockDef(id);
            // Halving i gives the row and its remainder the column: i = 5 is row 2, column 1, so y
            // is 232 + 2 * 30 = 292, with the name at 430 and the quantity at 630.
            const float y = anchorY + kInventoryFirstRowY + kInventoryRowStep * float(i / 2);
            if (stock) PrintPageText(anchorX + kInventoryNameX[i % 2], y, stock->GetName());
            PrintPageText(anchorX + kQuantityX[i % 2], y,
                          Unicode::GetText(TextId::kInteger, shop->GetStock(id)));
        }
        Font_Select(previousFont);
    });
    return true;
}
