/*
 * Pins the arithmetic behind rival shops and behind the customers that a rival and the player's
 * shop pull at one site. The expected values are worked out in the tests from literals or from a
 * second copy of the rule, so a changed factor in the model shows as a mismatch. The drift test
 * matches the rival against the engine's random numbers draw by draw. The site tests share a
 * fixture with one site and a fake view, and their steps build on the state the earlier ones left,
 * so the order of lines within a test matters.
 */
#include "game/fakes/shop_view.h"
#include "game/model/game.h"
#include "tests/game/model/model_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace model_test {
namespace {

// The first three rows have game type 1 with two cities won and keep the plain 0.4, 0.5 and 0.6.
// With game type 0 each city won adds a tenth: difficulty 2 and two cities give 0.6 x 1.2 = 0.72.
// Reputation follows difficulty alone, 100 becoming 90, 100 or 120.
TEST_F(CompanyTest, ARivalIsAdjustedByDifficultyAndCampaignCity) {
    const struct {
        int32_t difficulty, gameType, campaignCity;
        float aggression, reputation;
    } cases[] = {
        {0, 1, 2, 0.4f, 90.0f},        {1, 1, 2, 0.5f, 100.0f},        {2, 1, 2, 0.6f, 120.0f},
        {0, 0, 1, 0.4f * 1.1f, 90.0f}, {2, 0, 2, 0.6f * 1.2f, 120.0f}, {1, 0, 0, 0.5f, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.difficulty << " " << c.gameType << " " << c.campaignCity);
        Company& company = *GetGame().company;
        // The same company serves each row, so the cities won for the row before have to go first.
        // The fourth row shows it: its factor is 1.1 for one city although the rows before it won
        // two each.
        company.ClearGameSetup();
        company.ChooseForNewGame(NewGameChoice::Difficulty, c.difficulty);
        company.ChooseForNewGame(NewGameChoice::GameType, c.gameType);
        for (int32_t won = 0; won < c.campaignCity; ++won) ASSERT_TRUE(company.WinCampaignCity());
        const RivalShop rival(1, u"Rival", "icon", 2, 100.0f, 3, 1);
        EXPECT_FLOAT_EQ(rival.GetAggression(), c.aggression);
        EXPECT_FLOAT_EQ(rival.GetReputation(), c.reputation);
        EXPECT_EQ(rival.GetBaseValue(), 300);
        EXPECT_EQ(rival.GetSetback() + rival.GetLastEffect(), 0);
        EXPECT_FALSE(rival.IsClosedDown() || rival.HasActed());
    }
}

TEST_F(CompanyTest, SetbacksCancelRecoveryAndReputationStaysInItsRange) {
    RivalShop rival(0, u"", "", 1, 100.0f, 0, 0);
    // The setback is a signed sum: -2 and then 3 leave 1. While it stands at -2 the recovery
    // survives; the step that lifts it above 0 is the one that drops the recovery.
    rival.AddRecovery(600.0f);
    EXPECT_NEAR(rival.GetRecovery(), 1.0f, 1e-5f);
    rival.AddSetback(-2);
    EXPECT_NEAR(rival.GetRecovery(), 1.0f, 1e-5f);
    rival.AddSetback(3);
    EXPECT_EQ(rival.GetSetback(), 1);
    EXPECT_EQ(rival.GetRecovery(), 0.0f);
    rival.AddReputation(500.0f);
    EXPECT_FLOAT_EQ(rival.GetReputation(), 300.0f);
    rival.AddReputation(-500.0f);
    EXPECT_FLOAT_EQ(rival.GetReputation(), 0.0f);
}

// What one drift does with the draws, from the rule it follows.
struct DriftCase {
    int32_t level;
    int32_t setback;
    int32_t lastEffect;
};

TEST_F(CompanyTest, DriftFollowsTheEnginesDraws) {
    const DriftCase cases[] = {{1, 0, 0}, {3, 2, 0}, {5, 100, 4}, {0, 0, 0}, {-2, 1, 4}};
    for (const DriftCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.setback);
        // A step uses at most three draws, so 12 steps need no more than 36 of these 40. The
        // comparison holds only while the rival is handed the same numbers from the same starting
        // point.
        const std::vector<uint32_t> draws = Draws(40);
        RivalState stored;
        stored.level = c.level;
        stored.reputation = 150.0f;
        stored.setback = c.setback;
        stored.lastEffect = c.lastEffect;
        RivalShop rival(stored);
        float expected = 150.0f;
        int32_t setback = c.setback;
        size_t at = 0;
        for (int step = 0; step < 12; ++step) {
            rival.Drift(1.0f);
            const int64_t r = draws[at++] % static_cast<uint32_t>(std::max(c.level, 1) * 5);
            // The second draw is taken only when the setback is below r, so the short circuit
            // decides how far both sides advance. At level 5 r is at most 24: a setback of 100
            // passes on all 12 steps without a second draw and ends at 88.
            if (setback < r && draws[at++] % 2 == 0) {
                EXPECT_FLOAT_EQ(rival.GetReputation(), expected);
                continue;
            }
            // The change runs from -1.5 to 1.49 a drift, as d is -150 to 149 hundredths. The 0.5
            // for last effect 4 comes off first and is clamped by itself, which matters close to
            // 0.
            const float d = static_cast<float>(static_cast<int32_t>(draws[at++] % 300) - 150);
            if (c.lastEffect == 4) expected = std::clamp(expected - 0.5f, 0.0f, 300.0f);
            expected = std::clamp(expected + d * 0.01f, 0.0f, 300.0f);
            // The setback goes on below 0. From then on r is above it at every step, so the second
            // draw is always taken.
            --setback;
            EXPECT_FLOAT_EQ(rival.GetReputation(), expected);
            EXPECT_EQ(rival.GetSetback(), setback);
        }
    }
}

