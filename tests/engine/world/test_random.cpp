/*
 * Checks the random generator plugin inside a started kernel: its seeded sequence, its reseeding,
 * the range of its values and the movement of its two table pointers. The fixture starts and stops
 * the engine around each test, so a test begins with a freshly seeded generator and can compare
 * against fixed draws.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/kernel.h"
#include "engine/world/random.h"
#include "tests/support/scripted_driver.h"

namespace {

int gWindow;

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ScriptedDriver::Install();
        ASSERT_TRUE(RwKernel_Init(nullptr, 0, 0x400000));
        ASSERT_TRUE(RpRandGen_AttachPlugin());
        ASSERT_TRUE(RwKernel_Open(&gWindow));
        ASSERT_TRUE(RwKernel_Start());
    }
    void TearDown() override { test::StopEngine(); }

    static std::vector<uint32_t> Draw(int count) {
        std::vector<uint32_t> values;
        for (int i = 0; i < count; ++i) values.push_back(RpRandGen_Next());
        return values;
    }
    static const RpRandGen* Generator() {
        return static_cast<const RpRandGen*>(RwKernel_Block(RwKernel_GetExtensionOffset(0x10C)));
    }
};

// The first draws after seeding and the 310 discarded warm-up draws.
const std::vector<uint32_t> kFirstDraws = {0x51D6AE49, 0x0F180C5A, 0x7FDB87BF,
                                           0x359548E6, 0x0FDE8FA7, 0x6454ACF5};

TEST_F(RandomTest, ReproducesTheSeededSequenceAfterEveryRestart) {
    EXPECT_EQ(Draw(6), kFirstDraws);
    // The plugin stays attached through Stop and Close; the new start must seed again instead of
    // carrying on with the seventh draw.
    ASSERT_TRUE(RwKernel_Stop());
    ASSERT_TRUE(RwKernel_Close());
    ASSERT_TRUE(RwKernel_Open(&gWindow));
    ASSERT_TRUE(RwKernel_Start());
    EXPECT_EQ(Draw(6), kFirstDraws);
}

TEST_F(RandomTest, ReseedingGoesBackToTheStartsDraws) {
    Draw(40);
    RpRandGen_Reseed();
    EXPECT_EQ(Draw(6), kFirstDraws);
}

TEST_F(RandomTest, DrawsStayWithin31BitsAndTakeBothParities) {
    bool even = false;
    bool odd = false;
    for (uint32_t value : Draw(10000)) {
        ASSERT_LE(value, 0x7FFFFFFFu);
        (value & 1 ? odd : even) = true;
    }
    EXPECT_TRUE(even);
    EXPECT_TRUE(odd);
}

TEST_F(RandomTest, PointersComeBackAfter31Draws) {
    const RpRandGen* g = Generator();
    for (int round = 0; round < 40; ++round) {  // start from every table position
        const uint32_t* front = g->front;
        const uint32_t* rear = g->rear;
        // Adding 31 keeps the distance positive after front has wrapped: front at 1 and rear at 29
        // give (-28 + 31) % 31 = 3.
        EXPECT_EQ((front - rear + 31) % 31, 3);
        Draw(31);
        EXPECT_EQ(g->front, front);
        EXPECT_EQ(g->rear, rear);
        // The 31 draws came back to the same slot, so one more moves the next round along.
        Draw(1);
    }
}

}  // namespace
