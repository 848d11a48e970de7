/*
 * Fills the five bars of the city overlay and connects their clicks to the city view. Each Init
 * calls the base first, which stores the owner, and then adds pictures, in part chosen by the
 * running city and its rivals. An item's type is the index it stands for plus one, with 0 left to
 * the header, so the click and tooltip code subtracts one again. A click sets the city's selection
 * group, then either toggles the bar or selects the item and flies to it; the influence bar
 * instead switches the overlays on and off.
 */
#include "game/city/city_icon_groups.h"

#include "framework/app/main_framework.h"
#include "framework/app/text_table.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_game.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_view.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop.h"
#include "game/model/shop_site.h"

namespace {

constexpr float kSlide = 0.3f;
constexpr float kToggleSlide = 0.1f;
// The influence switch's bottom lines up with the headers'.
constexpr float kInfluenceTop =
    CityIconGroup::kBarTop + CityIconGroup::kHeaderSize - CityIconGroup::kItemSize;
constexpr int kSeattle = 0;
constexpr int kShopIcons = 4;
// The district and rival items: one per site.
constexpr int kSiteItems = 6;
constexpr int kSelectDistrict = 1;
constexpr int kSelectShop = 2;
constexpr int kSelectRival = 3;
constexpr int kSelectSpecial = 4;
constexpr int kDonIcon = 3;
constexpr int kInfluenceType = 4;
constexpr int kScenarioOwnRivals = 3;
constexpr char kToggleSound[] = "Druvo/Button Events/Main Menu/Mouse Click";

// Asks the screen registry by id, so the answer follows the shop views that exist at the moment of
// the call.
bool ShopViewExists(int slot) { return GetScreenById(kShopViewBit + slot) != nullptr; }

// The selection the click or the tooltip is about goes to the city view;
// nothing without one.
void SelectInCity(int kind, int index, bool fly) {
    SKCity* city = FindCityView();
    if (!city) return;
    // The selection is made first, since the flight goes to whatever is selected.
    city->Districts().SelectFromIcon(kind, index);
    if (fly) city->FlyToSelection();
}

void SetSelectionGroup(int group) {
    if (SKCity* city = FindCityView()) city->SelectGroup(uint8_t(group));
}

// Any rival with a reputation other than 0.
bool AnyRivalStanding() {
    const CityDef* city = TheCity();
    if (!city) return false;
    for (const auto& site : city->GetSites())
        if (site->GetRival() && site->GetRival()->GetReputation() != 0.0f) return true;
    return false;
}

bool SetText(TextKey id, std::u16string* text) {
    *text = Unicode::GetText(id);
    return true;
}

// A fixed text per icon type (0 the header); false for a type without one.
template <size_t N>
bool FixedText(const TextKey (&texts)[N], int type, std::u16string* text) {
    // The range test comes first, so a type outside the table leaves the text untouched.
    return type >= 0 && type < int(N) && SetText(texts[size_t(type)], text);
}

}  // namespace

DistrictIconGroup::DistrictIconGroup()
    : CityIconGroup(CityIconsScreen::kDistricts, kSlide, kBarTop) {}

// Returns true even when the header cannot be read: the bar then stays empty, as AddItem refuses
// items without a header.
bool DistrictIconGroup::Init(CityIconsScreen* screen) {
    CityIconGroup::Init(screen);
    const CityDef* city = TheCity();
    // With no current city the Seattle picture is used for the sixth item.
    const bool seattle = !city || city->GetId() == kSeattle;
    if (!AddHeader("city")) return true;
    const char* items[] = {"city_cbd",         "city_district",
                           "city_residential", "city_harbour",
                           "city_industrial1", seattle ? "city_industrial2" : "city_suburbs"};
    // The place in the list becomes the site index, so the names must stay in the order of the
    // city's sites: "city_harbour" is entry 3, type 4 and site 3.
    for (int k = 0; k < kSiteItems; ++k) AddItem(items[k], nullptr, k + 1);
    return true;
}

bool DistrictIconGroup::OnClick(MouseDevice*, float mouseX, float mouseY, int, int, int) {
    CityIcon* icon = HitTest(mouseX, mouseY);
    if (!icon || icon->type > kSiteItems) return false;
    // Set for a click on the header too, before the bar opens or shuts.
    SetSelectionGroup(kSelectDistrict);
    if (icon->type == 0) {
        ToggleOpen();
        return true;
    }
    SetHighlightedIcon(icon);
    SelectInCity(kSelectDistrict, icon->type - 1, true);
    return true;
}

