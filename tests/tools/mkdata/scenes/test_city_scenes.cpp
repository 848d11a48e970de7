// The generated cities read back as the city view reads them: the world
// with its locators, the district model files by clump name, the district
// map, and the shaded patch the ground image is built from.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/image/bitmap.h"
#include "engine/core/image/image_registry.h"
#include "engine/core/image/png_reader.h"
#include "engine/core/xform.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/world/clump.h"
#include "engine/world/geometry.h"
#include "game/model/city_def.h"
#include "game/model/city_reader.h"
#include "game/model/shop_site.h"
#include "shop_files_fixture.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/city_life.h"
#include "tools/mkdata/city_scene.h"
#include "tools/mkdata/city_table.h"

namespace shop_files_test {
namespace {

namespace city = mkdata::city;

class CityScenesTest : public ShopFilesTest {
protected:
    void SetUp() override {
        ShopFilesTest::SetUp();
        ASSERT_TRUE(Mkdata_WriteCities(tree.root()));
        // The district map test reads its picture through the general RwBitmap_Read, which finds a
        // reader by registered format, so the PNG reader is registered before any test body runs.
        RwBitmap_RegisterFormat("png", RwBitmap_ReadPng, nullptr);
    }
};

// Returns the first drawable whose first material has exactly this name, or null. Upper and lower
// case differ here, unlike in IsFloor, and a drawable's further materials are not looked at.
RpDrawable* FindDrawable(RpClump* clump, const std::string& material) {
    for (RpDrawable* atomic : CollectClumpAtomics(clump))
        if (GetMaterialName(atomic->geometry->matList.materials[0]) == material) return atomic;
    return nullptr;
}

TEST_F(CityScenesTest, EachCityHasItsWorldLocatorsAndSites) {
    for (int id = 0; id < city::kCities; ++id) {
        SCOPED_TRACE(id);
        const std::unique_ptr<CityDef> def = ReadCity("Cities/cities.xml", id);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->GetMap(), city::MapFile(id));
        RWSfile* file = Load("Cities/Models/" + city::SceneFile(id));
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(file->worlds.size(), 1u);
        ASSERT_NE(Scenery(file), nullptr);
        for (const char* name : {"locator_citycenter", "locator-ws-food", "locator-ws-clothes",
                                 "locator-ws-dons", "locator-landmark", "locator_envmap",
                                 "locator_UFOOrigin", "locator_UFOObserver", "locator_UFOLookat"})
            EXPECT_NE(file->FindLocator(name), nullptr) << name;
        // The home view looks back along the centre's at axis.
        const RwXformMatrix* centre =
            RwXform_GetWorldMatrix(file->FindLocator("locator_citycenter"));
        // The at axis is a unit vector, so a z of 1 means it points straight along positive z,
        // with no tilt or turn left over.
        EXPECT_FLOAT_EQ(centre->at.z, 1.0f);
        // Gathers the low byte of each site's colour, the part the 8-bit district map can hold.
        // Colours 0x101 and 0x201 would both give 0x01 and leave the set one short of kSites, so
        // the check after the loop proves that a map pixel names one site only.
        std::set<int> colours;
        ASSERT_EQ(def->GetSites().size(), size_t(city::kSites));
        for (const auto& site : def->GetSites()) {
            SCOPED_TRACE(site->GetName());
            EXPECT_EQ(site->GetName(), city::SiteName(id, site->GetIndex()));
            colours.insert(site->GetColor() & 0xFF);
            ASSERT_NE(site->GetRival(), nullptr);
            EXPECT_GT(site->GetRival()->GetReputation(), 0.0f);
            EXPECT_EQ(site->GetRival()->GetDistrict(), site->GetIndex());
            for (const char* kind : {"locator-goodstore-", "locator-badstore-"}) {
                // The locator's name is the kind followed by the site's name: for "suburbs" these
                // are "locator-goodstore-suburbs" and "locator-badstore-suburbs". A site renamed
                // in the table but not in the scene is caught here.
                RwXform* locator = file->FindLocator((kind + site->GetName()).c_str());
                ASSERT_NE(locator, nullptr) << kind;
                const RwVec3 p = RwXform_GetWorldMatrix(locator)->pos;
                const city::Rect r = city::District(site->GetIndex());
                // Strict on all four sides, so a store placed exactly on the border of its
                // district fails. Height is not checked.
                EXPECT_TRUE(p.x > r.x0 && p.x < r.x1 && p.z > r.z0 && p.z < r.z1) << kind;
            }
        }
        EXPECT_EQ(colours.size(), size_t(city::kSites));
    }
    // The same index can carry another name in another city, so a site's name has to be asked for
    // with the city's id.
    EXPECT_EQ(city::SiteName(0, 5), "industrial2");
    EXPECT_EQ(city::SiteName(2, 5), "suburbs");
}

TEST_F(CityScenesTest, TheDistrictMapPaintsEachSiteInsideItsEdges) {
    const std::unique_ptr<CityDef> def = ReadCity("Cities/cities.xml", 0);
    ASSERT_NE(def, nullptr);
    RwBitmap* map = RwBitmap_Read(def->GetMap().c_str());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width, city::kMapSide);
    EXPECT_EQ(map->height, city::kMapSide);
    // One byte per pixel is what the indexing below relies on, so another depth ends the test
    // here.
    ASSERT_EQ(map->depth, 8);
    for (const auto& site : def->GetSites()) {
        SCOPED_TRACE(site->GetName());
        // Keeps the low byte, the same part of the colour that the test of the cities' sites
        // requires to be distinct.
        const uint8_t colour = uint8_t(site->GetColor());
        int count = 0;
        // Starts above any distance a pixel can have and shrinks to the smallest distance from a
        // painted pixel to one of the four edges. A pixel in row 2 and column 5 of a large map
        // brings it down to 2.
        int edge = city::kMapSide;
        // Rows are stepped by stride, not by width, since a bitmap's rows may be padded.
        for (int row = 0; row < map->height; ++row)
            for (int col = 0; col < map->width; ++col)
                if (map->pixels[row * map->stride + col] == colour) {
                    ++count;
                    edge = std::min({edge, row, col, map->width - 1 - col, map->height - 1 - row});
                }
        EXPECT_GT(count, 400);
        // Keeps the two outermost rings of pixels free of the site's colour: a pixel in row or
        // column 1 would give 1 and fail.
        EXPECT_GE(edge, 2);
        // The world point in the middle of the district maps to its pixel.
        const city::Rect r = city::District(site->GetIndex());
        // The second value is used as a span, not as a far edge: the offset from the first is
        // divided by it and scaled to pixels. With an origin of -500, a span of 1000 and a width
        // of 256, a middle at x = 0 gives 500 * 256 / 1000 = 128.
        const int col = int(((r.x0 + r.x1) / 2 - float(def->GetTexX1())) * float(map->width) /
                            float(def->GetTexX2()));
        const int row = int(((r.z0 + r.z1) / 2 - float(def->GetTexY1())) * float(map->height) /
                            float(def->GetTexY2()));
        EXPECT_EQ(map->pixels[row * map->stride + col], colour);
    }
    // The corner pixel belongs to no site. Together with the edge check this also rules out 0 as a
    // site's colour, since such a site would have an edge distance of 0.
    EXPECT_EQ(map->pixels[0], 0);
    RwBitmap_Destroy(map);
}

