// What the pointer, the keys and the icon overlay select: the hover code
// and its arrow, the hovered item's place, cost and help topic, and the
// tooltip line at the bottom of the screen.

#include <algorithm>
#include <string>

#include "engine/core/image/bitmap.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/text_table.h"
#include "framework/scene/scene_bounds.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_print.h"
#include "framework/ui/text_state.h"
#include "game/city/city_icons_screen.h"
#include "game/city/district.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/text_ids.h"
#include "game/shop/shop_process.h"

namespace {

enum Kind { kDistrict = 1, kStore, kRival, kSpecial, kKinds = kSpecial };
// Indexed by Kind; entry 0 is padding, because the kinds count from 1.
constexpr int kIconGroups[kKinds + 1] = {0, 0x4000, 0x4001, 0x4002, 0x4003};
constexpr int kViewSlots = 4;
constexpr int kNibbleMax = 15;
// A store nibble at or above this is a site's model with no shop view.
constexpr int kHoverSiteStore = 5;
enum Hit { kNothing, kSame, kChanged };

constexpr const char* kSpecialTopics[SKDistrict::kSpecialBuildings] = {"ws-food", "ws-clothes",
                                                                       "ws-dons"};
constexpr char kHoverCostPlaceholder[] = ";storecost;";
constexpr TextKey kOwnShopText{11008}, kForSaleText{11010}, kActiveRivalText{11011},
    kFoodText{11012}, kClothesText{11013}, kIdleRivalText{11014};

constexpr RwVec3 kHoverXAxis{1.0f, 0.0f, 0.0f};
constexpr float kArrowLift = 5.0f;
// The tooltip line sits centred a little right of the middle, clear of the
// bottom-left panel.
constexpr float kTextLeft = 290.0f, kTextCentre = 0.47f, kTextShift = 70.0f, kTextRise = 56.0f;

// Kind 1 is the lowest nibble and kind 4 the highest, so 0x0300 read for kRival gives 3. The
// unsigned cast keeps a set top bit from being treated as a sign.
int KindNibble(HoverCode code, int kind) { return uint16_t(code) >> (4 * (kind - 1)) & 0xF; }

// The value must be 1 to 15: 0 would mean no selection, and 16 would carry into the next kind's
// nibble. CodeOf(kStore, 2) is 0x20.
HoverCode CodeOf(int kind, int value) { return HoverCode(uint16_t(value << (4 * (kind - 1)))); }

// True for a district and for no selection at all, the two cases that get no arrow.
bool BelowStores(HoverCode code) { return uint16_t(code) < 16; }

// Horizontal distance from the pointer's ground point to the model's
// bounding sphere centre below its radius.
bool PointerHits(RpClump* model, const RwVec3& point) {
    if (!model) return false;
    RwSphere sphere{};
    GetClumpWorldSphere(model, &sphere);
    const float dx = point.x - sphere.centre.x, dz = point.z - sphere.centre.z;
    return dx * dx + dz * dz < sphere.radius * sphere.radius;
}

float ReputationPercent(float reputation) {
    const Company* company = GetGame().company.get();
    const float cap = company ? company->GetReputationCap() : 300.0f;
    return reputation / cap * 100.0f;
}

// Wraps a value that counts from 1. Adding count before the second remainder handles steps below
// 1: with count 4, 0 becomes 4 and 5 becomes 1.
int Wrap(int value, int count) { return ((value - 1) % count + count) % count + 1; }

}  // namespace

bool SKDistrict::WorldToMapPixel(const RwVec3* p, int* column, int* row, int* value) const {
    const RwBitmap* map = districtMap_;
    // The pixel is read as a one-byte palette index, so other depths are refused. The size checks
    // also keep the divisions below from dividing by zero.
    if (!map || map->depth != 8 || !map->pixels || mapWidth_ <= 0 || mapDepth_ <= 0) return false;
    const float x = (p->x - float(mapX_)) * float(map->width) / float(mapWidth_);
    const float z = (p->z - float(mapZ_)) * float(map->height) / float(mapDepth_);
    // Column 0 and row 0 count as off the map.
    if (!(x >= 1.0f && x < float(map->width) && z >= 1.0f && z < float(map->height))) return false;
    *column = int(x);
    *row = int(z);
    // Rows are stride bytes apart, which may be more than the width.
    if (value) *value = map->pixels[*row * map->stride + *column];
    return true;
}