bool DistrictIconGroup::TooltipText(int type, std::u16string* text) const {
    if (type == 0) return SetText(kHeaderText, text);
    // SiteAt checks the range and the current city, so a type without a site ends as false here.
    const ShopSite* site = SiteAt(type - 1);
    if (!site) return false;
    *text = site->GetFullName();
    return true;
}

ShopIconGroup::ShopIconGroup() : CityIconGroup(CityIconsScreen::kStores, kSlide, kBarTop) {}

// Reads "shop1" with "shop1_disabled" up to "shop4" with "shop4_disabled". A slot missing either
// picture gets no item, while the others keep their own types.
bool ShopIconGroup::Init(CityIconsScreen* screen) {
    CityIconGroup::Init(screen);
    if (!AddHeader("shop")) return true;
    for (int i = 1; i <= kShopIcons; ++i) {
        const std::string name = "shop" + std::to_string(i);
        AddItem(name.c_str(), (name + "_disabled").c_str(), i);
    }
    // Sets the enabled flags before the selection below; without it, a slot whose view does not
    // exist would still count as enabled and could be highlighted.
    Update(0.0f);
    const Company* company = TheCompany();
    // The added one steps over the header: view index 2 highlights icon 3.
    if (company && company->GetCurrentShop() && company->GetCurrentShop()->GetView())
        SelectIndex(company->GetCurrentShop()->GetViewIndex() + 1);
    return true;
}

// Availability is worked out anew on each update, so an item follows its shop view as that appears
// or goes.
bool ShopIconGroup::Update(float dt) {
    for (const auto& icon : Icons())
        if (icon->type >= 1 && icon->type <= kShopIcons)
            icon->enabled = ShopViewExists(icon->type - 1);
    return CityIconGroup::Update(dt);
}

bool ShopIconGroup::OnClick(MouseDevice*, float mouseX, float mouseY, int, int, int) {
    CityIcon* icon = HitTest(mouseX, mouseY);
    if (!icon || icon->type > kShopIcons) return false;
    SetSelectionGroup(kSelectShop);
    if (icon->type == 0) {
        ToggleOpen();
        return true;
    }
    // A slot without a view is still a taken click, but nothing is selected. The highlight below
    // then refuses the icon once Update has marked it disabled.
    if (ShopViewExists(icon->type - 1)) SelectInCity(kSelectShop, icon->type - 1, true);
    SetHighlightedIcon(icon);
    return true;
}

bool ShopIconGroup::TooltipText(int type, std::u16string* text) const {
    return FixedText(kTooltipTexts, type, text);
}

CompetitorIconGroup::CompetitorIconGroup()
    : CityIconGroup(CityIconsScreen::kRivals, kSlide, kBarTop) {}

// Lists rivals with a reputation above 0. The type comes from the site index and not from the
// place in the bar, so gaps do no harm: rivals at sites 0 and 4 get types 1 and 5, and their
// clicks still lead to sites 0 and 4.
bool CompetitorIconGroup::Init(CityIconsScreen* screen) {
    CityIconGroup::Init(screen);
    const CityDef* city = TheCity();
    if (!AddHeader("competitor") || !city) return true;
    for (const auto& site : city->GetSites()) {
        const RivalShop* rival = site->GetRival();
        if (!rival || rival->GetReputation() <= 0.0f) continue;
        if (CityIcon* icon = AddItem(rival->GetIcon().c_str(), nullptr, site->GetIndex() + 1))
            icon->site = site->GetIndex();
    }
    return true;
}

bool CompetitorIconGroup::OnClick(MouseDevice*, float mouseX, float mouseY, int, int, int) {
    CityIcon* icon = HitTest(mouseX, mouseY);
    if (!icon || icon->type > kSiteItems) return false;
    SetSelectionGroup(kSelectRival);
    if (icon->type == 0) {
        // Taken even when every rival is gone and the bar stays shut.
        if (AnyRivalStanding()) ToggleOpen();
        return true;
    }
    const Company* company = TheCompany();
    const bool ownSites = company && company->GetSettings().scenarioNumber == kScenarioOwnRivals;
    // For icons built by Init, both branches give the same site index, as site and type are set
    // from it together.
    SelectInCity(kSelectRival, ownSites ? icon->site : icon->type - 1, true);
    SetHighlightedIcon(icon);
    return true;
}

