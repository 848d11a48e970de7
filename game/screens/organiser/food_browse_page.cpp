/*
 * Runs the wholesale page where food stock is picked by group, given an amount and put in the
 * cart. ShowFoodGroup fills the list behind the scrolling strip, a press on a slot goes through
 * PressAt to SelectFoodItem, and AddToFoodCart writes the chosen amount to the shared cart.
 * currentItem_ and amount_ carry the choice between these steps, with -1 meaning no item. Saving,
 * loading and clearing an order wait for an answer: AskOrder stores the action and Update runs it.
 * Render draws the strip into its own target, then the texts, and last the turning model.
 */
#include "game/screens/organiser/food_browse_page.h"

#include <iterator>

#include "engine/world/clump.h"
#include "framework/app/game_hooks.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_names.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/product_def.h"
#include "game/model/shop.h"
#include "game/model/table_records.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/food_order.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/shop/shop_scene.h"

namespace {

// The clump names in this file are matched with the clump names in the stock table.
constexpr const char* kModelsFile = "Food/Models/obj_food_stock.rws";
constexpr int kGroups = 5;
constexpr int kFoodTabOrder[kGroups] = {0, 1, 2, 3, 4};
// The only stock a tutorial lets into the cart.
constexpr int kTutorialStock = 36;
// The step taken while Shift is held.
constexpr int kFoodStepBig = 10;
constexpr int kRightButton = 2;
constexpr int kTextWidth = 300;
// The item panel's headings: what it is, what it allows, its price.
constexpr TextKey kDescriptionHeading{4099};
constexpr TextKey kAllowsHeading{4100};
constexpr TextKey kPriceHeading{4101};
// Stocks the shop scene shows as its product models of these ids.
constexpr struct {
    // Stock 36, for instance, is shown as the scene's product model 9. Stocks outside this table
    // use the page's own clones.
    int stockId;
    int productId;
} kSceneModels[] = {{8, 8}, {36, 9}};
constexpr uint8_t kFoodOrange[4] = {255, 64, 0, 255};

// Strip and slots, page pixels; the bounds are outside.
constexpr float kFoodStripX = 142, kFoodStripY = 104, kFoodStripW = 263, kFoodStripH = 62;
// Just the upper and lower edge are fixed; PressAt works out the sides of each slot.
constexpr float kSlotTop = 103, kSlotBottom = 167;
// One left edge for each shop number from 1 to 4, indexed by the number less one.
constexpr float kFoodShopMarkX[4] = {29, 97, 165, 235};

// Tab's order: the groups, the amount, the cart and the checkout.
constexpr FocusButton kFoodFocusButtons[] = {
    {"prepackaged-btn", 3, false, "prepackaged"}, {"processed-btn", 3, false, "processed"},
    {"inhouse-btn", 3, false, "inhouse"},         {"speciality-btn", 3, false, "speciality"},
    {"condinments-btn", 3, false, "condinments"}, {"amountUp-btn", 3, false, "amountUp"},
    {"amountDown-btn", 3, false, "amountDown"},   {"addToCart-btn", 3, false, "addToCart"},
    {"checkout-btn", 3, false, "checkout"},
};

// Answers 0 without carts, which Render treats as no shop to mark.
int FoodShopNumber() {
    const WholesaleCarts* carts = Wholesale_Carts();
    return carts ? carts->foodShopNumber : 0;
}

}  // namespace

FoodBrowsePage::FoodBrowsePage() : WholesaleBrowsePage(kGroups) {
    SetFocusButtons(kFoodFocusButtons, static_cast<int>(std::size(kFoodFocusButtons)));
}

FoodBrowsePage::~FoodBrowsePage() { ReleasePreviewModels(); }

int FoodBrowsePage::GetID() { return PdaPageId::FoodWholesale; }

bool FoodBrowsePage::Init() {
    MenuPage::Init();
    // The models are loaded once and kept until Cleanup, so a repeated Init does not clone them
    // again.
    if (previewModels_.empty()) LoadPreviewModels();
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
}

// One clump may serve several stocks, each of which gets its own clone. If a name occurs twice in
// the file, the first clump that could be cloned is kept.
void FoodBrowsePage::LoadPreviewModels() {
    RWSfile* file = RWSfile::Load(kModelsFile, 0);
    if (!file) return;
    for (RpClump* clump : file->clumps) {
        // A null clump gets an empty name. Records without a clump name are skipped below, so it
        // can match nothing and is never cloned.
        const char* name = clump ? GetXformName(clump->xform) : "";
        for (int stockId = 0; stockId <= kLastStockId; ++stockId) {
            const StockDef* def = FindStockDef(stockId);
            if (!def || def->clump.empty() || def->clump != name || previewModels_.count(stockId))
                continue;
            if (RpClump* copy = RpClump_Clone(clump)) previewModels_[stockId] = copy;
        }
    }
    // The clones are made before the file is released, and the page owns them from then on.
    file->Release();
}

