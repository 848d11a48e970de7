/*
 * Spawns customers in a generated shop and checks what they wear, where they stand and what they
 * are linked to. The dressing test alters the model group shared by one customer type and then
 * calls SpawnCustomer directly, so the type is fixed. The placement and follower tests add a
 * second entrance and go through Request, which leaves the choice of entrance to the scene. The
 * tests loop because a single spawn would not show a random draw or rule out a lucky match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "game/shop/customer_models.h"
#include "tests/game/shop/arrivals/arrival_fixture.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {
namespace {

using SpawningTest = ArrivalTest;

// The texture a drawable is drawn with over its own, or null.
RwTex* OverrideOf(RpDrawable* drawable) {
    const FwAtomicData* data = FwAtomicData_Of(drawable);
    // The flag decides: while it is clear the pointer field is ignored, whatever it holds, and the
    // caller gets null.
    return (data->flags & FW_ATOMIC_TEXTURE_OVERRIDE) ? data->textureOverride : nullptr;
}

// A draw of 0 keeps the figure's own texture, k puts variant k - 1 on the
// body; a drawable that is not the body keeps its texture.
TEST_F(SpawningTest, AVariantDressesTheBodyDrawablesOnly) {
    // The last type in the zero-based table. The test needs a type with exactly two variants, so
    // that a draw has three outcomes.
    const int type = kMkdataCustomerCount - 1;
    CustomerModels& models = process().customerModels;
    const std::vector<RwTex*>& variants = models.textureVariantsByType.at(int16_t(type));
    ASSERT_EQ(variants.size(), 2u);
    // One more drawable on a frame of another name, beside the figure's own
    // parts (its head and fists): not the body.
    RWSfile::Group* group = models.modelGroupByType.at(int16_t(type));
    RpClump* figure = nullptr;
    // The kind is tested before the cast because only a clump item's object may be read as a
    // clump.
    for (const RWSfile::GroupItem& item : group->items)
        if (item.kind == RWSfile::kClump) figure = static_cast<RpClump*>(item.object);
    ASSERT_NE(figure, nullptr);
    // Counted before the extra drawable is added, less one for the body. A figure of four
    // drawables gives 3 here, and 4 others are expected on each customer below.
    const int parts = int(CollectClumpAtomics(figure).size()) - 1;
    RpDrawable* body = CollectClumpAtomics(figure).front();
    RpDrawable* extra = RpDrawable_Clone(body);
    RwXform* extraFrame = RwXform_Create();
    ASSERT_TRUE(extra && extraFrame);
    SetXformName(extraFrame, "chr_hat_cu16");
    RwXform_AddChild(figure->xform, extraFrame);
    RpDrawable_SetXform(extra, extraFrame);
    // The group's own figure is changed, not a spawned customer, so the customers spawned from it
    // below carry the extra drawable too.
    RpClump_AddDrawable(figure, extra);

    std::set<RwTex*> worn;
    // If the three outcomes are equally likely, 24 draws miss one of them about once in 5600 runs.
    for (int n = 0; n < 24; ++n) {
        Patron* customer = nullptr;
        scene->SpawnCustomer(std::make_unique<CustomerProfile>(*CustomerTable().at(type)),
                             models.customersFile, group, point, &customer, nullptr);
        ASSERT_NE(customer, nullptr);
        int bodies = 0;
        int others = 0;
        RwTex* bodyOverride = nullptr;
        for (RpDrawable* drawable : CollectClumpAtomics(customer->clump)) {
            if (IsBodyDrawable(drawable)) {
                ++bodies;
                bodyOverride = OverrideOf(drawable);
            } else {
                ++others;
                EXPECT_EQ(OverrideOf(drawable), nullptr);
            }
        }
        ASSERT_EQ(bodies, 1);
        ASSERT_EQ(others, parts + 1);
        EXPECT_TRUE(!bodyOverride || std::count(variants.begin(), variants.end(), bodyOverride));
        // Null goes into the set as well and stands for the figure's own texture, which is how two
        // variants make three entries.
        worn.insert(bodyOverride);
    }
    // Own texture, variant 2 and variant 3 all come.
    EXPECT_EQ(worn.size(), 3u);
}

// A customer stands on the free cell nearest a random entrance facing +z,
// bound to the floor grid, in the shop world, the customer list and its
// serve point's queue.
TEST_F(SpawningTest, ACustomerStandsNearARandomEntranceInTheWorldAndTheQueue) {
    // A copy, so that moving it along x leaves the first entrance where it is.
    Entrance second = scene->Grids().Entrances().at(0);
    second.position.x += 6 * C;
    scene->Grids().AddEntrance(second);
    std::set<const Entrance*> used;
    for (int n = 0; n < 12; ++n) {
        RwVec3 nearest[2];
        // Both spots are looked up before the customer is requested and again in each round,
        // because a customer standing there can change which cell is free.
        for (int e = 0; e < 2; ++e)
            ASSERT_TRUE(scene->FindFreeSpotNear(nullptr, &scene->Grids().Entrances()[e].position,
                                                &nearest[e], false, nullptr, 0, nullptr, false));
        Patron* customer = Request();
        ASSERT_NE(customer, nullptr);
        // EntranceUsed points into the scene's entrance list, so the pointer difference is the
        // index of the entrance, 0 or 1 here.
        const size_t e = size_t(customer->EntranceUsed() - scene->Grids().Entrances().data());
        ASSERT_LT(e, 2u);
        used.insert(customer->EntranceUsed());
        EXPECT_FLOAT_EQ(customer->Position().x, nearest[e].x);
        EXPECT_FLOAT_EQ(customer->Position().z, nearest[e].z);
        const RwXformMatrix facing = customer->GetWorldMatrix();
        EXPECT_NEAR(facing.at.z, 1.0f, 1e-5f);
        EXPECT_NEAR(facing.at.x, 0.0f, 1e-5f);
        EXPECT_EQ(customer->Grid(), &scene->Grids().Floor());
        EXPECT_EQ(customer->Finder(), &scene->Grids().FloorPaths());
        EXPECT_EQ(customer->Scene(), scene.get());
        EXPECT_EQ(customer->AssignedServePoint(), point);
        EXPECT_EQ(RpClump_GetWorld(customer->clump), scene->World());
        EXPECT_EQ(scene->Customers().All().back(), customer);
        EXPECT_EQ(point->Queue().back(), customer);
        EXPECT_EQ(customer->State(), CustomerState::ToQueue);
    }
    // With two equally likely entrances, 12 customers would all share one in about 1 of 2048 runs.
    EXPECT_EQ(used.size(), 2u);
}

// The follower must not draw an entrance of its own: with two to choose from, six independent
// pairs would all agree only once in 64 runs.
TEST_F(SpawningTest, AFollowerWaitsAtItsLeadersEntrance) {
    Entrance second = scene->Grids().Entrances().at(0);
    second.position.x += 6 * C;
    scene->Grids().AddEntrance(second);
    for (int n = 0; n < 6; ++n) {
        Patron* leader = Request();
        ASSERT_NE(leader, nullptr);
        // Read before the follower joins, so the last check shows that gaining a follower leaves
        // the leader's state alone.
        const CustomerState leaderState = leader->State();
        Patron* follower = Request(leader);
        ASSERT_NE(follower, nullptr);
        EXPECT_EQ(follower->EntranceUsed(), leader->EntranceUsed());
        EXPECT_EQ(follower->State(), CustomerState::Follow);
        EXPECT_EQ(follower->PreviousState(), CustomerState::ToQueue);
        EXPECT_EQ(follower->Leader(), leader);
        EXPECT_EQ(leader->Followers().back(), follower);
        EXPECT_EQ(leader->State(), leaderState);
    }
}

}  // namespace
}  // namespace shop_test