bool CompetitorIconGroup::TooltipText(int type, std::u16string* text) const {
    if (type == 0) return SetText(kHeaderText, text);
    // Starts from the type's own index and prefers the site stored on the matching icon, so the
    // tooltip names the rival whose icon is under the pointer.
    int index = type - 1;
    for (const auto& icon : Icons())
        if (icon->type == type && icon->site >= 0) index = icon->site;
    const ShopSite* site = SiteAt(index);
    if (!site || !site->GetRival()) return false;
    *text = site->GetRival()->GetName();
    return true;
}

WholesaleIconGroup::WholesaleIconGroup()
    : CityIconGroup(CityIconsScreen::kSpecials, kSlide, kBarTop) {}

// The types 1 to 3 become the selection indices 0 to 2 in OnClick and also pick the entry in the
// tooltip table.
bool WholesaleIconGroup::Init(CityIconsScreen* screen) {
    CityIconGroup::Init(screen);
    if (!AddHeader("wholesale")) return true;
    AddItem("wholesale_food", nullptr, 1);
    AddItem("wholesale_clothing", nullptr, 2);
    AddItem("don_icon", nullptr, kDonIcon);
    return true;
}

bool WholesaleIconGroup::OnClick(MouseDevice*, float mouseX, float mouseY, int, int, int) {
    CityIcon* icon = HitTest(mouseX, mouseY);
    if (!icon || icon->type > kDonIcon) return false;
    SetSelectionGroup(kSelectSpecial);
    if (icon->type == 0) {
        ToggleOpen();
        return true;
    }
    SetHighlightedIcon(icon);
    SelectInCity(kSelectSpecial, icon->type - 1, true);
    // Runs after the selection, so the mood text is the last thing the click writes to the city
    // view.
    if (icon->type == kDonIcon) ShowDonMood();
    return true;
}

void WholesaleIconGroup::ShowDonMood() {
    const Company* company = TheCompany();
    SKCity* city = FindCityView();
    if (!company || !city) return;
    // The fraction is cut off, not rounded: a disposition of 0.456 shows as 45.
    const int percent = int(company->GetDonDisposition() * 100.0f);
    city->Districts().SetHoverText(Unicode::GetText(WholesaleIconGroup::kDonMoodText, percent));
}

bool WholesaleIconGroup::TooltipText(int type, std::u16string* text) const {
    return FixedText(kTooltipTexts, type, text);
}

// The smaller icon starts at row 20 + 59 - 48 = 31, which puts its bottom level with the other
// bars' headers.
InfluenceIconGroup::InfluenceIconGroup()
    : CityIconGroup(CityIconsScreen::kInfluence, kToggleSlide, kInfluenceTop) {}

bool InfluenceIconGroup::Init(CityIconsScreen* screen) {
    CityIconGroup::Init(screen);
    // Added through AddIcon because AddItem refuses an empty bar and AddHeader would make it 59
    // pixels wide with type 0. The highlight doubles as the switch's state and starts out on.
    if (CityIcon* icon =
            AddIcon("influence", nullptr, kItemSize, kItemSize, kInfluenceType, 0, true))
        icon->highlighted = true;
    return true;
}

bool InfluenceIconGroup::OnClick(MouseDevice*, float mouseX, float mouseY, int, int, int) {
    CityIcon* icon = HitTest(mouseX, mouseY);
    if (!icon || icon->type != kInfluenceType) return false;
    SetSelectionGroup(0);
    // Flipped on the icon itself and not through SetHighlightedIcon, so switching the overlays
    // does not move the screen's highlight away from another bar's icon.
    icon->highlighted = !icon->highlighted;
    Ui_PlaySound(kToggleSound);
    // The new state is passed on, so a lit icon means visible overlays. Without a city view the
    // icon still flips.
    if (SKCity* city = FindCityView()) city->Districts().SetOverlaysVisible(icon->highlighted);
    return true;
}

bool InfluenceIconGroup::TooltipText(int type, std::u16string* text) const {
    return type == kInfluenceType && SetText(kTooltipText, text);
}

// Render draws the front icon with this texture. Here that icon has the size of an item, so it
// takes the small highlight in place of the header's large one.
RwTex* InfluenceIconGroup::HeaderHilight() const {
    return Owner() ? Owner()->SmallHilight() : nullptr;
}
