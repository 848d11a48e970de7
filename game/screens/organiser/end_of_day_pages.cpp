/*
 * Shows the figures of a finished day on two pages that share their centring, their input rules
 * and a time-out. Each page copies what it needs from the company or shop into its own figures,
 * and drawing prints mostly from that copy. The money page collects in two steps, stock costs at
 * activation and the rest at its first update, while the product page collects everything at
 * activation. Each way of closing ends in the page's own Close, which wipes the copy and then
 * closes the whole report.
 */
#include "game/screens/organiser/end_of_day_pages.h"

#include "engine/2d/player.h"
#include "framework/app/key_codes.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/city/city_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/screens/organiser/end_of_day_screen.h"
#include "game/screens/organiser/page_text.h"

namespace {

constexpr char kDailyAccountsAnimation[] = "Menus/PDA/DailyAccounts/AccountsEndOfDay.anm";
constexpr char kHottestProductAnimation[] = "Menus/PDA/DailyAccounts/AccountsInventory.anm";
constexpr char kPageSelectedBeep[] = "MenuSounds/SelectedBeep";
constexpr char kRollOverSound[] = "MenuSounds/RollOver1";
constexpr TextKey kNoProductText{12800};

// The figures' column and rows, from the page's origin.
constexpr float kDayFigureX = 475.0f;
constexpr float kCashY = 218.0f, kWagesY = 253.0f, kStockY = 290.0f, kZeroY = 324.0f;
constexpr float kCostsY = 359.0f, kProfitY = 430.0f;
constexpr float kProductFigureX = 406.0f;
constexpr float kTakingsY = 205.0f, kNameY = 241.0f, kUnitsY = 270.0f, kDayCountY = 306.0f;

// Amounts stay whole hundredths until they are printed: 12345 becomes 123.45 only here.
void PrintMoney(float x, float y, int32_t hundredths) {
    PrintPageText(x, y, Unicode::GetText(EndOfDayPage::kMoneyText, double(hundredths) * 0.01));
}

void PrintNumber(float x, float y, int32_t value) {
    PrintPageText(x, y, Unicode::GetText(EndOfDayPage::kNumberText, value));
}

// Inside the page camera's update: scale 1, white, the menu font.
template <class Draw>
void DrawTexts(RwCamera* camera, Draw draw) {
    CameraPass(camera, [&] {
        // The font in use before the pass is put back afterwards, so the menu font does not leak
        // into later drawing.
        const int previousFont = Font_Select(GetMenuFont());
        Text_SetScale(1.0f);
        Text_SetColour(255, 255, 255, 255);
        draw();
        Font_Select(previousFont);
    });
}

}  // namespace

// The shared page.

bool EndOfDayPage::OnResize(int width, int height) {
    // Half of the space left over goes on each side: a window 1024 wide and bounds of 800 give an
    // anchor of 112. A page that is inactive or has no animation keeps its old anchor, and Open
    // centres it when it is next shown.
    if (active && player) {
        const float* bounds = Rt2dPlayer_GetBounds(player);
        anchorX = (float(width) - bounds[2]) * 0.5f;
        anchorY = (float(height) - bounds[3]) * 0.5f;
    }
    return true;
}

bool EndOfDayPage::OnKey(KeyboardDevice*, int key, bool down) {
    // Only the press counts. The release of Esc and all other keys are reported as not handled.
    if (key != KeyCode::Escape || !down) return false;
    Close();
    return true;
}

bool EndOfDayPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                           int released) {
    // The base class's answer is dropped on purpose: returning true even for a click that hit no
    // button keeps the event from going further.
    MenuPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
    return true;
}

bool EndOfDayPage::Open(const char* animation) {
    GetGameServices().contextMenuClose();
    // A page opened before still has its player, so the load is skipped; a failed load leaves the
    // anchors as they were.
    if (!player && !LoadAnimation(animation, false)) return false;
    anchorMode = AnchorMode::Centre;
    // The pointer is posted again at the first update; the buttons a
    // tutorial allows are left as its step set them.
    firstUpdateDone = false;
    // This centres the page only if its active flag is already set, which is why ShowPage sets the
    // flag before activating.
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
}

bool EndOfDayPage::CountOpenTime(float dt) {
    // The limit is tested before this step is added, so the update that reaches 60 seconds does
    // not close the page; the next one does. With steps of 0.5, 120 updates bring the count to 60
    // and the 121st closes. Close also restarts the count, so the time-out does not fire again
    // straight away.
    if (openTime_ >= kOpenSeconds) {
        Close();
        return true;
    }
    openTime_ += dt;
    return false;
}

void EndOfDayPage::RollOver(Rt2dMessage*) { Ui_PlaySound(kRollOverSound); }

// The day's money.

DailyAccounts::DailyAccounts() { anchorMode = AnchorMode::Centre; }

void DailyAccounts::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("exit", &DailyAccounts::OnExit);
    BindLabel("TList Hottest Selling Product Details", &DailyAccounts::RollOver);
    BindLabel("TExit This Menu", &DailyAccounts::RollOver);
    BindLabel("inventorySales", &DailyAccounts::OnInventorySales);
}

void DailyAccounts::ClearFigures() {
    figures_ = {};
    RestartOpenTime();
    figuresTaken_ = false;
}

