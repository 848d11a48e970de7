// The store models the districts place on the sites, the special buildings,
// the tint, the per-frame spins and arrow, and what Init and Unload leave.

#include <cmath>

#include "engine/core/image/bitmap.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "game/city/star_emitter.h"
#include "game/fakes/mini_game_host.h"
#include "game/model/shop.h"
#include "game/shop/shop_process.h"
#include "tests/game/city/district_fixture.h"
#include "tests/support/sk_district_test_seam.h"
#include "tools/mkdata/scene_writers.h"

namespace district_test {
namespace {

// Sets up shops and rivals, lets the districts build their models, and reads back which prototype
// was cloned, where it stands and how it moves. The order matters: InitDistricts loads the
// prototypes, RebuildStoreModels then clones them onto the sites from the state the shops and
// rivals have at that moment, and Update or a click acts on the result. The seam opens the
// districts' private lists, so a clone can be matched to its prototype by index. TintDrawable is
// tested apart, on small clumps built for it.
bool Near(const RwVec3& a, const RwVec3& b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f &&
           std::fabs(a.z - b.z) < 1e-3f;
}

// A null clump counts as not in the world, so asserting this also covers the pointer before later
// lines use it.
bool InWorld(RpClump* clump, RpWorld* world) { return clump && RpClump_GetWorld(clump) == world; }

// The clump's drawable with a geometry (the arrow also carries its stars).
RpDrawable* BodyOf(RpClump* clump) {
    // Stays null when no drawable has a geometry. The callback returns its drawable to keep the
    // walk going, so with several candidates the last one wins.
    RpDrawable* body = nullptr;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* d, void* out) {
            if (d->geometry) *static_cast<RpDrawable**>(out) = d;
            return d;
        },
        &body);
    return body;
}

// The rival's store run by a scenario's chain at that level (and, from a
// chain with one, that id), as a scenario's setup leaves it.
void RunByChain(RivalShop& rival, int32_t level, int32_t id = -1) {
    // The rival gets its own name and icon back, so only the level and the chain's id change. The
    // level is passed on as given, which lets a test hand in 0 or 9.
    rival.JoinChain(rival.GetName(), rival.GetIcon(), level, id);
}

TEST_F(DistrictTest, InitClonesEveryPrototypeAndTheSites) {
    ASSERT_TRUE(InitDistricts());
    ASSERT_EQ(SKDistrictTestSeam::StorePrototypes(districts).size(), 5u);
    ASSERT_EQ(SKDistrictTestSeam::RivalPrototypes(districts).size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // The lists count from 0 and the models from 1: index 0 holds icon_country_l1 and
        // obj_city_badshop1. The tests below lean on this, expecting level n at index n - 1.
        const std::string n = std::to_string(i + 1);
        EXPECT_STREQ(GetClumpName(SKDistrictTestSeam::StorePrototypes(districts)[i]),
                     ("icon_country_l" + n).c_str());
        EXPECT_STREQ(GetClumpName(SKDistrictTestSeam::RivalPrototypes(districts)[i]),
                     ("obj_city_badshop" + n).c_str());
    }
    EXPECT_EQ(SKDistrictTestSeam::ShopLogos(districts).size(), 3u);
    ASSERT_EQ(SKDistrictTestSeam::RivalLogos(districts).size(), 4u);
    EXPECT_STREQ(GetClumpName(SKDistrictTestSeam::RivalLogos(districts)[3]), "obj_logo_std");
    ASSERT_EQ(SKDistrictTestSeam::SpecialBuildings(districts).size(), 3u);
    EXPECT_STREQ(GetClumpName(SKDistrictTestSeam::SpecialBuildings(districts)[1]), "ws_clothes");
    EXPECT_STREQ(GetClumpName(SKDistrictTestSeam::SpecialBuildings(districts)[2]), "obj_city_don");
    EXPECT_TRUE(SKDistrictTestSeam::Stars(districts) && SKDistrictTestSeam::Arrow(districts));
    ASSERT_EQ(SKDistrictTestSeam::Emitters(districts).size(), 1u);
    // The one emitter hangs on a drawable of the arrow's own clump, which is why BodyOf has to
    // filter by geometry.
    EXPECT_EQ(SKDistrictTestSeam::Emitters(districts).front()->GetAtomic()->clump,
              SKDistrictTestSeam::Arrow(districts));
    ASSERT_EQ(districts.Sites().size(), size_t(mkdata::city::kSites));
    EXPECT_EQ(districts.Sites()[2].name, "residential");
    EXPECT_EQ(districts.Sites()[2].colour, mkdata::city::ColourByte(2));
    EXPECT_EQ(districts.GroundPlane().normal.y, 1.0f);
    EXPECT_EQ(SKDistrictTestSeam::MapWidth(districts), mkdata::city::kMapWidth);
    ASSERT_NE(SKDistrictTestSeam::DistrictMap(districts), nullptr);
    EXPECT_EQ(SKDistrictTestSeam::DistrictMap(districts)->depth, 8);
}

