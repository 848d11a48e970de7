#pragma once
// Animation plug-in tests: the stream fixture's engine (every allocation
// counted) reopened with the driver's geometry flags and the animation
// plug-ins attached in the engine's order, plus scheme-1 helpers.

#include <gtest/gtest.h>

#include <vector>

#include "engine/d3d9/geom_flags.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "tests/engine/world/stream_test.h"

namespace test {

class AnimTest : public StreamTest {
protected:
    void SetUp() override {
        StreamTest::SetUp();
        ASSERT_TRUE(RwKernel_Stop());
        ASSERT_TRUE(RwKernel_Close());
        ASSERT_TRUE(RwDxGeomFlags_Attach());
        ASSERT_TRUE(RpBoneTree_PluginAttach());
        ASSERT_TRUE(RtKeyAnim_PluginAttach());
        static int window;
        ASSERT_TRUE(RwKernel_Open(&window));
        ASSERT_TRUE(RwKernel_Start());
    }

    // A scheme-1 keyframe: previous index, time, rotation, translation.
    static RtRotTransKey Key(uint32_t previous, float time, RwVec3 translation,
                             RtRotQuat rotation = {0.0f, 0.0f, 0.0f, 1.0f}) {
        return {{previous, time}, rotation, translation};
    }

    // A scheme-1 animation holding these keyframes.
    static RtKeyAnim* MakeAnim(const std::vector<RtRotTransKey>& keys, float duration) {
        RtKeyAnim* anim = RtKeyAnim_Create(RT_ROT_TRANS_SCHEME, int32_t(keys.size()), 0, duration);
        EXPECT_NE(anim, nullptr);
        if (anim) std::copy(keys.begin(), keys.end(), static_cast<RtRotTransKey*>(anim->keys));
        return anim;
    }

    static const RtRotTransSlot& Slot(const RtKeyPlayer* player, int32_t i) {
        return *static_cast<const RtRotTransSlot*>(RtKeyPlayer_GetSlot(player, i));
    }
};

}  // namespace test
