/*
 * Plays a small animation of two nodes and five keyframes forwards, backwards and past its
 * two-second duration, and checks the times, interpolated values and callbacks. The fixture seats
 * a player on it before each test, with two keyframes taken for each node. A keyframe names the
 * earlier keyframe of its node, and node counting, playing and streaming depend on these links.
 * Other tests cover the scheme registry, which closing the kernel empties and opening fills with
 * the built-in scheme again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/chunk.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/key_player.h"
#include "tests/engine/plugins/anim_test.h"

namespace {

using test::N;

// Both nodes move one unit per second, so a single time predicts both slots, and a wrongly chosen
// keyframe pair shows as a wrong x.
class KeyAnimTest : public test::AnimTest {
protected:
    void SetUp() override {
        test::AnimTest::SetUp();
        // Node 0: x = t through keyframes at 0, 1, 2; node 1: x = 10 + t
        // through keyframes at 0 and 2.
        anim = MakeAnim({Key(N, 0, {0, 0, 0}), Key(N, 0, {10, 0, 0}), Key(0, 1, {1, 0, 0}),
                         Key(1, 2, {12, 0, 0}), Key(2, 2, {2, 0, 0})},
                        2.0f);
        player = RtKeyPlayer_Create(2, sizeof(RtRotTransSlot));
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(RtKeyPlayer_SetAnim(player, anim), 1);
    }
    void TearDown() override {
        // The player points at the animation, so it goes first.
        RwKernel_Free(player);
        RtKeyAnim_Destroy(anim);
        test::AnimTest::TearDown();
    }

    // Both nodes follow the time, which the test checks too.
    void ExpectAt(float time) {
        EXPECT_NEAR(player->time, time, 1e-5f);
        EXPECT_NEAR(Slot(player, 0).translation.x, time, 1e-5f);
        EXPECT_NEAR(Slot(player, 1).translation.x, 10 + time, 1e-5f);
    }

    static int Count(RtKeyPlayer*, void* data) {
        ++*static_cast<int*>(data);
        return 1;
    }
    // Answering 0 makes the player drop the callback after this call, where answering 1 keeps it.
    static int Once(RtKeyPlayer*, void* data) {
        ++*static_cast<int*>(data);
        return 0;
    }

    RtKeyAnim* anim = nullptr;
    RtKeyPlayer* player = nullptr;
};

TEST_F(KeyAnimTest, RegistryRefusesDuplicatesAndASeventeenthScheme) {
    // A copy of the built-in scheme, so the first registration fails because its id is taken.
    RtKeyScheme scheme = *RtRotTrans_Scheme();
    EXPECT_EQ(RtKeyScheme_Register(&scheme), 0);
    EXPECT_EQ(TakeFault().owner, RT_OWNER_KEY_ANIM);
    // Ids 100 to 114 are 15 schemes, which together with the built-in one fill all 16 places.
    for (uint32_t id = 100; id < 115; ++id) {
        scheme.id = id;
        ASSERT_EQ(RtKeyScheme_Register(&scheme), 1);
    }
    scheme.id = 200;
    EXPECT_EQ(RtKeyScheme_Register(&scheme), 0);
    const RwFault full = TakeFault();
    EXPECT_EQ(full.owner, RT_OWNER_KEY_ANIM);
    EXPECT_EQ(full.code, RT_KEY_ERR_FULL);
    EXPECT_EQ(RtKeyScheme_Find(200), nullptr);
    EXPECT_EQ(TakeFault().code, RT_KEY_ERR_NO_SCHEME);
    EXPECT_NE(RtKeyScheme_Find(114), nullptr);
    EXPECT_EQ(RtKeyScheme_Find(RT_ROT_TRANS_SCHEME)->slotSize, 36);

    scheme.id = RT_ROT_TRANS_SCHEME;
    EXPECT_EQ(RtKeyScheme_Register(&scheme), 0);
    EXPECT_EQ(TakeFault().code, RT_KEY_ERR_FULL);  // full is tested first
}

TEST_F(KeyAnimTest, CloseEmptiesTheRegistryAndOpenRegistersSchemeOneAgain) {
    RtKeyScheme scheme = *RtRotTrans_Scheme();
    scheme.id = 77;
    ASSERT_EQ(RtKeyScheme_Register(&scheme), 1);
    // The order is stop, close, open, start. The kernel is left running because TearDown still
    // frees the player and the animation through it.
    ASSERT_TRUE(RwKernel_Stop());
    ASSERT_TRUE(RwKernel_Close());
    // Static, so the address given to the kernel stays valid after the test body returns.
    static int window;
    ASSERT_TRUE(RwKernel_Open(&window));
    ASSERT_TRUE(RwKernel_Start());
    EXPECT_NE(RtKeyScheme_Find(RT_ROT_TRANS_SCHEME), nullptr);
    EXPECT_EQ(RtKeyScheme_Find(77), nullptr);
    TakeFault();
}

// The starting keyframes of the nodes come first, so the index of the first keyframe that links to
// keyframe 0 is the node count, here 2. When no keyframe gives a usable index the answer is 0.
TEST_F(KeyAnimTest, CountsNodesWithinTheArray) {
    EXPECT_EQ(RtKeyAnim_CountNodes(anim), 2);
    auto* keys = static_cast<RtRotTransKey*>(anim->keys);
    keys[2].head.previous = 1;
    EXPECT_EQ(RtKeyAnim_CountNodes(anim), 0) << "nothing links to keyframe 0";
    keys[0].head.previous = 0;
    EXPECT_EQ(RtKeyAnim_CountNodes(anim), 0) << "keyframe 0 links to itself";
}

TEST_F(KeyAnimTest, StreamCopyPlaysTheSameValues) {
    // Five keyframes of 36 bytes and a header of 20 make 200 bytes; the chunk header adds 12 more.
    EXPECT_EQ(RtKeyAnim_StreamSize(anim), 36 * 5 + 20);
    const test::Bytes bytes =
        Write([&](RwByteStream* s) { return RtKeyAnim_StreamWrite(anim, s); });
    ASSERT_EQ(bytes.size(), 12u + 36 * 5 + 20);
    EXPECT_EQ(U32At(bytes, 0), RT_CHUNK_KEY_ANIM);
    EXPECT_EQ(U32At(bytes, 12 + 20 + 32), 0xFFFFFFFFu) << "a first keyframe links to none";
    // The link lies 32 bytes into a keyframe and is stored as a byte offset, 36 for each keyframe.
    // Keyframe 2 links to 0 and stores 0; keyframe 4 links to 2 and stores 72.
    EXPECT_EQ(U32At(bytes, 12 + 20 + 36 * 2 + 32), 0u);
    EXPECT_EQ(U32At(bytes, 12 + 20 + 36 * 4 + 32), 72u);

    RtKeyAnim* copy = Read(bytes, RT_CHUNK_KEY_ANIM, RtKeyAnim_StreamRead);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(RtKeyAnim_CountNodes(copy), 2);
    RtKeyPlayer* other = RtKeyPlayer_Create(2, sizeof(RtRotTransSlot));
    ASSERT_EQ(RtKeyPlayer_SetAnim(other, copy), 1);
    // The times reached are 0.4, 1.3 and 1.8, so the steps pass the keyframe at time 1 and have to
    // follow the copied links.
    for (float step : {0.4f, 0.9f, 0.5f}) {
        RtKeyPlayer_AddTime(player, step);
        RtKeyPlayer_AddTime(other, step);
        for (int32_t i = 0; i < 2; ++i)
            EXPECT_FLOAT_EQ(Slot(other, i).translation.x, Slot(player, i).translation.x);
    }
    RwKernel_Free(other);
    RtKeyAnim_Destroy(copy);

    ExpectTruncationsFail(bytes, RT_CHUNK_KEY_ANIM, RtKeyAnim_StreamRead);
}

TEST_F(KeyAnimTest, ReaderRefusesBadHeadersAndKeepsOnlyEarlierLinks) {
    test::Bytes bytes = Write([&](RwByteStream* s) { return RtKeyAnim_StreamWrite(anim, s); });
    test::Bytes wrongVersion = bytes;
    // After the chunk header come the version at 12, the scheme id at 16 and the keyframe count at
    // 20.
    PutU32(&wrongVersion, 12, 0x101);
    EXPECT_EQ(Read(wrongVersion, RT_CHUNK_KEY_ANIM, RtKeyAnim_StreamRead), nullptr);
    EXPECT_EQ(TakeFault().code, RW_FAULT_EMPTY);

    test::Bytes unknownScheme = bytes;
    PutU32(&unknownScheme, 16, 9);
    EXPECT_EQ(Read(unknownScheme, RT_CHUNK_KEY_ANIM, RtKeyAnim_StreamRead), nullptr);
    EXPECT_EQ(TakeFault().code, RT_KEY_ERR_NO_SCHEME);

    const int64_t before = live;
    // Times 36, the first two counts do not fit in 32 bits, and the second is negative as a signed
    // number. The last is one keyframe more than the chunk holds. The live count shows that a
    // refused read keeps no memory.
    for (uint32_t count : {0x7FFFFFFFu, 0x80000000u, 6u}) {
        test::Bytes huge = bytes;
        PutU32(&huge, 20, count);
        EXPECT_EQ(Read(huge, RT_CHUNK_KEY_ANIM, RtKeyAnim_StreamRead), nullptr) << count;
        EXPECT_EQ(live, before);
        TakeFault();
    }

    // Links to the keyframe itself or a later one read as none; keyframe 4
    // then names a keyframe that no slot holds as its keyframe 2.
    PutU32(&bytes, 12 + 20 + 36 * 2 + 32, 72);
    // This offset names keyframe 9 of an animation that has five.
    PutU32(&bytes, 12 + 20 + 36 * 3 + 32, 36 * 9);
    PutU32(&bytes, 12 + 20 + 36 * 4 + 32, 0);
    RtKeyAnim* read = Read(bytes, RT_CHUNK_KEY_ANIM, RtKeyAnim_StreamRead);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(RtKeyAnim_GetKey(read, 2)->previous, N);
    EXPECT_EQ(RtKeyAnim_GetKey(read, 3)->previous, N);
    EXPECT_EQ(RtKeyAnim_GetKey(read, 4)->previous, 0u);
    // Playing keyframes that lead nowhere stops taking them, and ends.
    RtKeyPlayer* other = RtKeyPlayer_Create(2, sizeof(RtRotTransSlot));
    ASSERT_EQ(RtKeyPlayer_SetAnim(other, read), 1);
    EXPECT_EQ(RtKeyPlayer_AddTime(other, 1.5f), 1);
    // Seating took keyframes 0 to 3, two for each node. Keyframe 4 cannot be taken, so nextKey
    // stays on it.
    EXPECT_EQ(other->nextKey, 4u);
    RwKernel_Free(other);
    RtKeyAnim_Destroy(read);
}

TEST_F(KeyAnimTest, ForwardStepsInterpolateAndWrapIntoTheDuration) {
    for (float step : {0.0f, -1.0f}) {
        EXPECT_EQ(RtKeyPlayer_AddTime(player, step), 1);
        ExpectAt(0.0f);
    }
    int loops = 0;
    player->loopCallback = Count;
    player->loopData = &loops;
    RtKeyPlayer_AddTime(player, 0.75f);
    ExpectAt(0.75f);
    RtKeyPlayer_AddTime(player, 1.25f);
    ExpectAt(2.0f);
    EXPECT_EQ(loops, 0) << "exactly the duration does not wrap";
    RtKeyPlayer_AddTime(player, 0.5f);
    ExpectAt(0.5f);
    EXPECT_EQ(loops, 1);
    // 0.5 + 5.5 is 6, which comes down by whole durations to 2, not 0. The loop callback runs once
    // for the step, not once for each duration.
    RtKeyPlayer_AddTime(player, 5.5f);  // several durations: into (0, 2]
    ExpectAt(2.0f);
    EXPECT_EQ(loops, 2);
    // Floats of this size are 64 apart, so no exact time can be expected, just the range.
    RtKeyPlayer_AddTime(player, 1e9f);
    EXPECT_GT(player->time, 0.0f);
    EXPECT_LE(player->time, 2.0f);
}

TEST_F(KeyAnimTest, BackwardStepsWrapAndTheNextForwardStepReseats) {
    RtKeyPlayer_SetTime(player, 1.5f);
    ExpectAt(1.5f);
    RtKeyPlayer_SetTime(player, 0.25f);
    ExpectAt(0.25f);
    EXPECT_EQ(player->nextKey, N);
    // 0.25 + 1.5 is 1.75. The player has to find its keyframes anew after the backward step, and
    // nextKey ends at 5 with every keyframe taken.
    RtKeyPlayer_AddTime(player, 1.5f);
    ExpectAt(1.75f);
    EXPECT_EQ(player->nextKey, 5u);

    int loops = 0;
    player->loopCallback = Count;
    player->loopData = &loops;
    // 1.75 - 2.25 is -0.5, and adding one duration gives 1.5.
    RtKeyPlayer_SubTime(player, 2.25f);  // below 0: into [0, 2)
    ExpectAt(1.5f);
    EXPECT_EQ(loops, 1);
    RtKeyPlayer_SubTime(player, 1.5f);
    ExpectAt(0.0f);
}

TEST_F(KeyAnimTest, TimeCallbackFiresOnCrossingAndStaysOffOnceItAnswersZero) {
    int calls = 0;
    player->callbackTime = 1.0f;
    player->timeCallback = Once;
    player->timeData = &calls;
    RtKeyPlayer_AddTime(player, 0.5f);
    EXPECT_EQ(calls, 0);
    // 0.5 + 0.5 lands exactly on the callback time, which already counts as crossing it.
    RtKeyPlayer_AddTime(player, 0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(player->timeCallback, nullptr);
    RtKeyPlayer_SubTime(player, 0.5f);
    RtKeyPlayer_AddTime(player, 0.5f);
    EXPECT_EQ(calls, 1);
}

TEST_F(KeyAnimTest, ZeroDurationHoldsTimeAtZero) {
    // Two keyframes at the same time leave no span to divide by, so one of them has to be picked.
    RtKeyAnim* flat = MakeAnim({Key(N, 0, {3, 0, 0}), Key(0, 0, {4, 0, 0})}, 0.0f);
    RtKeyPlayer* one = RtKeyPlayer_Create(1, sizeof(RtRotTransSlot));
    ASSERT_EQ(RtKeyPlayer_SetAnim(one, flat), 1);
    EXPECT_FLOAT_EQ(Slot(one, 0).translation.x, 4.0f) << "equal times take keyframe 2";
    RtKeyPlayer_AddTime(one, 1.0f);
    EXPECT_EQ(one->time, 0.0f);
    RtKeyPlayer_SubTime(one, 1.0f);
    EXPECT_EQ(one->time, 0.0f);
    EXPECT_TRUE(std::isfinite(Slot(one, 0).translation.x));
    RwKernel_Free(one);
    RtKeyAnim_Destroy(flat);
}

TEST_F(KeyAnimTest, PlayersRefuseAnimationsAndPlayersThatDoNotFit) {
    // Each node needs two keyframes to start with, so three nodes need 6.
    RtKeyPlayer* three = RtKeyPlayer_Create(3, sizeof(RtRotTransSlot));
    EXPECT_EQ(RtKeyPlayer_SetAnim(three, anim), 0) << "5 keyframes for 3 nodes";
    EXPECT_EQ(three->anim, nullptr);
    // 20 bytes for a slot is less than the 36 that the scheme asks for.
    RtKeyPlayer* small = RtKeyPlayer_Create(2, 20);
    EXPECT_EQ(RtKeyPlayer_SetAnim(small, anim), 0);
    EXPECT_EQ(RtKeyPlayer_Blend(three, three, player, 0.5f), 0) << "no animation set";

    RtKeyPlayer* one = RtKeyPlayer_Create(1, sizeof(RtRotTransSlot));
    ASSERT_EQ(RtKeyPlayer_SetAnim(one, anim), 1);
    // The source comes second and needs at least as many nodes as the destination: one into two is
    // refused, while two into one succeeds below.
    EXPECT_EQ(RtKeyPlayer_CopyFrames(player, one), 0);
    EXPECT_EQ(RtKeyPlayer_Blend(player, player, one, 0.5f), 0);
    RtKeyPlayer_AddTime(one, 1.0f);
    EXPECT_EQ(RtKeyPlayer_CopyFrames(one, player), 1);
    EXPECT_FLOAT_EQ(Slot(one, 0).translation.x, 0.0f);

    RtKeyPlayer* late = RtKeyPlayer_Create(2, sizeof(RtRotTransSlot));
    ASSERT_EQ(RtKeyPlayer_SetAnim(late, anim), 1);
    RtKeyPlayer_AddTime(late, 1.0f);
    // Goes a quarter of the way from time 0 to time 1, so 0 becomes 0.25 and 10 becomes 10.25. The
    // output may also be the first input.
    EXPECT_EQ(RtKeyPlayer_Blend(player, player, late, 0.25f), 1);
    EXPECT_FLOAT_EQ(Slot(player, 0).translation.x, 0.25f);
    EXPECT_FLOAT_EQ(Slot(player, 1).translation.x, 10.25f);
    for (RtKeyPlayer* p : {three, small, one, late}) RwKernel_Free(p);
}

}  // namespace