TEST_F(DistrictTest, EachMissingModelFileFailsInitAndKeepsNothing) {
    for (const char* path : kDistrictModelFiles) {
        SCOPED_TRACE(path);
        HideFile(OnDisk(path));
        EXPECT_FALSE(InitDistricts());
        EXPECT_TRUE(SKDistrictTestSeam::StorePrototypes(districts).empty() &&
                    SKDistrictTestSeam::RivalLogos(districts).empty() &&
                    SKDistrictTestSeam::SpecialBuildings(districts).empty() &&
                    SKDistrictTestSeam::Emitters(districts).empty());
        EXPECT_TRUE(!SKDistrictTestSeam::Arrow(districts) &&
                    !SKDistrictTestSeam::Stars(districts) &&
                    !SKDistrictTestSeam::DistrictMap(districts));
        // Put back before the next round, so that one file at a time is missing. The checks above
        // are all EXPECT, which do not leave the loop early and skip this.
        ShowFile(OnDisk(path));
    }
    // The same object still initialises after all those failures.
    EXPECT_TRUE(InitDistricts());
}

TEST_F(DistrictTest, StoresStandAtTheirLocatorsWithTheirModelsAndLogos) {
    // The states are set before the rebuild, which reads them. Level 3 leads to store prototype 2,
    // and for the chain on site 3, level 4 leads to rival prototype 3 and id 2 to rival logo 2.
    OwnShop(0, 3, 0);
    OwnShop(1, 2).MarkTakenFromRival();
    OwnShop(5, kShopLevels).RaiseLevel();  // raised past the last model: it stays there
    SiteAt(2).GetRival()->CloseDown();
    RunByChain(*SiteAt(3).GetRival(), 4, 2);
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();

    RpClump* own = districts.GetOwnStoreModel(0);
    ASSERT_TRUE(InWorld(own, world));
    EXPECT_TRUE(ClonedFrom(own, SKDistrictTestSeam::StorePrototypes(districts)[2]));
    EXPECT_TRUE(Near(PositionOf(own), GoodStoreAt(0)));
    const OwnStoreEntry& entry = districts.OwnStores().at(0);
    ASSERT_TRUE(InWorld(entry.logo, world));
    // Any of the three shop logos is accepted; the test does not fix which one a shop gets.
    EXPECT_TRUE(ClonedFrom(entry.logo, SKDistrictTestSeam::ShopLogos(districts)[0]) ||
                ClonedFrom(entry.logo, SKDistrictTestSeam::ShopLogos(districts)[1]) ||
                ClonedFrom(entry.logo, SKDistrictTestSeam::ShopLogos(districts)[2]));
    // The logo's frame is a child of a locator in the store model, so it takes its place from the
    // store and moves with it.
    EXPECT_STREQ(GetXformName(entry.logo->xform->parent), "locator_logo");
    // Markers belong to free sites, and this one has a shop.
    EXPECT_EQ(entry.marker, nullptr);
    // Bought over the rival: at the rival's locator.
    EXPECT_TRUE(Near(PositionOf(districts.GetOwnStoreModel(1)), BadStoreAt(1)));
    EXPECT_TRUE(ClonedFrom(districts.GetOwnStoreModel(5),
                           SKDistrictTestSeam::StorePrototypes(districts)[kShopLevels - 1]));

    EXPECT_EQ(districts.GetRivalStoreModel(2), nullptr);  // closed
    RpClump* rival = districts.GetRivalStoreModel(3);
    ASSERT_TRUE(InWorld(rival, world));
    EXPECT_TRUE(ClonedFrom(rival, SKDistrictTestSeam::RivalPrototypes(districts)[3]));
    EXPECT_TRUE(Near(PositionOf(rival), BadStoreAt(3)));
    EXPECT_TRUE(ClonedFrom(districts.RivalStores().at(3).logo,
                           SKDistrictTestSeam::RivalLogos(districts)[2]));

    for (int k = 0; k < SKDistrict::kSpecialBuildings; ++k) {
        EXPECT_TRUE(InWorld(districts.GetSpecialBuilding(k), world));
        EXPECT_TRUE(Near(PositionOf(districts.GetSpecialBuilding(k)), SpecialAt(k)));
    }
    EXPECT_EQ(districts.GetOwnStoreModel(99), nullptr);
    // Asking for an unknown site gives null and must not add an empty entry to the map as a side
    // effect.
    EXPECT_EQ(districts.OwnStores().count(99), 0u);
}

