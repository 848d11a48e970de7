/*
 * Keeps a list of product ids, those of one food group that the selected shop can make, and two
 * indices into it: the top row's product and the highlighted one. ShowGroup rebuilds the list and
 * resets both, and the price buttons, mouse picks and drawing find a row's product by counting on
 * from the top index. Update works that index out again from the slider's thumb, so code that
 * scrolls must move the thumb too. Activation places the preview and builds the slider and lights
 * before it shows the first group.
 */
#include "game/screens/organiser/products_page.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "engine/core/float_convert.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/model/stored_bounds.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/page_text.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/selected_shop.h"
#include "game/shop/shop_view.h"

namespace {

// Ids 0 to 43 are tried when a group is listed; an id without a definition is skipped.
constexpr int32_t kProductIds = 44;
constexpr const char* kPageFont = "Misc/Textures/tx8_font_arial13b1";
constexpr const char* kThumbTexture = "Misc/Textures/tex_misc_slider";
constexpr TextKey kMarkUpText{9745};
constexpr int kDescriptionWidth = 235;

// Rows relative to the page's origin: text and pick area, 30 apart.
constexpr float kRowTextY = 231.0f, kProductsRowStep = 30.0f;
// Both edges count, so row 0 takes y 228 to 254 and row 1 takes 258 to 284; the three pixels
// between belong to no row.
constexpr int kPickLeft = 74, kPickRight = 441, kPickTop = 228, kPickBottom = 254, kPickStep = 30;
constexpr float kNameX = 80.0f, kBaseX = 238.0f, kMarkUpX = 300.0f, kSaleX = 362.0f,
                kPortionsX = 418.0f;
constexpr float kProductsHighlightX = 603.5f, kHighlightNameY = 210.0f, kDescriptionY = 410.0f;
// Relative to the page's origin, like the thumb; At shifts both to where the page stands.
constexpr SliderRect kTrack{407.0f, 222.0f, 101.0f, 167.0f};
constexpr SliderRect kThumb{446.0f, 234.0f, 23.0f, 12.0f};

constexpr FocusButton kProductsFocusButtons[] = {
    {"food-prepackaged", 3, true, "prePackaged"},
    {"food-processed-btn", 3, true, "processed"},
    {"food-inhouse-btn", 3, true, "inHouse"},
    {"food-speciality-btn", 3, true, "speciality"},
    {"foodpanel_resetdefault", 3, true, "resetDefault"},
    {"inventory-btn", 3, true, "inventory"},
    {"back_btn", 3, true, "back"},
    {"home_btn", 2, true, "main"},
    {"exit_btn", 2, true, "exit"},
};

constexpr const char* kRollOvers[] = {"rollover",
                                      "TIn-House Food Selection",
                                      "TProcessed Food Selection",
                                      "TSpeciality Food Selection",
                                      "TPrepackaged Food Selection",
                                      "TStock List",
                                      "rInventory",
                                      "TIncrease Mark Up",
                                      "TDecrease Mark Up",
                                      "rStockDown",
                                      "rStockUp"};

// Both prices become double before the subtraction, so far-apart values cannot overflow. A base of
// 200 sold at 250 gives 25.0. A base of 0 would divide by zero and reads as no mark-up, whatever
// the sale price.
double MarkUpOf(int32_t basePrice, int32_t salePrice) {
    if (basePrice == 0) return 0.0;
    return (double(salePrice) - double(basePrice)) / double(basePrice) * 100.0;
}

// The width is measured in the font and scale selected at the moment, so the caller selects them
// first.
void PrintCentredAcross(float x, float y, const std::u16string& text) {
    PrintPageText(x - Text_GetWidth(text.c_str()) / 2.0f, y, text);
}

SliderRect At(const SliderRect& r, float ox, float oy) {
    return {ox + r.x, oy + r.y, r.width, r.height};
}

// The selected shop's scene; null when its view shows none.
}  // namespace

// The whole number is for showing. The limit in RaisePrice and the red colour in RenderRows use
// the unrounded MarkUpOf instead.
int32_t ProductMarkUp(int32_t basePrice, int32_t salePrice) {
    return RwFloat_ToInt<int32_t>(MarkUpOf(basePrice, salePrice));
}

