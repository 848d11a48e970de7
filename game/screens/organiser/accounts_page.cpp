/*
 * Shows a month's money for one shop or for all of them, read from the current company each time
 * the page is drawn. OnMouse keeps the hovered and selected tabs, and Render turns them into
 * highlights, labels and the six lines that Figures works out. Labels in the animation lead to the
 * handlers that change pages. Which shops have a tab is noted once per activation, while Figures
 * looks the shop up again, so a tab can be there and still show no money. No tab is selected at
 * first, so the lines stay blank until one is clicked.
 */
#include "game/screens/organiser/accounts_page.h"

#include <iterator>
#include <string>

#include "engine/core/float_convert.h"
#include "engine/core/image/texture.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "game/city/camera_pass.h"
#include "game/city/city_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"

namespace {

constexpr const char* kAnimation = "Menus/PDA/Accounts/Accounts.anm";
constexpr const char* kHighlight = "Menus/PDA/Accounts/Accounts_018";
constexpr int kTabCount = AccountsPage::kShopTabs + 1;

constexpr TextKey kShopTabText{11520};
constexpr TextKey kAllShopsText{11521};

// The tab strip, relative to the page's origin; bounds are strict and the
// gaps between tabs belong to none.
constexpr int kStripLeft = 95, kStripRight = 460, kStripTop = 158, kStripBottom = 204;
constexpr int kTabLeft[kTabCount] = {100, 171, 241, 313, 384};
constexpr int kTabRight[kTabCount] = {168, 238, 310, 382, 453};
constexpr float kHighlightX[kTabCount] = {99, 171, 241, 313, 384};
constexpr float kHighlightY = 179, kHighlightWidth = 68, kHighlightHeight = 25;
constexpr float kLabelX[kTabCount] = {110, 180, 250, 320, 390};
constexpr float kLabelY = 180;
constexpr float kFigureX = 477;
// One height per line, in the order in which RenderFigures lists its values.
constexpr float kFigureY[6] = {220, 253, 291, 325, 358, 430};
constexpr uint8_t kLabelDim[4] = {150, 166, 181, 255};
// The month is four weeks of weekly salaries.
constexpr int32_t kWeeksInMonth = 4;

// The last name in each entry is also a label that RegisterHandlers binds.
constexpr FocusButton kFocusButtons[] = {
    {"accountsAdvertising-btn", 3, true, "advertising"},
    {"accountsLoans-btn", 3, true, "loans"},
    {"back_btn", 3, true, "back"},
    {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};

const Shop* ShopOfTab(int tab) {
    const Company* company = TheCompany();
    return company && company->GetCity() ? company->GetCity()->FindShopByView(tab) : nullptr;
}

// Adds up the weekly salaries of the hired girls who work in this shop: 15000 and 20000 give
// 35000, times 4 weeks 140000. The shop must not be null, since that would match girls whose shop
// is null.
int32_t ShopWages(const Company& company, const Shop* shop) {
    int32_t sum = 0;
    for (int32_t id : company.GetHiredGirlIds())
        if (const GirlDef* girl = GetGirlDef(id); girl && girl->shop == shop) sum += girl->salary;
    return kWeeksInMonth * sum;
}

// Sites without a shop add nothing, and without a city the sum is 0.
int32_t CityPurchases(const Company& company) {
    int32_t sum = 0;
    if (company.GetCity())
        for (const auto& site : company.GetCity()->GetSites())
            if (site->GetShop()) sum += site->GetShop()->GetCostsMonth();
    return sum;
}

void PrintAccountMoney(float x, float y, int32_t hundredths) {
    // Amounts are whole hundredths and become units only here: 12345 is handed to the text as
    // 123.45.
    const std::u16string text = Unicode::GetText(TextId::kAmount, double(hundredths) * 0.01);
    Text_PrintN(x, y, text.c_str(), int(text.size()));
}

}  // namespace

AccountsPage::AccountsPage() {
    SetFocusButtons(kFocusButtons, static_cast<int>(std::size(kFocusButtons)));
}

int AccountsPage::GetID() { return PdaPageId::Accounts; }

bool AccountsPage::OnActivate(bool activating) {
    if (activating) {
        if (!player) {
            // A failed load ends here, before the shops are noted and before the base class hears
            // of the activation.
            if (!LoadAnimation(kAnimation, false)) return false;
            // Emptied before the read, so that the old and the new picture are not held together.
            highlight_.reset();
            highlight_.reset(RwTex_Read(kHighlight, nullptr));
        }
        // A shop gained or lost while the page is open changes no tab until the next activation.
        for (int tab = 0; tab < kShopTabs; ++tab) shopPresent_[tab] = ShopOfTab(tab) != nullptr;
    } else {
        PdaPlaySelectedBeep();
    }
    return PdaPage::OnActivate(activating);
}

bool AccountsPage::Cleanup() {
    // The highlight is released whatever the base class answers, and that answer is passed on.
    const bool done = MenuPage::Cleanup();
    highlight_.reset();
    return done;
}

void AccountsPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("advertising", &AccountsPage::Advertising);
    BindLabel("loans", &AccountsPage::Loans);
    BindLabel("back", &AccountsPage::Back);
    BindLabel("main", &AccountsPage::Main);
    BindLabel("exit", &AccountsPage::Exit);
    BindLabel("TLoans Page", &AccountsPage::RollOverSound);
    BindLabel("TAdvertising Page", &AccountsPage::RollOverSound);
    BindLabel("TAccounts Page", &AccountsPage::RollOverSound);
    BindLabel("rollover", &AccountsPage::RollOverSound);
}