TEST_F(CityScenesTest, TheModelFilesHoldEveryNamedClump) {
    const struct {
        const char* file;
        std::vector<std::string> clumps;
    } modelFiles[] = {
        {"Cities/Models/obj_city_ruralgoodicons.rws",
         {"icon_country_l1", "icon_country_l2", "icon_country_l3", "icon_country_l4",
          "icon_country_l5", "obj_logo1", "obj_logo2", "obj_logo3"}},
        {"Cities/Models/obj_city_ruralbadicons.rws",
         {"obj_city_badshop1", "obj_city_badshop2", "obj_city_badshop3", "obj_city_badshop4",
          "obj_city_badshop5", "obj_logo_wak", "obj_logo_pop", "obj_logo_pb", "obj_logo_std"}},
        {"Cities/Models/obj_city_warehouse.rws", {"ws_food", "ws_clothes"}},
        {"Cities/Models/obj_city_don.rws", {"obj_city_don"}},
        {"Cities/Models/obj_city_arrowicon.rws", {"obj_city_arrow"}},
        {"cities/models/obj_city_skybox.rws", {"obj_city_skybox"}},
        {"Misc/Models/obj_part_stars.rws", {"obj_part_stars"}},
        {"cities/models/obj_part_rain.rws", {"obj_part_rain"}},
    };
    for (const auto& f : modelFiles) {
        SCOPED_TRACE(f.file);
        RWSfile* file = Load(f.file);
        ASSERT_NE(file, nullptr);
        // The assert on the clump leaves the test at the first missing name, while a clump without
        // drawables is noted and the loop goes on.
        for (const std::string& name : f.clumps) {
            RpClump* clump = file->FindClump(name.c_str());
            ASSERT_NE(clump, nullptr) << name;
            EXPECT_FALSE(CollectClumpAtomics(clump).empty()) << name;
            // Store models carry their logo's frame.
            if (name.rfind("icon_country_l", 0) == 0 || name.rfind("obj_city_badshop", 0) == 0) {
                // Only names that begin with one of the two prefixes get here. The logo clumps in
                // the same files start with "obj_logo" and need no such frame.
                EXPECT_NE(FindClumpXformByName(clump, "locator_logo"), nullptr) << name;
            }
        }
    }
    // The stars and the rain are emitters; the rain hangs above its origin.
    for (const char* name : {"Misc/Models/obj_part_stars.rws", "cities/models/obj_part_rain.rws"}) {
        // Both files were loaded in the loop above, whose asserts end the test if one is missing,
        // so the result is used without another check. The emitter is looked for on the first
        // drawable of the first clump.
        RpClump* clump = Load(name)->clumps.at(0);
        EXPECT_NE(RpParticleSys_GetOfDrawable(CollectClumpAtomics(clump).at(0)), nullptr) << name;
    }
    EXPECT_GT(
        RwXform_GetWorldMatrix(Load("cities/models/obj_part_rain.rws")->clumps[0]->xform)->pos.y,
        0.0f);
}

