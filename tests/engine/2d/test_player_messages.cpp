/*
 * Exercises the player's message queue, from posting through dispatch to handlers, message lists
 * and controls. A post is accepted whole or not at all, and Dispatch then works through the queue
 * until it is empty, a handler returns null or its bound is reached. What is left stays for the
 * next call. Controls turn pointer and button messages into a change of state, which picks the
 * graphic to show and the list to run. Pointer tests update the scene's matrices first, so that
 * the hotspot has its place.
 */
#include <vector>

#include "engine/2d/player.h"
#include "tests/engine/2d/player_test.h"
#include "tests/support/fault_log.h"

namespace {

using namespace test;

class MessageTest : public PlayerTest {
protected:
    // Two tracks: the root's and one under its child group 0.
    PlayerData TwoTracks() {
        PlayerData data;
        data.scene = SceneData{Group({Group({Group({})})}), {}};
        // The tag's value is a track number, so a message aimed at tag 0 reaches track 1.
        data.tags = {{"second", RT2D_TAG_MESSAGE, 1}};
        TrackData root;
        root.frames = {{0.0f, {}}, {1.0f, {}}};
        TrackData child = root;
        child.parent = 0;
        child.child = 0;
        data.tracks = {root, child};
        return data;
    }
    bool Stopped(int32_t track) {
        return Rt2dPlayer_GetTrack(player, track)->flags & RT2D_TRACK_STOPPED;
    }
};

TEST_F(MessageTest, PostsFitTheQueueOrAreRefusedWhole) {
    ASSERT_NE(ReadPlayer(TwoTracks()), nullptr);
    // The queue holds 64 messages. One more is refused with nothing queued, and after pop_back the
    // same batch just fits.
    std::vector<Rt2dMessage> many(65, Rt2dMessage{RT2D_MSG_NOTHING, -1, 0, 0});
    EXPECT_FALSE(Post(many));
    EXPECT_EQ(player->queue.fill, 0);
    many.pop_back();
    EXPECT_TRUE(Post(many));
    EXPECT_FALSE(Post({{RT2D_MSG_NOTHING, -1, 0, 0}}));
    Rt2dPlayer_Dispatch(player);
    EXPECT_EQ(player->queue.fill, 0);
    // Names of tags and lists the player lacks.
    for (const Rt2dMessage& bad :
         {Rt2dMessage{RT2D_MSG_PLAY, 1, 0, 0}, Rt2dMessage{RT2D_MSG_RUN_LIST, -1, 0, 0},
          Rt2dMessage{RT2D_MSG_TARGET, 0, 0, 3}}) {
        // The good message comes first, so a fill of 0 proves that the bad one undid the whole
        // post.
        EXPECT_FALSE(Post({{RT2D_MSG_NOTHING, -1, 0, 0}, bad}));
        EXPECT_EQ(player->queue.fill, 0);
    }
}

TEST_F(MessageTest, TargetsResolveToTracks) {
    ASSERT_NE(ReadPlayer(TwoTracks()), nullptr);
    ASSERT_TRUE(Post({{RT2D_MSG_STOP, -1, 0, 0}}));
    Rt2dPlayer_Dispatch(player);
    EXPECT_TRUE(Stopped(0)) << "-1 from outside any track is the root track";
    EXPECT_FALSE(Stopped(1));
    ASSERT_TRUE(Post({{RT2D_MSG_STOP, 0, 0, 0}}));  // tag 0's value: track 1
    Rt2dPlayer_Dispatch(player);
    EXPECT_TRUE(Stopped(1));
    // The chosen target holds for the messages after it: the -1 of the play message now means
    // track 1, not the root.
    ASSERT_TRUE(Post({{RT2D_MSG_TARGET, -1, -1, 1}, {RT2D_MSG_PLAY, -1, 0, 0}}));
    Rt2dPlayer_Dispatch(player);
    EXPECT_FALSE(Stopped(1)) << "the track the relative target chose";
    EXPECT_TRUE(Stopped(0));
    // From inside track 1: its first ancestor, and ancestors stop at the root.
    player->currentTrack = 1;
    // The first target goes one ancestor up from track 1 to the root, which then plays. The second
    // asks for five, stops at the root and picks track 1 from there, which then stops.
    ASSERT_TRUE(Post({{RT2D_MSG_TARGET, -1, 1, 0},
                      {RT2D_MSG_PLAY, -1, 0, 0},
                      {RT2D_MSG_TARGET, -1, 5, 1},
                      {RT2D_MSG_STOP, -1, 0, 0}}));
    player->currentTrack = -1;
    Rt2dPlayer_Dispatch(player);
    EXPECT_FALSE(Stopped(0));
    EXPECT_TRUE(Stopped(1));
    ASSERT_TRUE(Post({{RT2D_MSG_TARGET, -1, -1, 9}, {RT2D_MSG_STOP, -1, 0, 0}}));
    EXPECT_NE(Rt2dPlayer_Dispatch(player), nullptr) << "a track that is not there: nothing";
}

// Event 1 posts event 2 and dispatches from inside the handler, event 5 ends the dispatch by
// returning null, and the remaining messages go to Record.
Rt2dMessage* Reenter(Rt2dPlayer* p, Rt2dMessage* m) {
    if (m->type == RT2D_MSG_USER && m->first == 1) {
        const Rt2dMessage more = {RT2D_MSG_USER, -1, 2, 0};
        Rt2dPlayer_PostMessages(p, &more, 1);
        EXPECT_EQ(Rt2dPlayer_Dispatch(p), p) << "returns at once";
    }
    if (m->type == RT2D_MSG_USER && m->first == 5) return nullptr;
    return PlayerTest::Record(p, m);
}

TEST_F(MessageTest, HandlersPostIntoTheRunningDispatchAndCanStopIt) {
    ASSERT_NE(ReadPlayer(TwoTracks()), nullptr);
    Rt2dPlayer_SetHandler(player, Reenter);
    ASSERT_TRUE(Post({{RT2D_MSG_USER, -1, 1, 0}}));
    EXPECT_EQ(Rt2dPlayer_Dispatch(player), player);
    // Event 1 is recorded after its nested dispatch returned. Had that call handled event 2, the
    // order would be 2, 1.
    EXPECT_EQ(events, (std::vector<int32_t>{1, 2}));
    events.clear();
    ASSERT_TRUE(Post({{RT2D_MSG_USER, -1, 5, 0}, {RT2D_MSG_USER, -1, 6, 0}}));
    EXPECT_EQ(Rt2dPlayer_Dispatch(player), nullptr);
    EXPECT_TRUE(events.empty());
    // The message that stopped the dispatch is used up, so this call starts with event 6 and not
    // with 5 again.
    EXPECT_EQ(Rt2dPlayer_Dispatch(player), player);
    EXPECT_EQ(events, std::vector<int32_t>{6}) << "the rest stayed queued";
    ASSERT_TRUE(Post({{RT2D_MSG_CONTROL, -1, -1, 0}}));
    EXPECT_EQ(Rt2dPlayer_Dispatch(player), nullptr) << "a control message without a control";
}

TEST_F(MessageTest, ListsRunningEachOtherEndEachDispatchAndThePlayerGoesOn) {
    // List 0 sends a user event and runs list 1, which runs list 0; the root
    // track's first frame starts the cycle.
    PlayerData data = TwoTracks();
    // List 0 starts at message 0 and list 1 at message 3; a message of type 0 ends each list.
    data.listStarts = {0, 3};
    data.messages = {{7, -1, 4, 0}, {8, -1, 1, 0}, {0, 0, 0, 0}, {8, -1, 0, 0}, {0, 0, 0, 0}};
    data.tracks[0].entries = {{{}, 0}};
    ASSERT_NE(ReadPlayer(data), nullptr);
    FaultLog faults;
    ASSERT_NE(Rt2dPlayer_RunMessageList(player, 0), nullptr);
    // The cycle would never drain the queue, so the dispatch gives up at a bound, reports a bad
    // state and returns null.
    EXPECT_EQ(Rt2dPlayer_Dispatch(player), nullptr);
    EXPECT_TRUE(faults.Heard(RW_ERR_BAD_STATE)) << faults.Describe();
    EXPECT_GT(player->queue.fill, 0) << "the rest waits for the next dispatch";
    EXPECT_FALSE(events.empty());
    const size_t once = events.size();
    Rt2dPlayer_Dispatch(player);
    EXPECT_GT(events.size(), once) << "the cycle goes on where it stopped";
    EXPECT_LE(events.size(), 2 * once) << "as bounded as the first";
    // The root's first frame starts the cycle again during this advance. The track must still loop
    // at 1 s and end at 0.5 s.
    Rt2dPlayer_Advance(player, 1.5f);
    EXPECT_EQ(Rt2dTimeline_GetCurrentIndex(&Rt2dPlayer_GetTrack(player, 0)->timeline), 0);
    EXPECT_NEAR(Rt2dTimeline_GetTime(&Rt2dPlayer_GetTrack(player, 0)->timeline), 0.5f, 1e-5f);
}

// A control in the root track: region with a hotspot over 0.25..0.5 squared,
// then its graphics; lists 0..3 on enter, press, release over and release outside.
PlayerData ControlPage(uint32_t graphics) {
    // Child 0 is the region; a group is added for each graphic asked for, in the order up (2),
    // down (4), over (8). A missing one moves the later groups forward by one.
    std::vector<NodeData> parts = {Group({Hotspot(0.25f, 0.25f, 0.5f, 0.5f)})};
    for (uint32_t bit : {2u, 4u, 8u})
        if (graphics & bit) parts.push_back(Group({}));
    PlayerData data;
    data.scene = SceneData{Group({Group(parts)}), {}};
    UserLists(data, {0, 1, 2, 3});
    // The four high bits announce the lists, which follow in the same order: 0x80, release over,
    // leads to list 2.
    data.controls = {{0, 0, 1u | graphics | 0x10 | 0x40 | 0x80 | 0x400, {0, 1, 2, 3}}};
    TrackData track;
    // The frame's entry names control 0, which puts the control in this frame, and has no action
    // of its own.
    track.entries = {{{0}, -1}};
    track.frames = {{0.0f, {}}};
    data.tracks = {track};
    return data;
}

// On a view 64 pixels wide, (24, 40) is x = 24 / 64 and y = (64 - 40) / 64, the hotspot's centre
// at 0.375. (60, 4) lies at 0.9375 on both axes.
constexpr int32_t kInside[2] = {24, 40}, kOutside[2] = {60, 4};

TEST_F(MessageTest, ControlsFollowTheTransitionTable) {
    struct Case {
        int32_t oldOver, oldButton, newOver, newButton;
        int32_t up, down, over;
        std::vector<int32_t> lists;
    };
    // Each row gives the old over and button, the new over and button, the visibility of the up,
    // down and over graphics, then the lists that run.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0, 0, {}},  {0, 0, 0, 1, 1, 0, 0, {}},  {0, 0, 1, 0, 0, 0, 1, {0}},
        {0, 1, 0, 0, 1, 0, 0, {3}}, {0, 1, 0, 1, 1, 0, 0, {}},  {0, 1, 1, 1, 0, 1, 0, {}},
        {1, 0, 0, 0, 1, 0, 0, {}},  {1, 0, 1, 0, 0, 0, 1, {}},  {1, 0, 1, 1, 0, 1, 0, {1}},
        {1, 1, 0, 1, 1, 0, 0, {}},  {1, 1, 1, 0, 0, 0, 1, {2}}, {1, 1, 1, 1, 0, 1, 0, {}},
    };
    for (const Case& c : cases) {
        // A new player for each row keeps visibility and state from carrying over.
        ASSERT_NE(ReadPlayer(ControlPage(0xE)), nullptr);
        Rt2dGroup_UpdateMatrices(player->scene);
        Rt2dControl* control = Rt2dPlayer_GetControl(player, 0);
        // Bit 0 is over and bit 1 is the button. A row that changes the button posts no position,
        // so its over bit can only come from here.
        control->state = uint32_t(c.oldOver | c.oldButton << 1);
        // Has to agree with the state above, or the message would start from another button than
        // the row says.
        player->pointer.button = c.oldButton;
        events.clear();
        const int32_t* at = c.newOver ? kInside : kOutside;
        // One message changes one thing: the pointer's place or its button.
        if (c.oldButton == c.newButton)
            ASSERT_TRUE(Post({{RT2D_MSG_POINTER, 0, at[0], at[1]}}));
        else
            ASSERT_TRUE(Post({{RT2D_MSG_BUTTON, 0, c.newButton, 0}}));
        Rt2dPlayer_Dispatch(player);
        Rt2dNode* node = Rt2dGroup_GetChild(player->scene, 0);
        // The table index packs the four bits, old state first: over with the button going down is
        // 8 + 0 + 2 + 1 = 11.
        const int32_t index = c.oldOver * 8 + c.oldButton * 4 + c.newOver * 2 + c.newButton;
        EXPECT_EQ(Rt2dNode_IsVisible(Rt2dGroup_GetChild(node, 1)), c.up) << index;
        EXPECT_EQ(Rt2dNode_IsVisible(Rt2dGroup_GetChild(node, 2)), c.down) << index;
        EXPECT_EQ(Rt2dNode_IsVisible(Rt2dGroup_GetChild(node, 3)), c.over) << index;
        EXPECT_EQ(events, c.lists) << index;
        EXPECT_EQ(control->state, uint32_t(c.newOver | c.newButton << 1)) << index;
    }
    // The four that one message cannot reach change nothing by themselves.
    for (int32_t index : {3, 6, 9, 12}) EXPECT_EQ(player->transitions[index][0], 0);
}