void FoodBrowsePage::ReleasePreviewModels() {
    // The map owns its clones. It is emptied afterwards, so a second call, as from Cleanup and
    // then the destructor, destroys nothing twice.
    for (auto& [stockId, model] : previewModels_) RpClump_Destroy(model);
    previewModels_.clear();
}

bool FoodBrowsePage::Cleanup() {
    preview_.DestroyLights();
    ReleasePreviewModels();
    return MenuPage::Cleanup();
}

bool FoodBrowsePage::OnResize(int width, int height) {
    if (!active) return true;
    WholesalePage::OnResize(width, height);
    // Targets need whole pixels, so the origin is converted once and the strip's fixed offsets are
    // added to it. Both targets are placed anew whenever the page is resized.
    const int x = RwFloat_ToInt<int>(anchorX), y = RwFloat_ToInt<int>(anchorY);
    stripTarget_.CreateWithClip(
        {x + int(kFoodStripX), y + int(kFoodStripY), int(kFoodStripW), int(kFoodStripH)}, 0.1f,
        100.0f);
    preview_.Create(anchorX, anchorY);
    return true;
}

bool FoodBrowsePage::OnActivate(bool activating) {
    if (activating) {
        LoadFonts();
        preview_.CreateLights(ownWorld);
        // Each activation starts with no item, an unscrolled strip and an empty list; the list
        // fills when a group is chosen.
        ResetItem();
        ScrollStrip().Reset();
        ClearList();
        // The tutorial fixes both the selected shop and the wholesaler's shop number. The first
        // supplies the level for ShowFoodGroup, the second the shop that StockIsUsable asks.
        if (Wholesale_IsTutorialNumber(1)) {
            const Company* company = GetGame().company.get();
            const Shop* first =
                company && company->GetCity() ? company->GetCity()->FindShopByView(0) : nullptr;
            if (first) SetSelectedShop(first);
            if (WholesaleCarts* carts = Wholesale_Carts()) carts->SetFoodShopNumber(1);
        }
        if (!player) {
            if (!LoadOnce(PdaPage_Animation(PdaPageId::FoodWholesale))) return false;
            // The cart is emptied just when the animation is first loaded, so coming back from the
            // checkout with the player still there keeps what was put in.
            if (FoodCart* cart = FoodOrder_Cart()) cart->clear();
        }
    } else {
        ReleaseFonts();
    }
    // Set by hand before OnResize, which returns at once on an inactive page. When the page is
    // being left, the same line makes that call do nothing.
    this->active = activating;
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return MenuPage::OnActivate(activating);
}

void FoodBrowsePage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("prepackaged", &FoodBrowsePage::ShowGroup<0>);
    BindLabel("processed", &FoodBrowsePage::ShowGroup<1>);
    BindLabel("inhouse", &FoodBrowsePage::ShowGroup<2>);
    BindLabel("speciality", &FoodBrowsePage::ShowGroup<3>);
    // The template argument is the stock category that ShowFoodGroup compares with, so the order
    // of these five lines carries meaning.
    BindLabel("condinments", &FoodBrowsePage::ShowGroup<4>);
    BindLabel("amountUp", &FoodBrowsePage::AmountUp);
    BindLabel("amountDown", &FoodBrowsePage::AmountDown);
    BindLabel("addToCart", &FoodBrowsePage::AddToFoodCart);
    BindLabel("checkout", &FoodBrowsePage::GoToFoodCheckout);
    BindLabel("saveOrder", &FoodBrowsePage::AskOrder<StandingOrderAction::Save>);
    BindLabel("loadOrder", &FoodBrowsePage::AskOrder<StandingOrderAction::Load>);
    BindLabel("clearOrder", &FoodBrowsePage::AskOrder<StandingOrderAction::Clear>);
    for (const char* label : {"rProcessed", "rAmountUp", "rAmountDown", "rAddToCart", "rCheckout",
                              "rPrepackaged", "rCondiments", "rSpeciality", "rInhouse"})
        BindLabel(label, &FoodBrowsePage::RollOverSound);
}

// Also run after a line goes into the cart, so the panel empties and the amount buttons do nothing
// until another item is chosen.
void FoodBrowsePage::ResetItem() {
    currentItem_ = -1;
    amount_ = 0;
    lineCost_ = 0;
    itemName_.clear();
    description_.clear();
    allows_.clear();
}