bool SKDistrict::MapPixelOf(const RwVec3& p, int32_t* column, int32_t* row) const {
    const RwBitmap* map = districtMap_;
    if (!map || mapWidth_ <= 0 || mapDepth_ <= 0) return false;
    // Far-off points stay in range of the conversion.
    constexpr float kFar = 1.0e6f;
    // The same scaling as WorldToMapPixel, but points outside the map are kept: a store beyond the
    // edge can still be the centre of an influence circle. No pixel is read here, so the depth
    // does not matter.
    const float x = (p.x - float(mapX_)) * float(map->width) / float(mapWidth_);
    const float z = (p.z - float(mapZ_)) * float(map->height) / float(mapDepth_);
    *column = int32_t(std::clamp(x, -kFar, kFar));
    *row = int32_t(std::clamp(z, -kFar, kFar));
    return true;
}

void SKDistrict::SelectIcon(int groupId, int index) const {
    if (CityIconsScreen* icons = FindCityIcons()) icons->SelectIcon(groupId, index);
}

bool SKDistrict::UpdateHoverFromPointer() {
    // Stores go before districts, because a store always stands on some district's ground too. The
    // result is true for a store hit or for the district already hovered, and false for a newly
    // picked district or for none.
    const int hit = HitTestStores();
    if (hit == kChanged || (hit == kNothing && !BelowStores(hoverCode_))) PlaceSelectionArrow();
    if (hit == kSame) return true;
    if (hit == kChanged) {
        // A rival already in the code has returned above as kSame, so the tutorial hears of it
        // when it becomes the hovered item and not on every call.
        if (KindNibble(hoverCode_, kRival)) GetGameServices().tutorialNotify("Competitor");
        return true;
    }
    return PickDistrict();
}

int SKDistrict::HitTestStores() {
    int hit = kNothing;
    for (const auto& [site, entry] : ownStores_) {
        if (!PointerHits(entry.model, pointerPoint_)) continue;
        const ShopSite* s = Site(site);
        // A shop with a view is coded by its view slot, other sites by site index. View 1 gives
        // nibble 2 and code 0x20; site 2 without a view gives nibble 7 and code 0x70.
        const int view =
            s && s->GetShop() && s->GetShop()->GetView() ? s->GetShop()->GetViewIndex() : -1;
        hoverCode_ = view >= 0 ? CodeOf(kStore, view + 1) : CodeOf(kStore, site + kHoverSiteStore);
        // Own stores report a change even when the code already named them, so their arrow and
        // tooltip are set again on each call.
        hit = kChanged;
        // The map is walked in site order, so the lowest site wins where own stores overlap.
        break;
    }
    // Later hits replace earlier ones, so a special building wins over a rival, and a rival over
    // an own store. The old nibble has to be compared before the code is overwritten, or every hit
    // would look like kSame.
    const auto test = [&](RpClump* model, int kind, int value) {
        if (!PointerHits(model, pointerPoint_)) return;
        hit = KindNibble(hoverCode_, kind) == value ? kSame : kChanged;
        hoverCode_ = CodeOf(kind, value);
    };
    for (const auto& [site, entry] : rivalStores_) test(entry.model, kRival, site + 1);
    for (int k = 0; k < int(specialBuildings_.size()); ++k) {
        RpClump* building = specialBuildings_[size_t(k)];
        // A building that has not been added to a world is not in the scene and cannot be picked.
        if (building && RpClump_GetWorld(building)) test(building, kSpecial, k + 1);
    }
    return hit;
}

bool SKDistrict::PickDistrict() {
    int column = 0, row = 0, value = 0;
    if (WorldToMapPixel(&pointerPoint_, &column, &row, &value)) {
        for (int i = 0; i < int(sites_.size()); ++i) {
            // The pixel's palette index is the district's identity; the first site with that
            // colour is taken.
            if (sites_[size_t(i)].colour != value) continue;
            RemoveArrow();
            // Returning here for the district already hovered avoids selecting its icon again on
            // each call.
            if (KindNibble(hoverCode_, kDistrict) == i + 1) return true;
            hoverCode_ = CodeOf(kDistrict, i + 1);
            SelectIcon(kIconGroups[kDistrict], i + 1);
            return false;
        }
    }
    // Reached off the map, or on a pixel whose colour belongs to no site.
    hoverCode_ = 0;
    return false;
}

void SKDistrict::SelectFromIcon(int kind, int index) {
    // The nibble holds index + 1, so 14 is the highest index that fits. Kind 3 with index 2
    // becomes 0x300.
    if (kind < kDistrict || kind > kSpecial || index < 0 || index >= kNibbleMax) return;
    if (kind == kRival) GetGameServices().tutorialNotify("Competitor");
    hoverCode_ = CodeOf(kind, index + 1);
    if (BelowStores(hoverCode_))
        RemoveArrow();
    else
        PlaceSelectionArrow();
}

