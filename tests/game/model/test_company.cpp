/*
 * Exercises the company's bookkeeping: cash, hiring and firing, the wardrobe, the value and
 * reputation of its shops, the event pool and the state that resets clear. The tests act on the
 * company held by the global game, which the fixture provides, and fill it with girls, staff and
 * cities as needed. Cash is moved through a test seam, and expected random picks are worked out
 * beforehand from the generator's coming draws. GiveCity builds the cities that the shop totals
 * are taken from.
 */
#include "game/fakes/shop_view.h"
#include "game/model/game.h"
#include "tests/game/model/model_fixture.h"
#include "tests/support/company_test_seam.h"
#include "tests/support/model/shop_situations.h"

namespace model_test {
namespace {

// GetCash and GetBookedCash part ways in a tutorial: the first answers a fixed 5000000, while the
// second follows the payment, 3000000 - 1000000 = 2000000.
TEST_F(CompanyTest, ATutorialShowsAFixedPurseWhileCashStillChanges) {
    Company& company = *GetGame().company;
    EXPECT_EQ(company.GetCash(), 3000000);
    company.ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
    CompanyTestSeam::Pay(company, -1000000);
    EXPECT_EQ(company.GetCash(), 5000000);
    EXPECT_EQ(company.GetBookedCash(), 2000000);
}

// From 0, the loss of 500 is booked as it is and the gain of 500 counts as 1000, ending at 500.
// Without doubling the end would be 0.
TEST_F(CompanyTest, TheCheatDoublesGainsOnly) {
    GetGame().cheatFlags = kCheatDoubleCash;
    Company& company = *GetGame().company;
    model_kit::ReachCash(company, 0);
    CompanyTestSeam::Pay(company, -500);
    EXPECT_EQ(company.GetBookedCash(), -500);
    CompanyTestSeam::Pay(company, 500);
    EXPECT_EQ(company.GetBookedCash(), 500);
}

// Hiring someone already hired succeeds without a second list entry, whereas firing someone not
// hired fails. The id alone decides whether a girl or a staff member is meant, and an id that
// belongs to neither is refused.
TEST_F(CompanyTest, HiringTwiceKeepsOneEntryAndUnknownIdsChangeNothing) {
    Company& company = *GetGame().company;
    GirlDef& girl = AddGirl();
    StaffDef& member = AddStaff(200);
    EXPECT_TRUE(company.Hire(0));
    EXPECT_TRUE(company.Hire(0));
    EXPECT_TRUE(company.Hire(200));
    EXPECT_TRUE(company.Hire(200));
    EXPECT_EQ(company.GetHiredGirlIds(), std::vector<int32_t>{0});
    EXPECT_EQ(company.GetHiredStaffIds(), std::vector<int32_t>{200});
    EXPECT_TRUE(girl.hired);
    EXPECT_TRUE(member.hired);

    EXPECT_FALSE(company.Hire(201));
    EXPECT_FALSE(company.Hire(1));
    EXPECT_FALSE(company.Hire(-1));
    EXPECT_EQ(company.GetHiredGirlIds().size(), 1u);
    EXPECT_EQ(company.GetHiredStaffIds().size(), 1u);

    // A duty is set first so that the -1 after firing is seen to come from Fire.
    member.duty = 3;
    EXPECT_TRUE(company.Fire(200));
    EXPECT_FALSE(member.hired);
    EXPECT_EQ(member.duty, -1);
    EXPECT_FALSE(company.Fire(200));
    EXPECT_TRUE(company.GetHiredStaffIds().empty());
}

// Only the hat goes back, raising its count from 0 to 1. Item 41 is taken off without gaining a
// wardrobe entry, and 99 is taken off without being counted. Hair and uniform stay on, and the
// uniform's count of 3 is unchanged.
TEST_F(CompanyTest, FiringAGirlReturnsHerBoughtItemsAndDressesHerInTheUniform) {
    Company& company = *GetGame().company;
    AddAccessories(60);
    GirlDef& girl = AddGirl();
    // Hair 5; a bought hat (40) whose wardrobe count is 0; an item with no
    // wardrobe entry (41); the uniform; an id with no accessory (99).
    girl.outfit = {{0, 5}, {1, 40}, {3, 41}, {4, 26}, {6, 99}, {7, 131}};
    company.SetWardrobe({{26, 3}, {40, 0}, {99, 0}});
    // One gauge starts below 150 and the other above, so both ending at 150 shows that they are
    // set to it, not just raised or capped.
    girl.morale = 20.0f;
    girl.secondGauge = 280.0f;
    girl.duty = 3;
    ASSERT_TRUE(company.Hire(0));
    EXPECT_TRUE(company.Fire(0));
    EXPECT_EQ(company.GetWardrobe(), (std::map<int32_t, int32_t>{{26, 3}, {40, 1}, {99, 0}}));
    EXPECT_EQ(girl.outfit, (std::map<int, int>{{0, 5}, {4, 26}, {7, 131}}));
    EXPECT_FLOAT_EQ(girl.morale, 150.0f);
    EXPECT_FLOAT_EQ(girl.secondGauge, 150.0f);
    EXPECT_EQ(girl.duty, -1);
    EXPECT_FALSE(girl.hired);
    EXPECT_TRUE(company.GetHiredGirlIds().empty());
    EXPECT_FALSE(company.Fire(0));
}

// Item 7 goes 2 + 1 - 1 = 2, then three takes stop at 0 and the entry remains. Returning 8 or
// taking 9 must not create an entry, so the whole map is compared.
TEST_F(CompanyTest, TheWardrobeCountsNeverGoBelowZeroAndReturnsNeedAnEntry) {
    Company& company = *GetGame().company;
    company.AddToWardrobe(7, 2);
    company.AddToWardrobe(7, 1);
    company.TakeFromWardrobe(7);
    company.ReturnToWardrobe(8);
    company.TakeFromWardrobe(9);
    EXPECT_EQ(company.GetWardrobe(), (std::map<int32_t, int32_t>{{7, 2}}));
    company.TakeFromWardrobe(7);
    company.TakeFromWardrobe(7);
    company.TakeFromWardrobe(7);
    EXPECT_EQ(company.GetWardrobe(), (std::map<int32_t, int32_t>{{7, 0}}));
}

// Duty 3 is the till and duty 2 is not. Neither person is hired, so the hired flag plays no part,
// and each counts only for the shop she or he points to.
TEST_F(CompanyTest, AShopIsMannedWhenSomeoneOfItIsOnTheTillHiredOrNot) {
    Shop shop;
    Shop other;
    GirlDef& girl = AddGirl();
    StaffDef& member = AddStaff(200);
    girl.shop = &shop;
    girl.duty = 2;
    member.shop = &other;
    member.duty = 3;
    EXPECT_FALSE(IsShopManned(&shop));
    EXPECT_TRUE(IsShopManned(&other));
    girl.duty = 3;
    EXPECT_TRUE(IsShopManned(&shop));
    // Comparing shop pointers alone would match her with a null shop, so null has to be answered
    // on its own.
    AddGirl().duty = 3;  // in no shop
    EXPECT_FALSE(IsShopManned(nullptr));
}

// A city whose sites cost the given amounts, each with a shop of the level.
void GiveCity(const std::vector<std::pair<int32_t, int32_t>>& costAndLevel) {
    auto city = std::make_unique<CityDef>();
    for (const auto& [cost, level] : costAndLevel) {
        // The number of sites added so far serves as the new site's index, so indexes run from 0
        // in list order.
        auto site = MakeSite(static_cast<int32_t>(city->GetSites().size()), cost);
        // Level 0 leaves the site free. Otherwise the reputation is ten times the level, so levels
        // 1 and 4 give 10 and 40.
        if (level > 0) {
            ShopState stored;
            stored.level = level;
            stored.reputation = static_cast<float>(10 * level);
            site->PlaceShop(std::make_unique<Shop>(stored));
        }
        city->AddSite(std::move(site));
    }
    GetGame().company->SetCity(std::move(city));
}

// The expected terms agree with level * 200000000 / cost: 800, 200 and 666.67 cut to 666, each cut
// before the sum is multiplied by 100. Cutting only at the end would give 166666 instead of
// 166600. Costs of zero or less add nothing, and neither does a missing city.
TEST_F(CompanyTest, ShopsValueTruncatesEachTermAndSkipsFreeSites) {
    GiveCity({{500000, 2}, {1000000, 1}, {2000000, 0}});
    EXPECT_EQ(GetGame().company->GetShopsValue(), 100000);
    GiveCity({{500000, 2}, {1000000, 1}, {300000, 1}, {0, 3}, {-5, 1}});
    EXPECT_EQ(GetGame().company->GetShopsValue(), (800 + 200 + 666) * 100);
    GetGame().company->DestroyCity();
    EXPECT_EQ(GetGame().company->GetShopsValue(), 0);
}

TEST_F(CompanyTest, ShopReputationsAndCostsAddUpAndAverageToZeroWithoutShops) {
    EXPECT_EQ(GetAverageShopReputation(), 0.0f);
    GiveCity({{100, 0}});
    EXPECT_EQ(GetAverageShopReputation(), 0.0f);
    // The free site is left out of the divisor: (10 + 40) / 2 = 25.
    GiveCity({{100, 1}, {100, 0}, {100, 4}});
    EXPECT_FLOAT_EQ(GetGame().company->SumShopReputation(), 50.0f);
    EXPECT_FLOAT_EQ(GetAverageShopReputation(), 25.0f);
    GetGame().company->GetCity()->GetSites()[0]->GetShop()->AddCosts(5);
    GetGame().company->GetCity()->GetSites()[2]->GetShop()->AddCosts(7);
    EXPECT_EQ(GetGame().company->SumShopCostsToday(), 12);
}

// The current shop is a plain pointer to a shop owned by a site, so it must be cleared when the
// city goes or it would dangle.
TEST_F(CompanyTest, ANewCityDropsTheCurrentShopOfTheOldOne) {
    GiveCity({{100, 1}});
    GetGame().company->SetCurrentShop(GetGame().company->GetCity()->GetSites()[0]->GetShop());
    GetGame().company->DestroyCity();
    EXPECT_EQ(GetGame().company->GetCurrentShop(), nullptr);
    EXPECT_EQ(GetGame().company->GetCity(), nullptr);
}

TEST_F(CompanyTest, DrawEventTakesARandomEntryKeepingTheOthersInOrder) {
    Company& company = *GetGame().company;
    EXPECT_EQ(company.DrawEvent(), -1);
    for (int value : {10, 20, 30, 40, 50}) company.AddEvent(value);
    // These are the numbers the next two DrawEvent calls will use, so nothing else may draw in
    // between.
    const std::vector<uint32_t> draws = Draws(2);
    std::vector<int32_t> expected = company.GetEventPool();
    for (uint32_t draw : draws) {
        // The divisor shrinks with the pool: a draw of 7 takes index 2 of five (30), and another 7
        // then takes index 3 of four (50).
        const size_t at = draw % expected.size();
        EXPECT_EQ(company.DrawEvent(), expected[at]);
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_EQ(company.GetEventPool(), expected);
    }
    // The rules' counts as a save holds them, on a company made aside.
    CompanyState stored = company.GetStored();
    // This copy still holds the three undrawn events, so the empty pool below is the reset's work.
    // The notice flag is the one value set here that must survive.
    stored.lowGaugeNoticeShown = 1;
    stored.scenarioStage = stored.goalHoldWeeks = 4;
    stored.goalsMet = stored.shopEventFlag = 1;
    stored.daysPlayed = 9;
    Company aside(stored);
    aside.ResetEventState();
    const CompanyState& reset = aside.GetStored();
    EXPECT_TRUE(reset.eventPool.empty());
    EXPECT_EQ(reset.lowGaugeNoticeShown, 1);
    EXPECT_EQ(reset.scenarioStage + reset.goalsMet + reset.goalHoldWeeks + reset.shopEventFlag, 0);
    EXPECT_EQ(reset.daysPlayed, 0);
}

TEST(GameSettings, ClearKeepsTheTextsThatResetEmpties) {
    GameSettings settings;
    settings.gameType = 1;
    settings.campaignCity = 2;
    settings.scenarioTimer = 5.0f;
    settings.texts = {u"Seattle"};
    settings.playedCities = {3};
    settings.AddObjective(u"Sell", 4);
    ASSERT_EQ(settings.objectives.size(), 1u);
    EXPECT_EQ(settings.objectives[0].kind, 4);
    EXPECT_FALSE(settings.objectives[0].done);
    settings.Clear();
    EXPECT_EQ(settings.gameType, -1);
    EXPECT_EQ(settings.difficulty, -1);
    EXPECT_EQ(settings.campaignCity, 0);
    EXPECT_EQ(settings.scenarioTimer, 0.0f);
    EXPECT_TRUE(settings.playedCities.empty());
    EXPECT_TRUE(settings.objectives.empty());
    EXPECT_EQ(settings.texts.size(), 1u);
    settings.Reset();
    EXPECT_TRUE(settings.texts.empty());
}

// Slot 1 is the second job, and its pair is target first, then kind. Clearing the jobs also lifts
// the halt on deliveries. The Don's values are moved off their defaults before his reset is
// checked.
TEST_F(CompanyTest, DonAndMercenaryStateResets) {
    Company& company = *GetGame().company;
    company.SetMercenaryJob(1, {5, 2});
    company.HaltDeliveries();
    int32_t kind = -1, target = -1;
    EXPECT_FALSE(company.GetFirstMercenaryJob(&kind, &target));
    EXPECT_TRUE(company.GetSecondMercenaryJob(&kind, &target));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(target, 5);
    company.ClearMercenaryJobs();
    EXPECT_FALSE(company.GetSecondMercenaryJob(&kind, &target));
    EXPECT_EQ(company.AreDeliveriesHalted(), 0);

    company.SetDonCharge(2, 7000);
    company.ChangeDonDisposition(-0.4f);
    company.OrderDonHit(3, 0);
    company.ResetDon();
    EXPECT_EQ(company.GetDonDealKind() + company.GetDonCharge() + company.GetDonOfferCount(), 0);
    EXPECT_FLOAT_EQ(company.GetDonDisposition(), 0.5f);
    EXPECT_EQ(company.GetStored().donState, -1);
}

}  // namespace
}  // namespace model_test
