// The store models on the sites: the player's shops and for-sale markers,
// the rivals' stores, the special buildings, and their locators.

#include <new>
#include <string>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_xforms.h"
#include "game/city/district.h"
#include "game/model/city_def.h"

namespace {

constexpr char kLogoLocator[] = "locator_logo";
// The site's name is appended to either prefix, so a site called "x" looks for
// "locator-goodstore-x" or "locator-badstore-x".
constexpr char kGoodStore[] = "locator-goodstore-";
constexpr char kBadStore[] = "locator-badstore-";
// Indexed by the same k as specialBuildings_, so the order here decides which building stands
// where.
constexpr const char* kSpecialLocators[SKDistrict::kSpecialBuildings] = {
    "locator-ws-food", "locator-ws-clothes", "locator-ws-dons"};
constexpr RwColour32 kForSaleTint{255, 255, 255, 128};

// A prototype by a 1-based level; levels outside the list take the first.
RpClump* ByLevel(const std::vector<RpClump*>& prototypes, int level) {
    if (prototypes.empty()) return nullptr;
    // With three prototypes, level 3 gives index 2, while levels 0 and 4 both give index 0. The
    // test for 1 comes first, so a negative level never reaches the cast to size_t.
    const bool inList = level >= 1 && size_t(level) <= prototypes.size();
    return prototypes[inList ? size_t(level - 1) : 0];
}

RpClump* CloneOf(RpClump* prototype) { return prototype ? RpClump_Clone(prototype) : nullptr; }

void PlaceAt(RpClump* clump, RwXform* locator) {
    SetXformWorldMatrix(clump->xform, RwXform_GetWorldMatrix(locator), RW_COMBINE_REPLACE);
}

// Hangs the logo on the model's logo frame; false (the logo left alone)
// without one.
bool HangLogo(RpClump* model, RpClump* logo) {
    RwXform* at = FindClumpXformByName(model, kLogoLocator);
    if (!at) return false;
    RwXform_AddChild(at, logo->xform);
    // Whatever transform the clone brought along is dropped, so the logo sits exactly on the
    // locator and moves with the model.
    RwXform_SetIdentity(logo->xform);
    return true;
}

// Removes the clump from its world but leaves it alive; a null clump or one in no world is
// skipped.
void TakeOut(RpClump* clump) {
    if (RpWorld* in = clump ? RpClump_GetWorld(clump) : nullptr) RpWorld_RemoveClump(in, clump);
}

// The logo leaves the model's frame tree first, so each goes alone.
void DestroyModelAndLogo(RpClump*& model, RpClump*& logo) {
    if (logo) RwXform_Detach(logo->xform);
    DestroyClumpInWorld(logo);
    DestroyClumpInWorld(model);
}

RpDrawable* TintForSale(RpDrawable* drawable, void*) {
    return TintDrawable(drawable, &kForSaleTint);
}

}  // namespace

// Finds where the player's store goes. A shop taken from a rival keeps the rival's spot; an own
// shop or a site without a shop uses the good-store spot. Null when the site, the city clump or
// the locator is missing.
RwXform* SKDistrict::FindStoreLocator(int site) const {
    const ShopSite* s = Site(site);
    if (!s || !cityClump_) return nullptr;
    const bool overRival = s->GetShop() && s->GetShop()->WasTakenFromRival();
    return FindClumpXformByName(cityClump_,
                                ((overRival ? kBadStore : kGoodStore) + s->GetName()).c_str());
}

RwXform* SKDistrict::FindRivalLocator(int site) const {
    const ShopSite* s = Site(site);
    if (!s || !cityClump_) return nullptr;
    return FindClumpXformByName(cityClump_, (kBadStore + s->GetName()).c_str());
}

RwXform* SKDistrict::FindSpecialLocator(int k) const {
    if (!cityClump_ || k < 0 || k >= kSpecialBuildings) return nullptr;
    return FindClumpXformByName(cityClump_, kSpecialLocators[k]);
}

RpClump* SKDistrict::GetOwnStoreModel(int site) const {
    const auto entry = ownStores_.find(site);
    return entry == ownStores_.end() ? nullptr : entry->second.model;
}

RpClump* SKDistrict::GetRivalStoreModel(int site) const {
    const auto entry = rivalStores_.find(site);
    return entry == rivalStores_.end() ? nullptr : entry->second.model;
}

RpClump* SKDistrict::GetSpecialBuilding(int k) const {
    return k >= 0 && size_t(k) < specialBuildings_.size() ? specialBuildings_[size_t(k)] : nullptr;
}

