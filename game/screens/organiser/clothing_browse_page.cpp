/*
 * Lets the player pick clothing from a scrolling strip, set an amount and put it into the cart
 * that the checkout page also reads. A tab press fills the list and loads the atlas, a slot press
 * turns strip position into an accessory id, and the amount buttons change only the page's own
 * amount until it is added. The strip is drawn through a camera of its own, which has to be
 * rebuilt whenever the page is resized. Activation clears the choice and the list, so a tab must
 * be pressed before the strip shows items again.
 */
#include "game/screens/organiser/clothing_browse_page.h"

#include <algorithm>

#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/world/world_membership.h"
#include "framework/app/key_codes.h"
#include "framework/app/mouse_device.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/pda_navigation.h"
#include "framework/ui/raster_camera.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "framework/ui/ui_application.h"
#include "game/city/camera_pass.h"
#include "game/model/game_tables.h"
#include "game/model/table_records.h"
#include "game/model/text_ids.h"
#include "game/screens/organiser/clothing_items.h"
#include "game/screens/organiser/organiser_text_ids.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"

namespace {

constexpr int kTabs = 4;
// Up and Down walk the tabs as the page shows them.
constexpr int kTabOrder[kTabs] = {2, 1, 4, 3};
// The step used instead of one while Shift is held.
constexpr int kStepBig = 10;
constexpr TextKey kNoSlotText{};
// A clothing item's value, under its bonuses.
constexpr TextKey kValueText{12032};
constexpr uint8_t kOrange[4] = {255, 64, 0, 255};

// The strip's rectangle, offset from the page's anchor; OnResize makes the strip camera from it.
constexpr int kStripX = 142, kStripY = 104, kStripW = 263, kStripH = 62;
constexpr float kStripViewHeight = 50.0f;
constexpr float kShopMarkX[4] = {31, 99, 167, 237};

int ClothingShopNumber() {
    const WholesaleCarts* carts = Wholesale_Carts();
    return carts ? carts->clothingShopNumber : 0;
}

// The line naming where an item is worn; 0 for none.
TextKey SlotTextId(const AccessoryDef& item) {
    switch (item.accessorySlot) {
        case 1:
            return ClothingBrowsePage::kHeadText;
        case 3:
            return ClothingBrowsePage::kNeckText;
        case 4:
            // Slot 4 is shared by clothes and swimsuits, so the item's type decides the wording.
            return item.type == 1 ? ClothingBrowsePage::kClothesText
                                  : ClothingBrowsePage::kSwimsuitText;
        case 5:
            return ClothingBrowsePage::kRightArmText;
        case 6:
            return ClothingBrowsePage::kLeftArmText;
        case 7:
            return ClothingBrowsePage::kFeetText;
        default:
            return kNoSlotText;
    }
}

// The bonuses as the details list them, each with its line.
std::u16string Details(const AccessoryDef& item) {
    const struct {
        int32_t bonus;
        TextKey textId;
    } lines[] = {{item.charisma, OrganiserText::kCharisma},
                 {item.delivery, OrganiserText::kDelivery},
                 {item.exposure, OrganiserText::kExposure},
                 {item.confrontation, OrganiserText::kConfrontation},
                 {item.stamina, OrganiserText::kStamina}};
    std::u16string details;
    // Zero bonuses get no line. The division is between integers, so a bonus of 25 is listed as 2
    // and one of 5 still gets a line, showing 0.
    for (const auto& line : lines)
        if (line.bonus != 0) details += Unicode::GetText(line.textId, line.bonus / 10) + u"\n";
    return details + Unicode::GetText(kValueText, double(item.value) / 100.0);
}

}  // namespace

ClothingBrowsePage::ClothingBrowsePage() : WholesaleBrowsePage(kTabs) {}

// Does the same release as Cleanup. Both helpers leave null behind, so running them after Cleanup
// does nothing more.
ClothingBrowsePage::~ClothingBrowsePage() {
    DestroyStripCamera();
    ReleaseAtlas();
}

int ClothingBrowsePage::GetID() { return PdaPageId::ClothingWholesale; }

bool ClothingBrowsePage::Init() {
    MenuPage::Init();
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
}

