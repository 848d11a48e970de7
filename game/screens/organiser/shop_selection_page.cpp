/*
 * Asks which of four shops the products or the facilities page is to be about, with one class
 * serving both through a ShopSelectionKind. Clicks arrive as animation labels bound in
 * RegisterHandlers and end in SelectShop, which either stores the shop and turns the page or opens
 * the refusal box. OnMouse stops the pointer earlier, over rows whose shop has no screen; a pick
 * that reaches SelectShop by another way is refused there. Activation loads the animation once but
 * marks the absent shops each time, and Render greys the marked rows.
 */
#include "game/screens/organiser/shop_selection_page.h"

#include <iterator>

#include "framework/app/app_context.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "game/city/camera_pass.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"

namespace {

// Labels that do nothing but sound the roll-over. The two pages use different ones, so each kind
// carries its own list and length, seven here and four below.
constexpr const char* kProductsRollOvers[] = {"rShop1", "rShop2", "rShop3", "rShop4",
                                              "rBack",  "rExit",  "rMain"};
constexpr const char* kFacilitiesRollOvers[] = {"rollover", "TExit the PDA", "TReturn to Main Page",
                                                "TPrevious Page"};

// Tab's order; the shop buttons mark their focus with their third figure,
// back, home and exit with their second.
constexpr FocusButton kSelectionFocusButtons[] = {
    {"shop1-btn", 3, true, "shop1"}, {"shop2-btn", 3, true, "shop2"},
    {"shop3-btn", 3, true, "shop3"}, {"shop4-btn", 3, true, "shop4"},
    {"back_btn", 2, true, "back"},   {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};
// Index into the table above; OnKey compares the focus with it, so shop 1 must stay first.
constexpr int kShop1Focus = 0;

// The rows of shops 2 to 4, relative to the page's origin.
constexpr float kSelectionRowX = 148.0f;
constexpr float kSelectionRowY[] = {270.0f, 338.0f, 407.0f};
// A greyed row is two rectangles, the halves either side of its divider.
constexpr float kGreyLeftWidth = 250.0f, kGreyRightOffset = 258.0f, kGreyRightWidth = 67.0f;
constexpr float kGreyHeight = 63.0f;
constexpr uint8_t kSelectionGrey[4] = {128, 128, 128, 128};

// The pointer's rows: strict bounds, one step of 68 a row.
constexpr int kSelectionPickLeft = 145, kSelectionPickRight = 472, kSelectionPickTop = 199,
              kSelectionPickBottom = 265, kSelectionPickStep = 68;

const char* const kShop1Action = "ClickShop0";

// Null when the view has no screen, or without a company or city. The city looks a shop up by the
// view id less kShopViewBit.
Shop* OwnedShop(int viewId) {
    if (!GetScreenById(viewId)) return nullptr;
    Company* company = GetGame().company.get();
    return company && company->GetCity() ? company->GetCity()->FindShopByView(viewId - kShopViewBit)
                                         : nullptr;
}

}  // namespace

// Filled by position: the four flags are shop1Reported, beepOnLeave, focusKept and markerOverRows,
// and only the beep on leaving is on here.
const ShopSelectionKind kProductsShopSelection = {
    PdaPageId::ProductsShopSelection,
    PdaPage_Animation(PdaPageId::ProductsShopSelection),
    PdaPageId::Products,
    ShopSelectionPage::kProductsRefusalText,
    false,
    true,
    false,
    false,
    kProductsRollOvers,
    static_cast<int>(std::size(kProductsRollOvers))};

// The four flags are the exact opposite of the products page's.
const ShopSelectionKind kFacilitiesShopSelection = {
    PdaPageId::FacilitiesShopSelection,
    PdaPage_Animation(PdaPageId::FacilitiesShopSelection),
    PdaPageId::Facilities,
    ShopSelectionPage::kFacilitiesRefusalText,
    true,
    false,
    true,
    true,
    kFacilitiesRollOvers,
    static_cast<int>(std::size(kFacilitiesRollOvers))};

// The kind is held by reference, so it must outlive the page, as the two constants above do.
ShopSelectionPage::ShopSelectionPage(const ShopSelectionKind& kind) : kind_(kind) {
    SetFocusButtons(kSelectionFocusButtons, static_cast<int>(std::size(kSelectionFocusButtons)));
    // Row 0 stands for shop 2, hence the extra one in its id.
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i].area.x = static_cast<int32_t>(kSelectionRowX);
        rows_[i].area.y = static_cast<int32_t>(kSelectionRowY[i]);
        rows_[i].area.id = static_cast<int16_t>(kShopViewBit + 1 + int(i));
    }
}

int ShopSelectionPage::GetID() { return kind_.pageId; }