void AccountsPage::Advertising(Rt2dMessage*) { PdaGoToPage(PdaPageId::Advertising, true); }
void AccountsPage::Loans(Rt2dMessage*) { PdaGoToPage(PdaPageId::Loans, true); }
void AccountsPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }
void AccountsPage::Exit(Rt2dMessage*) { PdaExit(); }

// Opened from a shop, the page is the organiser's only one: back leaves.
void AccountsPage::Back(Rt2dMessage*) {
    if (openedFromOutside) {
        // Cleared before leaving, so that a later visit from within the organiser goes back in the
        // usual way.
        SetOpenedFromOutside(false);
        PdaExit();
    } else {
        PdaGoBack(PdaPageId::Accounts);
    }
}

// Both edges are left out: tab 0 covers x 101 to 167 and tab 1 starts at 172, so 168 to 171 hit
// nothing although they lie inside the strip.
int AccountsPage::TabAt(int x, int y) {
    if (!(kStripLeft < x && x < kStripRight && kStripTop < y && y < kStripBottom)) return -1;
    for (int tab = 0; tab < kTabCount; ++tab)
        if (kTabLeft[tab] < x && x < kTabRight[tab]) return tab;
    return -1;
}

bool AccountsPage::TabExists(int tab) const {
    // The all-shops tab is number 4, one past the end of shopPresent_, so it has to be answered
    // before the lookup.
    if (tab == kAllShopsTab) return true;
    return tab >= 0 && tab < kShopTabs && shopPresent_[tab];
}

bool AccountsPage::Figures(int tab, AccountFigures* out) const {
    const Company* company = TheCompany();
    if (!company) return false;
    AccountFigures f;
    // Filled in for every tab: a shop's tab also lists the company's instalments, though they are
    // not part of its costs.
    f.loans = company->SumLoanInstalments();
    if (tab == kAllShopsTab) {
        f.takings = company->GetMonthTakings();
        f.wages = company->GetMonthlyWages();
        f.stock = CityPurchases(*company);
        f.costs = f.wages + f.stock + f.loans;
    } else {
        // The range check keeps -1, the value before any click, from being looked up as a shop
        // view.
        const Shop* shop = tab >= 0 && tab < kShopTabs ? ShopOfTab(tab) : nullptr;
        if (!shop) return false;
        f.takings = shop->GetTakingsMonth();
        f.wages = ShopWages(*company, shop);
        f.stock = shop->GetCostsMonth();
        // A shop's costs leave the company's loans out.
        f.costs = f.wages + f.stock;
    }
    // A shop with takings of 500000, wages of 140000 and stock of 60000 has costs of 200000 and a
    // profit of 300000, whatever the loans line says.
    f.profit = f.takings - f.costs;
    *out = f;
    return true;
}

bool AccountsPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                           int released) {
    // Forgotten at every event and found again below, so the hover ends as soon as the mouse
    // leaves the tabs.
    hoveredTab_ = -1;
    // The mouse is in window coordinates and the tab tables are relative to the page, so the
    // page's origin is taken off first.
    const int tab = mouse ? TabAt(mouse->GetX() - RwFloat_ToInt<int>(anchorX),
                                  mouse->GetY() - RwFloat_ToInt<int>(anchorY))
                          : -1;
    if (tab >= 0) {
        hoveredTab_ = tab;
        // A place without a shop takes the event but cannot be selected, and the drawing skips it
        // through the same test.
        if (!TabExists(tab)) return true;
        if (pressed == 1 && mouse->IsLeftDown()) {
            selectedTab_ = tab;
            PdaPlaySelectedBeep();
        }
        // Events over the selected tab, the one just clicked included, stop here; those over
        // another existing tab go on to the base class.
        if (hoveredTab_ == selectedTab_) return true;
    }
    return PdaPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

bool AccountsPage::Render() {
    MenuPage::Render();
    CameraPass(camera, [&] {
        const int previousFont = Font_Select(GetMenuFont());
        Text_SetScale(1.0f);
        Text_SetColour(255, 255, 255, 255);
        RenderFigures();
        // TabExists also turns away -1, which would read before the start of the position table.
        if (TabExists(selectedTab_)) RenderHighlight(selectedTab_);
        if (TabExists(hoveredTab_)) RenderHighlight(hoveredTab_);
        // Labels come after the highlights, which would otherwise be drawn over them.
        RenderLabels();
        Font_Select(previousFont);
    });
    return true;
}

void AccountsPage::RenderFigures() {
    AccountFigures f;
    if (!Figures(selectedTab_, &f)) return;
    // The order must match kFigureY, which places the lines by index.
    const int32_t lines[] = {f.takings, f.wages, f.stock, f.loans, f.costs, f.profit};
    for (size_t i = 0; i < std::size(lines); ++i)
        PrintAccountMoney(anchorX + kFigureX, anchorY + kFigureY[i], lines[i]);
}

void AccountsPage::RenderHighlight(int tab) {
    DrawTexturedRect(anchorX + kHighlightX[tab], anchorY + kHighlightY, kHighlightWidth,
                     kHighlightHeight, highlight_.get(), 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f,
                     nullptr);
}

void AccountsPage::RenderLabels() {
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (!TabExists(tab)) continue;
        const std::u16string text = tab == kAllShopsTab ? Unicode::GetText(kAllShopsText)
                                                        : Unicode::GetText(kShopTabText, tab + 1);
        // The colour is set for each label, as the one before may have left the other colour
        // behind.
        const bool lit = tab == hoveredTab_ || tab == selectedTab_;
        if (lit)
            Text_SetColour(255, 255, 255, 255);
        else
            Text_SetColourRgba(kLabelDim);
        Text_PrintN(anchorX + kLabelX[tab], anchorY + kLabelY, text.c_str(), int(text.size()));
    }
}