// The ground image's source: the first triangle of the patch under the food
// wholesaler runs along a diagonal of the second coordinate set, which
// spreads over the map rectangle.
TEST_F(CityScenesTest, TheFoodWholesalerStandsOnTheDualTexturedPatch) {
    RWSfile* file = Load("Cities/Models/" + city::SceneFile(0));
    ASSERT_NE(file, nullptr);
    RpDrawable* patch = FindDrawable(Scenery(file), "mat_shade");
    ASSERT_NE(patch, nullptr);
    RpGeomData* geometry = patch->geometry;
    RpSurfaceMat* material = geometry->matList.materials[0];
    // The material must be of the dual type before its second texture is asked for. The texture is
    // then required to have a surface too, not just a name.
    ASSERT_EQ(RpMatEffect_GetMaterialType(material), uint32_t(RP_MATFX_DUAL));
    RwTex* shade = RpMatEffect_GetDualTexture(material);
    ASSERT_NE(shade, nullptr);
    ASSERT_NE(shade->surface, nullptr);
    EXPECT_EQ(RpGeomData_TexSetCount(geometry->format), 2);
    const RwVec3 food = RwXform_GetWorldMatrix(file->FindLocator("locator-ws-food"))->pos;
    // The streets lie below, so the vertical line through the locator hits the patch alone.
    RpDrawable* streets = FindDrawable(Scenery(file), "mat_street");
    ASSERT_NE(streets, nullptr);
    // One vertex of the streets stands for their height here.
    EXPECT_LT(streets->geometry->shapeTargets[0].positions[0].y, food.y);
    // Each vertex must sit in the second set where its world position falls in the map rectangle:
    // a vertex a quarter of the width from kMapX has a u of 0.25, and depth gives v in the same
    // way. The y check is exact, so the whole patch is flat and level with the locator.
    for (int v = 0; v < geometry->numVertices; ++v) {
        const RwVec3 p = geometry->shapeTargets[0].positions[v];
        const RwVec2 uv = geometry->texCoords[1][v];
        EXPECT_NEAR(uv.x, (p.x - float(city::kMapX)) / float(city::kMapWidth), 1e-5f);
        EXPECT_NEAR(uv.y, (p.z - float(city::kMapZ)) / float(city::kMapDepth), 1e-5f);
        EXPECT_EQ(p.y, food.y);
    }
    // An edge along the map's sides would keep u or v the same from one end to the other. Both
    // must differ between the first two corners, which makes that edge a diagonal; reordering the
    // triangle's corners can break this although the picture stays the same.
    const RpTriFace& first = geometry->triangles[0];
    const RwVec2 a = geometry->texCoords[1][first.vertex[0]];
    const RwVec2 b = geometry->texCoords[1][first.vertex[1]];
    EXPECT_NE(a.x, b.x);
    EXPECT_NE(a.y, b.y);
    // The patch lies under the locator; the districts are prelit, unlit.
    EXPECT_TRUE(food.x > city::kShadePatch.x0 && food.x < city::kShadePatch.x1 &&
                food.z > city::kShadePatch.z0 && food.z < city::kShadePatch.z1);
    // Looks at the first vertex's colour only, packed with red in the highest byte and alpha in
    // the lowest: 0x12, 0x34, 0x56 and 0xFF become 0x123456FF, the layout GroundColour returns.
    for (int i = 0; i < city::kSites; ++i) {
        RpDrawable* ground = FindDrawable(Scenery(file), "mat_district_" + std::to_string(i));
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->geometry->format & RP_GEOM_LIGHT, 0u);
        ASSERT_NE(ground->geometry->prelit, nullptr);
        const RwColour32 c = ground->geometry->prelit[0];
        EXPECT_EQ(uint32_t(c.red) << 24 | uint32_t(c.green) << 16 | uint32_t(c.blue) << 8 | c.alpha,
                  city::GroundColour(i));
    }
}

