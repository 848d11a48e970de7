/*
 * Takes the player from reading the cart's lines to paying for them. OnActivate reads the shop
 * number from the organiser's carts and sums the cart; the labels bound in RegisterHandlers then
 * scroll, pick or drop lines, and Render draws the cart itself plus the stored total_. Because the
 * total is stored, a change to the cart here must be followed by RecomputeTotal or, on leaving, by
 * setting it to zero. AskOrder only puts a question about the standing order; Update acts on the
 * answer later, with pendingAction_ carrying the choice between them.
 */
#include "game/screens/organiser/food_checkout_page.h"

#include <iterator>

#include "framework/app/main_framework.h"
#include "framework/app/screen.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/screens/organiser/food_browse_page.h"
#include "game/screens/organiser/food_order.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"

namespace {

// Offsets from IntX() and IntY(): row 0 starts at 168 and the last row shown, row 4, at 168 + 4 *
// 68 = 440, above the total at 516.
constexpr float kFoodCheckoutFirstRowY = 168.0f;
constexpr float kFoodCheckoutRowStep = 68.0f;
constexpr float kMoneyX = 445.0f;
constexpr float kFoodCheckoutTotalY = 516.0f;
// Indexed by shop number less one: shop 3 takes index 2 and is marked at (569, 286).
constexpr float kMarkX[4] = {569, 662, 569, 662};
constexpr float kMarkY[4] = {243, 243, 286, 286};

int FoodCartLines() {
    const FoodCart* cart = FoodOrder_Cart();
    return cart ? int(cart->size()) : 0;
}

// Amounts stay in whole hundredths and are divided only for display: 1250 goes to the text as
// 12.5.
std::u16string Money(int64_t hundredths) {
    return Unicode::GetText(FoodCheckoutPage::kMoneyText, double(hundredths) / 100.0);
}

}  // namespace

FoodCheckoutPage::FoodCheckoutPage() = default;

int FoodCheckoutPage::GetID() { return PdaPageId::FoodCheckout; }

bool FoodCheckoutPage::OnActivate(bool activating) {
    MenuPage::OnActivate(activating);
    if (!activating) {
        ReleaseFonts();
        return true;
    }
    if (!LoadOnce(PdaPage_Animation(PdaPageId::FoodCheckout))) return false;
    LoadFonts();
    const WholesaleCarts* carts = Wholesale_Carts();
    // 0 stands for no shop: DrawShopMark draws nothing for it, and FoodOrder_WholesalerShop
    // returns null, which stops PurchaseFood.
    shopNumber_ = carts ? carts->foodShopNumber : 0;
    RecomputeTotal();
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
}

void FoodCheckoutPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("purchaseExit", &FoodCheckoutPage::PurchaseFood);
    BindLabel("exit", &FoodCheckoutPage::LeaveFoodWholesaler);
    BindLabel("back", &FoodCheckoutPage::Back);
    BindLabel("scrollUp", &FoodCheckoutPage::ScrollUp);
    BindLabel("scrollDown", &FoodCheckoutPage::ScrollDown);
    BindLabel("pane1", &FoodCheckoutPage::SelectPane<1>);
    BindLabel("pane2", &FoodCheckoutPage::SelectPane<2>);
    BindLabel("pane3", &FoodCheckoutPage::SelectPane<3>);
    BindLabel("pane4", &FoodCheckoutPage::SelectPane<4>);
    BindLabel("pane5", &FoodCheckoutPage::SelectPane<5>);
    BindLabel("remove", &FoodCheckoutPage::Remove);
    BindLabel("saveOrder", &FoodCheckoutPage::AskOrder<StandingOrderAction::Save>);
    BindLabel("loadOrder", &FoodCheckoutPage::AskOrder<StandingOrderAction::Load>);
    BindLabel("clearOrder", &FoodCheckoutPage::AskOrder<StandingOrderAction::Clear>);
    // shopNumber_ is set only on activation, so the shop buttons get a handler that does nothing
    // here.
    for (const char* label : {"shop1", "shop2", "shop3", "shop4"})
        BindLabel(label, &FoodCheckoutPage::Ignore);
    for (const char* label :
         {"rPurchaseExit", "rScrollUp", "rScrollDown", "rBack", "rRemove", "rExit", "rPane1",
          "rPane2", "rPane3", "rPane4", "rPane5", "rShop1", "rShop2", "rShop3", "rShop4"})
        BindLabel(label, &FoodCheckoutPage::RollOverSound);
}

