/*
 * Shows the clothing cart as a scrolling list of lines with a total, and lets the player remove
 * lines, buy everything or go away. It holds no copy of the cart, only a scroll position, a
 * selected accessory id and a total, so the total has to be recomputed whenever the cart changes.
 * Buying and leaving both end by emptying the cart and returning to the city, while Back goes to
 * the browse page with the cart intact.
 */
#include "game/screens/organiser/clothing_checkout_page.h"

#include <iterator>

#include "engine/core/image/texture.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/table_records.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/clothing_items.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"

namespace {

constexpr float kFirstRowY = 164.0f;
constexpr float kRowStep = 69.0f;
constexpr float kLineCostX = 462.0f;
constexpr float kTotalX = 464.0f, kTotalY = 512.0f, kTotalHeight = 40.0f;

// A missing cart counts as empty, so ScrollDown has nothing to scroll to.
int ClothingCartLines() {
    const ClothingCart* cart = ClothingItems_Cart();
    return cart ? int(cart->size()) : 0;
}

// Whole dollars, truncated.
std::u16string DollarsText(int64_t hundredths) {
    return Unicode::GetText(TextId::kInteger, hundredths / 100);
}

// Drawn with its top-left corner at x, centred in a box from top of that height.
void PrintCentredIn(float x, float top, float height, const std::u16string& text) {
    Text_Print(x, top + (height - Text_GetHeight(text.c_str(), nullptr)) / 2, text.c_str());
}

}  // namespace

int ClothingCheckoutPage::GetID() { return PdaPageId::ClothingCheckout; }

bool ClothingCheckoutPage::Cleanup() {
    ReleaseAtlases();
    return MenuPage::Cleanup();
}

void ClothingCheckoutPage::ReleaseAtlases() {
    for (TextureOwner& atlas : atlases_) atlas.reset();
}

bool ClothingCheckoutPage::OnActivate(bool activating) {
    if (activating) {
        if (!player) {
            if (!LoadOnce(PdaPage_Animation(PdaPageId::ClothingCheckout))) return false;
            // Entry i holds the atlas of type i + 1; DrawLines takes 1 off the type to find it
            // again.
            for (size_t i = 0; i < atlases_.size(); ++i)
                atlases_[i].reset(RwTex_Read(ClothingItems_Atlas(int(i) + 1), nullptr));
        }
        // Done at every activation, not just the first, because the browse page may have changed
        // the cart in between.
        RecomputeTotal();
        // Set before OnResize so that the resize finds the page already active.
        this->active = true;
        OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
        LoadFonts();
    } else {
        ReleaseFonts();
    }
    return MenuPage::OnActivate(activating);
}

void ClothingCheckoutPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("purchaseExit", &ClothingCheckoutPage::PurchaseClothing);
    BindLabel("exit", &ClothingCheckoutPage::Leave);
    BindLabel("back", &ClothingCheckoutPage::Back);
    BindLabel("scrollUp", &ClothingCheckoutPage::ScrollUp);
    BindLabel("scrollDown", &ClothingCheckoutPage::ScrollDown);
    BindLabel("pane1", &ClothingCheckoutPage::SelectPane<1>);
    BindLabel("pane2", &ClothingCheckoutPage::SelectPane<2>);
    BindLabel("pane3", &ClothingCheckoutPage::SelectPane<3>);
    BindLabel("pane4", &ClothingCheckoutPage::SelectPane<4>);
    BindLabel("pane5", &ClothingCheckoutPage::SelectPane<5>);
    BindLabel("removeItem", &ClothingCheckoutPage::RemoveItem);
    for (const char* label : {"rScrollUp", "rScrollDown", "rBack", "rRemoveItem", "rExit", "rPane1",
                              "rPane2", "rPane3", "rPane4", "rPane5"})
        BindLabel(label, &ClothingCheckoutPage::RollOverSound);
}

void ClothingCheckoutPage::RecomputeTotal() {
    const ClothingCart* cart = ClothingItems_Cart();
    total_ = cart ? ClothingItems_Total(*cart) : 0;
}

// Without a company or a cart nothing happens. When the total is refused, a box says so and the
// cart is left as it was, so the player can remove lines and try again.
void ClothingCheckoutPage::PurchaseClothing(Rt2dMessage*) {
    Company* company = GetGame().company.get();
    ClothingCart* cart = ClothingItems_Cart();
    if (!company || !cart) return;
    // What is paid is what the cart holds now.
    RecomputeTotal();
    // A negative total (a damaged price table) would pay the player.
    if (total_ > company->GetCash() || total_ < 0) {
        refusalBox_.Show(Unicode::GetText(kNoCashText).c_str(), 1, true, this, nullptr);
        return;
    }
    // Not above the cash, so it fits the counters' width.
    company->BuyClothing(*cart, int32_t(total_));
    // Has to follow BuyClothing, because Leave empties the cart that the purchase reads.
    Leave(nullptr);
    Wholesale_Notify("PurchaseExit");
}

