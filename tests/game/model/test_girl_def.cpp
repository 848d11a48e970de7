/*
 * Checks the arithmetic of a GirlDef: morale, salary, level, hair and the bonuses given by worn
 * items. The first tests need only the object itself. The outfit tests install a small accessory
 * table first, because RecomputeOutfitBonuses and RaiseStat look up the worn ids there.
 */
#include "game/model/girl_def.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/model/game_tables.h"

namespace {

// The cut for a high salary is subtracted from the share, not multiplied with it. At 30099 and
// personality 0 a loss of 20 counts 0.75 - 0.25 = 0.5, so 100 falls to 90; multiplying would give
// 88.75.
TEST(GirlDefTest, MoraleChangesScaleWithPersonalityAndSalaryAndStayWithinTheGauge) {
    struct Case {
        float morale;
        float delta;
        int personality;
        int32_t salary;
        float expected;
    };
    const Case cases[] = {
        {10, -20, 0, 25000, 0},    // 10 - 15, clamped
        {100, -20, 0, 25000, 85},  // losses count three quarters at personality 0
        {100, -20, 1, 25000, 80},  // in full otherwise
        {100, 20, 0, 25000, 120},  // gains in full
        {100, 20, 1, 30000, 115},  // 0.005 off per whole 100 above 25000, for gains too
        {100, -20, 0, 30099, 90},  // 0.75 - 0.25 (50 whole hundreds)
        {290, 20, 1, 25000, 300},  // clamped at the top
    };
    for (const Case& c : cases) {
        GirlDef girl;
        girl.morale = c.morale;
        girl.salary = c.salary;
        EXPECT_TRUE(girl.ChangeMorale(c.delta, c.personality));
        EXPECT_FLOAT_EQ(girl.morale, c.expected) << c.morale << " " << c.delta << " " << c.salary;
    }
}

TEST(GirlDefTest, SalaryAboveTheCapIsIgnored) {
    GirlDef girl;
    girl.SetSalary(35000);
    EXPECT_EQ(girl.salary, 35000);
    // The bound is inclusive: 35000 is taken, 35001 leaves the salary as it was.
    girl.SetSalary(35001);
    EXPECT_EQ(girl.salary, 35000);
    girl.SetSalary(20000);
    EXPECT_EQ(girl.salary, 20000);
}

TEST(GirlDefTest, LevelStatSumAndTheSecondGauge) {
    GirlDef girl;
    const uint32_t stats[kGirlStatCount] = {70, 60, 50, 40, 30, 20};
    for (int i = 0; i < kGirlStatCount; ++i) girl.SetStat(i, stats[i]);
    // Index 6 is out of range and changes nothing. The bonus does not enter the sum either: 270 is
    // the six statistics alone, and (270 - 250) / 70 + 1 gives level 1.
    girl.SetStat(6, 999);
    girl.bonuses[0] = 50;
    EXPECT_EQ(girl.GetStatSum(), 270.0f);
    EXPECT_EQ(girl.GetLevel(), 1);
    girl.SetStat(0, 200);  // sum 400: (400 - 250) / 70 + 1
    EXPECT_EQ(girl.GetLevel(), 3);
    for (int i = 0; i < kGirlStatCount; ++i) girl.SetStat(i, 0);
    EXPECT_EQ(girl.GetLevel(), -2);  // -250 / 70 truncates toward zero
    girl.AddSecondGauge(200);
    EXPECT_EQ(girl.secondGauge, 300.0f);
    girl.AddSecondGauge(-400);
    EXPECT_EQ(girl.secondGauge, 0.0f);
}

TEST(GirlDefTest, TogglingHairSwitchesSlotZeroBetweenTheTwoStyles) {
    GirlDef girl;
    girl.hairId1 = 3;
    girl.hairId2 = 8;
    girl.SetOutfit({{0, 3}, {4, 26}});
    // Only slot 0 changes; slot 4 keeps its item, and a slot with nothing in it answers -1.
    girl.ToggleHair();
    EXPECT_EQ(girl.GetEquipped(0), 8);
    girl.ToggleHair();
    EXPECT_EQ(girl.GetEquipped(0), 3);
    EXPECT_EQ(girl.GetEquipped(4), 26);
    EXPECT_EQ(girl.GetEquipped(1), -1);
}

class OutfitTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto tables = std::make_unique<GameTables>();
        // Each id equals its position in the list, so the outfits below can name items by index.
        for (int id = 0; id < 4; ++id) {
            auto item = std::make_unique<AccessoryDef>();
            item->id = static_cast<int16_t>(id);
            tables->accessories.push_back(std::move(item));
        }
        // 0: plain; 1: big bonuses; 2: exposure only; 3: small bonuses.
        AccessoryDef& big = *tables->accessories[1];
        big.stamina = 80;
        big.charisma = 120;
        big.delivery = 30;
        big.confrontation = 10;
        tables->accessories[2]->exposure = 50;
        AccessoryDef& small = *tables->accessories[3];
        small.stamina = 30;
        small.delivery = 10;
        InstallGameTables(std::move(tables));
    }
    // Takes the small table out again so that later tests do not look items up in it.
    void TearDown() override { InstallGameTables(nullptr); }
};

TEST_F(OutfitTest, BonusesAreCappedAtOneHundredAndSoIsEachStatisticWithItsBonus) {
    GirlDef girl;
    const uint32_t stats[kGirlStatCount] = {50, 40, 10, 95, 110, 20};
    for (int i = 0; i < kGirlStatCount; ++i) girl.SetStat(i, stats[i]);
    girl.bonuses[kStatIntelligence] = 70;
    girl.bonuses[kStatBoldness] = 30;
    // Ids 99 and -1 have no record and must add nothing. Confrontation already stands at 110, so
    // the room left would be -10; the bonus stops at 0.
    girl.SetOutfit({{1, 1}, {3, 2}, {5, 3}, {6, 99}, {7, -1}});
    girl.RecomputeOutfitBonuses();
    // Stamina 80 + 30 -> 100 -> 60 beside 40; charisma 120 -> 90 beside 10;
    // delivery 40 -> 5 beside 95; confrontation 10 -> 0 beside 110;
    // intelligence and boldness keep their bonuses, within the cap.
    const uint32_t expected[kGirlStatCount] = {50, 60, 90, 5, 0, 30};
    for (int i = 0; i < kGirlStatCount; ++i) EXPECT_EQ(girl.bonuses[i], expected[i]) << i;
}

TEST_F(OutfitTest, RaisingAStatisticStopsAboveNinetyNineAndRecomputesTheBonuses) {
    GirlDef girl;
    girl.SetStat(kStatStamina, 90);
    girl.SetOutfit({{1, 1}});
    // A raise adds 10 while the statistic is below 100, so 99 still becomes 109. At 100 stamina
    // the item's 80 finds no room, and its bonus is 0.
    EXPECT_TRUE(girl.RaiseStat(kStatStamina));
    EXPECT_EQ(girl.stats[kStatStamina], 100u);
    EXPECT_EQ(girl.bonuses[kStatStamina], 0u);
    EXPECT_FALSE(girl.RaiseStat(kStatStamina));
    EXPECT_EQ(girl.stats[kStatStamina], 100u);
    girl.SetStat(kStatCharisma, 99);
    EXPECT_TRUE(girl.RaiseStat(kStatCharisma));
    EXPECT_EQ(girl.stats[kStatCharisma], 109u);
    EXPECT_FALSE(girl.RaiseStat(6));
    EXPECT_FALSE(girl.RaiseStat(-1));
}

}  // namespace