bool ClothingBrowsePage::Cleanup() {
    DestroyStripCamera();
    ReleaseAtlas();
    return MenuPage::Cleanup();
}

// The camera has to leave its world before it is destroyed, or the world would keep a pointer to a
// dead camera. The pointer is then nulled so that a second call returns at once.
void ClothingBrowsePage::DestroyStripCamera() {
    if (!stripCamera_) return;
    if (RpWorld* world = RwCamera_GetWorld(stripCamera_)) RpWorld_RemoveCamera(world, stripCamera_);
    DestroyRasterCamera(stripCamera_);
    stripCamera_ = nullptr;
}

void ClothingBrowsePage::ReleaseAtlas() { atlas_.reset(); }

bool ClothingBrowsePage::OnResize(int width, int height) {
    WholesalePage::OnResize(width, height);
    // An inactive page keeps whatever strip camera it has; OnActivate calls here again with active
    // set, and the camera is remade then.
    if (!active) return true;
    // The camera's rectangle is given at creation, so a moved anchor needs a new camera. If
    // creation fails, stripCamera_ stays null and the resize answers false.
    DestroyStripCamera();
    const RwRect rect{RwFloat_ToInt<int>(anchorX) + kStripX, GetAnchorYInt() + kStripY, kStripW,
                      kStripH};
    stripCamera_ = CreateRasterCamera(rect, kStripViewHeight);
    if (!stripCamera_) return false;
    if (ownWorld) RpWorld_AddCamera(ownWorld, stripCamera_);
    return true;
}

bool ClothingBrowsePage::OnActivate(bool activating) {
    if (activating) {
        if (!player) {
            if (!LoadOnce(PdaPage_Animation(PdaPageId::ClothingWholesale))) return false;
            // The cart is emptied only when the animation is loaded afresh. While the player
            // object exists, coming back from the checkout page keeps the lines already added.
            if (ClothingCart* cart = ClothingItems_Cart()) cart->clear();
        }
        ResetItem();
        ScrollStrip().Reset();
        ClearList();
        LoadFonts();
    } else {
        ReleaseFonts();
    }
    // Must be set before OnResize, which returns without making the strip camera while the page is
    // inactive.
    this->active = activating;
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return MenuPage::OnActivate(activating);
}

// Ties the animation's labels to handlers. Tab takes the clothing type, 1 to 4, while Item takes a
// strip slot counted from 0, so label item1 is slot 0. The labels in the loop at the end only play
// the roll-over sound.
void ClothingBrowsePage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("swimsuits", &ClothingBrowsePage::Tab<2>);
    BindLabel("clothing", &ClothingBrowsePage::Tab<1>);
    BindLabel("shoes", &ClothingBrowsePage::Tab<4>);
    BindLabel("accessories", &ClothingBrowsePage::Tab<3>);
    BindLabel("item1", &ClothingBrowsePage::Item<0>);
    BindLabel("item2", &ClothingBrowsePage::Item<1>);
    BindLabel("item3", &ClothingBrowsePage::Item<2>);
    BindLabel("item4", &ClothingBrowsePage::Item<3>);
    BindLabel("amountUp", &ClothingBrowsePage::AmountUp);
    BindLabel("amountDwn", &ClothingBrowsePage::AmountDown);
    BindLabel("addToCart", &ClothingBrowsePage::AddToClothingCart);
    BindLabel("checkout", &ClothingBrowsePage::GoToCheckout);
    for (const char* label : {"TSwim Suits", "TFormal Style Clothing", "TShoes", "TAccessories",
                              "rItemsLeft", "rItemsRight", "TClothing picture", "TIncrease Amount",
                              "TDecrease Amount", "TPut in Shopping Trolley", "TGo To Checkout"})
        BindLabel(label, &ClothingBrowsePage::RollOverSound);
}

// An item of -1 and an amount of 0 mean nothing is chosen; the amount buttons and
// AddToClothingCart test for this and do nothing.
void ClothingBrowsePage::ResetItem() {
    currentItem_ = -1;
    amount_ = 0;
    lineCost_ = 0;
    slotText_.clear();
    details_.clear();
}

