/*
 * Builds the descriptions of four organiser pages in memory and writes them out under a data
 * directory. Each builder fills a PdaPageSpec with its path, colour and positioned buttons, then
 * adds the bottom row. Mkdata_ShopPage builds the four once, keeps them for the life of the
 * program and hands out pointers by page id; Mkdata_WriteShopPages fetches them through it and
 * passes them to the page writer. The text lines are made apart from the pages and share no state
 * with them.
 */
#include "tools/mkdata/pda_shop_pages.h"

#include "game/screens/organiser/pda_page_ids.h"

namespace {

using Colour = std::array<float, 4>;
using Labels = std::vector<std::string>;

// Shop n's button lies inside its row (x 145..472, y 199 + 68 (n - 1) ..
// 265 + 68 (n - 1)), so a greyed row covers it.
PdaPageSpec SelectionPage(int pageId, Colour colour, bool products) {
    PdaPageSpec page;
    page.path = PdaPage_Animation(pageId);
    page.colour = colour;
    for (int n = 1; n <= 4; ++n) {
        const std::string shop = "shop" + std::to_string(n);
        // The button starts five pixels in from the row's left and top: button 2 runs from y 204 +
        // 68 = 272 to 328, inside its row of 267..333. The x span 150..468 lies within 145..472 in
        // the same way. The step of 68 has to stay equal to the rows' own step, or the lower
        // buttons slide out from under their covers.
        page.buttons.push_back(
            PdaPage_BoxFocusButton(shop + "-btn", 150, 204 + 68.0f * float(n - 1), 318, 56,
                                   {90 + 30.0f * float(n), 140, 90, 255}, {shop},
                                   {products ? "rShop" + std::to_string(n) : "rollover"}));
        // back() is the button pushed just above, so this must come before anything else is added
        // to the list.
        page.buttons.back().caption = "Shop " + std::to_string(n);
    }
    // The products page brings its own three tips, in the order back, main, exit; the facilities
    // page takes the shared standard ones.
    if (products)
        PdaPage_AddBottomRow(page, {{"rBack"}, {"rMain"}, {"rExit"}}, true);
    else
        PdaPage_AddBottomRow(page, PdaPage_StandardRowTips(), true);
    return page;
}

// The four food groups along the top, as both stock pages show them; only
// the products page tells what each is.
void AddGroupTabs(PdaPageSpec& page, bool tips) {
    const struct {
        const char* name;
        const char* label;
        const char* tip;
        const char* caption;
    } tabs[] = {{"food-prepackaged", "prePackaged", "TPrepackaged Food Selection", "Packaged"},
                {"food-processed-btn", "processed", "TProcessed Food Selection", "Processed"},
                {"food-inhouse-btn", "inHouse", "TIn-House Food Selection", "In-house"},
                {"food-speciality-btn", "speciality", "TSpeciality Food Selection", "Speciality"}};
    // Tabs 100 wide in steps of 110 leave gaps of 10: they start at 74, 184, 294 and 404, and the
    // last ends at 504. Whatever a page adds on this line has to start beyond that.
    float x = 74;
    for (const auto& tab : tabs) {
        // Without tips the roll-over list is empty, which is not the same as a list holding an
        // empty string: the button then names no roll-over label at all.
        page.buttons.push_back(PdaPage_BoxFocusButton(tab.name, x, 150, 100, 40,
                                                      {150, 110, 60, 255}, {tab.label},
                                                      tips ? Labels{tab.tip} : Labels{}));
        page.buttons.back().caption = tab.caption;
        x += 110;
    }
}

// The rows (x 74..441 from y 228, 30 apart) keep clear of every button; the
// mark-up steppers sit left of them. Each column has its head between the
// tabs and the first row: the name from x 80, the base price, mark-up, sale
// price and portions centred on 238, 300, 362 and 418.
PdaPageSpec ProductsPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::Products);
    page.colour = {48, 40, 36, 255};
    AddGroupTabs(page, true);
    // Each heading is a box of x, y, width and height whose middle has to meet its column: Cost
    // spans 210..266, so its centre is 238, and Mark-up spans 270..330, which gives 300. The boxes
    // end at y 224, just above the first row.
    page.words = {{76, 198, 130, 26, "Product"},
                  {210, 198, 56, 26, "Cost"},
                  {270, 198, 60, 26, "Mark-up"},
                  {334, 198, 56, 26, "Price"},
                  {390, 198, 56, 26, "Makes"}};
    for (int row = 0; row < 6; ++row) {
        const std::string n = std::to_string(row + 1);
        // One pixel below the row's top; at 24 high in a step of 30, the sixth pair covers
        // 379..403. The two steppers take x 28..48 and 50..70, short of the rows' left edge at 74.
        const float y = 229 + 30.0f * float(row);
        PdaButtonSpec up =
            PdaPage_BoxFocusButton("markupUp" + n + "-btn", 28, y, 20, 24, {60, 170, 60, 255},
                                   {"markupUp" + n}, {"TIncrease Mark Up"});
        PdaButtonSpec down =
            PdaPage_BoxFocusButton("markupDwn" + n + "-btn", 50, y, 20, 24, {170, 60, 60, 255},
                                   {"markupDwn" + n}, {"TDecrease Mark Up"});
        // The captions go on before the pushes because push_back stores copies; a later change to
        // up or down would not reach the page.
        up.caption = "+";
        down.caption = "-";
        page.buttons.push_back(up);
        page.buttons.push_back(down);
    }
    const PdaButtonSpec rest[] = {
        PdaPage_BoxFocusButton("stockUp-btn", 520, 150, 40, 30, {90, 110, 140, 255}, {"stockUp"},
                               {"rStockUp"}),
        PdaPage_BoxFocusButton("stockDown-btn", 570, 150, 40, 30, {90, 110, 140, 255},
                               {"stockDown"}, {"rStockDown"}),
        PdaPage_BoxFocusButton("increaseCost-btn", 74, 430, 90, 30, {60, 150, 60, 255},
                               {"increaseCost"}, {"TIncrease Mark Up"}),
        PdaPage_BoxFocusButton("decreaseCost-btn", 174, 430, 90, 30, {150, 60, 60, 255},
                               {"decreaseCost"}, {"TDecrease Mark Up"}),
        PdaPage_BoxFocusButton("foodpanel_resetdefault", 274, 430, 120, 30, {120, 120, 160, 255},
                               {"resetDefault"}, {"rollover"}),
        PdaPage_BoxFocusButton("inventory-btn", 484, 470, 120, 40, {60, 120, 150, 255},
                               {"inventory"}, {"rInventory", "TStock List"}),
        PdaPage_BoxFocusButton("wholesaler-btn", 620, 470, 120, 40, {150, 120, 60, 255},
                               {"pdaWholesalerExit"}, {"rollover"}),
    };
    page.buttons.insert(page.buttons.end(), std::begin(rest), std::end(rest));
    // Captions are paired with buttons by name, so a button renamed above needs its entry here
    // changed too.
    PdaPage_SetCaptions(page, {{"stockUp-btn", "Up"},
                               {"stockDown-btn", "Dn"},
                               {"increaseCost-btn", "Mark up"},
                               {"decreaseCost-btn", "Mark down"},
                               {"foodpanel_resetdefault", "Reset"},
                               {"inventory-btn", "Inventory"},
                               {"wholesaler-btn", "Wholesaler"}});
    PdaPage_AddBottomRow(page, {{"rollover"}, {"rollover"}, {"rollover"}}, true);
    return page;
}