// The ambient life's data: every spline the city view and its movers read,
// the boat, the traffic files by the names the cities give them, the
// movers' model files, and the baseline city without traffic and people.
TEST_F(CityScenesTest, EachCityCarriesItsAmbientLifeAndTheBaselineLeavesTrafficAndPeopleOut) {
    const char* const splines[] = {"sunspline", "Airliner Spline", "Train Line Spline",
                                   "boatspline1", "peoplespline1"};
    for (int id = 0; id < city::kCities; ++id) {
        SCOPED_TRACE(id);
        // Released at once: the baseline below writes city 0 again.
        RWSfile* world = RWSfile::Load(("Cities/Models/" + city::SceneFile(id)).c_str(), 0);
        ASSERT_NE(world, nullptr);
        for (const char* name : splines) EXPECT_EQ(world->curveMap.count(name), 1u) << name;
        RpClump* boat = world->FindClump("boat1");
        EXPECT_TRUE(boat && !CollectClumpAtomics(boat).empty());
        world->Release();
        RWSfile* traffic = RWSfile::Load(city::TrafficFile(id).c_str(), 0);
        ASSERT_NE(traffic, nullptr);
        // The road lies in a file of its own, apart from the city's world, which is what lets a
        // city be written without traffic.
        EXPECT_EQ(traffic->curveMap.count("carspline"), 1u);
        traffic->Release();
    }
    EXPECT_EQ(city::TrafficFile(1), "Cities/Models/obj_city_carsplineLosAngeles.rws");

    RWSfile* cars = Load("Cities/Models/obj_city_cars.rws");
    ASSERT_NE(cars, nullptr);
    ASSERT_EQ(cars->clumps.size(), 2u);
    std::set<uint32_t> colours;
    for (RpClump* car : cars->clumps) {
        const RwColour32 c = CollectClumpAtomics(car).at(0)->geometry->prelit[0];
        colours.insert(uint32_t(c.red) << 24 | uint32_t(c.green) << 16 | uint32_t(c.blue) << 8 |
                       c.alpha);
    }
    // There are exactly two cars, so equal sets mean that each of the two colours is on one car.
    // Which car comes first does not matter, but two cars of one colour would leave the set short.
    EXPECT_EQ(colours, (std::set<uint32_t>{city::kCarColours[0], city::kCarColours[1]}));
    EXPECT_NE(Load("Cities/Models/obj_city_plane.rws")->FindClump("airliner"), nullptr);
    RWSfile* train = Load("Cities/Models/obj_city_train.rws");
    // The names run from "train00" to "train08".
    for (int i = 0; i < 9; ++i) {
        EXPECT_NE(train->FindClump(("train0" + std::to_string(i)).c_str()), nullptr) << i;
    }

    // Writes city 0 once more over what SetUp wrote, this time without traffic and people. It must
    // come after the loop, which expects the full data for this city.
    ASSERT_TRUE(Mkdata_WriteCityScene(tree.root(), 0, {false, false}));
    RWSfile* baseline = Load("Cities/Models/" + city::SceneFile(0));
    ASSERT_NE(baseline, nullptr);
    EXPECT_EQ(baseline->curveMap.count("peoplespline1"), 0u);
    EXPECT_EQ(baseline->curveMap.count("sunspline"), 1u);
    // SetUp did write this traffic file, so it is not enough for the second writing to skip it:
    // the old one must no longer load.
    EXPECT_EQ(RWSfile::Load(city::TrafficFile(0).c_str(), 0), nullptr);
}