ProductsPage::ProductsPage() {
    SetFocusButtons(kProductsFocusButtons, static_cast<int>(std::size(kProductsFocusButtons)));
}

ProductsPage::~ProductsPage() { Font_Release(pageFont_); }

int ProductsPage::GetID() { return PdaPageId::Products; }

bool ProductsPage::Init() {
    if (!MenuPage::Init()) return false;
    preview_.Create(GetUiOriginX(), GetUiOriginY());
    pageFont_ = Font_Load(kPageFont);
    return true;
}

// The lights stand in a world that may be the page's own, so they are taken out before the base
// class cleans up.
bool ProductsPage::Cleanup() {
    preview_.DestroyLights();
    preview_.ReleaseTarget();
    slider_.reset();
    Font_Release(pageFont_);
    return MenuPage::Cleanup();
}

bool ProductsPage::OnActivate(bool activating) {
    // A player means the animation is already loaded. Loading comes before the base class is told,
    // so a failure leaves the page unactivated.
    if (activating && !player && !LoadAnimation(PdaPage_Animation(PdaPageId::Products), false))
        return false;
    if (!PdaPage::OnActivate(activating)) return false;
    if (!activating) {
        // The lights are in the world the pages share now, which may go
        // before the page does.
        preview_.DestroyLights();
        PdaPlaySelectedBeep();
        return true;
    }
    // The organiser may have been dragged since the last visit.
    preview_.Place(GetUiOriginX(), GetUiOriginY());
    // Built before ShowGroup, which puts the thumb back to the top of the track.
    BuildSlider();
    // Leaving destroyed the lights, so each entry makes them again in whichever world the page
    // uses now.
    preview_.CreateLights(PageWorld());
    // The list is a snapshot. Rebuilding it on entry takes in changes to the shop's level and
    // stock since the last visit.
    ShowGroup(0);
    return true;
}

// An inactive page needs nothing here, because the next activation places the preview and builds
// the slider anyway.
bool ProductsPage::OnResize(int width, int height) {
    if (!active) return true;
    if (!PdaPage::OnResize(width, height)) return false;
    preview_.Place(GetUiOriginX(), GetUiOriginY());
    // The new slider starts with its thumb at the top, so the next Update brings a long list back
    // to its first product; the highlight is kept.
    BuildSlider();
    return true;
}

void ProductsPage::BuildSlider() {
    const float ox = GetUiOriginX(), oy = GetUiOriginY();
    slider_ = std::make_unique<ScrollSlider>(true, true, nullptr);
    const SliderRect thumb = At(kThumb, ox, oy), track = At(kTrack, ox, oy);
    slider_->Setup(kThumbTexture, thumb.x, thumb.y, thumb.width, thumb.height, track.x, track.y,
                   track.width, track.height, false);
    slider_->SetThumbY(oy + kTrack.y);
}

void ProductsPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("prePackaged", &ProductsPage::Prepackaged);
    BindLabel("processed", &ProductsPage::Processed);
    BindLabel("inHouse", &ProductsPage::InHouse);
    BindLabel("speciality", &ProductsPage::Speciality);
    // A handler receives just the message, so the row is fixed as a template argument. Labels
    // count from 1 and rows from 0: markupUp1 raises row 0.
    BindLabel("markupUp1", &ProductsPage::Raise<0>);
    BindLabel("markupUp2", &ProductsPage::Raise<1>);
    BindLabel("markupUp3", &ProductsPage::Raise<2>);
    BindLabel("markupUp4", &ProductsPage::Raise<3>);
    BindLabel("markupUp5", &ProductsPage::Raise<4>);
    BindLabel("markupUp6", &ProductsPage::Raise<5>);
    BindLabel("markupDwn1", &ProductsPage::Lower<0>);
    BindLabel("markupDwn2", &ProductsPage::Lower<1>);
    BindLabel("markupDwn3", &ProductsPage::Lower<2>);
    BindLabel("markupDwn4", &ProductsPage::Lower<3>);
    BindLabel("markupDwn5", &ProductsPage::Lower<4>);
    BindLabel("markupDwn6", &ProductsPage::Lower<5>);
    // kAllRows reaches the whole listed group, including products scrolled out of view.
    BindLabel("increaseCost", &ProductsPage::Raise<kAllRows>);
    BindLabel("decreaseCost", &ProductsPage::Lower<kAllRows>);
    BindLabel("resetDefault", &ProductsPage::Reset);
    BindLabel("stockUp", &ProductsPage::StockUp);
    BindLabel("stockDown", &ProductsPage::StockDown);
    BindLabel("inventory", &ProductsPage::Inventory);
    BindLabel("back", &ProductsPage::Back);
    BindLabel("main", &ProductsPage::Main);
    BindLabel("exit", &ProductsPage::Exit);
    BindLabel("pdaWholesalerExit", &ProductsPage::Wholesaler);
    for (const char* label : kRollOvers) BindLabel(label, &ProductsPage::RollOverSound);
}