void SKDistrict::RebuildStoreModels() {
    // Clearing comes before the checks, so without a world or a city the district ends up with no
    // store models rather than stale ones.
    ClearStoreModels();
    const CityDef* city = City();
    if (!world_ || !city) return;
    for (int i = 0; i < int(city->GetSites().size()); ++i) {
        // The rival's store and the player's are placed independently, so one site can show both,
        // each on its own locator.
        const RivalShop* rival = city->GetSites()[size_t(i)]->GetRival();
        if (rival && !rival->IsClosedDown()) PlaceRival(i, rival->GetLevel(), rival->GetId());
        // A locator is found only for a valid site, which PlaceOwnStore relies on when it uses
        // Site(site) untested.
        if (RwXform* locator = FindStoreLocator(i)) PlaceOwnStore(i, locator);
    }
    for (int k = 0; k < kSpecialBuildings; ++k) {
        RpClump* building = GetSpecialBuilding(k);
        RwXform* locator = FindSpecialLocator(k);
        // These buildings are not clones: the same clumps are moved and added again each time,
        // which is why ClearStoreModels takes them out of the world first.
        if (!building || !locator) continue;
        PlaceAt(building, locator);
        RpWorld_AddClump(world_, building);
    }
    FollowHoveredStore();
    BuildHoverText();
}

// Places a site's rival with a logo of the caller's choice instead of the rival's own id. Unlike
// RebuildStoreModels, it does not check whether the rival has closed down.
void SKDistrict::PlaceCompetitorStore(int site, int logo) {
    const ShopSite* s = Site(site);
    if (!world_ || !s || !s->GetRival()) return;
    PlaceRival(site, s->GetRival()->GetLevel(), logo);
}

// Builds the new store completely before touching the old one, so a missing locator or prototype
// leaves the site's present store standing.
void SKDistrict::PlaceRival(int site, int level, int logo) {
    RwXform* locator = FindRivalLocator(site);
    RpClump* model = locator ? CloneOf(ByLevel(rivalModels_, level)) : nullptr;
    if (!model) return;
    // Logos count from 0, unlike levels, and an unknown number gives a store without a logo
    // instead of falling back to the first.
    const bool knownLogo = logo >= 0 && size_t(logo) < rivalLogos_.size();
    RpClump* logoClump = knownLogo ? CloneOf(rivalLogos_[size_t(logo)]) : nullptr;
    PlaceAt(model, locator);
    if (logoClump && !HangLogo(model, logoClump)) DestroyClumpInWorld(logoClump);
    RpWorld_AddClump(world_, model);
    if (logoClump) RpWorld_AddClump(world_, logoClump);
    const auto old = rivalStores_.find(site);
    // The map holds the only record of the old clumps, so they are destroyed before the entry is
    // overwritten.
    if (old != rivalStores_.end()) DestroyModelAndLogo(old->second.model, old->second.logo);
    rivalStores_[site] = {model, logoClump};
}

// Expects a valid site whose earlier entry has been cleared, since the map entry is overwritten
// without destroying what it held. A site without a shop gets the level 1 model as its for-sale
// store.
void SKDistrict::PlaceOwnStore(int site, RwXform* locator) {
    const Shop* shop = Site(site)->GetShop();
    OwnStoreEntry entry;
    entry.model = CloneOf(ByLevel(storeModels_, shop ? shop->GetLevel() : 1));
    if (!entry.model) return;
    // The logo frame is looked up before cloning, so a model without one draws no random number
    // and HangLogo cannot fail below.
    if (shop && !shopLogos_.empty() && FindClumpXformByName(entry.model, kLogoLocator)) {
        entry.logo = CloneOf(shopLogos_[RpRandGen_Next() % shopLogos_.size()]);
        if (entry.logo) HangLogo(entry.model, entry.logo);
    }
    if (!shop) {
        RpClump_ForAllDrawables(entry.model, TintForSale, nullptr);
        entry.marker = starsModel_ ? new (std::nothrow) SceneModel : nullptr;
        // A marker that cannot be set up is dropped, and the for-sale store is still placed
        // without it.
        if (entry.marker && !entry.marker->Init(starsModel_)) {
            delete entry.marker;
            entry.marker = nullptr;
        }
        if (entry.marker) {
            entry.marker->particlesOn = 1;
            RpWorld_AddClump(world_, entry.marker->clump);
            PlaceAt(entry.marker->clump, locator);
        }
    }
    PlaceAt(entry.model, locator);
    RpWorld_AddClump(world_, entry.model);
    if (entry.logo) RpWorld_AddClump(world_, entry.logo);
    ownStores_[site] = entry;
}

void SKDistrict::ClearStoreModels() {
    for (auto& [site, entry] : ownStores_) {
        // The marker's clump leaves the world before its SceneModel is deleted, so the world is
        // not left holding it.
        if (entry.marker) TakeOut(entry.marker->clump);
        delete entry.marker;
        DestroyModelAndLogo(entry.model, entry.logo);
    }
    ownStores_.clear();
    ClearRivalStores();
    // Only taken out of the world: specialBuildings_ keeps them for the next RebuildStoreModels.
    for (RpClump* building : specialBuildings_) TakeOut(building);
}

void SKDistrict::ClearRivalStores() {
    for (auto& [site, entry] : rivalStores_) DestroyModelAndLogo(entry.model, entry.logo);
    rivalStores_.clear();
}