// The chopper game's places: its intro's observer looks at the look-at
// point from well away from the fleet's origin, and the helicopter starts in
// open air within the city's radius.
TEST_F(CityScenesTest, TheChopperStartsInOpenAirAndItsIntroHasItsPlaces) {
    RWSfile* file = Load("Cities/Models/" + city::SceneFile(0));
    ASSERT_NE(file, nullptr);
    const auto at = [file](const char* name) {
        return RwXform_GetWorldMatrix(file->FindLocator(name));
    };
    const RwXformMatrix* observer = at("locator_UFOObserver");
    const RwVec3 look = RwVec3_Sub(at("locator_UFOLookat")->pos, observer->pos);
    const auto length = [](const RwVec3& v) { return RwVec3_Length(&v); };
    // The dot product with a unit axis, divided by the length of the look vector, is the cosine of
    // the angle between them. A tolerance of 1e-4 allows about 0.8 degrees, and an observer facing
    // away would give -1.
    EXPECT_NEAR(RwVec3_Dot(observer->at, look) / length(look), 1.0f, 1e-4f);
    EXPECT_GT(length(RwVec3_Sub(at("locator_UFOOrigin")->pos, observer->pos)), 1000.0f);
    // The fleet gathers within 200 of the observer, not deep underground.
    EXPECT_GE(observer->pos.y - 200.0f, -10.0f);

    const RwVec3 start = city::kHeliStart;
    EXPECT_LT(length(RwVec3_Sub(start, at("locator_citycenter")->pos)), 400.0f);
    // The maximum corner comes first in RwBounds3. The box is 24 wide and deep and reaches 20
    // above the start but only 9 below it.
    const RwBounds3 air{{start.x + 12, start.y + 20, start.z + 12},
                        {start.x - 12, start.y - 9, start.z - 12}};
    // Goes by the world box of each drawable, so one that merely surrounds the start, with its
    // faces far away, would fail as well. Boxes that only touch do not overlap.
    for (const Piece& piece : Pieces(Scenery(file))) {
        EXPECT_FALSE(Overlaps(piece.box, air)) << piece.material;
    }
}

// The road spline: the points within 1.0 of each other are the crossing
// and the spur's root, the only point whose neighbours coincide is the
// spur's tip, and every road is longer than 12.
TEST_F(CityScenesTest, TheRoadSplineIsAFigureEightWithOneCrossingAndADeadEndSpur) {
    RWSfile* traffic = Load(city::TrafficFile(0));
    ASSERT_NE(traffic, nullptr);
    const RpCurve* road = traffic->curveMap.at("carspline");
    const int32_t n = RpCurve_CountPoints(road);
    std::vector<RwVec3> p(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) RpCurve_GetPoint(road, i, &p[size_t(i)]);
    // Measures in the ground plane only; a difference in height between two points does not count.
    const auto apart = [](const RwVec3& a, const RwVec3& b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    };
    std::vector<RwVec3> shared;
    std::vector<RwVec3> tips;
    // The points are taken as a closed ring: index n - 1 is followed by 0, and adding n before the
    // subtraction keeps the index before 0 from going negative. The length check thus covers the
    // closing stretch too.
    for (int32_t i = 0; i < n; ++i) {
        const RwVec3& next = p[size_t((i + 1) % n)];
        EXPECT_GT(apart(p[size_t(i)], next), 12.0f) << i;
        // At the spur's tip the road turns back on itself: the order is root, tip, root, so the
        // points before and after the tip coincide.
        if (apart(p[size_t((i + n - 1) % n)], next) < 1.0f) tips.push_back(p[size_t(i)]);
        // Each pair is looked at once, with the earlier point recorded. A place visited twice adds
        // one entry, one visited three times would add three, so a size of 2 fits the crossing and
        // the root passed twice each.
        for (int32_t j = i + 1; j < n; ++j)
            if (apart(p[size_t(i)], p[size_t(j)]) < 1.0f) shared.push_back(p[size_t(i)]);
    }
    ASSERT_EQ(shared.size(), 2u);
    // Entries follow the order of first visits, so this also fixes that the road comes to the
    // crossing before the spur's root. Points within 1.0 count as shared, but here the match in x
    // and z must be exact.
    EXPECT_EQ(apart(shared[0], city::kRoadCrossing), 0.0f);
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(apart(tips[0], city::kRoadSpurTip), 0.0f);
}

}  // namespace
}  // namespace shop_files_test
