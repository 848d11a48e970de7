/*
 * Feeds sound, cut-short and damaged player records to the stream reader and expects bad input to
 * come back as null with nothing left in the pools. FullPlayer() supplies the sound record, and
 * the damage cases each change a copy of it. Reads destroys what did load, so a Live() count of
 * zero at the end of a test shows that refused reads gave back their partial work too.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/player.h"
#include "tests/engine/2d/player_test.h"

namespace {

using namespace test;

class PlayerStreamTest : public PlayerTest {
protected:
    // The answer is taken before the destroy, and clearing the pointer keeps the fixture from
    // holding a dead player when the next read starts.
    bool Reads(const PlayerData& data) {
        const bool ok = ReadPlayer(data) != nullptr;
        if (player) Rt2dPlayer_Destroy(player);
        player = nullptr;
        return ok;
    }

    // One sum over three pools, so a single comparison with zero notices a leak in any of them.
    static int32_t Live() {
        return LiveEntries(Rt2dPlayer_Pool()) + LiveEntries(Rt2dChangeList_Pool()) +
               LiveEntries(Rt2dNode_Pool());
    }
};

TEST_F(PlayerStreamTest, CutChunksAnswerNullAndLeaveNothing) {
    // The whole record has to load, or the refusals below would prove nothing.
    ASSERT_TRUE(Reads(FullPlayer()));
    const ByteBuilder body = PlayerBody(FullPlayer());
    EXPECT_TRUE(AcceptedCuts(body.bytes(), [](RwByteStream* s) {
                    Rt2dPlayer* read = Rt2dPlayer_StreamRead(nullptr, s);
                    if (read) Rt2dPlayer_Destroy(read);
                    return read != nullptr;
                }).empty());
    EXPECT_EQ(Live(), 0);
}

TEST_F(PlayerStreamTest, DamagedIndicesAreRefused) {
    const std::vector<std::pair<std::string, std::function<void(PlayerData&)>>> damage = {
        {"list start past the messages", [](PlayerData& d) { d.listStarts[1] = 99; }},
        {"list without its end", [](PlayerData& d) { d.messages.back()[0] = RT2D_MSG_NOTHING; }},
        {"target naming no tag", [](PlayerData& d) { d.messages[0][1] = 2; }},
        {"relative tag naming no tag", [](PlayerData& d) { d.messages[2][3] = 2; }},
        {"list message naming no list",
         [](PlayerData& d) {
             d.messages[0] = {RT2D_MSG_RUN_LIST, -1, 2, 0};
         }},
        {"frame action naming no list", [](PlayerData& d) { d.tracks[0].entries[0].action = 2; }},
        {"frame action below -1", [](PlayerData& d) { d.tracks[0].entries[0].action = -2; }},
        {"control list naming no list", [](PlayerData& d) { d.controls[0].lists[0] = 5; }},
        {"too many control lists", [](PlayerData& d) { d.controls[0].lists.assign(33, -1); }},
        {"frame naming no control", [](PlayerData& d) { d.tracks[0].entries[0].controls = {1}; }},
        {"control naming no child", [](PlayerData& d) { d.controls[0].object = 2; }},
        {"control on a figure",
         [](PlayerData& d) {
             d.tracks[1].entries = {{{0}, -1}};
         }},
        {"root track with a parent", [](PlayerData& d) { d.tracks[0].parent = 0; }},
        {"parent not earlier", [](PlayerData& d) { d.tracks[1].parent = 1; }},
        {"child index outside", [](PlayerData& d) { d.tracks[1].child = 2; }},
        {"child not a group",
         [](PlayerData& d) {
             // The copy lands at index 2 and its parent 1 comes earlier, so the order rule is met
             // and the refusal has to come from the child.
             d.tracks.push_back(d.tracks[1]);
             d.tracks[2].parent = 1;
             d.tracks[2].child = 0;
         }},
        {"change naming no object",
         [](PlayerData& d) { d.tracks[0].frames[0].changes[0].object = 2; }},
        {"link naming no object",
         [](PlayerData& d) { d.tracks[1].frames[0].changes[0].link[0] = 2; }},
        {"unknown change kind",
         [](PlayerData& d) { d.tracks[1].frames[0].changes[0].kind |= 0x40; }},
    };
    for (const auto& [name, damageIt] : damage) {
        // A fresh copy per case keeps one damage from hiding the next.
        PlayerData data = FullPlayer();
        damageIt(data);
        EXPECT_FALSE(Reads(data)) << name;
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(PlayerStreamTest, TagNamesEndInAZero) {
    PlayerData data = FullPlayer();
    // Takes the closing zero off the first name only; it must still read back as "button" and not
    // run on into the name after it.
    data.tags[0].terminated = false;
    ASSERT_NE(ReadPlayer(data), nullptr);
    EXPECT_STREQ(Rt2dPlayer_GetTagName(player, Rt2dPlayer_GetTag(player, 0)), "button");
    EXPECT_STREQ(Rt2dPlayer_GetTagName(player, Rt2dPlayer_GetTag(player, 1)), "child");
    // Starts at a value no tag has, so the 1 below must come from the call.
    int32_t index = -1;
    EXPECT_NE(Rt2dPlayer_FindTag(player, RT2D_TAG_MESSAGE, "child", &index), nullptr);
    EXPECT_EQ(index, 1);
}

}  // namespace