// With no shop the list stays empty, and the highlight and description are cleared with it.
void ProductsPage::ShowGroup(int group) {
    products_.clear();
    if (const Shop* shop = GetSelectedShop())
        for (int32_t id = 0; id < kProductIds; ++id) {
            const ProductDef* product = GetProductDef(id);
            // The makeable count is asked last, so it is worked out just for products that pass
            // the level and group tests.
            if (product && product->GetLevel() <= shop->GetLevel() &&
                product->GetCategory() == group && shop->CountMakeable(id, false) != 0)
                products_.push_back(id);
        }
    firstVisible_ = 0;
    if (slider_) slider_->SetThumbY(GetUiOriginY() + kTrack.y);
    // Comes after the list is filled, because the index is limited by the list's size.
    Highlight(0);
}

void ProductsPage::Highlight(size_t index) {
    // An index past the end becomes the list's size, which stands for no highlight: with 4
    // products, index 9 becomes 4 and HighlightedProduct answers -1.
    highlighted_ = std::min(index, products_.size());
    const ProductDef* product =
        highlighted_ < products_.size() ? GetProductDef(products_[highlighted_]) : nullptr;
    // Cleared before the early return, so that no text of the previous product is left beside an
    // empty highlight.
    description_.clear();
    if (!product) return;
    // Line breaks depend on the font, so the text is wrapped in the same font and scale that
    // Render draws it with. Wrapping here saves doing it on every frame.
    const int previousFont = Font_Select(GetMenuFont());
    Text_SetScale(1.0f);
    Text_Wrap(description_, product->description.c_str(), kDescriptionWidth);
    Font_Select(previousFont);
}

int32_t ProductsPage::HighlightedProduct() const {
    return highlighted_ < products_.size() ? products_[highlighted_] : -1;
}

// Shared by raising, lowering and resetting: change gets the base price and the current sale price
// and returns the new sale price, which is stored even when it is the same.
template <class Change>
void ProductsPage::ChangePrices(int row, Change change) {
    Shop* shop = SelectedShopToChange();
    if (!shop) return;
    auto apply = [&](int32_t id) {
        if (const ProductDef* product = GetProductDef(id))
            shop->SetProductPrice(id, change(product->GetBasePrice(), shop->GetProductPrice(id)));
    };
    if (row == kAllRows) {
        for (int32_t id : products_) apply(id);
    } else if (row >= 0 && size_t(row) < products_.size() &&
               firstVisible_ + size_t(row) < products_.size()) {
        // With the list scrolled by 3, row 2 is products_[5]. A row past the end of the list
        // changes nothing.
        apply(products_[firstVisible_ + size_t(row)]);
    }
}

void ProductsPage::RaisePrice(int row) {
    using StoredBounds::kMostMarkUp, StoredBounds::kPriceStep;
    ChangePrices(row, [](int32_t base, int32_t price) {
        // Tested before adding, since a signed overflow would be undefined.
        const bool room = price <= std::numeric_limits<int32_t>::max() - kPriceStep;
        // The mark-up is the one before the step, so the last step allowed can carry the price
        // past the limit.
        return MarkUpOf(base, price) < kMostMarkUp && room ? price + kPriceStep : price;
    });
}

void ProductsPage::LowerPrice(int row) {
    using StoredBounds::kPriceStep;
    ChangePrices(row, [](int32_t, int32_t price) {
        // A price equal to one step stays as it is, so lowering a positive price cannot bring it
        // to zero.
        return price > kPriceStep ? price - kPriceStep : price;
    });
}