// Clears the list, choice and scroll position before refilling, because slots are turned into list
// indices and old ones would point at the previous tab's items. A type without an atlas name
// leaves atlas_ empty, and DrawStrip then draws nothing.
void ClothingBrowsePage::ShowClothingTab(int type) {
    ClearList();
    ResetItem();
    ScrollStrip().Reset();
    PdaPlaySelectedBeep();
    ReleaseAtlas();
    if (const char* name = ClothingItems_Atlas(type)) atlas_.reset(RwTex_Read(name, nullptr));
    for (int id = 0; id <= kLastClothingId; ++id)
        if (const AccessoryDef* item = GetAccessoryDef(int16_t(id));
            item && ClothingItems_Lists(*item, type))
            AddToList(id);
}

void ClothingBrowsePage::SelectClothingItem(int slot) {
    // The strip's position is subtracted to get the list index: at position -2, slot 1 is index 3.
    // Slots that fall outside the list are ignored.
    const int index = slot - Strip().position;
    if (index < 0 || index >= int(Listed().size())) return;
    const int id = Listed()[size_t(index)];
    const AccessoryDef* item = GetAccessoryDef(int16_t(id));
    if (!item) return;
    // The first press on an item takes the amount already in the cart, or 1 if it has no line
    // there. Pressing the same item again raises the amount instead, as AmountUp does.
    if (id != currentItem_) {
        const ClothingCart* cart = ClothingItems_Cart();
        const auto line = cart ? cart->find(id) : ClothingCart::const_iterator();
        amount_ = cart && line != cart->end() ? line->second : 1;
    } else if (Wholesale_ShiftHeld()) {
        // A big step is taken only below 990, so 989 becomes 999 while 990 stays put; single steps
        // cover the rest up to 1000.
        if (amount_ < kMostAmount - kStepBig) amount_ += kStepBig;
    } else if (amount_ < kMostAmount) {
        ++amount_;
    }
    currentItem_ = id;
    const TextKey slotTextId = SlotTextId(*item);
    slotText_ = slotTextId != kNoSlotText ? Unicode::GetText(slotTextId) : std::u16string();
    details_ = Details(*item);
    PdaPlaySelectedBeep();
}

void ClothingBrowsePage::AmountUp(Rt2dMessage*) {
    if (currentItem_ < 0) return;
    PdaPlaySelectedBeep();
    if (Wholesale_ShiftHeld()) {
        if (amount_ < kMostAmount - kStepBig) amount_ += kStepBig;
    } else if (amount_ < kMostAmount) {
        ++amount_;
    }
}

// Never goes below 1: with Shift held, 25 becomes 15 and 7 becomes 1. At 1, or with no item
// chosen, the press is ignored without a beep.
void ClothingBrowsePage::AmountDown(Rt2dMessage*) {
    if (currentItem_ < 0 || amount_ < 2) return;
    PdaPlaySelectedBeep();
    amount_ = Wholesale_ShiftHeld() ? std::max(amount_ - kStepBig, 1) : amount_ - 1;
}

void ClothingBrowsePage::AddToClothingCart(Rt2dMessage*) {
    if (amount_ == 0 || currentItem_ < 0) return;
    PdaPlaySelectedBeep();
    // Replaces the cart's line instead of adding to it. SelectClothingItem loads the existing
    // amount first, so the number shown is the whole quantity wanted.
    if (ClothingCart* cart = ClothingItems_Cart()) (*cart)[currentItem_] = amount_;
    ResetItem();
    Wholesale_Notify("AddToCart");
}

// Only what has been added to the cart reaches the checkout; an item still being chosen is not
// added here.
void ClothingBrowsePage::GoToCheckout(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    if (PdaScreen* organiser = GetOrganiser())
        organiser->GoToPage(PdaPageId::ClothingCheckout, PdaPageId::ClothingWholesale);
    Wholesale_Notify("Checkout");
}

bool ClothingBrowsePage::Update(float dt) {
    const bool result = MenuPage::Update(dt);
    AdvanceStrip(dt);
    return result;
}

bool ClothingBrowsePage::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                                 int released) {
    // The strip's arrows get a press first, and a release that ends scrolling is used up here.
    // Everything else goes on to the base page, so the order decides who sees the event.
    if (pressed && mouse && PressArrowAt(mouse->GetX(), mouse->GetY())) return true;
    if (released && ScrollStrip().Release()) return true;
    return WholesalePage::OnMouse(mouse, dx, dy, wheel, pressed, released);
}