void FoodCheckoutPage::RecomputeTotal() {
    const FoodCart* cart = FoodOrder_Cart();
    total_ = cart ? FoodOrder_Total(*cart) : 0;
}

// Buys the whole cart or nothing. A total equal to the cash passes; one hundredth more shows the
// refusal box and keeps the cart.
void FoodCheckoutPage::PurchaseFood(Rt2dMessage*) {
    Company* company = GetGame().company.get();
    FoodCart* cart = FoodOrder_Cart();
    if (!company || !cart) return;
    // What is paid is what the cart holds now.
    RecomputeTotal();
    // A negative total (a damaged price table) would pay the player.
    if (total_ > company->GetCash() || total_ < 0) {
        refusalBox_.Show(Unicode::GetText(kNoCashText).c_str(), 1, true, this, nullptr);
        return;
    }
    Shop* shop = FoodOrder_WholesalerShop(shopNumber_);
    if (!shop) return;
    // Not above the cash, so it fits the counters' width.
    company->BuyStock(*shop, *cart, int32_t(total_));
    PdaPlaySelectedBeep();
    // Must follow BuyStock, which is given the cart that this call empties.
    LeaveFoodWholesaler(nullptr);
    Wholesale_Notify("PurchaseAndExit");
}

// Also the last step of a purchase, hence the unused message that may be null. Called from the
// exit button, it drops the cart without paying.
void FoodCheckoutPage::LeaveFoodWholesaler(Rt2dMessage*) {
    if (FoodCart* cart = FoodOrder_Cart()) cart->clear();
    total_ = 0;
    PdaPlaySelectedBeep();
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->SetMode(GameMode::City);
    if (Screen* city = GetScreenById(ScreenId::CityView)) {
        city->active = true;
        city->OnActivate(true);
    }
}

void FoodCheckoutPage::Back(Rt2dMessage*) { PdaGoToPage(PdaPageId::FoodWholesale, true); }

void FoodCheckoutPage::ScrollUp(Rt2dMessage*) {
    if (firstLine_ <= 0) return;
    PdaPlaySelectedBeep();
    --firstLine_;
}

// With 7 lines the limit is 7 - 5 = 2, so the last view shows entries 2 to 6. With 5 lines or
// fewer the limit is 0 or less and nothing scrolls.
void FoodCheckoutPage::ScrollDown(Rt2dMessage*) {
    if (firstLine_ >= FoodCartLines() - kLinesShown) return;
    PdaPlaySelectedBeep();
    ++firstLine_;
}

// Panes count from 1 and cart entries from 0: pane 3 with firstLine_ at 2 gives 2 + 3 - 1 = 4, the
// fifth entry by ascending stock id, which is the order DrawLines uses.
template <int Pane>
void FoodCheckoutPage::SelectPane(Rt2dMessage*) {
    const FoodCart* cart = FoodOrder_Cart();
    if (!cart || int(cart->size()) < Pane) return;
    PdaPlaySelectedBeep();
    const int line = firstLine_ + Pane - 1;
    // The test above ignores scrolling; this one keeps std::next from walking past the end of the
    // cart.
    if (line >= int(cart->size())) return;
    // Keeping the stock id instead of the index lets the choice survive scrolling and the removal
    // of other lines.
    selectedStock_ = std::next(cart->begin(), line)->first;
}

void FoodCheckoutPage::Remove(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    // Erasing an id the map lacks does nothing, so a second press after a line is gone leaves the
    // cart as it is.
    if (FoodCart* cart = FoodOrder_Cart()) cart->erase(selectedStock_);
    RecomputeTotal();
}

