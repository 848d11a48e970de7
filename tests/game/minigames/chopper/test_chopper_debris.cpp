// The debris pieces: their drawn speed factor and upward directions, the
// smoke on each, the tumble and the move in world axes, the fade over two
// seconds and the release.

#include <cmath>
#include <memory>

#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/scene_model.h"
#include "game/minigames/chopper_debris.h"
#include "game/minigames/chopper_game.h"
#include "tests/game/minigames/chopper/chopper_fixture.h"

namespace chopper_test {
namespace {

class DebrisTest : public ChopperTest {
protected:
    void SetUp() override {
        ChopperTest::SetUp();
        ASSERT_TRUE(dead.Init(ufoFile->FindClump("ufodead")));
        RpWorld_AddClump(world, dead.clump);
    }
    void TearDown() override {
        ReleaseDebris(&pieces);
        if (dead.clump) RpWorld_RemoveClump(world, dead.clump);
        dead.Release();
        ChopperTest::TearDown();
    }
    DebrisPiece& Broken(const char* name) {
        BreakIntoDebris(dead.clump, "obj_mini_helidead", world, &pieces);
        return *pieces.at(name);
    }
    static uint8_t Alpha(const DebrisPiece& piece) {
        return FwAtomicData_Of(piece.Drawable())->colourOverride.alpha;
    }

    SceneModel dead;
    DebrisPieces pieces;
};

TEST_F(DebrisTest, StartsFlungUpwardAtTwelveToFifteenWithSmokeOnItsFrame) {
    struct Case {
        uint32_t factorDraw, directionDraw;
        float factor;
    };
    // Odd draws turn the sideways parts negative; the upward part never is.
    const Case cases[] = {{0, 0, 12.0f}, {3, 1, 15.0f}, {6, 0xFFFF, 14.0f}, {0x7FFFFFFD, 2, 13.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factorDraw);
        // Each piece draws its factor, then ten draws for its two directions.
        draws().clear();
        for (int piece = 0; piece < 3; ++piece) {
            draws().push_back(c.factorDraw);
            for (int i = 0; i < 10; ++i) draws().push_back(c.directionDraw + uint32_t(i % 2));
        }
        ReleaseDebris(&pieces);
        BreakIntoDebris(dead.clump, "obj_mini_helidead", world, &pieces);
        ASSERT_EQ(pieces.size(), 3u);
        for (const auto& [name, piece] : pieces) {
            SCOPED_TRACE(name);
            EXPECT_EQ(piece->SpeedFactor(), c.factor);
            EXPECT_EQ(piece->Age(), 0.0f);
            const RwVec3 direction{piece->Velocity().x, piece->Velocity().y, piece->Velocity().z};
            for (const RwVec3& v : {direction, piece->TumbleAxis()}) {
                EXPECT_NEAR(RwVec3_Length(&v), 1.0f, 1e-4f);
                EXPECT_GE(v.y, 0.0f);
            }
            EXPECT_TRUE(piece->Smoke().IsEnabled());
            EXPECT_EQ(RpDrawable_GetWorld(piece->Smoke().GetAtomic()), world);
            EXPECT_EQ(piece->Smoke().GetAtomic()->object.xform, piece->Drawable()->object.xform);
        }
    }
}

TEST_F(DebrisTest, TumblesAbout1440DegreesASecondAndMovesInWorldAxesWhateverTheModelsTurn) {
    // The broken model turned a quarter about the vertical.
    const RwVec3 up{0, 1, 0};
    RwXform_Rotate(dead.clump->xform, &up, 90.0f, RW_COMBINE_REPLACE);
    // Every piece drawn with factor 12, tumbling about up, flung along x:
    // a direction's draws are x's sign and size, y's size, z's sign and size.
    draws().clear();
    for (int each = 0; each < 3; ++each)
        for (uint32_t draw : {0u, 0u, 0u, 0xFFFFu, 0u, 0u, 0u, 0xFFFFu, 0u, 0u, 0u})
            draws().push_back(draw);
    DebrisPiece& piece = Broken("ring");
    ASSERT_EQ(piece.SpeedFactor(), 12.0f);
    RwXform* frame = piece.Drawable()->object.xform;
    const RwXformMatrix before = *RwXform_GetWorldMatrix(frame);

    ASSERT_TRUE(ChopperGame::UpdateDebrisPiece(piece, 0.125f));
    const RwXformMatrix& after = *RwXform_GetWorldMatrix(frame);
    // Half a turn about its own up axis, at its own place, then 1.5 along x.
    EXPECT_NEAR(RwVec3_Dot(after.right, before.right), -1.0f, 1e-4f);
    EXPECT_NEAR(after.pos.x - before.pos.x, 1.5f, 1e-4f);
    EXPECT_NEAR(after.pos.y - before.pos.y, 0.0f, 1e-4f);
    EXPECT_NEAR(after.pos.z - before.pos.z, 0.0f, 1e-4f);
    EXPECT_EQ(Alpha(piece), 255);
    EXPECT_EQ(piece.Age(), 0.0625f);
    // From then on it falls, faster the older it gets.
    ASSERT_TRUE(ChopperGame::UpdateDebrisPiece(piece, 0.125f));
    EXPECT_NEAR(piece.Velocity().y, -0.0625f * 0.125f * 2.0f, 1e-6f);
}

TEST_F(DebrisTest, FadesOutOverTwoSecondsThenStaysStillAndReleasesItsSmoke) {
    DebrisPiece& piece = Broken("dome");
    RwXform* frame = piece.Drawable()->object.xform;
    int active = 0;
    while (ChopperGame::UpdateDebrisPiece(piece, 0.25f) && active < 20) {
        ++active;
        if (active == 5) {
            EXPECT_EQ(Alpha(piece), 127);  // at half its life
        }
    }
    // Ages 0 to 1 in eighths: nine frames of a quarter second.
    EXPECT_EQ(active, 9);
    EXPECT_EQ(Alpha(piece), 0);
    const RwXformMatrix still = *RwXform_GetWorldMatrix(frame);
    EXPECT_FALSE(ChopperGame::UpdateDebrisPiece(piece, 0.25f));
    EXPECT_EQ(RwXform_GetWorldMatrix(frame)->pos.y, still.pos.y);

    UpdateDebrisSmoke(pieces, 0.25f);
    HideDebrisSmoke(pieces);
    for (const auto& [name, each] : pieces) EXPECT_FALSE(each->Smoke().IsEnabled()) << name;
    RpDrawable* smoke = piece.Smoke().GetAtomic();
    ASSERT_EQ(RpDrawable_GetWorld(smoke), world);
    ReleaseDebris(&pieces);
    EXPECT_TRUE(pieces.empty());
}

}  // namespace
}  // namespace chopper_test