class SitePullTest : public CompanyTest {
protected:
    std::unique_ptr<ShopSite> site = MakeSite(0, 100000, 3);
    FakeShopScreen view{0};
};

TEST_F(SitePullTest, RivalPullWeighsReputationByLevelSizeAdvertAndSetback) {
    EXPECT_EQ(site->GetRivalPull(), 0.0f);
    site->PlaceRival(std::make_unique<RivalShop>(0, u"", "", 2, 150.0f, 0, 0));
    site->SetRivalAdvertValue(1000);
    // Level 2 weighs 1.5 and the advert of 1000 adds 0.5: 150 x 2 = 300. Against a shop of
    // reputation 50 the same sum gives 3 x 2 = 6.
    EXPECT_FLOAT_EQ(site->GetRivalPull(), 300.0f);
    // A new shop's reputation of 0 divides as 1; a real one divides.
    site->PlaceShop(std::make_unique<Shop>());
    EXPECT_FLOAT_EQ(site->GetRivalPull(), 300.0f);
    ShopState known;
    known.reputation = 50.0f;
    site->PlaceShop(std::make_unique<Shop>(known));
    EXPECT_FLOAT_EQ(site->GetRivalPull(), 6.0f);
    // The silenced advert, then a setback beyond the bonus: the 0.1 floor.
    site->GetRival()->SetLastEffect(7);
    EXPECT_FLOAT_EQ(site->GetRivalPull(), 3.0f * 1.5f);
    site->GetRival()->AddSetback(5);
    EXPECT_FLOAT_EQ(site->GetRivalPull(), 3.0f * 0.1f);
    model_kit::ReachRivalReputation(*site->GetRival(), 0.0f);
    EXPECT_EQ(site->GetRivalPull(), 0.0f);
}

TEST_F(SitePullTest, ShopPullAddsEveryCampaignAndLosesACustomerEach) {
    CityDef city;
    ShopState stored;
    stored.reputation = 100.0f;
    stored.level = 2;
    site->PlaceShop(std::make_unique<Shop>(stored));
    Shop& shop = *site->GetShop();
    shop.SetView(&view);
    city.AddSite(std::move(site));
    ShopSite& placed = *city.GetSites()[0];
    // No rival stands here yet, so the reputation is not divided: 100 x 1.5 for level 2.
    EXPECT_FLOAT_EQ(placed.GetShopPull(), 100.0f * 1.5f);

    placed.StartBillboardCampaign(2);
    city.RestoreCampaign(1, true);
    placed.SetAdvertValue(2000);
    placed.ActivateAdvert();
    shop.AddRecovery(300.0f);
    // The bonuses are added up before they multiply: 6.5 in all, hence 650.
    EXPECT_FLOAT_EQ(placed.GetShopPull(), 100.0f * (0.5f + 1 + 2 + 1 + 0.5f + 1.5f));

    placed.PlaceRival(std::make_unique<RivalShop>(0, u"", "", 1, 200.0f, 0, 0));
    EXPECT_FLOAT_EQ(placed.GetShopPull(), 0.5f * 6.5f);
    model_kit::ReachRivalReputation(*placed.GetRival(), 1.0f);
    // With the rival at 1 the division changes nothing, and each customer inside takes 1 off the
    // sum: 6.5 - 2 = 4.5. Twenty customers would take it to -13.5, so the floor of 0.1 applies and
    // the pull is 10.
    view.GetScene()->customersInShop = 2;
    EXPECT_FLOAT_EQ(placed.GetShopPull(), 100.0f * 4.5f);
    view.GetScene()->customersInShop = 20;
    EXPECT_FLOAT_EQ(placed.GetShopPull(), 100.0f * 0.1f);
    // The view is a member of the fixture and not a heap object, so the shop lets go of it before
    // the city is destroyed at the end of this body.
    shop.SetView(nullptr);
}

}  // namespace
}  // namespace model_test
