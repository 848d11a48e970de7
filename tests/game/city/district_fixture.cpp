/*
 * Builds the world the district tests run in, and helps them aim at places in it and read back
 * what the districts did. SetUp puts the fake services, the recording log, the icon overlay and
 * the texts in place, then loads the generated city, whose world and locators the districts are
 * given. It does not start the districts: a test calls InitDistricts itself, after placing shops
 * or hiding files. Positions come from the same layout constants as the generated city. TearDown
 * unloads the districts before it releases the city file they were started on.
 */
#include "tests/game/city/district_fixture.h"

#include <algorithm>

#include <filesystem>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/scene/rws_file.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/fakes/shop_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"

namespace district_test {

namespace city = mkdata::city;

const char* const kDistrictModelFiles[6] = {
    "Misc/Models/obj_part_stars.rws",           "Cities/Models/obj_city_ruralgoodicons.rws",
    "Cities/Models/obj_city_ruralbadicons.rws", "Cities/Models/obj_city_warehouse.rws",
    "Cities/Models/obj_city_don.rws",           "Cities/Models/obj_city_arrowicon.rws"};

namespace {

// The texts the districts show, as "group entry name text" lines: 9732 and
// 11008 to 11014.
constexpr char16_t kTexts[] =
    u"38 4 Cost $%d\n"
    u"43 0 OwnShop Shop %d L%d %.1f%% $%.1f\n"
    u"43 2 ForSale For sale: %s\n"
    u"43 3 Rival %s L%d %.1f%%\n"
    u"43 4 Food Food wholesaler\n"
    u"43 5 Clothes Clothing wholesaler\n"
    u"43 6 IdleRival %s L%d closed\n";

// Returns the geometry of the first drawable that has one, or null if none does. The callback
// returns null to end the walk and the drawable itself to go on.
RpGeomData* FirstGeometry(RpClump* clump) {
    RpGeomData* geometry = nullptr;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* d, void* out) {
            if (d->geometry) *static_cast<RpGeomData**>(out) = d->geometry;
            return d->geometry ? static_cast<RpDrawable*>(nullptr) : d;
        },
        &geometry);
    return geometry;
}

}  // namespace

RwVec3 GoodStoreAt(int site) { return {city::GoodStoreX(site), 0.0f, city::StoreZ(site)}; }
RwVec3 BadStoreAt(int site) { return {city::BadStoreX(site), 0.0f, city::StoreZ(site)}; }
// Takes k from 0 to 2: the food wholesaler, the clothes wholesaler and the Don.
RwVec3 SpecialAt(int k) {
    const float x[] = {city::kFoodX, city::kClothesX, city::kDonX};
    return {x[k], 0.0f, city::kSpecialZ};
}
// Both stores of a site share one z, so only x has to be averaged.
RwVec3 DistrictMiddle(int site) {
    return {(GoodStoreAt(site).x + BadStoreAt(site).x) / 2, 0.0f, city::StoreZ(site)};
}
// One pixel covers kMapWidth / kMapSide world units along both axes. The added half moves from the
// pixel's corner to its middle, so column 0 lies half a unit in from kMapX.
RwVec3 MapPixelMiddle(int column, int row) {
    const float unit = float(city::kMapWidth) / float(city::kMapSide);
    return {float(city::kMapX) + (float(column) + 0.5f) * unit, 0.0f,
            float(city::kMapZ) + (float(row) + 0.5f) * unit};
}

void DistrictTest::SetUp() {
    ShopTest::SetUp();
    // Clears services left by an earlier test before the fakes are installed.
    GameServices_Setup() = {};
    FakeGame_InstallGameServices();
    FakeLog_Clear();
    FakeLog_SetRecording(true);
    app->screens = new ScreenManager();
    icons = new CityIconsScreen();
    app->screens->AddChild(icons);
    const std::u16string texts(kTexts);
    std::vector<uint8_t> bytes;
    // Writes each UTF-16 unit low byte first, whatever the machine's own order: '$' becomes 24 00
    // in hex.
    for (char16_t unit : texts) bytes.insert(bytes.end(), {uint8_t(unit), uint8_t(unit >> 8)});
    Unicode::ReadTable(bytes.data(), bytes.size());
    cityFile = RWSfile::Load(("Cities/Models/" + city::SceneFile(0)).c_str(), 0);
    ASSERT_NE(cityFile, nullptr);
    ASSERT_FALSE(cityFile->worlds.empty());
    world = cityFile->worlds.front();
    locators = cityFile->FindLocatorClump();
    ASSERT_NE(locators, nullptr);
}

// Also runs after a SetUp that stopped at a failed assertion, hence the check on cityFile.
void DistrictTest::TearDown() {
    districts.Unload();
    // The shops hold plain pointers to the views, so these are taken back before the views are
    // destroyed.
    for (const auto& site : City().GetSites())
        if (site->GetShop()) site->GetShop()->SetView(nullptr);
    views.clear();
    if (cityFile) cityFile->Release();
    FakeLog_SetRecording(false);
    FakeLog_Clear();
    SetGameServices(nullptr);
    ShopTest::TearDown();
}

CityDef& DistrictTest::City() { return *GetGame().company->GetCity(); }

Shop& DistrictTest::OwnShop(int site, int level, int viewSlot) {
    Shop& shop = ShopAt(level, site);
    if (viewSlot >= 0) {
        // The fixture owns the view; the shop and the screen manager are handed only its address.
        views.push_back(std::make_unique<FakeShopScreen>(viewSlot));
        shop.SetView(views.back().get());
        app->screens->AddChild(shop.GetView());
    }
    return shop;
}

// The rename throws if the file is not there, so a mistyped path fails the test instead of hiding
// nothing.
void DistrictTest::HideFile(const std::string& relative) {
    std::filesystem::rename(DataPath(relative), DataPath(relative + ".hidden"));
}

void DistrictTest::ShowFile(const std::string& relative) {
    std::filesystem::rename(DataPath(relative + ".hidden"), DataPath(relative));
}

// The overlay is started only if the districts were; a false result therefore leaves the overlay
// untouched when the districts failed.
bool DistrictTest::InitDistricts() { return districts.Init(world, locators, 0) && icons->Init(); }

// The index is the highlighted icon's place in the open group's list, and stays -1 if the
// highlighted icon belongs to another group.
std::pair<int, int> DistrictTest::IconSelection() const {
    CityIconGroup* group = icons->GetGroup(icons->OpenGroupId());
    if (!group) return {0, -1};
    const auto& list = group->Icons();
    const auto at = std::find_if(list.begin(), list.end(), [&](const auto& icon) {
        return icon.get() == icons->HighlightedIcon();
    });
    return {icons->OpenGroupId(), at == list.end() ? -1 : int(at - list.begin())};
}

// Closing the group is not relied on to drop the highlight: the districts' group is also told to
// select index -1.
void DistrictTest::ClearIconSelection() {
    icons->CloseOpenGroup();
    icons->GetGroup(CityIconsScreen::kDistricts)->SelectIndex(-1);
}

bool DistrictTest::ClickAt(const RwVec3& point) {
    districts.PointAt(point);
    return districts.UpdateHoverFromPointer();
}

// Compares geometry pointers, not shapes, so a separate model that looks the same does not count.
// A null clump on either side gives false.
bool DistrictTest::ClonedFrom(RpClump* clone, RpClump* prototype) {
    return clone && prototype && FirstGeometry(clone) == FirstGeometry(prototype);
}

RwVec3 DistrictTest::PositionOf(RpClump* clump) {
    return RwXform_GetWorldMatrix(clump->xform)->pos;
}

}  // namespace district_test