void ProductsPage::ResetPrices() {
    // Products of the other groups keep their prices, as just the listed ones are reset.
    ChangePrices(kAllRows, [](int32_t base, int32_t) { return DefaultProductPrice(base); });
}

void ProductsPage::ScrollUp() {
    // The index is unsigned and would wrap round below zero.
    if (firstVisible_ == 0) return;
    --firstVisible_;
    // Without this the next Update would read the old thumb position and undo the step.
    FollowThumb();
}

void ProductsPage::ScrollDown() {
    // Stops once the last product is in the bottom row: with 10 products the top index goes no
    // further than 4.
    if (products_.size() <= size_t(kRows) || firstVisible_ + kRows >= products_.size()) return;
    ++firstVisible_;
    FollowThumb();
}

void ProductsPage::FollowThumb() {
    // More products than rows also means that the division below is never by zero.
    if (!slider_ || products_.size() <= size_t(kRows)) return;
    // With 10 products there are 4 steps, so a top index of 1 puts the thumb a quarter of the way
    // down, 41.75 pixels below the track's top.
    const float steps = float(products_.size() - kRows);
    slider_->SetThumbY(GetUiOriginY() + kTrack.y + float(firstVisible_) / steps * kTrack.height);
}

void ProductsPage::Inventory(Rt2dMessage*) {
    PdaGoToPage(PdaPageId::Inventory, true);
    GetGameServices().tutorialNotify("InventoryPage");
}

// Opened from the shop, the page is the organiser's only one: back leaves.
void ProductsPage::Back(Rt2dMessage*) {
    if (openedFromOutside) {
        // Cleared before leaving, so that a later visit from within the organiser goes back by a
        // page again.
        SetOpenedFromOutside(false);
        PdaExit();
    } else {
        PdaGoBack(PdaPageId::Products);
    }
}

void ProductsPage::Main(Rt2dMessage*) { PdaGoToPage(PdaPageId::Main, true); }
void ProductsPage::Exit(Rt2dMessage*) { PdaExit(); }

void ProductsPage::Wholesaler(Rt2dMessage*) {
    const Company* company = GetGame().company.get();
    // Halted deliveries bring up a message and leave the player on this page.
    if (company && company->AreDeliveriesHalted()) {
        box_.Show(Unicode::GetText(TextId::kSupplyHalted).c_str(), 2, true, nullptr, nullptr);
        return;
    }
    const Shop* shop = GetSelectedShop();
    MainFramework* app = GetApplication();
    PdaScreen* organiser = GetOrganiser();
    // Checked before the mode changes, so a missing part leaves everything as it was.
    if (!shop || !app || !app->screens || !organiser) return;
    // The shop and the organiser are fetched before these two switches and used after them, so
    // both must outlive the switches.
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    organiser->GoToPage(PdaPageId::FoodWholesale, PdaPageId::Main);
    // The view index counts from 0 and the wholesaler's shop number from 1.
    organiser->Carts().SetFoodShopNumber(shop->GetViewIndex() + 1);
}

bool ProductsPage::Update(float dt) {
    if (!PdaPage::Update(dt)) return false;
    const float ox = GetUiOriginX(), oy = GetUiOriginY();
    // The slider and the preview hold screen positions and must be told of a drag; the rows are
    // placed from the anchor on each drawing.
    if (moved) {
        if (slider_) slider_->SetTrack(At(kTrack, ox, oy));
        preview_.Place(ox, oy);
    }
    if (slider_) {
        slider_->Update();
        // The fraction is cut to a whole row: with 10 products, 0.6 of 4 steps is 2.4, so product
        // 2 is on top. A list that fits has no scrolling and keeps its top index.
        if (products_.size() > size_t(kRows))
            firstVisible_ = size_t(float(products_.size() - kRows) * slider_->GetFraction());
    }
    return true;
}

// The point (100, 260) is in row 1, while (100, 256) falls in the gap and gives -1.
int ProductsPage::RowAt(int x, int y) {
    if (x < kPickLeft || x > kPickRight) return -1;
    for (int row = 0; row < kRows; ++row)
        if (kPickTop + kPickStep * row <= y && y <= kPickBottom + kPickStep * row) return row;
    return -1;
}