TEST_F(DistrictTest, AFreeSiteShowsTheFirstLevelTranslucentUnderStars) {
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    const OwnStoreEntry& entry = districts.OwnStores().at(4);
    EXPECT_TRUE(ClonedFrom(entry.model, SKDistrictTestSeam::StorePrototypes(districts)[0]));
    EXPECT_EQ(entry.logo, nullptr);
    // The translucency is held in the drawable's own data: half alpha, 128 of 255, and a layer to
    // match it.
    const FwAtomicData* data = FwAtomicData_Of(BodyOf(entry.model));
    EXPECT_TRUE(data->flags & FW_ATOMIC_COLOUR_OVERRIDE);
    EXPECT_EQ(data->colourOverride.alpha, 128);
    EXPECT_EQ(data->layerIndex, LAYER_X0);
    ASSERT_NE(entry.marker, nullptr);
    EXPECT_EQ(entry.marker->particlesOn, 1);
    EXPECT_TRUE(InWorld(entry.marker->clump, world));
    EXPECT_TRUE(Near(PositionOf(entry.marker->clump), GoodStoreAt(4)));
}

// A level outside 1..5 takes the first prototype; a prototype the file
// lacks places nothing.
TEST_F(DistrictTest, RivalLevelsAreCheckedAgainstThePrototypes) {
    RunByChain(*SiteAt(0).GetRival(), 0);
    RunByChain(*SiteAt(1).GetRival(), 9);
    RunByChain(*SiteAt(2).GetRival(), 2);
    RunByChain(*SiteAt(3).GetRival(), 3);
    ASSERT_TRUE(InitDistricts());
    // As Init leaves a prototype its file lacks.
    SKDistrictTestSeam::LoseRivalPrototype(districts, 1);
    districts.RebuildStoreModels();
    EXPECT_TRUE(ClonedFrom(districts.GetRivalStoreModel(0),
                           SKDistrictTestSeam::RivalPrototypes(districts)[0]));
    EXPECT_TRUE(ClonedFrom(districts.GetRivalStoreModel(1),
                           SKDistrictTestSeam::RivalPrototypes(districts)[0]));
    EXPECT_EQ(districts.GetRivalStoreModel(2), nullptr);
    // Level 3 still finds its model at index 2: a gap leaves the later prototypes where they were.
    EXPECT_NE(districts.GetRivalStoreModel(3), nullptr);
}

TEST_F(DistrictTest, ACompetitorStoreReplacesTheOneOnItsSite) {
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    const int before = world->numClumps;
    RunByChain(*SiteAt(1).GetRival(), 5);
    districts.PlaceCompetitorStore(1, 3);
    // An equal count means the old store and its logo left the world as the new pair came in. The
    // unknown site 99 further down must leave the count alone too.
    EXPECT_EQ(world->numClumps, before);
    // Level 5 is index 4, the last rival prototype.
    EXPECT_TRUE(ClonedFrom(districts.GetRivalStoreModel(1),
                           SKDistrictTestSeam::RivalPrototypes(districts)[4]));
    EXPECT_TRUE(ClonedFrom(districts.RivalStores().at(1).logo,
                           SKDistrictTestSeam::RivalLogos(districts)[3]));
    districts.PlaceCompetitorStore(99, 0);
    EXPECT_EQ(world->numClumps, before);
}

TEST_F(DistrictTest, UnloadLeavesNothingInTheWorld) {
    OwnShop(0, 2);
    // Counted before Init, so it holds only what the world had without the districts; Unload has
    // to come back to exactly this number.
    const int scenery = world->numClumps;
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    ASSERT_TRUE(ClickAt(BadStoreAt(1)));  // the arrow stands in the world too
    ASSERT_GT(world->numClumps, scenery);
    districts.Unload();
    EXPECT_EQ(world->numClumps, scenery);
    EXPECT_TRUE(districts.OwnStores().empty() && districts.RivalStores().empty() &&
                SKDistrictTestSeam::Emitters(districts).empty() && districts.Sites().empty());
    EXPECT_TRUE(!SKDistrictTestSeam::Arrow(districts) &&
                !SKDistrictTestSeam::DistrictMap(districts) &&
                SKDistrictTestSeam::HoverFont(districts) == 0);
    // The districts forget the world but do not destroy it: its clump count was read just above,
    // after the unload.
    EXPECT_EQ(SKDistrictTestSeam::World(districts), nullptr);
}