void SKDistrict::CycleSelection(int kind, int step) {
    const CityDef* city = City();
    if (kind < kDistrict || kind > kSpecial || !city) return;
    // Without shops no view slot can be usable, so the store icon is deselected and the code left
    // alone.
    if (kind == kStore && city->CountPlayerShops() == 0) {
        SelectIcon(kIconGroups[kStore], 0);
        return;
    }
    // Cut to 15 because a site beyond that has no nibble value.
    const int sitesCount = std::min(int(city->GetSites().size()), kNibbleMax);
    const int count = kind == kStore     ? kViewSlots
                      : kind == kSpecial ? kSpecialBuildings
                                         : sitesCount;
    // A store candidate needs a shop in that view slot and a rival one a reputation above 0;
    // districts and special buildings always pass. Candidates count from 1, hence the - 1 for the
    // lists.
    const auto usable = [&](int candidate) {
        if (kind == kStore) return city->FindShopByView(candidate - 1) != nullptr;
        if (kind != kRival) return true;
        const RivalShop* rival = city->GetSites()[size_t(candidate - 1)]->GetRival();
        return rival && rival->GetReputation() > 0.0f;
    };
    // Bounded: when nothing is usable the code stays as it was.
    int candidate = KindNibble(hoverCode_, kind);
    // With store 4 in the code and step 1, Wrap turns 5 into 1, and slots without a shop are
    // passed over. A step of 1 or -1 comes back to the starting item last, so a lone usable item
    // is selected again. An empty site list makes count 0, and Wrap is never called with it.
    for (int tries = 0; tries < count; ++tries) {
        candidate = Wrap(candidate + step, count);
        if (!usable(candidate)) continue;
        hoverCode_ = CodeOf(kind, candidate);
        // A district's code is its bare nibble, site + 1, which is also its icon index. For the
        // other kinds PlaceSelectionArrow selects the icon through SelectedModel.
        if (BelowStores(hoverCode_))
            SelectIcon(kIconGroups[kDistrict], hoverCode_);
        else
            PlaceSelectionArrow();
        return;
    }
}

void SKDistrict::ClearSelection(int) {
    RemoveArrow();
    // One nibble at most is set, so the search ends at the first one found and deselects that
    // kind's icon. The argument is not used.
    for (int kind = kDistrict; kind <= kSpecial; ++kind) {
        if (!KindNibble(hoverCode_, kind)) continue;
        SelectIcon(kIconGroups[kind], 0);
        break;
    }
    hoverCode_ = 0;
}

void SKDistrict::FollowHoveredStore() {
    const int store = KindNibble(hoverCode_, kStore);
    if (store >= kHoverSiteStore) {
        // A site hovered as 0x70 (site 2) whose shop has since got view 0 becomes 0x10. Without a
        // shop view the code stays as it is.
        const ShopSite* site = Site(store - kHoverSiteStore);
        if (site && site->GetShop() && site->GetShop()->GetView())
            hoverCode_ = CodeOf(kStore, site->GetShop()->GetViewIndex() + 1);
        return;
    }
    const CityDef* city = City();
    // Nothing to follow when no store is hovered or the view slot still has its shop. Otherwise
    // the slot now names nothing, and arrow, code and line go together.
    if (store == 0 || (city && city->FindShopByView(store - 1))) return;
    RemoveArrow();
    hoverCode_ = 0;
    hoverText_.clear();
}