bool ProductsPage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                           int released) {
    if (mouse && pressed != 0) {
        // Mouse positions are on the screen, so the page's corner is taken off first.
        const int row = RowAt(mouse->GetX() - RwFloat_ToInt<int>(anchorX),
                              mouse->GetY() - RwFloat_ToInt<int>(anchorY));
        if (row >= 0 && size_t(row) < products_.size()) {
            if (firstVisible_ + size_t(row) >= products_.size())
                description_.clear();
            else
                Highlight(firstVisible_ + size_t(row));
        }
    }
    // The base class gets the press whether or not a row took it.
    return PdaPage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

// The lights and the preview both ask here, so that the product is drawn in the world that holds
// its lights.
RpWorld* ProductsPage::PageWorld() const { return GetSharedWorld() ? GetSharedWorld() : ownWorld; }

bool ProductsPage::Render() {
    MenuPage::Render();
    const Shop* shop = GetSelectedShop();
    if (!camera || !shop) return true;
    CameraPass(camera, [&] {
        const int previousFont = Font_Select(GetMenuFont());
        Text_SetScale(1.0f);
        Text_SetColour(255, 255, 255, 255);
        RenderHighlighted();
        if (slider_) slider_->Draw();
        RenderRows(*shop);
        Font_Select(previousFont);
    });
    // The preview is drawn after the pass above has ended, since it is handed the same camera.
    ShopScene* shopScene = TurningPreview_SceneOf(*shop);
    const MainFramework* app = GetApplication();
    if (shopScene && app && HighlightedProduct() >= 0)
        preview_.Draw(camera, PageWorld(), *shopScene, HighlightedProduct(), app->totalTime);
    return true;
}

void ProductsPage::RenderHighlighted() {
    const ProductDef* product =
        HighlightedProduct() >= 0 ? GetProductDef(HighlightedProduct()) : nullptr;
    if (!product) return;
    // Drawn first, while the menu font it was wrapped in is still selected; the name below takes
    // the page font.
    PrintCentredAcross(anchorX + kProductsHighlightX, anchorY + kDescriptionY, description_);
    const int menuFont = Font_Select(pageFont_);
    PrintCentredAcross(anchorX + kProductsHighlightX, anchorY + kHighlightNameY,
                       product->GetName());
    Font_Select(menuFont);
}

// A product above the shop's level takes no row but counts toward the six.
void ProductsPage::RenderRows(const Shop& shop) {
    const size_t end = std::min(products_.size(), firstVisible_ + kRows);
    int row = 0;
    for (size_t i = firstVisible_; i < end; ++i) {
        const int32_t id = products_[i];
        const ProductDef* product = GetProductDef(id);
        if (!product || product->GetLevel() > shop.GetLevel()) continue;
        // The row number advances here alone, so a skipped product leaves no gap.
        const float y = anchorY + kRowTextY + kProductsRowStep * float(row++);
        const int32_t base = product->GetBasePrice(), price = shop.GetProductPrice(id);
        const int32_t markUp = ProductMarkUp(base, price);
        Text_SetColour(255, 255, 255, 255);
        PrintPageText(anchorX + kNameX, y, product->GetName());
        // Prices are held in hundredths: 250 is printed as 2.50.
        PrintCentredAcross(anchorX + kBaseX, y,
                           Unicode::GetText(TextId::kMoney, double(base) / 100.0));
        // Tested on the unrounded value, so a base of 1000 sold at 998, 0.2 percent under, already
        // turns red.
        if (MarkUpOf(base, price) < 0.0) Text_SetColour(255, 0, 0, 255);
        PrintCentredAcross(anchorX + kMarkUpX, y, Unicode::GetText(kMarkUpText, markUp));
        Text_SetColour(255, 255, 255, 255);
        PrintCentredAcross(anchorX + kSaleX, y,
                           Unicode::GetText(TextId::kMoney, double(price) / 100.0));
        // Counted anew at each drawing, so a product that has run out since it was listed stays in
        // its row with 0 portions.
        PrintCentredAcross(anchorX + kPortionsX, y,
                           Unicode::GetText(TextId::kInteger, shop.CountMakeable(id, false)));
    }
}