// The index is a place in the displayed order, not a type: index 0 opens type 2, swimsuits. It
// must be within 0..3.
void ClothingBrowsePage::ShowTabAt(int index) { ShowClothingTab(kTabOrder[index]); }

bool ClothingBrowsePage::OnKey(KeyboardDevice*, int key, bool down) {
    StripKey(key, down);
    return true;
}

void ClothingBrowsePage::DrawStrip() {
    if (!atlas_) return;
    // Icon positions are relative to the strip camera's picture, not the page. The whole list is
    // walked, and each item's u and v pick its icon from the tab's atlas.
    CameraPass(stripCamera_, [&] {
        for (size_t i = 0; i < Listed().size(); ++i)
            if (const AccessoryDef* item = GetAccessoryDef(int16_t(Listed()[i])))
                DrawTexturedRect(Strip().IconX(int(i)), 0, 64, 64, atlas_.get(), 255, stripCamera_,
                                 item->u0, item->v0, item->u1, item->v1, nullptr);
    });
}

void ClothingBrowsePage::DrawItem() {
    const AccessoryDef* item = GetAccessoryDef(int16_t(currentItem_));
    if (currentItem_ < 0 || !item) return;
    const float x = anchorX, top = IntY();
    Text_SetAlign(0);
    Text_SetScale(1.0f);
    Font_Select(TitleFont());
    Text_SetColourRgba(kOrange);
    Text_Print(x + 120, top + 190, slotText_.c_str());
    Font_Select(TextFont());
    Text_SetColour(255, 255, 255, 255);
    Text_Print(x + 120, top + 220, details_.c_str());
    Font_Select(TitleFont());
    const std::u16string amountText = Unicode::GetText(TextId::kInteger, amount_);
    // Centres the amount in a box 62 wide and 16 high: text 20 wide starts 21 units in from the
    // box's left edge.
    Text_Print(x + 289 + (62 - Text_GetWidth(amountText.c_str())) / 2,
               top + 454 + (16 - Text_GetHeight(amountText.c_str(), nullptr)) / 2,
               amountText.c_str());
    // Widened to 64 bits before multiplying, since 1000 items at 3,000,000 hundredths come to
    // 3,000,000,000, beyond a 32-bit int. lineCost_ is refreshed only here, so after an amount
    // change it is out of date until the next draw.
    lineCost_ = int64_t(item->value) * amount_;
    const std::u16string cost = Unicode::GetText(TextId::kAmount, double(lineCost_) / 100.0);
    Text_Print(x + 447, top + 510 + (47 - Text_GetHeight(cost.c_str(), nullptr)) / 2, cost.c_str());
    if (const PdaScreen* organiser = GetOrganiser())
        if (RwTex* picture = organiser->Textures().ClothingIcon(currentItem_))
            DrawTexturedRect(x + 478, top + 193, 256, 256, picture, 255, nullptr, 0, 0, 1, 1,
                             nullptr);
}

void ClothingBrowsePage::DrawShopMark() const {
    const int shop = ClothingShopNumber();
    const PdaScreen* organiser = GetOrganiser();
    // Shops count from 1 and the arrays from 0. Without carts the number is 0, so no mark is
    // drawn.
    if (!organiser || shop < 1 || shop > 4) return;
    if (RwTex* mark = organiser->Textures().wholesaleShopButtons[size_t(shop - 1)])
        DrawTexturedRect(anchorX + kShopMarkX[shop - 1], IntY() + 516, 62, 47, mark, 255, nullptr,
                         0, 0, 1, 1, nullptr);
}

bool ClothingBrowsePage::Render() {
    if (!MenuPage::Render()) return false;
    // The strip's pass is finished before the page camera's pass begins. The font selected before
    // the page's texts is put back afterwards, so later drawing is not affected.
    DrawStrip();
    CameraPass(camera, [&] {
        const int previousFont = Font_Select(TextFont());
        DrawItem();
        DrawShopMark();
        Font_Select(previousFont);
    });
    return true;
}