// A stock counts as usable when at least one product has it among its ingredients and the shop's
// makeable count for that product is not zero. Without a shop nothing is usable.
bool FoodBrowsePage::StockIsUsable(int stockId) {
    const Shop* shop = FoodOrder_WholesalerShop(FoodShopNumber());
    if (!shop) return false;
    for (int product = 0; product < GameTables::kShopProductCount; ++product) {
        const ProductDef* def = GetProductDef(product);
        if (!def) continue;
        bool uses = false;
        // The loop stops at the first matching slot, so an ingredient listed twice changes
        // nothing.
        for (int i = 0; i < ProductDef::kIngredientSlots && !uses; ++i)
            uses = def->GetIngredient(i) == stockId;
        if (uses && shop->CountMakeable(product, true) != 0) return true;
    }
    return false;
}

void FoodBrowsePage::ShowFoodGroup(int group) {
    ClearList();
    ResetItem();
    ScrollStrip().Reset();
    PdaPlaySelectedBeep();
    const Shop* selected = GetSelectedShop();
    const PdaScreen* organiser = GetOrganiser();
    // The two pointers are part of the loop condition: if either is null the list stays empty and
    // the notice below appears. Stocks are listed in ascending id.
    for (int stockId = 0; selected && organiser && stockId <= kLastStockId; ++stockId) {
        const StockDef* def = FindStockDef(stockId);
        // A stock must suit the shop's level, have an icon and belong to the group. StockIsUsable
        // stands last because it walks through the products, and the cheaper tests spare most of
        // that work.
        if (def && def->level <= selected->GetLevel() && organiser->Textures().StockIcon(stockId) &&
            def->category == group && StockIsUsable(stockId))
            AddToList(stockId);
    }
    if (Listed().empty()) {
        Ask(box_, kEmptyGroupText, false);
        questionPending_ = true;
    }
}

void FoodBrowsePage::SelectFoodItem(int slot, bool decrement) {
    // The strip's position shifts slots to list entries: at a position of -2, slot 1 is entry 3. A
    // slot beyond either end of the list is ignored.
    const int index = slot - Strip().position;
    if (index < 0 || index >= int(Listed().size())) return;
    const int stockId = Listed()[size_t(index)];
    // The first press on an item just selects it, with the amount already in the cart or else 1.
    // Further presses on the same item change the amount, the right button lowering it.
    if (stockId != currentItem_) {
        const FoodCart* cart = FoodOrder_Cart();
        const auto line = cart ? cart->find(stockId) : FoodCart::const_iterator();
        // The cart is tested first because without one the iterator belongs to no map and must not
        // be compared.
        amount_ = cart && line != cart->end() ? line->second : 1;
    } else if (Wholesale_ShiftHeld()) {
        // A step of ten is taken whole or not at all: 10 goes to 0, while 9 stays 9.
        if (decrement && amount_ >= kFoodStepBig) amount_ -= kFoodStepBig;
        if (!decrement && amount_ < kMostAmount - kFoodStepBig) amount_ += kFoodStepBig;
    } else {
        if (decrement && amount_ != 0) --amount_;
        if (!decrement && amount_ < kMostAmount - 1) ++amount_;
    }
    currentItem_ = stockId;
    const StockDef* def = FindStockDef(stockId);
    itemName_ = def ? def->name : std::u16string();
    // The wrapping measures with the selected font, so the text font and scale are set first and
    // the earlier font is put back after. The wrapped texts are kept, so drawing need not wrap
    // them each frame.
    const int previousFont = Font_Select(TextFont());
    Text_SetScale(1.0f);
    description_.clear();
    allows_.clear();
    if (def) Text_Wrap(description_, def->description.c_str(), kTextWidth);
    if (def && !def->allows.empty()) Text_Wrap(allows_, def->allows.c_str(), kTextWidth);
    Font_Select(previousFont);
}

void FoodBrowsePage::AmountUp(Rt2dMessage*) {
    if (currentItem_ < 0) return;
    PdaPlaySelectedBeep();
    // With Shift held the step is refused rather than shortened near the limit, so the amount
    // stays as it was.
    if (Wholesale_ShiftHeld()) {
        if (amount_ < kMostAmount - kFoodStepBig) amount_ += kFoodStepBig;
    } else if (amount_ < kMostAmount) {
        ++amount_;
    }
}