TEST_F(MessageTest, PointerPixelsMapTo2dSpaceAndMissingGraphicsAreSkipped) {
    // 0x6 gives an up and a down graphic but none for over, so entering hides both and shows
    // nothing in their place.
    ASSERT_NE(ReadPlayer(ControlPage(0x6)), nullptr);
    Rt2dGroup_UpdateMatrices(player->scene);
    Rt2dNode* node = Rt2dGroup_GetChild(player->scene, 0);
    // Pixel 20 gives x = 20 / 64 and row 44 gives y = (64 - 44) / 64, both 0.3125.
    ASSERT_TRUE(Post({{RT2D_MSG_POINTER, 0, 20, 44}}));
    Rt2dPlayer_Dispatch(player);
    EXPECT_FLOAT_EQ(player->pointer.x, 0.3125f);
    EXPECT_FLOAT_EQ(player->pointer.y, 0.3125f);
    EXPECT_EQ(events, std::vector<int32_t>{0}) << "entered";
    EXPECT_EQ(Rt2dGroup_GetChildCount(node), 3);
    EXPECT_EQ(Rt2dNode_IsVisible(Rt2dGroup_GetChild(node, 1)), 0);
    EXPECT_EQ(Rt2dNode_IsVisible(Rt2dGroup_GetChild(node, 2)), 0);
    // A named transition runs the list of its slot in the target track.
    events.clear();
    // The second message names slot 7, which the frame does not have. It is passed over without a
    // list being run.
    ASSERT_TRUE(Post({{RT2D_MSG_CONTROL, -1, 0, 0x80}, {RT2D_MSG_CONTROL, -1, 7, 0x80}}));
    Rt2dPlayer_Dispatch(player);
    EXPECT_EQ(events, std::vector<int32_t>{2});
}

}  // namespace
