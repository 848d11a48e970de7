#include "tests/game/city/district_fixture.h"

#include <algorithm>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_names.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/fakes/shop_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "tools/mkdata/bmp_writer.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/scene_writers.h"

namespace district_test {

namespace {

constexpr char kMapName[] = "Cities/Textures/tst_districts";

// The texts the districts show, as "group entry name text" lines.
constexpr char16_t kTexts[] =
    u"38 4 Cost $%d\n"
    u"43 0 OwnShop Shop %d L%d %.1f%% $%.1f\n"
    u"43 2 ForSale For sale: %s\n"
    u"43 3 Rival %s L%d %.1f%%\n"
    u"43 4 Food Food wholesaler\n"
    u"43 5 Clothes Clothing wholesaler\n"
    u"43 6 IdleRival %s L%d closed\n";

RpClump* BuildModel(const ModelClump& spec) {
    mkdata::ClumpSpec clump{spec.name, {}, {}, {}};
    if (spec.logoFrame) clump.frames.push_back({"locator_logo", 0.0f, 12.0f, 0.0f, ""});
    RpClump* built = mkdata::BuildClump(clump);
    const mkdata::AtomicSpec quad{"body",        0,       0,       0,      {{-5, 0, 5, 10, 0}},
                                  spec.material, nullptr, nullptr, nullptr};
    if (built && !mkdata::AddQuadAtomic(built, quad)) {
        RpClump_Destroy(built);
        return nullptr;
    }
    return built;
}

}  // namespace

std::vector<ModelFile> DistrictModelFiles() {
    const auto plain = [](const std::string& name) { return ModelClump{name, name, false}; };
    std::vector<ModelFile> files = {
        {"Misc/Models/obj_part_stars.rws", {plain("stars")}},
        {"Cities/Models/obj_city_ruralgoodicons.rws", {}},
        {"Cities/Models/obj_city_ruralbadicons.rws", {}},
        {"Cities/Models/obj_city_warehouse.rws", {plain("ws_food"), plain("ws_clothes")}},
        {"Cities/Models/obj_city_don.rws", {plain("don")}},
        {"Cities/Models/obj_city_arrowicon.rws", {plain("arrow")}}};
    for (int level = 1; level <= 5; ++level) {
        const std::string n = std::to_string(level);
        files[1].clumps.push_back({"icon_country_l" + n, "rural_l" + n, true});
        files[2].clumps.push_back({"obj_city_badshop" + n, "bad" + n, true});
    }
    for (int n = 1; n <= 3; ++n) files[1].clumps.push_back(plain("obj_logo" + std::to_string(n)));
    for (const char* logo : {"obj_logo_wak", "obj_logo_pop", "obj_logo_pb", "obj_logo_std"})
        files[2].clumps.push_back(plain(logo));
    return files;
}

void DistrictTest::SetUp() {
    ShopTest::SetUp();
    GameServices_Setup() = {};
    FakeGame_InstallGameServices();
    FakeLog_Clear();
    FakeLog_SetRecording(true);
    app->screens = new ScreenManager();
    icons = new CityIconsScreen();
    app->screens->AddChild(icons);
    const std::u16string texts(kTexts);
    std::vector<uint8_t> bytes;
    for (char16_t unit : texts) bytes.insert(bytes.end(), {uint8_t(unit), uint8_t(unit >> 8)});
    Unicode::ReadTable(bytes.data(), bytes.size());

    CityDef& city = City();
    city.texX1 = int32_t(kMapX);
    city.texY1 = int32_t(kMapZ);
    city.texX2 = int32_t(kMapWidth);
    city.texY2 = int32_t(kMapDepth);
    city.map = kMapName;
    mkdata::ClumpSpec spec{"locators", {}, {}, {}};
    for (int i = 0; i < int(city.sites.size()); ++i) {
        ShopSite& site = *city.sites[size_t(i)];
        site.color = 0x300 | SiteColour(i);  // only the low byte is the district's
        const RwVec3 good = GoodStoreAt(i), bad = BadStoreAt(i);
        spec.frames.push_back({"locator-goodstore-" + site.name, good.x, good.y, good.z, ""});
        spec.frames.push_back({"locator-badstore-" + site.name, bad.x, bad.y, bad.z, ""});
    }
    const char* specials[] = {"locator-ws-food", "locator-ws-clothes", "locator-ws-dons"};
    for (int k = 0; k < 3; ++k) {
        const RwVec3 at = SpecialAt(k);
        spec.frames.push_back({specials[k], at.x, at.y, at.z, ""});
    }
    locators = mkdata::BuildClump(spec);
    const RwBounds3 box{{1000, 100, 1000}, {-1000, -100, -1000}};
    world = RpWorld_Create(&box);
    ASSERT_TRUE(locators && world);
    WriteModels();
    WriteMap(true);
}

void DistrictTest::TearDown() {
    districts.Unload();
    for (const auto& site : City().sites)
        if (site->shop) site->shop->view = nullptr;
    views.clear();
    if (locators) RpClump_Destroy(locators);
    if (world) RpWorld_Destroy(world);
    FakeLog_SetRecording(false);
    FakeLog_Clear();
    SetGameServices(nullptr);
    ShopTest::TearDown();
}

CityDef& DistrictTest::City() { return *GetGame().company->city; }

Shop& DistrictTest::OwnShop(int site, int level, int viewSlot) {
    Shop& shop = ShopAt(level, site);
    if (viewSlot >= 0) {
        views.push_back(std::make_unique<FakeShopScreen>(viewSlot));
        shop.view = views.back().get();
        app->screens->AddChild(shop.view);
    }
    return shop;
}

void DistrictTest::WriteModels(const std::string& leaveOut) {
    for (const ModelFile& file : DistrictModelFiles()) {
        std::vector<mkdata::SceneWriter> writers;
        for (const ModelClump& clump : file.clumps) {
            if (clump.name == leaveOut) continue;
            writers.push_back(mkdata::GroupStart(clump.name));
            writers.push_back(mkdata::BuiltClump([clump] { return BuildModel(clump); }));
            writers.push_back(mkdata::GroupEnd());
        }
        ASSERT_TRUE(mkdata::WriteSceneFile(DataPath(OnDisk(file.path)), writers)) << file.path;
    }
}

void DistrictTest::WriteMap(bool eightBit) {
    const std::string path = DataPath(std::string(kMapName) + ".bmp");
    if (!eightBit) {
        const std::vector<uint8_t> bmp = mkdata::SolidBmp(kMapColumns, kMapRows, 10, 10, 10);
        ASSERT_TRUE(Mkdata_WriteFile(
            path, std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size())));
        return;
    }
    mkdata::BmpSpec spec;
    spec.width = kMapColumns;
    spec.height = kMapRows;
    spec.bits = 8;
    spec.palette.assign(256, {0, 0, 0});
    spec.coloursUsed = 256;
    std::vector<uint8_t> row;
    for (int column = 0; column < kMapColumns; ++column) row.push_back(SiteColour(column / 10));
    spec.data = mkdata::StoredRows(std::vector<std::vector<uint8_t>>(kMapRows, row));
    const std::vector<uint8_t> bmp = mkdata::BuildBmp(spec);
    ASSERT_TRUE(Mkdata_WriteFile(
        path, std::string_view(reinterpret_cast<const char*>(bmp.data()), bmp.size())));
}

