/*
 * Plays lists of timed changes on a group of two nodes and checks how they move, hide and reorder
 * them. A test reads a timeline from bytes, rewinds it, shifts its time by step, jump or advance,
 * and then applies the pending changes. Shifting and applying are separate calls, so node values
 * are read after Rt2dTimeline_ApplyPending, while the time and frame indices can be read straight
 * after a move.
 */
#include <vector>

#include "engine/2d/player.h"
#include "engine/2d/timeline.h"
#include "tests/engine/2d/scene_test.h"

namespace {

using namespace test;

class TimelineTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ASSERT_EQ(Rt2dPlayer_OpenModule(), 1);
        ASSERT_NE(Read(SceneData{Group({Hotspot(0, 0, 1, 1), Hotspot(0, 0, 1, 1)}), {}}), nullptr);
        ASSERT_TRUE(Rt2dTargets_Init(&targets, scene));
    }
    void TearDown() override {
        Rt2dTimeline_Destroy(&timeline);
        Rt2dTargets_Destroy(&targets);
        Rt2dPlayer_CloseModule();
        SceneTest::TearDown();
    }

    // Writes the frames to bytes and reads them back against the fixture's targets. The old
    // timeline is destroyed first, so one test can read several in a row; on the first read that
    // is still the zero-initialised struct.
    bool ReadTimeline(const std::vector<FrameData>& frames) {
        ByteBuilder bytes;
        Timeline(bytes, frames);
        return ReadBytes(bytes.bytes(), bytes.size(), [&](RwByteStream* s) {
            Rt2dTimeline_Destroy(&timeline);
            return Rt2dTimeline_Read(&timeline, s, &targets) != nullptr;
        });
    }

    Rt2dNode* Node(int32_t i) { return Rt2dGroup_GetChild(scene, i); }

    Rt2dTargets targets{};
    Rt2dTimeline timeline{};
};

TEST_F(TimelineTest, InterpolationMovesNodesWhileVisibilityAndDepthWaitForTheFrame) {
    ChangeData hide = Show(0, false, 7);
    ASSERT_TRUE(ReadTimeline(
        {{0.0f, {MoveTo(0, 0, 0), Show(0, true, 0)}}, {1.0f, {MoveTo(0, 10, 0), hide}}}));
    Rt2dTimeline_SetInterpolate(&timeline, &timeline);
    Rt2dTimeline_Rewind(&timeline, &targets);
    Rt2dTimeline_Step(&timeline, &targets, 1);
    // Half way between the frames at 0 and 1, x is 0 + 0.5 * (10 - 0) = 5, while the hiding and
    // depth 7 wait for time 1.
    Rt2dTimeline_AdvanceBy(&timeline, &targets, 0.5f);
    ASSERT_NE(Rt2dTimeline_ApplyPending(&timeline, &targets), nullptr);
    EXPECT_FLOAT_EQ(Node(0)->local.pos.x, 5.0f);
    EXPECT_EQ(Rt2dNode_IsVisible(Node(0)), 1);
    EXPECT_EQ(Node(0)->depth, 0);
    Rt2dTimeline_AdvanceBy(&timeline, &targets, 0.5f);
    Rt2dTimeline_ApplyPending(&timeline, &targets);
    EXPECT_FLOAT_EQ(Node(0)->local.pos.x, 10.0f);
    EXPECT_EQ(Rt2dNode_IsVisible(Node(0)), 0);
    EXPECT_EQ(Node(0)->depth, 7);
}

TEST_F(TimelineTest, GoingBackReplaysFromTheFirstFrameAndTimesClamp) {
    ASSERT_TRUE(ReadTimeline(
        {{0.0f, {MoveTo(0, 1, 0)}}, {0.5f, {MoveTo(1, 2, 0)}}, {1.0f, {MoveTo(0, 3, 0)}}}));
    Rt2dTimeline_Rewind(&timeline, &targets);
    Rt2dTimeline_GotoFrame(&timeline, &targets, 2);
    Rt2dTimeline_ApplyPending(&timeline, &targets);
    EXPECT_FLOAT_EQ(Node(0)->local.pos.x, 3.0f);
    // Frame 1 holds no change for node 0, so its x can get from 3 back to 1 only by way of frame
    // 0.
    Rt2dTimeline_GotoFrame(&timeline, &targets, 1);
    EXPECT_EQ(Rt2dTimeline_GetCurrentIndex(&timeline), 1);
    Rt2dTimeline_ApplyPending(&timeline, &targets);
    EXPECT_FLOAT_EQ(Node(0)->local.pos.x, 1.0f) << "frame 0 replayed";
    EXPECT_FLOAT_EQ(Node(1)->local.pos.x, 2.0f);

    Rt2dTimeline_AdvanceTo(&timeline, &targets, 7.0f);
    EXPECT_FLOAT_EQ(Rt2dTimeline_GetTime(&timeline), 1.0f);
    EXPECT_EQ(Rt2dTimeline_GetCurrentIndex(&timeline), 2);
    // On the last of three frames the next index is 3, one past the end.
    EXPECT_EQ(Rt2dTimeline_GetNextIndex(&timeline), 3);
    Rt2dTimeline_AdvanceTo(&timeline, &targets, -2.0f);
    EXPECT_FLOAT_EQ(Rt2dTimeline_GetTime(&timeline), 0.0f);
    EXPECT_EQ(Rt2dTimeline_GetCurrentIndex(&timeline), 0);
}

TEST_F(TimelineTest, DepthChangesMarkTheGroupForResortingVisibilityAlone) {
    ASSERT_TRUE(ReadTimeline({{0.0f, {Show(0, false, 0)}}, {1.0f, {Show(1, true, 4)}}}));
    Rt2dGroup_RenderRoot(scene);
    Rt2dTimeline_Rewind(&timeline, &targets);
    Rt2dTimeline_ApplyPending(&timeline, &targets);
    EXPECT_EQ(Rt2dNode_IsVisible(Node(0)), 0);
    EXPECT_EQ(scene->group.resort, 0);
    Rt2dTimeline_Step(&timeline, &targets, 2);
    Rt2dTimeline_ApplyPending(&timeline, &targets);
    EXPECT_EQ(scene->group.resort, 1);
}

TEST_F(TimelineTest, ListsNamingMissingObjectsOrUnknownKindsFail) {
    // The scene has objects 0 and 1, so moving object 2 fails, and so does a link holding 2 where
    // the later, accepted one holds 0.
    ChangeData linked = MoveTo(0, 0, 0);
    linked.kind |= kChangeLink;
    linked.link = {1, 2, 0, 0};
    ChangeData unknown = MoveTo(0, 0, 0);
    unknown.kind |= 0x20;
    for (const ChangeData& bad : {MoveTo(2, 0, 0), linked, unknown})
        EXPECT_FALSE(ReadTimeline({{0.0f, {bad}}}));
    linked.link = {1, 0, 0, 0};
    EXPECT_TRUE(ReadTimeline({{0.0f, {linked}}}));
    // The good timeline goes first, so that the zero count also covers entries taken by the failed
    // reads.
    Rt2dTimeline_Destroy(&timeline);
    EXPECT_EQ(LiveEntries(Rt2dChangeList_Pool()), 0);
}

}  // namespace