bool DailyAccounts::OnActivate(bool activating) {
    if (!activating) return true;
    if (GameSession* session = GetGame().session.get()) session->SetSpeed(0);
    // Clearing has to come before the stock costs are read, since it resets all the figures.
    ClearFigures();
    // The day end's site pass sets every shop's day costs to 0 before the
    // page's first update: they are read here.
    if (const Company* company = TheCompany())
        figures_.stockPurchases = company->SumShopCostsToday();
    return Open(kDailyAccountsAnimation);
}

DayFigures DailyAccounts::TakeFigures(int32_t stockPurchases) {
    DayFigures f;
    // Set before the company is looked up, so the stock costs survive even when there is no
    // company and the other figures stay 0.
    f.stockPurchases = stockPurchases;
    const Company* company = TheCompany();
    if (!company) return f;
    f.cash = company->GetCash();
    f.wages = company->GetDailyWages();
    // Wages of 5000 and stock of 12000 make total costs of 17000; with takings of 30000 the profit
    // is 13000. A day that took less than it cost gives a negative profit.
    f.totalCosts = f.wages + f.stockPurchases;
    f.profit = company->GetTodayTakings() - f.totalCosts;
    return f;
}

bool DailyAccounts::Update(float dt) {
    MenuPage::Update(dt);
    // Leave at once after a time-out: Close has just cleared the figures and the taken flag, and
    // going on would fill them again for a report that is already closed.
    if (CountOpenTime(dt)) return true;
    if (!figuresTaken_) {
        // The stock costs read at activation are passed back in, because the new figures replace
        // the whole struct.
        figures_ = TakeFigures(figures_.stockPurchases);
        figuresTaken_ = true;
    }
    return true;
}

bool DailyAccounts::Render() {
    MenuPage::Render();
    if (!player) return true;
    DrawTexts(camera, [&] {
        const float x = anchorX + kDayFigureX;
        const Company* company = TheCompany();
        PrintMoney(x, anchorY + kCashY, figures_.cash);
        PrintMoney(x, anchorY + kWagesY, figures_.wages);
        PrintMoney(x, anchorY + kStockY, figures_.stockPurchases);
        // Unlike the other rows, this one is read from the company at each draw and is not part of
        // the stored figures.
        PrintMoney(x, anchorY + kZeroY, company ? company->GetZeroEntry() : 0);
        PrintMoney(x, anchorY + kCostsY, figures_.totalCosts);
        PrintMoney(x, anchorY + kProfitY, figures_.profit);
    });
    return true;
}

void DailyAccounts::Close() {
    ClearFigures();
    EndOfDay_CloseReport(true);
}

void DailyAccounts::OnInventorySales(Rt2dMessage*) {
    Ui_PlaySound(kPageSelectedBeep);
    // Cleared here because the deactivation that ShowPage sends to this page does nothing.
    ClearFigures();
    if (EndOfDayScreen* screen = FindEndOfDayScreen())
        screen->ShowPage(EndOfDayPageId::HottestProduct, EndOfDayPageId::DailyAccounts);
}

// The day's best seller.

HottestProduct::HottestProduct() {
    anchorMode = AnchorMode::Centre;
    ClearFigures();
}

void HottestProduct::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("exit", &HottestProduct::OnExit);
    BindLabel("TExit This Menu", &HottestProduct::RollOver);
}

void HottestProduct::ClearFigures() {
    figures_ = {};
    // The reset leaves the name empty, so the placeholder text has to be put back each time.
    figures_.name = Unicode::GetText(kNoProductText);
    RestartOpenTime();
}

bool HottestProduct::OnActivate(bool activating) {
    if (!activating) return true;
    ClearFigures();
    if (!Open(kHottestProductAnimation)) return false;
    // Taken only once the animation is there; after a failed load the figures stay cleared.
    figures_ = TakeFigures();
    return true;
}

ProductFigures HottestProduct::TakeFigures() {
    ProductFigures f;
    f.name = Unicode::GetText(kNoProductText);
    const Company* company = TheCompany();
    if (!company) return f;
    if (const Shop* shop = company->GetCurrentShop()) {
        f.dayCount = shop->GetDayCount();
        int32_t product = -1;
        // The product goes into a local first, so the stored id stays -1 and the name stays the
        // placeholder unless at least one unit was sold. A sold product without a definition keeps
        // its id but shows the placeholder.
        shop->GetBestSeller(&product, &f.unitsSold);
        if (f.unitsSold > 0) {
            f.productId = product;
            if (const ProductDef* def = GetProductDef(product)) f.name = def->GetName();
        }
    }
    // Takings belong to the company, so they are filled in even when no shop is current.
    f.takings = company->GetTodayTakings();
    return f;
}

bool HottestProduct::Update(float dt) {
    MenuPage::Update(dt);
    // The result can be ignored because nothing follows that a closed report could upset.
    CountOpenTime(dt);
    return true;
}

bool HottestProduct::Render() {
    MenuPage::Render();
    if (!player) return true;
    DrawTexts(camera, [&] {
        const float x = anchorX + kProductFigureX;
        PrintMoney(x, anchorY + kTakingsY, figures_.takings);
        PrintPageText(x, anchorY + kNameY, figures_.name);
        PrintNumber(x, anchorY + kUnitsY, figures_.unitsSold);
        PrintNumber(x, anchorY + kDayCountY, figures_.dayCount);
    });
    return true;
}

void HottestProduct::Close() {
    ClearFigures();
    EndOfDay_CloseReport(false);
}