bool ShopSelectionPage::OnActivate(bool activating) {
    // A player means the animation is already loaded; a failed load leaves before the base class
    // has been activated.
    if (activating && !player && !LoadAnimation(kind_.animation, false)) return false;
    // Copied before the base call, so that whatever it does to the focus can be undone below for a
    // kind that keeps it.
    const int32_t focus = focusIndex;
    RwTex* const image = focusImage;
    const ButtonRect rect = focusRect;
    if (!PdaPage::OnActivate(activating)) return false;
    if (!activating) {
        if (kind_.beepOnLeave) PdaPlaySelectedBeep();
        return true;
    }
    MarkAbsentShops(rows_.data(), static_cast<int>(rows_.size()));
    if (kind_.focusKept) {
        focusIndex = focus;
        focusImage = image;
        focusRect = rect;
    }
    return true;
}

void ShopSelectionPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("shop1", &ShopSelectionPage::Shop1);
    BindLabel("shop2", &ShopSelectionPage::Shop2);
    BindLabel("shop3", &ShopSelectionPage::Shop3);
    BindLabel("shop4", &ShopSelectionPage::Shop4);
    BindLabel("back", &ShopSelectionPage::Back);
    BindLabel("main", &ShopSelectionPage::Main);
    BindLabel("exit", &ShopSelectionPage::Exit);
    for (int i = 0; i < kind_.rollOverCount; ++i)
        BindLabel(kind_.rollOverLabels[i], &ShopSelectionPage::RollOverSound);
}

void ShopSelectionPage::Shop1(Rt2dMessage*) {
    // The tutorial hears of the click before ownership is tested, so a shop 1 that is then refused
    // has been reported as well.
    if (kind_.shop1Reported) {
        GetGameServices().tutorialNotify(kShop1Action);
        PdaPlaySelectedBeep();
    }
    SelectShop(kShopViewBit);
}

void ShopSelectionPage::Back(Rt2dMessage*) { PdaGoBack(kind_.pageId); }
void ShopSelectionPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }
void ShopSelectionPage::Exit(Rt2dMessage*) { PdaExit(); }

void ShopSelectionPage::SelectShop(int viewId) {
    PdaPlaySelectedBeep();
    if (Shop* shop = OwnedShop(viewId)) {
        // Selected before the page turns, so that the destination already finds its shop.
        SetSelectedShop(shop);
        PdaGoToPage(kind_.destination, true);
        return;
    }
    refusalBox_.Show(Unicode::GetText(kind_.refusalText).c_str(), 1, true, this, nullptr);
}

int ShopSelectionPage::RowAt(int x, int y) {
    if (!(kSelectionPickLeft < x && x < kSelectionPickRight)) return -1;
    // Row 0 takes y 200 to 264 and row 1 takes 268 to 332; a y of 265 to 267 lies between them and
    // gives -1.
    for (int row = 0; row < kShopCount; ++row)
        if (kSelectionPickTop + kSelectionPickStep * row < y &&
            y < kSelectionPickBottom + kSelectionPickStep * row)
            return row;
    return -1;
}

bool ShopSelectionPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                                int released) {
    if (mouse) {
        const int row = RowAt(mouse->GetX() - RwFloat_ToInt<int>(anchorX),
                              mouse->GetY() - RwFloat_ToInt<int>(anchorY));
        // Answering true swallows the event, so the button under a missing shop gets neither a
        // roll-over nor a click.
        if (row >= 0 && !GetScreenById(kShopViewBit + row)) return true;
    }
    return PdaPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

// Return on shop 1 picks it as the other shops are picked, without the
// tutorial's report of the click, yet through the same allowed check.
bool ShopSelectionPage::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    // Shop 1 on the page that does not report it goes to the base class like the other buttons.
    if (down && key == KeyCode::Enter && focusIndex == kShop1Focus && kind_.shop1Reported) {
        if (MenuPage::LabelAllowed(kSelectionFocusButtons[kShop1Focus].label))
            SelectShop(kShopViewBit);
        return true;
    }
    return MenuPage::OnKey(keyboard, key, down);
}

bool ShopSelectionPage::Render() {
    MenuPage::Render();
    CameraPass(camera, [&] {
        for (const ShopButton& row : rows_) {
            if (!row.overlay) continue;
            // For shop 2 at x 148 the grey runs from 146 to 396 and again from 404 to 471, leaving
            // eight pixels clear at the divider.
            const float x = anchorX + float(row.area.x) - 2.0f;
            const float y = anchorY + float(row.area.y) - 2.0f;
            DrawColourRect(camera, x, y, kGreyLeftWidth, kGreyHeight, kSelectionGrey);
            DrawColourRect(camera, x + kGreyRightOffset, y, kGreyRightWidth, kGreyHeight,
                           kSelectionGrey);
        }
        // Drawn after the grey, so that the focus stays visible on a greyed row.
        if (focusImage)
            DrawTexturedRect(pageRect.left + focusRect.x, pageRect.top + focusRect.y,
                             focusRect.width, focusRect.height, focusImage, 255, nullptr, 0.0f,
                             0.0f, 1.0f, 1.0f, nullptr);
        if (kind_.markerOverRows) DrawMarker();
    });
    return true;
}