// The model the code points at, telling the icon overlay which icon that is.
RpClump* SKDistrict::SelectedModel() const {
    const CityDef* city = City();
    const int store = KindNibble(hoverCode_, kStore);
    const int rival = KindNibble(hoverCode_, kRival);
    const int special = KindNibble(hoverCode_, kSpecial);
    // The icon is selected before the shop is looked up, so it follows the code even when no model
    // is found.
    if (store >= 1 && store <= kViewSlots) {
        SelectIcon(kIconGroups[kStore], store);
        const Shop* shop = city ? city->FindShopByView(store - 1) : nullptr;
        return shop ? GetOwnStoreModel(shop->GetSiteIndex()) : nullptr;
    }
    if (store >= kHoverSiteStore) {
        // A site without a shop view has no store icon, so 0 deselects whichever was lit.
        SelectIcon(kIconGroups[kStore], 0);
        return GetOwnStoreModel(store - kHoverSiteStore);
    }
    if (rival) {
        RpClump* model = GetRivalStoreModel(rival - 1);
        if (!model || !city) return nullptr;
        // The rival icons are numbered by active rivals, not by site. With active rivals on sites
        // 0 and 2 and an idle one on site 1, site 2 (nibble 3) gets icon 2.
        int index = 0;
        for (int i = 0; i < rival && size_t(i) < city->GetSites().size(); ++i) {
            const RivalShop* r = city->GetSites()[size_t(i)]->GetRival();
            if (r && r->GetReputation() > 0.0f) ++index;
        }
        SelectIcon(kIconGroups[kRival], index);
        return model;
    }
    // PlaceSelectionArrow calls this for codes of 16 and up, so with stores and rivals ruled out
    // the special nibble is set.
    SelectIcon(kIconGroups[kSpecial], special);
    return GetSpecialBuilding(special - 1);
}

void SKDistrict::PlaceSelectionArrow() {
    if (!BelowStores(hoverCode_)) {
        const bool missingRival = KindNibble(hoverCode_, kRival) &&
                                  !GetRivalStoreModel(KindNibble(hoverCode_, kRival) - 1);
        // Leaves the arrow, the icon and the tooltip line as they were.
        if (missingRival) return;
        RpClump* model = SelectedModel();
        if (model && arrowModel_) {
            RwSphere sphere{};
            GetClumpWorldSphere(model, &sphere);
            // Starting from identity keeps repeated calls from adding up turns and moves. The turn
            // comes before the move, so the arrow is rotated about its own origin and not swung
            // around the city's.
            RwXform_SetIdentity(arrowModel_->xform);
            RwXform_Rotate(arrowModel_->xform, &kHoverXAxis, 90.0f, RW_COMBINE_PRE);
            // The height comes from the radius alone, not from the sphere's centre: a radius of 12
            // puts the arrow at 17.
            arrowBase_ = {sphere.centre.x, sphere.radius + kArrowLift, sphere.centre.z};
            RwXform_Translate(arrowModel_->xform, &arrowBase_, RW_COMBINE_POST);
            RpWorld* in = RpClump_GetWorld(model);
            // The arrow joins the model's world once; later calls merely move it.
            if (in && !RpClump_GetWorld(arrowModel_)) RpWorld_AddClump(in, arrowModel_);
        }
    }
    BuildHoverText();
}

int SKDistrict::GetHoveredStoreSite() const {
    // Undoes the store coding. Nibble 2 gives n = 1, a view slot whose shop names the site; nibble
    // 7 gives n = 6, which is site 6 - 4 = 2.
    const int n = KindNibble(hoverCode_, kStore) - 1;
    const CityDef* city = City();
    if (n < 0 || !city) return -1;
    if (n >= kViewSlots) return n - kViewSlots;
    const Shop* shop = city->FindShopByView(n);
    return shop ? shop->GetSiteIndex() : -1;
}

ShopSite* SKDistrict::GetHoveredOwnShopSite() const {
    const int store = KindNibble(hoverCode_, kStore);
    const CityDef* city = City();
    // Nibbles of 5 and up are sites without a shop view and give null here, unlike in
    // GetHoveredStoreSite.
    if (store < 1 || store > kViewSlots || !city) return nullptr;
    const Shop* shop = city->FindShopByView(store - 1);
    return shop ? Site(shop->GetSiteIndex()) : nullptr;
}

int SKDistrict::GetHoveredSiteCost() const {
    if (BelowStores(hoverCode_)) return 0;
    // Rival and special codes have an empty store nibble, so the site is -1 and the cost 0.
    const ShopSite* site = Site(GetHoveredStoreSite());
    return site ? site->GetCost() : 0;
}

bool SKDistrict::GetHoveredPosition(RwVec3* out) const {
    const int district = KindNibble(hoverCode_, kDistrict);
    if (district) {
        RwXform* own = FindStoreLocator(district - 1);
        RwXform* rival = FindRivalLocator(district - 1);
        if (!own && !rival) return false;
        // A district's place is midway between its own-store and rival locators. When one is
        // missing the other stands in for both, and the average is simply that locator's place.
        const RwVec3 a = RwXform_GetWorldMatrix(own ? own : rival)->pos;
        const RwVec3 b = RwXform_GetWorldMatrix(rival ? rival : own)->pos;
        *out = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
        return true;
    }
    RwXform* frame = nullptr;
    if (KindNibble(hoverCode_, kStore))
        frame = FindStoreLocator(GetHoveredStoreSite());
    else if (const int rival = KindNibble(hoverCode_, kRival))
        frame = FindRivalLocator(rival - 1);
    else if (const int special = KindNibble(hoverCode_, kSpecial))
        frame = FindSpecialLocator(special - 1);
    // On failure the output is left unwritten, so callers must test the result.
    if (!frame) return false;
    *out = RwXform_GetWorldMatrix(frame)->pos;
    return true;
}