void FoodBrowsePage::AmountDown(Rt2dMessage*) {
    if (currentItem_ < 0 || amount_ <= 0) return;
    PdaPlaySelectedBeep();
    if (Wholesale_ShiftHeld()) {
        // Nine or less stays put under Shift, which keeps the amount from going below zero.
        if (amount_ > kFoodStepBig - 1) amount_ -= kFoodStepBig;
    } else {
        --amount_;
    }
}

void FoodBrowsePage::AddToFoodCart(Rt2dMessage*) {
    if (amount_ == 0 || currentItem_ < 0) return;
    if (IsTutorialGame() && currentItem_ != kTutorialStock) return;
    // The amount replaces the line instead of adding to it: 5 in the cart and 8 chosen gives 8. An
    // amount of 0 was turned away above, so no empty line is written.
    if (FoodCart* cart = FoodOrder_Cart()) (*cart)[currentItem_] = amount_;
    ResetItem();
    PdaPlaySelectedBeep();
}

void FoodBrowsePage::GoToFoodCheckout(Rt2dMessage*) {
    const FoodCart* cart = FoodOrder_Cart();
    // In a tutorial the checkout stays shut until something is in the cart; in other games an
    // empty cart may go there.
    if (IsTutorialGame() && (!cart || cart->empty())) return;
    PdaPlaySelectedBeep();
    PdaGoToPage(PdaPageId::FoodCheckout, true);
    Wholesale_Notify("BuyRuradaro");
}

template <StandingOrderAction Action>
void FoodBrowsePage::AskOrder(Rt2dMessage*) {
    // Loading and clearing share one question text, so the stored action alone tells them apart
    // when the answer comes.
    Ask(box_, Action == StandingOrderAction::Save ? kSaveText : kLoadOrClearText, true);
    questionPending_ = true;
    pendingAction_ = Action;
}

void FoodBrowsePage::RunOrder(StandingOrderAction action) {
    FoodCart* cart = FoodOrder_Cart();
    if (cart) FoodOrder_Run(action, *cart);
    // After a save or a load the choice and the scroll position start afresh; clearing leaves both
    // as they are.
    if (action == StandingOrderAction::Save || action == StandingOrderAction::Load) {
        ResetItem();
        ScrollStrip().Reset();
    }
}

bool FoodBrowsePage::Update(float dt) {
    // The answer is collected here, frames after the question was asked. A tick runs the stored
    // action, a cross drops it, and either way the action goes back to None so that it cannot run
    // again.
    if (questionPending_) {
        if (box_.TakeTicked()) {
            questionPending_ = false;
            RunOrder(pendingAction_);
            pendingAction_ = StandingOrderAction::None;
        } else if (box_.TakeCrossed()) {
            questionPending_ = false;
            pendingAction_ = StandingOrderAction::None;
        }
    }
    AdvanceStrip(dt);
    return MenuPage::Update(dt);
}

bool FoodBrowsePage::PressAt(int x, int y, bool right) {
    // The scroll arrows are tried first, so a press on one never reaches a slot.
    if (PressArrowAt(x, y)) return true;
    const float px = float(x) - IntX(), py = float(y) - IntY();
    for (int slot = 0; slot < WholesaleStrip::kShown; ++slot) {
        // Slots repeat every 67 pixels and are 66 wide: slot 0 runs from 142 to 208 and slot 1
        // from 209 to 275.
        const float left = kFoodStripX + 67.0f * float(slot);
        if (!Inside(px, py, left, left + 66.0f, kSlotTop, kSlotBottom)) continue;
        PdaPlaySelectedBeep();
        SelectFoodItem(slot, right);
        return true;
    }
    return false;
}

bool FoodBrowsePage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                             int released) {
    if (pressed && mouse && PressAt(mouse->GetX(), mouse->GetY(), pressed == kRightButton))
        return true;
    // A release that ends scrolling is used up here; others go on to the base class.
    if (released && ScrollStrip().Release()) return true;
    return WholesalePage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

// The index must lie from 0 to 4, as the array is read without a test.
void FoodBrowsePage::ShowTabAt(int index) { ShowFoodGroup(kFoodTabOrder[index]); }

bool FoodBrowsePage::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    // The strip is told of presses and releases alike, so this has to come before the early return
    // for releases.
    StripKey(key, down);
    if (!down) return true;
    if (key == KeyCode::Tab || key == KeyCode::Enter) MenuPage::OnKey(keyboard, key, down);
    // Other keys count as handled too, so they do not travel further.
    return true;
}

RpClump* FoodBrowsePage::PreviewModel(int stockId) const {
    const auto found = previewModels_.find(stockId);
    return found == previewModels_.end() ? nullptr : found->second;
}