struct TintCase {
    const char* material;
    uint8_t alpha;  // 0: no tint
    uint8_t layer;
    bool depthWrite;
    uint32_t alphaRef;
};

TEST_F(DistrictTest, TintDrawableStylesThroughTheDrawableAlone) {
    // Cull 2, blends one/zero, alpha function 5 with reference 200, depth on.
    const uint32_t style = 2 | 2 << 3 | 1 << 7 | 5 << 11 | 200u << 15 | 1u << 23 | 1u << 24;
    const TintCase cases[] = {
        {"rural_l1", 255, LAYER_D0, true, 200},
        {"rural_l1", 128, LAYER_X0, false, 100},
        {"brick", 128, LAYER_D0, false, 100},
        {"rural_l1", 0, LAYER_D1, true, 200},
    };
    for (const TintCase& c : cases) {
        SCOPED_TRACE(std::string(c.material) + " " + std::to_string(c.alpha));
        RpClump* clump = mkdata::BuildClump({"tinted", {}, {}, {}});
        RpDrawable* drawable = mkdata::AddQuadAtomic(
            clump, {"body", 0, 0, 0, {{0, 0, 1, 1, 0}}, c.material, nullptr, nullptr, nullptr});
        ASSERT_NE(drawable, nullptr);
        RpSurfaceMat* material = drawable->geometry->matList.materials[0];
        FwMaterialStyle_Of(material)->word = style;
        FwAtomicData* data = FwAtomicData_Of(drawable);
        // Set beforehand so that the case without a tint has a flag to clear.
        data->flags |= FW_ATOMIC_COLOUR_OVERRIDE;
        const RwColour32 tint{10, 20, 30, c.alpha};
        TintDrawable(drawable, c.alpha ? &tint : nullptr);
        EXPECT_EQ(data->layerIndex, c.layer);
        // The material keeps its style word, since a change there would show on every drawable
        // that uses the material. The tinted style goes into the drawable's override instead.
        EXPECT_EQ(FwMaterialStyle_Of(material)->word, style);
        if (c.alpha) {
            EXPECT_TRUE(drawable->geometry->format & RP_GEOM_MODULATE);
            EXPECT_EQ(data->colourOverride.blue, 30);
            EXPECT_TRUE(data->flags & FW_ATOMIC_STYLE_OVERRIDE);
            // The shifts undo the packing of the style above. The alpha reference shrinks with the
            // tint, or faint texels would all fail the test: 200 stays 200 at alpha 255, and at
            // 128 it becomes 200 x 128 / 255, about 100. The cull mode in the low three bits
            // carries over.
            const uint32_t tinted = data->styleOverride;
            EXPECT_EQ(tinted >> 3 & 0xF, 5u);  // source alpha
            EXPECT_EQ(tinted >> 7 & 0xF, 6u);  // inverse source alpha
            EXPECT_EQ(tinted >> 15 & 0xFF, c.alphaRef);
            EXPECT_EQ((tinted >> 24 & 1) != 0, c.depthWrite);
            EXPECT_EQ(tinted & 0x7, 2u);
        } else {
            EXPECT_FALSE(data->flags & FW_ATOMIC_COLOUR_OVERRIDE);
        }
        RpClump_Destroy(clump);
    }
    // No materials: left alone.
    RpClump* bare = mkdata::BuildClump({"bare", {}, {}, {}});
    // Created without a geometry, so there is no material list to go through. The layer set next
    // would show any change the tint made.
    RpDrawable* drawable = RpDrawable_Create();
    FwAtomicData_Of(drawable)->layerIndex = LAYER_3D;
    RpClump_AddDrawable(bare, drawable);
    RpDrawable_SetXform(drawable, bare->xform);
    const RwColour32 tint{1, 2, 3, 4};
    TintDrawable(drawable, &tint);
    EXPECT_EQ(FwAtomicData_Of(drawable)->layerIndex, LAYER_3D);
    RpClump_Destroy(bare);
}