// Serves both the exit button and a finished purchase, so leaving without buying also drops the
// cart. The message is not used, which is why PurchaseClothing can pass null.
void ClothingCheckoutPage::Leave(Rt2dMessage*) {
    if (ClothingCart* cart = ClothingItems_Cart()) cart->clear();
    total_ = 0;
    PdaPlaySelectedBeep();
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->SetMode(GameMode::City);
}

void ClothingCheckoutPage::Back(Rt2dMessage*) {
    if (PdaScreen* organiser = GetOrganiser())
        organiser->GoToPage(PdaPageId::ClothingWholesale, PdaPageId::ClothingCheckout);
}

void ClothingCheckoutPage::ScrollUp(Rt2dMessage*) {
    if (firstLine_ <= 0) return;
    --firstLine_;
    PdaPlaySelectedBeep();
}

void ClothingCheckoutPage::ScrollDown(Rt2dMessage*) {
    // The last allowed first line is the one that still fills the window. With no more lines than
    // the window shows, the limit is 0 or less and the list doesn't scroll.
    if (firstLine_ >= ClothingCartLines() - kLinesShown) return;
    ++firstLine_;
    PdaPlaySelectedBeep();
}

template <int Pane>
void ClothingCheckoutPage::SelectPane(Rt2dMessage*) {
    const ClothingCart* cart = ClothingItems_Cart();
    const int line = firstLine_ + Pane - 1;
    if (!cart || line >= int(cart->size())) return;
    // The accessory id is kept, not the line number, so the selection stays on its item when the
    // list scrolls or another line is removed.
    selectedItem_ = std::next(cart->begin(), line)->first;
    PdaPlaySelectedBeep();
}

void ClothingCheckoutPage::RemoveItem(Rt2dMessage*) {
    // Erasing an id that the cart doesn't hold changes nothing, so pressing this with no valid
    // selection is harmless, though it still beeps.
    if (ClothingCart* cart = ClothingItems_Cart()) cart->erase(selectedItem_);
    PdaPlaySelectedBeep();
    RecomputeTotal();
}

void ClothingCheckoutPage::DrawLines() const {
    const ClothingCart* cart = ClothingItems_Cart();
    const PdaScreen* organiser = GetOrganiser();
    if (!cart || !organiser) return;
    RwTex* selection = organiser->Textures().checkoutSelection;
    const float x = anchorX;
    int row = 0;
    for (auto line = cart->begin(); line != cart->end() && row < kLinesShown; ++line) {
        // Lines scrolled off the top are skipped without using up a row, so row counts only what
        // is drawn. Row 2 is then placed at 164 + 2 * 69 = 302 below the page's top.
        if (std::distance(cart->begin(), line) < firstLine_) continue;
        const auto [accessoryId, quantity] = *line;
        const float top = IntY() + kFirstRowY + kRowStep * float(row++);
        if (accessoryId == selectedItem_ && selection)
            DrawTexturedRect(x + 41, top, 371, 64, selection, 255, nullptr, 0, 0, 1, 1, nullptr);
        const AccessoryDef* item = GetAccessoryDef(int16_t(accessoryId));
        // The range test guards the atlas index. An item without a usable type or atlas loses only
        // its icon; its texts are still printed.
        if (item && item->type >= 1 && item->type <= 4 && atlases_[item->type - 1u])
            DrawTexturedRect(x + 46, top, 64, 64, atlases_[item->type - 1u].get(), 255, camera,
                             item->u0, item->v0, item->u1, item->v1, nullptr);
        const int32_t unit = ClothingItems_Price(accessoryId);
        Font_Select(TextFont());
        Text_SetColour(255, 255, 255, 255);
        PrintCentredIn(
            x + 120, top, kRowStep,
            Unicode::GetText(quantity > 1 ? kManyText : kOneText, quantity, double(unit) / 100.0));
        Font_Select(TitleFont());
        // The quantity is widened before multiplying so that a large line can't overflow. Prices
        // are in hundredths and the result is cut to whole units: 3 at 1999 make 5997, shown as
        // 59.
        PrintCentredIn(x + kLineCostX, top, kRowStep, DollarsText(int64_t(quantity) * unit));
    }
}

bool ClothingCheckoutPage::Render() {
    if (!MenuPage::Render()) return false;
    CameraPass(camera, [&] {
        const int previousFont = Font_Select(TextFont());
        Text_SetAlign(0);
        Text_SetScale(1.0f);
        DrawLines();
        Font_Select(TitleFont());
        Text_SetColour(255, 255, 255, 255);
        // Prints the stored total_, which drawing doesn't recompute, so a handler that changes the
        // cart must call RecomputeTotal or set it itself.
        PrintCentredIn(anchorX + kTotalX, IntY() + kTotalY, kTotalHeight, DollarsText(total_));
        Font_Select(previousFont);
    });
    return true;
}