// The two columns of items (x 88..740 from y 232, nine rows 30 apart) keep
// clear of every button.
PdaPageSpec InventoryPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::Inventory);
    page.colour = {36, 48, 40, 255};
    AddGroupTabs(page, false);
    // Condiments carries on the row of tabs: 74 + 4 * 110 = 514, where a fifth tab would stand.
    // The arrows start at x 750, right of the items' edge at 740, and the lower one ends at y 502,
    // level with the foot of the ninth row (232 + 9 * 30).
    const PdaButtonSpec rest[] = {
        PdaPage_BoxFocusButton("condiments-btn", 514, 150, 100, 40, {150, 110, 60, 255},
                               {"condiments"}, {}),
        PdaPage_BoxFocusButton("stockUp-btn", 750, 232, 36, 30, {90, 110, 140, 255}, {"stockUp"},
                               {}),
        PdaPage_BoxFocusButton("stockDown-btn", 750, 472, 36, 30, {90, 110, 140, 255},
                               {"stockDown"}, {}),
    };
    page.buttons.insert(page.buttons.end(), std::begin(rest), std::end(rest));
    PdaPage_SetCaptions(
        page, {{"condiments-btn", "Condiments"}, {"stockUp-btn", "Up"}, {"stockDown-btn", "Dn"}});
    PdaPage_AddBottomRow(page, {{}, {}, {}}, true);
    return page;
}

}  // namespace

const PdaPageSpec* Mkdata_ShopPage(int pageId) {
    // All four pages are built on the first call, whichever id it asks for; later calls just pick
    // one. The pointers stay valid until the program ends and the caller does not own them.
    static const PdaPageSpec productsSelection =
        SelectionPage(PdaPageId::ProductsShopSelection, {40, 56, 48, 255}, true);
    static const PdaPageSpec facilitiesSelection =
        SelectionPage(PdaPageId::FacilitiesShopSelection, {56, 48, 40, 255}, false);
    static const PdaPageSpec products = ProductsPage();
    static const PdaPageSpec inventory = InventoryPage();
    switch (pageId) {
        case PdaPageId::ProductsShopSelection:
            return &productsSelection;
        case PdaPageId::FacilitiesShopSelection:
            return &facilitiesSelection;
        case PdaPageId::Products:
            return &products;
        case PdaPageId::Inventory:
            return &inventory;
        default:
            return nullptr;
    }
}

bool Mkdata_WriteShopPages(const std::string& dir) {
    // Each id listed here needs a case in Mkdata_ShopPage, because the result is dereferenced
    // directly. The first write that fails ends the loop, with the pages before it already
    // written.
    for (int id : {PdaPageId::ProductsShopSelection, PdaPageId::FacilitiesShopSelection,
                   PdaPageId::Products, PdaPageId::Inventory})
        if (!Mkdata_WritePdaPage(dir, *Mkdata_ShopPage(id))) return false;
    return true;
}

std::vector<std::string> Mkdata_ShopPageTexts() {
    // The name must have no spaces, since the text is whatever follows it on the line. The percent
    // entry is a printf pattern: %d takes the number and %% prints one percent sign, so 25 shows
    // as 25%.
    return {"9 0 FacilitiesShopNotOwned You do not own that shop yet.",
            "11 0 ProductsShopNotOwned You do not own that shop yet.", "38 17 MarkUpPercent %d%%"};
}