// Load and clear share one text, so pendingAction_ is what tells them apart when the answer comes.
template <StandingOrderAction Action>
void FoodCheckoutPage::AskOrder(Rt2dMessage*) {
    Ask(questionBox_,
        Action == StandingOrderAction::Save ? FoodBrowsePage::kSaveText
                                            : FoodBrowsePage::kLoadOrClearText,
        true);
    pendingAction_ = Action;
}

bool FoodCheckoutPage::Update(float) {
    if (questionBox_.TakeTicked()) {
        if (FoodCart* cart = FoodOrder_Cart()) FoodOrder_Run(pendingAction_, *cart);
        // Save and Clear change the shop's order and not the cart, so only Load needs a new total.
        if (pendingAction_ == StandingOrderAction::Load) RecomputeTotal();
        pendingAction_ = StandingOrderAction::None;
    }
    if (questionBox_.TakeCrossed()) pendingAction_ = StandingOrderAction::None;
    return true;
}

void FoodCheckoutPage::DrawLines() const {
    const FoodCart* cart = FoodOrder_Cart();
    const PdaScreen* organiser = GetOrganiser();
    if (!cart || !organiser) return;
    const PdaTextures& textures = organiser->Textures();
    const float x = IntX();
    int row = 0;
    for (auto line = cart->begin(); line != cart->end() && row < kLinesShown; ++line) {
        // Entries scrolled off the top are skipped without advancing row. With firstLine_ at 2,
        // entry 2 lands in row 0 at 168 and entry 3 in row 1 at 236.
        if (std::distance(cart->begin(), line) < firstLine_) continue;
        const auto [stockId, quantity] = *line;
        const float top = IntY() + kFoodCheckoutFirstRowY + kFoodCheckoutRowStep * float(row++);
        if (stockId == selectedStock_ && textures.checkoutSelection)
            DrawTexturedRect(x + 26, top - 1, 371, 64, textures.checkoutSelection, 255, nullptr, 0,
                             0, 1, 1, nullptr);
        if (RwTex* icon = textures.StockIcon(stockId))
            DrawTexturedRect(x + 46, top, 64, 64, icon, 255, nullptr, 0, 0, 1, 1, nullptr);
        const int32_t unit = FoodOrder_UnitValue(stockId);
        Font_Select(TextFont());
        Text_SetScale(1.0f);
        Text_SetColour(255, 255, 255, 255);
        Text_Print(
            x + 120, top + 21,
            Unicode::GetText(quantity > 1 ? kManyText : kOneText, quantity, double(unit) / 100.0)
                .c_str());
        Font_Select(TitleFont());
        // Multiplied in 64 bits like FoodOrder_Total, so a line's cost cannot wrap and disagree
        // with the total.
        Text_Print(x + kMoneyX, top + 20, Money(int64_t(quantity) * unit).c_str());
    }
}

bool FoodCheckoutPage::Render() {
    if (!MenuPage::Render()) return false;
    CameraPass(camera, [&] {
        const int previousFont = Font_Select(TextFont());
        DrawLines();
        // DrawLines sets the font and colour only when it draws a row, so with an empty cart the
        // total relies on these two calls.
        Font_Select(TitleFont());
        Text_SetColour(255, 255, 255, 255);
        Text_Print(IntX() + kMoneyX, IntY() + kFoodCheckoutTotalY, Money(total_).c_str());
        DrawShopMark();
        Font_Select(previousFont);
    });
    return true;
}

void FoodCheckoutPage::DrawShopMark() const {
    const PdaScreen* organiser = GetOrganiser();
    if (!organiser || shopNumber_ < 1 || shopNumber_ > 4) return;
    const int i = shopNumber_ - 1;
    if (RwTex* mark = organiser->Textures().checkoutShopButtons[size_t(i)])
        DrawTexturedRect(IntX() + kMarkX[i], anchorY + kMarkY[i], 82, 35, mark, 255, nullptr, 0, 0,
                         1, 1, nullptr);
}