RpClump* FoodBrowsePage::ShownModel(int stockId, ShopScene* currentScene) const {
    // For a stock in this table the answer is the scene's model or null; it does not fall back on
    // a clone. The scene keeps its model, so callers must not destroy it.
    for (const auto& entry : kSceneModels)
        if (entry.stockId == stockId)
            return currentScene ? currentScene->FindProductModel(entry.productId) : nullptr;
    return PreviewModel(stockId);
}

void FoodBrowsePage::DrawStrip() {
    const PdaScreen* organiser = GetOrganiser();
    if (!organiser || !stripTarget_.Begin(camera)) return;
    // Positions are relative to the strip's own target, which cuts off the icons scrolled out of
    // it. The target is 62 high and the icons 64, so their last two rows are not seen.
    for (size_t i = 0; i < Listed().size(); ++i)
        if (RwTex* icon = organiser->Textures().StockIcon(Listed()[i]))
            DrawTexturedRect(Strip().IconX(int(i)), 0, 64, 64, icon, 255, nullptr, 0, 0, 1, 1,
                             nullptr);
    stripTarget_.End(camera);
}

void FoodBrowsePage::DrawItemPanel() {
    const StockDef* def = FindStockDef(currentItem_);
    if (!def) return;
    const float x = anchorX, top = IntY();
    Text_SetAlign(0);
    Font_Select(TitleFont());
    Text_SetColourRgba(kFoodOrange);
    Text_Print(x + 120, top + 190, itemName_.c_str());
    float y = top + 190 + Text_GetHeight(itemName_.c_str(), nullptr);
    // Each call moves y down by the height of the text just printed, so the blocks below follow
    // however long the description is.
    const auto line = [&](const std::u16string& text, bool orange) {
        if (orange)
            Text_SetColourRgba(kFoodOrange);
        else
            Text_SetColour(255, 255, 255, 255);
        Text_Print(x + 135, y, text.c_str());
        y += Text_GetHeight(text.c_str(), nullptr);
    };
    Font_Select(TextFont());
    line(Unicode::GetText(kDescriptionHeading), true);
    line(description_, false);
    if (!allows_.empty()) {
        line(Unicode::GetText(kAllowsHeading), true);
        line(allows_, false);
    }
    line(Unicode::GetText(kPriceHeading), true);
    y += 15;
    line(Unicode::GetText(TextId::kMoney, double(def->value) / 100.0), false);
    Font_Select(TitleFont());
    const std::u16string amountText = Unicode::GetText(TextId::kInteger, amount_);
    // Subtracting the text's width makes the number end at x + 320 whatever its length; the cost
    // below ends at x + 550 likewise. Both keep the white set by the price line.
    Text_Print(x + 320 - Text_GetWidth(amountText.c_str()), anchorY + 445, amountText.c_str());
    // Widened before multiplying, so a large amount cannot overflow 32 bits. A value of 250 and an
    // amount of 12 give 3000 hundredths, passed to the text as 30.0.
    lineCost_ = int64_t(def->value) * amount_;
    const std::u16string cost = Unicode::GetText(TextId::kAmount, double(lineCost_) / 100.0);
    Text_Print(x + 550 - Text_GetWidth(cost.c_str()), top + 519, cost.c_str());
}

bool FoodBrowsePage::Render() {
    if (!MenuPage::Render()) return false;
    DrawStrip();
    CameraPass(camera, [&] {
        const int previousFont = Font_Select(TextFont());
        DrawItemPanel();
        const int shop = FoodShopNumber();
        const PdaScreen* organiser = GetOrganiser();
        // The mark is drawn for shop numbers 1 to 4, which also keeps both array lookups in range.
        if (organiser && shop >= 1 && shop <= 4)
            if (RwTex* mark = organiser->Textures().wholesaleShopButtons[size_t(shop - 1)])
                DrawTexturedRect(anchorX + kFoodShopMarkX[shop - 1], anchorY + 514, 62, 47, mark,
                                 255, nullptr, 0, 0, 1, 1, nullptr);
        Font_Select(previousFont);
    });
    // The scene comes from the company's current shop, not the selected one. Without it, the
    // stocks in kSceneModels have no preview.
    const Company* company = GetGame().company.get();
    ShopScene* shopScene = company && company->GetCurrentShop()
                               ? TurningPreview_SceneOf(*company->GetCurrentShop())
                               : nullptr;
    const MainFramework* app = GetApplication();
    // The model is drawn after the camera pass has finished, and its turn follows the
    // application's total time.
    if (RpClump* model = currentItem_ >= 0 ? ShownModel(currentItem_, shopScene) : nullptr;
        model && app)
        preview_.DrawModel(camera, ownWorld, model, app->totalTime);
    return true;
}
