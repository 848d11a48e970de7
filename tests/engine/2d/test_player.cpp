/*
 * Reads players from chunk data and checks how their tracks run. Advance moves track time and runs
 * the actions of the frames it passes, while Apply writes the changes due to the scene's nodes. A
 * frame's action names a message list, and UserLists gives each list a user event whose number
 * ends up in events, so that vector shows what ran and in which order. Posted messages wait in the
 * queue until Dispatch handles them.
 */
#include <vector>

#include "engine/2d/player.h"
#include "tests/engine/2d/player_test.h"

namespace {

using namespace test;

// A root with one group of two figures; track 0 runs frames at 0, 0.1 and
// 0.2 s whose actions are lists 0, 1 and 2.
PlayerData ThreeFrames() {
    PlayerData data;
    data.scene = SceneData{Group({Group({Figure(0), Figure(0)})}), {FilledBox(0, 0, 1, 1)}};
    UserLists(data, {0, 1, 2});
    TrackData track;
    track.entries = {{{}, 0}, {{}, 1}, {{}, 2}};
    track.frames = {{0.0f, {}}, {0.1f, {}}, {0.2f, {}}};
    data.tracks = {track};
    return data;
}

TEST_F(PlayerTest, OneLongAdvanceRunsEveryFrameActionAndLoops) {
    ASSERT_NE(ReadPlayer(ThreeFrames()), nullptr);
    Rt2dPlayer_Advance(player, 0.0001f);
    EXPECT_TRUE(events.empty()) << "too short to do anything";
    Rt2dPlayer_Advance(player, 0.25f);
    EXPECT_EQ(events, (std::vector<int32_t>{0, 1, 2, 0}));
    // 0.25 runs past the end at 0.2 and leaves 0.05. The tiny advance before it was dropped, not
    // saved up, or the time would be 0.0501.
    EXPECT_NEAR(Rt2dTimeline_GetTime(&Rt2dPlayer_GetTrack(player, 0)->timeline), 0.05f, 1e-5f);
    EXPECT_EQ(player->currentTrack, -1);
}

TEST_F(PlayerTest, FramesPastTheFrameTableHaveNoAction) {
    PlayerData data = ThreeFrames();
    // One entry for three frames: frames 1 and 2 run nothing, and frame 0 acts at the start and
    // again after the loop.
    data.tracks[0].entries.resize(1);
    ASSERT_NE(ReadPlayer(data), nullptr);
    Rt2dPlayer_Advance(player, 0.25f);
    EXPECT_EQ(events, (std::vector<int32_t>{0, 0}));
}

TEST_F(PlayerTest, APlayerWithoutASceneReadsTheRestAndDrawsNothing) {
    PlayerData data;
    data.tags = {{"start", RT2D_TAG_FRAME, 3}, {"", RT2D_TAG_MESSAGE, 0}};
    data.bounds = {1, 2, 640, 480};
    UserLists(data, {5});
    ASSERT_NE(ReadPlayer(data), nullptr);
    EXPECT_EQ(Rt2dPlayer_GetScene(player), nullptr);
    EXPECT_EQ(Rt2dPlayer_GetBounds(player)[2], 640.0f);
    int32_t index = -1;
    ASSERT_NE(Rt2dPlayer_FindTag(player, RT2D_TAG_FRAME, "start", &index), nullptr);
    EXPECT_EQ(index, 0);
    // The name exists, but as a frame tag; a tag must match in both type and name.
    EXPECT_EQ(Rt2dPlayer_FindTag(player, RT2D_TAG_MESSAGE, "start", &index), nullptr);
    EXPECT_EQ(Rt2dPlayer_GetTag(player, 2), nullptr);
    EXPECT_EQ(Rt2dPlayer_Render(player), player);
    EXPECT_TRUE(gRenderLog.drawables.empty());
    ASSERT_NE(Rt2dPlayer_RunMessageList(player, 0), nullptr);
    Rt2dPlayer_Dispatch(player);
    EXPECT_EQ(events, std::vector<int32_t>{5});
}

TEST_F(PlayerTest, ChildTracksStartHiddenAndHideAgainWhenTheirParentLoops) {
    PlayerData data = ThreeFrames();
    // The root track's first frame shows group 0, which the child track below drives.
    data.tracks[0].frames[0].changes = {Show(0, true, 0)};
    TrackData child;
    child.parent = 0;
    child.child = 0;
    child.frames = {{0.0f, {MoveTo(1, 0.5f, 0)}}, {0.3f, {}}};
    data.tracks.push_back(child);
    ASSERT_NE(ReadPlayer(data), nullptr);
    Rt2dNode* group = Rt2dPlayer_GetTrackGroup(player, 1);
    ASSERT_EQ(group, Rt2dGroup_GetChild(player->scene, 0));
    EXPECT_EQ(Rt2dNode_IsVisible(group), 0);
    Rt2dPlayer_Apply(player);
    EXPECT_EQ(Rt2dNode_IsVisible(group), 1) << "shown by its parent's change list";
    Rt2dPlayer_Advance(player, 0.15f);
    Rt2dPlayer_Apply(player);
    EXPECT_FLOAT_EQ(Rt2dGroup_GetChild(group, 1)->local.pos.x, 0.5f);
    // 0.15 + 0.05 brings the parent to its end at 0.2, while the child still has 0.1 to go.
    // Advance hides the group by itself, with no Apply in between.
    Rt2dPlayer_Advance(player, 0.05f);
    EXPECT_EQ(Rt2dNode_IsVisible(group), 0) << "the parent looped";
    EXPECT_EQ(Rt2dTimeline_GetCurrentIndex(&Rt2dPlayer_GetTrack(player, 1)->timeline), 0);
}

TEST_F(PlayerTest, StoppedTracksHoldAndFramesCanBeChosen) {
    PlayerData data = ThreeFrames();
    data.tags = {{"last", RT2D_TAG_FRAME, 2}};
    ASSERT_NE(ReadPlayer(data), nullptr);
    Rt2dTimeline* timeline = &Rt2dPlayer_GetTrack(player, 0)->timeline;
    ASSERT_TRUE(Post({{RT2D_MSG_STOP, -1, 0, 0}}));
    Rt2dPlayer_Dispatch(player);
    Rt2dPlayer_Advance(player, 0.15f);
    EXPECT_EQ(Rt2dTimeline_GetTime(timeline), 0.0f);
    // Tag 0 has the value 2, so the jump goes to frame 2 even though the track is stopped.
    ASSERT_TRUE(Post({{RT2D_MSG_GOTO_TAG, -1, 0, 0}}));
    Rt2dPlayer_Dispatch(player);
    EXPECT_EQ(Rt2dTimeline_GetCurrentIndex(timeline), 2);
    ASSERT_TRUE(Post({{RT2D_MSG_PREVIOUS_FRAME, -1, 0, 0}, {RT2D_MSG_PLAY, -1, 0, 0}}));
    Rt2dPlayer_Dispatch(player);
    EXPECT_EQ(Rt2dTimeline_GetCurrentIndex(timeline), 1);
    events.clear();
    // 0.05 is too short to reach the next frame, so the event comes from frame 1 itself, the frame
    // chosen while the track was stopped.
    Rt2dPlayer_Advance(player, 0.05f);
    EXPECT_EQ(events, std::vector<int32_t>{1}) << "the new frame's action runs";
}

}  // namespace
