// The frenzy's console alone: dealing from as many wishes as there are,
// the shuffle's skipped customer, the slot squares and the wrap of A and D.

#include <gtest/gtest.h>

#include <deque>

#include "game/minigames/frenzy_console.h"
#include "tests/game/minigames/scripted_draws.h"
#include "tests/support/frenzy_console_test_seam.h"

namespace {

// The console picks at random, and the scripted draws replace that with numbers queued by the
// test. A draw counts modulo the entries to choose from, so the rows can use numbers beyond the
// list.
class FrenzyConsoleTest : public ::testing::Test, protected minigames_test::ScriptedDraws {
protected:
    void SetUp() override { ScriptDraws(); }
    void TearDown() override { StopScriptedDraws(); }

    static std::vector<int32_t> Products(const FrenzyConsole& console) {
        std::vector<int32_t> out;
        for (const FrenzySlot& slot : console.Slots()) out.push_back(slot.product);
        return out;
    }
};

TEST_F(FrenzyConsoleTest, DealsAsManySlotsAsThereAreWishes) {
    // For four wishes the draws 3, 2, 0 go like this: 3 of 4 takes 13 and leaves 7, 9, 11; 2 of 3
    // takes 11; 0 takes 7. With one wish, 5 modulo 1 is 0.
    const struct {
        std::vector<int32_t> wishes;
        std::deque<uint32_t> draws;
        std::vector<int32_t> slots;
    } cases[] = {
        {{}, {}, {-1, -1, -1}},
        {{7}, {5}, {7, -1, -1}},
        {{7, 9}, {1, 0}, {9, 7, -1}},
        {{7, 9, 11, 13}, {3, 2, 0}, {13, 11, 7}},
    };
    for (const auto& c : cases) {
        draws() = c.draws;
        FrenzyConsole console;
        // The last slot is filled beforehand, so a deal with fewer than three wishes must clear it
        // rather than leave the old product standing.
        FrenzyConsoleTestSeam::FillSlot(console, 2, {4, 12});
        console.Deal(c.wishes, nullptr);
        EXPECT_EQ(Products(console), c.slots) << c.wishes.size() << " wishes";
        // Without a shop nothing can be made; an empty slot holds nothing.
        for (const FrenzySlot& slot : console.Slots()) EXPECT_EQ(slot.stock, 0);
    }
}

TEST_F(FrenzyConsoleTest, ShuffleDealsTheFirstFourWishesButOne) {
    // The skip is taken modulo four, whatever the number of wishes. 7 becomes 3 and drops the
    // fourth. With two wishes, 3 points past the end and drops nobody. The fifth wish is never
    // dealt.
    const struct {
        std::vector<int32_t> wishes;
        uint32_t skip;
        std::vector<int32_t> slots;
    } cases[] = {
        {{1, 2, 3, 4, 5}, 1, {1, 3, 4}},
        {{1, 2, 3, 4}, 7, {1, 2, 3}},
        {{1, 2}, 0, {2, -1, -1}},
        {{1, 2}, 3, {1, 2, -1}},
    };
    for (const auto& c : cases) {
        // The skip, then always the first entry left.
        draws() = {c.skip, 0, 0, 0};
        FrenzyConsole console;
        console.Shuffle(c.wishes, nullptr);
        EXPECT_EQ(Products(console), c.slots) << "skip " << c.skip;
    }
}

TEST_F(FrenzyConsoleTest, FindsTheSlotSquaresAndTheConsole) {
    constexpr int kHeight = 600;
    const struct {
        int x, y;
        int32_t slot;
        bool onConsole;
    } cases[] = {
        {28, 517, 0, true},   {92, 581, 0, true},    {98, 540, 1, true},  {162, 540, 1, true},
        {168, 540, 2, true},  {232, 540, 2, true},   {27, 540, -1, true}, {95, 540, -1, true},
        {240, 540, -1, true}, {60, 516, -1, true},   {60, 582, -1, true}, {249, 540, -1, false},
        {60, 494, -1, false}, {400, 300, -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrenzyConsole::SlotAt(c.x, c.y, kHeight), c.slot) << c.x << "," << c.y;
        EXPECT_EQ(FrenzyConsole::OnConsole(c.x, c.y, kHeight), c.onConsole) << c.x << "," << c.y;
    }
}

TEST_F(FrenzyConsoleTest, LeftAndRightWrapRoundTheThreeSlots) {
    FrenzyConsole console;
    std::vector<int32_t> seen;
    // A new console has slot 0 selected, so the first step left wraps to 2. Four steps end on 2
    // again, from where the first step right wraps to 0.
    for (int i = 0; i < 4; ++i) {
        console.SelectLeft();
        seen.push_back(console.SelectedIndex());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{2, 1, 0, 2}));
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        console.SelectRight();
        seen.push_back(console.SelectedIndex());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 0}));
}

}  // namespace