void SKDistrict::SetHoverText(const std::u16string& text) { hoverText_ = text; }

void SKDistrict::BuildHoverText() {
    const CityDef* city = City();
    if (!city) return;
    // A code that matches no branch keeps the previous line. That covers districts, whose name
    // DrawGlowRibbon sets, and special place 3.
    const int store = KindNibble(hoverCode_, kStore);
    const int rival = KindNibble(hoverCode_, kRival);
    const int special = KindNibble(hoverCode_, kSpecial);
    if (store >= 1 && store <= kViewSlots) {
        const Shop* shop = city->FindShopByView(store - 1);
        if (shop)
            hoverText_ = Unicode::GetText(kOwnShopText, store, shop->GetLevel(),
                                          double(ReputationPercent(shop->GetReputation())),
                                          double(shop->GetTakingsToday() / 100));
    } else if (store >= kHoverSiteStore) {
        if (const ShopSite* site = Site(store - kHoverSiteStore))
            hoverText_ = Unicode::GetText(kForSaleText, site->GetFullName());
    } else if (rival) {
        const ShopSite* site = Site(rival - 1);
        const RivalShop* r = site ? site->GetRival() : nullptr;
        // Reputation above 0 separates an active rival, shown with its percentage, from an idle
        // one, shown with name and level alone.
        if (r && r->GetReputation() > 0.0f)
            hoverText_ = Unicode::GetText(kActiveRivalText, r->GetName(), r->GetLevel(),
                                          double(ReputationPercent(r->GetReputation())));
        else if (r)
            hoverText_ = Unicode::GetText(kIdleRivalText, r->GetName(), r->GetLevel());
    } else if (special == 1) {
        hoverText_ = Unicode::GetText(kFoodText);
    } else if (special == 2) {
        hoverText_ = Unicode::GetText(kClothesText);
    }
}

void SKDistrict::DrawHoverText(RwCamera* camera) {
    // The line is hidden while a shop mini-game runs. The frame buffer is needed for the screen
    // size below.
    if (hoverText_.empty() || GetShopProcess().runningHost || !camera || !camera->frameBuffer)
        return;
    const int previous = Font_Select(hoverFont_);
    Text_SetScale(1.0f);
    Text_SetAlign(0);
    Text_SetColour(255, 255, 255, 255);
    const float width = float(camera->frameBuffer->width);
    const float height = float(camera->frameBuffer->height);
    const float w = Text_GetWidth(hoverText_.c_str());
    const float h = Text_GetHeight(hoverText_.c_str(), nullptr);
    const float x = std::max(kTextLeft, width * kTextCentre - (w - kTextShift) * 0.5f);
    Text_PrintN(x, height - kTextRise - h * 0.5f, hoverText_.c_str(), int(hoverText_.size()));
    Text_SetAlign(0);
    if (previous > 0) Font_Select(previous);
}

bool SKDistrict::ShowSiteHelp() {
    std::string topic;
    int costSite = -1;
    if (const int district = KindNibble(hoverCode_, kDistrict)) {
        if (size_t(district) <= sites_.size()) topic = sites_[size_t(district - 1)].name;
        costSite = district - 1;
    } else if (KindNibble(hoverCode_, kStore) && Site(GetHoveredStoreSite())) {
        topic = "playerstore";
        costSite = GetHoveredStoreSite();
    } else if (KindNibble(hoverCode_, kRival)) {
        topic = "competitorreview";
    } else if (const int special = KindNibble(hoverCode_, kSpecial)) {
        if (special <= kSpecialBuildings) topic = kSpecialTopics[special - 1];
    }
    if (topic.empty()) return false;
    std::u16string cost;
    // Districts and stores have set costSite; for rivals and special places it is still -1, so the
    // cost text stays empty. The division drops the last two digits: 250000 is shown as 2500.
    if (const ShopSite* site = Site(costSite))
        cost = Unicode::GetText(TextId::kInteger, site->GetCost() / 100);
    GetGameServices().helpShowTopic(topic, cost, kHoverCostPlaceholder);
    return true;
}
