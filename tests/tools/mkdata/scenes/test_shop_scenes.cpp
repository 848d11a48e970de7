/*
 * Loads the mkdata shop, kitchen and trash scenes and checks them against what the shop needs:
 * one-leaf hit trees, floor size, locators, cameras, light and the fan's animation. The shop and
 * kitchen tests take a file's scenery clump, flatten it with Pieces into material names and boxes,
 * and measure locator positions and directions against those boxes. The small helpers at the top
 * do the lookups and vector sums the tests share. Pieces, cameras and frames point into the loaded
 * RWSfile, so each test releases the file as its last step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/world/clump.h"
#include "engine/world/hit_tree.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_model.h"
#include "shop_files_fixture.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_files_test {
namespace {

RwCamera* CollectCamera(RwCamera* camera, void* data) {
    // emplace keeps the first camera when two share a frame name, so the map counts names rather
    // than cameras.
    static_cast<std::map<std::string, RwCamera*>*>(data)->emplace(
        GetXformName(camera->object.xform), camera);
    return camera;
}

// Gathers the clump's cameras by frame name through the CollectCamera callback. The map holds
// borrowed pointers, good only until the file that owns the clump is released.
std::map<std::string, RwCamera*> Cameras(RpClump* clump) {
    std::map<std::string, RwCamera*> cameras;
    RpClump_ForAllCameras(clump, CollectCamera, &cameras);
    return cameras;
}

// Every drawable collides through one leaf holding all its triangles; the
// billboards the style guide splits off turn to face the camera and keep
// none.
void ExpectOneLeafTrees(RpClump* clump) {
    for (RpDrawable* atomic : CollectClumpAtomics(clump)) {
        if (FwAtomicData_Of(atomic)->flags & FW_ATOMIC_BILLBOARD) continue;
        SCOPED_TRACE(GetMaterialName(atomic->geometry->matList.materials[0]));
        EXPECT_TRUE(atomic->object.flags & RP_DRAWABLE_COLLIDE);
        const RpHitTree* tree = RpHitTree_OfGeom(atomic->geometry);
        // A fatal assertion leaves only this helper, not the test that called it, so the caller
        // goes on after a missing tree.
        ASSERT_NE(tree, nullptr);
        // No splits means the tree never divides. Together with the equal triangle counts below,
        // the single leaf leaves no triangle of the geometry out.
        EXPECT_EQ(tree->numSplits, 0);
        EXPECT_EQ(tree->numTriangles, atomic->geometry->numTriangles);
    }
}

// Joins the boxes of the floor pieces into one: two tiles spanning x 0 to 10 and 10 to 20 give 0
// to 20.
RwBounds3 FloorBox(const std::vector<Piece>& pieces) {
    // RwBounds3 takes its maximum first, so this box starts inside out and the first floor piece
    // replaces every bound. With no floor piece it stays inside out, its width is negative, and
    // the cell counts in the level test fail.
    RwBounds3 box{{-1e38f, -1e38f, -1e38f}, {1e38f, 1e38f, 1e38f}};
    for (const Piece& p : pieces) {
        if (!IsFloor(p.material)) continue;
        box.minimum = {std::min(box.minimum.x, p.box.minimum.x),
                       std::min(box.minimum.y, p.box.minimum.y),
                       std::min(box.minimum.z, p.box.minimum.z)};
        box.maximum = {std::max(box.maximum.x, p.box.maximum.x),
                       std::max(box.maximum.y, p.box.maximum.y),
                       std::max(box.maximum.z, p.box.maximum.z)};
    }
    return box;
}

// Takes the name without its "locator_" prefix. A missing locator records a failure and gives the
// origin, so the test runs on; some tests call this just for that check and drop the result.
RwVec3 LocatorPosition(const RWSfile* file, const std::string& name) {
    RwXform* frame = file->FindLocator(("locator_" + name).c_str());
    EXPECT_NE(frame, nullptr) << name;
    return frame ? RwXform_GetWorldMatrix(frame)->pos : RwVec3{};
}

// The direction the locator faces in the world. Unlike LocatorPosition it reports nothing when the
// locator is missing and gives a zero vector, so pair it with a LocatorPosition call on the same
// name.
RwVec3 LocatorAt(const RWSfile* file, const std::string& name) {
    RwXform* frame = file->FindLocator(("locator_" + name).c_str());
    return frame ? RwXform_GetWorldMatrix(frame)->at : RwVec3{};
}

// The distance counts in lengths of the direction vector, so it is a true distance only for a unit
// vector.
RwVec3 Along(const RwVec3& from, const RwVec3& direction, float distance) {
    return {from.x + direction.x * distance, from.y + direction.y * distance,
            from.z + direction.z * distance};
}

TEST_F(ShopFilesTest, EveryLevelHoldsItsSceneryLocatorsCamerasAndFrames) {
    for (int32_t level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        const std::string name = "Shops/Models/wld_shop_city" + std::to_string(level) + ".rws";
        // The shop description and the file name built from the level must agree, or the
        // description would lead to a different file than the one tested here.
        EXPECT_EQ(mkdata::ShopDescriptionForLevel(level).file, name);
        RWSfile* shop = RWSfile::Load(name.c_str(), 0);
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->worlds.size(), 1u);
        RpClump* scenery = Scenery(shop);
        ASSERT_NE(scenery, nullptr);
        ExpectOneLeafTrees(scenery);
        for (const char* props : {"props", "prop_fan"}) ExpectOneLeafTrees(shop->FindClump(props));

        // The world's drawables are static scenery; the floor alone sizes the grid.
        const std::vector<Piece> pieces = Pieces(scenery);
        std::set<std::string> materials;
        for (const Piece& p : pieces) {
            materials.insert(p.material);
            EXPECT_TRUE(FwAtomicData_Of(p.atomic)->flags & FW_ATOMIC_EXCLUDED) << p.material;
            // Picking reads the texture's name, the grids the material's.
            const RwTex* texture = p.atomic->geometry->matList.materials[0]->texture;
            ASSERT_NE(texture, nullptr) << p.material;
            EXPECT_EQ(std::string(texture->name), p.material);
        }
        // The set folds repeats together, so a count of 1 means the material is present, not that
        // a single piece wears it.
        for (const char* m : {"mat_floor_tiles", "mat_wall", "mat_counter", "Cash Register",
                              "menu_board", "mat_table"})
            EXPECT_EQ(materials.count(m), 1u) << m;
        const RwBounds3 floor = FloorBox(pieces);
        // ceil counts a partly covered cell as whole: a floor 39.5 cells wide still gives 40. One
        // a hair over 40 cells gives 41 and fails.
        EXPECT_EQ(std::ceil((floor.maximum.x - floor.minimum.x) / kCell), 40.0f);
        EXPECT_EQ(std::ceil((floor.maximum.z - floor.minimum.z) / kCell), 30.0f);
        EXPECT_FLOAT_EQ(floor.maximum.y, Inches(24));  // the platform
        for (const Piece& p : pieces) {
            if (p.material == "mat_counter") {
                // Inches multiplies by 2.54, so the counter top is at 38.1 and the platform above
                // at 60.96. This loop alone would pass with no counter at all; the material check
                // above rules that out.
                EXPECT_FLOAT_EQ(p.box.maximum.y, Inches(15));
            }
        }

        std::vector<std::string> locators = {"queue00",     "register00",  "serve00",   "entrance0",
                                             "entrance0_0", "entrance0_1", "chair00a",  "chair01a",
                                             "chair00b",    "chair01b",    "traystack", "robWp0",
                                             "robWp1",      "robWp2",      "test0",     "envmap"};
        for (const std::string& l : locators) LocatorPosition(shop, l);
        // Comparing presence with the level tests both ways: level 1 must lack the second serve
        // and queue locators, and level 2 has them but must still lack the teleport.
        EXPECT_EQ(shop->FindLocator("locator_zinnetserve01") != nullptr, level >= 2);
        EXPECT_EQ(shop->FindLocator("locator_queue01") != nullptr, level >= 2);
        EXPECT_EQ(shop->FindLocator("locator_teleport") != nullptr, level >= 3);

        // Cameras in the world's clump, each with its limits in a "frame" element.
        const std::map<std::string, RwCamera*> cameras = Cameras(scenery);
        std::map<std::string, std::string> minFov;
        // The limits stay as text, so the expected values must match the XML's spelling: "40.0"
        // would not equal "40". Names are case-sensitive too, as in "Cam01" beside "cam02".
        for (XmlNode* frame : FrameElements(shop->companion.GetRoot()))
            minFov[frame->GetAttribute("name")] = frame->GetAttribute("minfov");
        const std::map<std::string, std::string> expected = {
            {"Cam01", "40"}, {"cam02", "35"}, {"cam10", "30"}, {"ratCam", "50"}, {"robCam", "45"}};
        EXPECT_EQ(minFov, expected);
        // Equal sizes plus every expected name found means the clump's camera names are exactly
        // the expected ones, with no extra.
        EXPECT_EQ(cameras.size(), expected.size());
        for (const auto& named : expected) EXPECT_EQ(cameras.count(named.first), 1u) << named.first;

        // The scenery lights itself: one white ambient light.
        std::vector<RpLight*> lights;
        RpClump_ForAllLights(
            scenery,
            [](RpLight* light, void* list) {
                // The lambda captures nothing, so the list comes in through the data pointer and
                // is cast back to its type.
                static_cast<std::vector<RpLight*>*>(list)->push_back(light);
                return light;
            },
            &lights);
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_EQ(lights[0]->object.subtype, RP_LIGHT_AMBIENT);
        // With no channel above 1, a sum of 3 leaves only full red, green and blue.
        EXPECT_EQ(lights[0]->colour.red + lights[0]->colour.green + lights[0]->colour.blue, 3.0f);

        // The prop's animation is filed under its clump's name.
        EXPECT_EQ(shop->animationMap.count("prop_fan"), 1u);
        EXPECT_STREQ(GetClumpName(shop->FindClump("prop_fan")), "prop_fan");
        shop->Release();
    }
}

// Where the shop's rules look for room: the queue line, the serve and
// entrance cells and the chairs stay clear; the trays land on the tables.
TEST_F(ShopFilesTest, TheLocatorsLeaveRoomWhereTheShopNeedsIt) {
    // Level 2 is the lowest level with a second queue and a second serve locator, so both sets can
    // be checked in one file.
    RWSfile* shop = RWSfile::Load("Shops/Models/wld_shop_city2.rws", 0);
    ASSERT_NE(shop, nullptr);
    const std::vector<Piece> pieces = Pieces(Scenery(shop));
    for (const char* queue : {"queue00", "queue01"}) {
        const RwVec3 head = LocatorPosition(shop, queue);
        // Slot 0 is the locator's own cell and slot 9 lies nine cells along its at axis, so a
        // queue locator must face the way the line grows.
        for (int slot = 0; slot < 10; ++slot)
            EXPECT_TRUE(CellClear(pieces, Along(head, LocatorAt(shop, queue), kCell * slot)))
                << queue << " slot " << slot;
    }
    for (const char* free : {"serve00", "zinnetserve01", "entrance0", "entrance0_0", "entrance0_1",
                             "chair00a", "chair01a", "chair00b", "chair01b"})
        EXPECT_TRUE(CellClear(pieces, LocatorPosition(shop, free))) << free;

    // The register locators stand on the counter.
    for (const char* reg : {"register00", "register01"}) {
        const RwVec3 at = LocatorPosition(shop, reg);
        // The locator must be strictly inside the counter's outline and exactly at its top; the
        // height has no tolerance, so even a tiny offset fails.
        EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
            return p.material == "mat_counter" && at.x > p.box.minimum.x &&
                   at.x < p.box.maximum.x && at.z > p.box.minimum.z && at.z < p.box.maximum.z &&
                   at.y == p.box.maximum.y;
        })) << reg;
    }
    // The serve locators behind the counter at its height: a take-away bag
    // glides and the money pop-up shows over it.
    const auto counter = std::find_if(pieces.begin(), pieces.end(),
                                      [](const Piece& p) { return p.material == "mat_counter"; });
    ASSERT_NE(counter, pieces.end());
    for (const char* serve : {"serve00", "zinnetserve01"}) {
        const RwVec3 at = LocatorPosition(shop, serve);
        EXPECT_EQ(at.y, counter->box.maximum.y) << serve;
        // Behind the counter is its greater z side.
        EXPECT_GT(at.z, counter->box.maximum.z) << serve;
    }

    // 15 ahead of each seat, a line from 25.4 up down to the floor meets a table top.
    for (const char* chair : {"chair00a", "chair01a", "chair00b", "chair01b"}) {
        const RwVec3 point = Along(LocatorPosition(shop, chair), LocatorAt(shop, chair), 15.0f);
        // The line is a box with no width in x and z, maximum first. The test below is a box
        // overlap in which touching edges count, and the table's top must lie between the floor
        // and the line's upper end: for a seat locator at height 0, between 0 and 25.4.
        const RwBounds3 line{{point.x, point.y + Inches(10), point.z}, {point.x, 0.0f, point.z}};
        EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(), [&](const Piece& p) {
            return p.material == "mat_table" && p.box.minimum.x <= line.maximum.x &&
                   line.minimum.x <= p.box.maximum.x && p.box.minimum.z <= line.maximum.z &&
                   line.minimum.z <= p.box.maximum.z && p.box.maximum.y <= line.maximum.y &&
                   p.box.maximum.y >= line.minimum.y;
        })) << chair;
    }

    // Every camera looks down into the shop: its at axis meets the floor inside.
    for (const auto& [name, camera] : Cameras(Scenery(shop))) {
        const RwXformMatrix* m = RwXform_GetWorldMatrix(camera->object.xform);
        // Fatal because the next step divides by this value: a level camera would give no
        // crossing, and one looking up would meet the floor behind itself.
        ASSERT_LT(m->at.y, 0.0f) << name;
        // Solves pos.y + at.y * t = 0 for t. A camera 100 up with at.y of -0.5 gives t = 200,
        // where the line reaches height 0.
        const RwVec3 hit = Along(m->pos, m->at, -m->pos.y / m->at.y);
        EXPECT_GT(hit.x, 0.0f) << name;
        EXPECT_LT(hit.x, 40 * kCell) << name;
        EXPECT_GT(hit.z, 0.0f) << name;
        EXPECT_LT(hit.z, 30 * kCell) << name;
        EXPECT_GT(camera->viewWindow.x, 0.0f) << name;
    }
    shop->Release();
}

// The prop turns its blades by the animation filed under its name.
TEST_F(ShopFilesTest, TheFanPlaysItsSameNamedAnimation) {
    RWSfile* shop = RWSfile::Load("Shops/Models/wld_shop_city1.rws", 0);
    ASSERT_NE(shop, nullptr);
    SceneModel fan;
    ASSERT_TRUE(fan.Init(shop->FindClump("prop_fan")));
    ASSERT_TRUE(fan.AddAnim("prop_fan", shop->animationMap.at("prop_fan")));
    ASSERT_TRUE(fan.PlayAnim({"prop_fan", 1, 1.0f, 1.0f, 0}));
    // Copied by value before Update, so the two readings can be compared.
    const RwVec3 before = fan.clump->xform->modelling.right;
    fan.Update(1.0f);
    const RwVec3 after = fan.clump->xform->modelling.right;
    // Sums the change of the right axis in x and z. A quarter turn about y, from (1, 0, 0) to (0,
    // 0, 1), gives 2. A whole number of turns within the second would read as no movement, so a
    // new blade speed may need another sample time.
    EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.z - before.z), 0.5f);
    // The model goes before the file, whose animation it was given.
    fan.Release();
    shop->Release();
}

TEST_F(ShopFilesTest, TheKitchensHaveFloorWorkBlockCameraAndPosts) {
    for (const char* name : kMkdataKitchenScenes) {
        SCOPED_TRACE(name);
        RWSfile* kitchen = RWSfile::Load(name, 0);
        ASSERT_NE(kitchen, nullptr);
        RpClump* scenery = Scenery(kitchen);
        ASSERT_NE(scenery, nullptr);
        ExpectOneLeafTrees(scenery);
        std::set<std::string> materials;
        for (const Piece& p : Pieces(scenery)) materials.insert(p.material);
        // Compares the whole set, so a kitchen that gains a material fails here as surely as one
        // that loses one.
        EXPECT_EQ(materials,
                  (std::set<std::string>{"mat_counter", "mat_floor_tiles",
                                         mkdata::kShopStreetMaterial, mkdata::kShopSkyMaterial}));
        EXPECT_EQ(Cameras(scenery).count("KitchCam01"), 1u);
        for (const char* post : {"teleport", "upkeep", "zinnetGrill", "break"})
            LocatorPosition(kitchen, post);
        // Fatal, since the next check indexes the first element.
        ASSERT_EQ(FrameElements(kitchen->companion.GetRoot()).size(), 1u);
        EXPECT_EQ(FrameElements(kitchen->companion.GetRoot())[0]->GetAttribute("name"),
                  "KitchCam01");
        kitchen->Release();
    }
}

// Every facility has its locator just above the floor and, a cell in front
// on clear floor, the staff's stand locator facing it: all of them in the
// shops of levels 1 and 2; from level 3 the kitchen appliances' are in the
// kitchens instead, where one appliance has no stand locator.
TEST_F(ShopFilesTest, FacilitiesHaveTheirLocatorsAndStandLocators) {
    // Each file is paired with the half-open range of facility types it must hold. Kitchen
    // appliances take the lowest type numbers, so a single split point divides them from the rest.
    std::vector<std::pair<std::string, std::pair<int, int>>> shopFiles = {
        {"Shops/Models/wld_shop_city1.rws", {0, kMkdataFacilityCount}},
        {"Shops/Models/wld_shop_city2.rws", {0, kMkdataFacilityCount}},
        {"Shops/Models/wld_shop_city3.rws", {kMkdataKitchenFacilities, kMkdataFacilityCount}}};
    for (const char* kitchen : kMkdataKitchenScenes)
        shopFiles.push_back({kitchen, {0, kMkdataKitchenFacilities}});
    for (const auto& [name, types] : shopFiles) {
        SCOPED_TRACE(name);
        RWSfile* file = RWSfile::Load(name.c_str(), 0);
        ASSERT_NE(file, nullptr);
        const std::vector<Piece> pieces = Pieces(Scenery(file));
        const bool kitchen = name.find("ktch") != std::string::npos;
        for (int type = 0; type < kMkdataFacilityCount; ++type) {
            const std::string facility = Mkdata_FacilityLocator(type);
            // rfind with position 0 matches only at the start, so this is a prefix test. The
            // name's prefix and the plant type list must agree for every type.
            const bool plant = facility.rfind("plant_", 0) == 0;
            EXPECT_EQ(plant, std::count(std::begin(kMkdataPlantTypes), std::end(kMkdataPlantTypes),
                                        type) == 1)
                << type;
            // Plants have numbered locators and the first is checked, but the stand name leaves
            // the number out: "plant_x" gives "plant_x01" and "zinnetPlant_x".
            const std::string locator = plant ? facility + "01" : facility;
            const std::string stand =
                "zinnet" + std::string(1, char(std::toupper(facility[0]))) + facility.substr(1);
            const bool here = type >= types.first && type < types.second;
            // Types outside the file's range must have no locator, so an appliance left behind in
            // the level 3 shop fails.
            EXPECT_EQ(file->FindLocator(("locator_" + locator).c_str()) != nullptr, here) << type;
            if (!here) continue;
            EXPECT_GT(LocatorPosition(file, locator).y, 0.0f) << type;
            // The exception holds in the kitchens only; in a shop file the same type, when in
            // range, must have its stand locator.
            if (kitchen && type == kMkdataSpotlessFacility) {
                EXPECT_EQ(file->FindLocator(("locator_" + stand).c_str()), nullptr);
                continue;
            }
            const RwVec3 at = LocatorPosition(file, stand);
            EXPECT_TRUE(CellClear(pieces, at)) << stand;
            const RwVec3 toward = LocatorAt(file, stand);
            // One cell forward from the stand must land on the facility in x and z, which checks
            // both the spacing and the facing. Height is left out because the facility's locator
            // is above the floor; the 0.01 allows for rounding.
            const RwVec3 ahead = Along(at, toward, kCell);
            const RwVec3 fitting = LocatorPosition(file, locator);
            EXPECT_NEAR(ahead.x, fitting.x, 0.01f) << stand;
            EXPECT_NEAR(ahead.z, fitting.z, 0.01f) << stand;
        }
        file->Release();
    }
}

TEST_F(ShopFilesTest, TheTrashFileHoldsItsFourModels) {
    RWSfile* trash = RWSfile::Load(kMkdataTrashFile, 0);
    ASSERT_NE(trash, nullptr);
    for (const char* name : {"trash_vomit", "trash_drinkspill", "trash_chippile", "trash_cup"}) {
        RpClump* clump = trash->FindClump(name);
        ASSERT_NE(clump, nullptr) << name;
        // Reading the name back shows that the lookup returned the clump of exactly that name.
        EXPECT_STREQ(GetClumpName(clump), name);
        ExpectOneLeafTrees(clump);
    }
    trash->Release();
}

}  // namespace
}  // namespace shop_files_test