bool DistrictTest::InitDistricts() { return districts.Init(world, locators, 0) && icons->Init(); }

std::pair<int, int> DistrictTest::IconSelection() const {
    CityIconGroup* group = icons->GetGroup(icons->openGroupId);
    if (!group) return {0, -1};
    const auto& list = group->icons;
    const auto at = std::find(list.begin(), list.end(), icons->highlightedIcon);
    return {icons->openGroupId, at == list.end() ? -1 : int(at - list.begin())};
}

void DistrictTest::ClearIconSelection() {
    icons->CloseOpenGroup();
    if (icons->highlightedIcon) icons->highlightedIcon->highlighted = false;
    icons->highlightedIcon = nullptr;
}

bool DistrictTest::ClickAt(const RwVec3& point) {
    districts.pointerPoint = point;
    return districts.UpdateHoverFromPointer();
}

std::string DistrictTest::PrototypeOf(RpClump* clump) {
    std::string name;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* drawable, void* out) {
            RpGeomData* geometry = drawable->geometry;
            if (geometry && geometry->matList.count > 0)
                *static_cast<std::string*>(out) = GetMaterialName(geometry->matList.materials[0]);
            return drawable;
        },
        &name);
    return name;
}

RwVec3 DistrictTest::PositionOf(RpClump* clump) {
    return RwXform_GetWorldMatrix(clump->xform)->pos;
}

std::vector<std::string> DistrictTest::Log(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : FakeLog_Lines())
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

}  // namespace district_test
