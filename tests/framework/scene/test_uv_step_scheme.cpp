// The stepped texture-coordinate scheme: its arithmetic and a player on it.

#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/uv_scheme.h"
#include "framework/scene/uv_step_scheme.h"
#include "tests/framework/scene/fw_test.h"

namespace test {
namespace {

// Checks a keyframe scheme whose six values place texture coordinates: blending two slots, turning
// a slot into a matrix, and playing an animation. Slot and Apply serve the arithmetic tests, which
// need no animation; the player test fills keyframes by hand, sets the animation on a player and
// reads the node's slot back after each change of time. The scheme must already be registered when
// a test body runs, and the registration test relies on that.
class UVStepSchemeTest : public FwTest {};

RtUVSlot Slot(float angle, float su, float sv, float skew, float ou, float ov) {
    return RtUVSlot{{0, 0}, {angle, su, sv, skew, ou, ov}};
}

RwVec3 Apply(RtUVSlot slot, RwVec3 uv) {
    RwXformMatrix m{};
    UVStepKeyFrameApply(&slot, &m);
    RwVec3 out{};
    RwVec3_TransformPoint(&out, &uv, &m);
    return out;
}

TEST_F(UVStepSchemeTest, BlendsTheAngleAlongTheShorterArcAndTheRestLinearly) {
    RtUVSlot a = Slot(3.0f, 1, 2, 0, 0, 0);
    RtUVSlot b = Slot(-3.0f, 3, 4, 1, 2, -2);
    RtUVSlot out{};
    // The shorter way from 3 to -3 is forwards by 2 pi - 6, about 0.283, so halfway is 3 + 0.1416;
    // a linear blend would give 0.
    UVStepKeyFrameBlend(&out, &a, &b, 0.5f);
    EXPECT_NEAR(out.values[0], 3.1416f, 1e-4f);
    const float rest[5] = {2, 3, 0.5f, 1, -1};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(out.values[i + 1], rest[i]) << i;
}

TEST_F(UVStepSchemeTest, IdentityKeyframeLeavesCoordinatesAndAQuarterTurnKeepsTheCentre) {
    const RwVec3 corner = Apply(Slot(0, 1, 1, 0, 0, 0), {0.25f, 0.75f, 0});
    EXPECT_NEAR(corner.x, 0.25f, 1e-6f);
    EXPECT_NEAR(corner.y, 0.75f, 1e-6f);
    const float quarter = kHalfPi;
    const RwVec3 centre = Apply(Slot(quarter, 1, 1, 0, 0, 0), {0.5f, 0.5f, 0});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    const RwVec3 turned = Apply(Slot(quarter, 1, 1, 0, 0, 0), {1.0f, 0.5f, 0});
    // The point lies half a unit beside the centre and lands half a unit above or below it, so the
    // sum is 0.5 + 0.5 = 1; the direction of turning is left open.
    EXPECT_GT(std::fabs(turned.x - 1.0f) + std::fabs(turned.y - 0.5f), 0.5f);
}

TEST_F(UVStepSchemeTest, ASecondRegistrationIsRefused) {
    ASSERT_NE(RtKeyScheme_Find(FW_ID_UV_STEP_SCHEME), nullptr);
    EXPECT_EQ(RegisterUVStepScheme(), 0);
}

// Two keyframes per node at 0, 1 and 2 seconds: a player holds each until
// the next keyframe's time.
TEST_F(UVStepSchemeTest, APlayerHoldsEachKeyframeUntilTheNext) {
    RtKeyAnim* anim = RtKeyAnim_Create(FW_ID_UV_STEP_SCHEME, 3, 0, 2.0f);
    ASSERT_NE(anim, nullptr);
    const float offsets[3] = {0.0f, 0.25f, 0.5f};
    for (uint32_t i = 0; i < 3; ++i) {
        auto* key = reinterpret_cast<RtUVKey*>(RtKeyAnim_GetKey(anim, i));
        // Each keyframe names the one before it by index and the first names none, which chains
        // all three to a single node.
        key->head = {i == 0 ? RT_KEY_NONE : i - 1, float(i)};
        const float values[6] = {0, 1, 1, 0, offsets[i], 0};
        for (int v = 0; v < 6; ++v) key->values[v] = values[v];
    }
    RtKeyPlayer* player = RtKeyPlayer_Create(1, sizeof(RtUVSlot));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(RtKeyPlayer_SetAnim(player, anim));
    const struct {
        float time;
        float offset;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.99f, 0.0f}, {1.0f, 0.25f}, {1.7f, 0.25f}};
    // A linear blend would give 0.2475 at 0.99, and at exactly 1.0 the second keyframe already
    // holds.
    for (const auto& c : cases) {
        RtKeyPlayer_SetTime(player, c.time);
        EXPECT_FLOAT_EQ(static_cast<RtUVSlot*>(RtKeyPlayer_GetSlot(player, 0))->values[4], c.offset)
            << c.time;
    }
    RwKernel_Free(player);
    RtKeyAnim_Destroy(anim);
}

}  // namespace
}  // namespace test