TEST_F(DistrictTest, UpdateSpinsTheLogosAndRunsTheMarkersOutsideMiniGames) {
    OwnShop(0, 1);
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    RpClump* ownLogo = districts.OwnStores().at(0).logo;
    RpClump* rivalLogo = districts.RivalStores().at(0).logo;
    ASSERT_TRUE(ownLogo && rivalLogo);
    // One second brings each logo's right axis fully onto z, with opposite signs: both turn at 90
    // degrees a second, the shop's one way and the rival's the other.
    districts.Update(nullptr, 1.0f);  // a quarter turn each way
    EXPECT_NEAR(RwXform_GetWorldMatrix(ownLogo->xform)->right.z, 1.0f, 1e-4f);
    EXPECT_NEAR(RwXform_GetWorldMatrix(rivalLogo->xform)->right.z, -1.0f, 1e-4f);
    // Site 1 has no shop of the player's, so its entry carries a marker.
    SceneModel* marker = districts.OwnStores().at(1).marker;
    ASSERT_NE(marker, nullptr);
    FakeMiniGameHost host;
    GetShopProcess().runningHost = &host;
    districts.Update(nullptr, 0.1f);
    EXPECT_EQ(marker->particlesOn, 0);
    // Clears the pointer to the local host and lets the next update switch the particles back on;
    // the pause needs no rebuild.
    GetShopProcess().runningHost = nullptr;
    districts.Update(nullptr, 0.1f);
    EXPECT_EQ(marker->particlesOn, 1);
}

TEST_F(DistrictTest, TheArrowBobsTurnsAndPulsesAndLeavesForAMiniGame) {
    ASSERT_TRUE(InitDistricts());
    districts.RebuildStoreModels();
    // The click on the rival's store is what brings the arrow into the world and sets its base
    // there.
    ASSERT_TRUE(ClickAt(BadStoreAt(2)));
    RpClump* arrow = SKDistrictTestSeam::Arrow(districts);
    ASSERT_TRUE(InWorld(arrow, world));
    const RwVec3 base = SKDistrictTestSeam::ArrowBase(districts);
    EXPECT_NEAR(base.x, BadStoreAt(2).x, 1e-3f);
    const float up = RwXform_GetWorldMatrix(arrow->xform)->up.z;  // turned onto its side
    EXPECT_NEAR(std::fabs(up), 1.0f, 1e-4f);
    const struct {
        float time;
        float lift;  // (sin(|fmod(6t, pi)|) + 1) x 10
    } frames[] = {{0.0f, 10.0f}, {0.2617994f, 20.0f}, {0.0872665f, 15.0f}};
    // The time steps are 0, pi/12 and pi/36. At pi/12, 6t is pi/2, its sine 1 and the lift 20; at
    // pi/36 the sine is 0.5 and the lift 15. The arrow thus moves between 10 and 20 above its
    // base.
    for (const auto& f : frames) {
        SCOPED_TRACE(f.time);
        app->totalTime = f.time;
        // Bob and colour follow the application's total time, so a step of 0 still moves them
        // while it holds the turn still.
        districts.Update(nullptr, 0.0f);
        EXPECT_NEAR(PositionOf(arrow).y, base.y + f.lift, 1e-2f);
        const FwAtomicData* tint = FwAtomicData_Of(BodyOf(arrow));
        // At time 0 this is 50, so red and blue are equal; at pi/12 it is 93, leaving red 7. The
        // two always add up to 100.
        const uint8_t g = uint8_t((std::sin(4.0f * f.time) + 1.0f) * 50.0f);
        EXPECT_EQ(tint->colourOverride.blue, g);
        EXPECT_EQ(tint->colourOverride.red, 100 - g);
        EXPECT_EQ(tint->colourOverride.green, 250);
    }
    // Copied before the update, which changes the matrix. After a quarter turn about z the up axis
    // lies where right was, whichever way it turned, hence the absolute values. 90 degrees in 0.45
    // seconds is 200 a second.
    const RwVec3 right = RwXform_GetWorldMatrix(arrow->xform)->right;
    districts.Update(nullptr, 0.45f);  // 90 degrees about its own z
    EXPECT_NEAR(std::fabs(RwXform_GetWorldMatrix(arrow->xform)->up.x), std::fabs(right.x), 1e-3f);
    FakeMiniGameHost host;
    GetShopProcess().runningHost = &host;
    districts.Update(nullptr, 0.1f);
    GetShopProcess().runningHost = nullptr;
    // The arrow is only taken out of the world, not destroyed, so its clump can still be asked.
    EXPECT_EQ(RpClump_GetWorld(arrow), nullptr);
}

}  // namespace
}  // namespace district_test
