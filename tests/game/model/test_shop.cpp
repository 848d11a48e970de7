/*
 * Checks a shop's own bookkeeping: prices, reputation, appliance slots, stock and making,
 * comments, level lists and the service score. The tests mostly work on shops built on the stack,
 * so few need more of the company than its tables and campaign choices. Products must be in the
 * tables before a shop is built, since the constructor sets the prices from them. Slots, kinds and
 * levels out of range are tried along with good ones, to show that they leave the rest of the shop
 * alone. The selected shop and the fake log are shared between tests and are put back by those
 * that touch them.
 */
#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/shop_view.h"
#include "game/model/game.h"
#include "game/model/stored_bounds.h"
#include "tests/game/model/model_fixture.h"

namespace model_test {
namespace {

// Fills every product id of the shop's range with a base price of 1000 and no needs; a test
// replaces the products it cares about by adding them again.
class ShopTest : public CompanyTest {
protected:
    void SetUp() override {
        CompanyTest::SetUp();
        for (int id = 0; id < GameTables::kShopProductCount; ++id) AddProduct(id, 1000);
    }
};

TEST_F(ShopTest, ANewShopPricesEveryProductAtHalfAgainRoundedToTensPlusTen) {
    AddProduct(0, 199);
    AddProduct(1, 100);
    AddProduct(2, 95);
    const Shop shop(3, u"Shop Name", 250);
    // The rounding is downwards: 199 gives 298.5, then 290, plus 10 is 300. In the same way 95
    // gives 142.5, then 140, then 150.
    EXPECT_EQ(shop.GetProductPrice(0), 300);
    EXPECT_EQ(shop.GetProductPrice(1), 160);
    EXPECT_EQ(shop.GetProductPrice(2), 150);
    EXPECT_EQ(shop.GetProductPrice(43), 1510);
    // The ids run from 0 to 43, so 44 is the first without a price and answers -1.
    EXPECT_EQ(shop.GetProductPrice(44), -1);
    EXPECT_EQ(shop.GetStored().prices.size(), 44u);
    EXPECT_TRUE(shop.IsClosed());
    EXPECT_EQ(shop.GetLevel(), 1);
    EXPECT_EQ(shop.GetSiteIndex(), 3);
    EXPECT_EQ(shop.GetStored().value, 250);
    EXPECT_EQ(shop.GetViewIndex(), -1);
}

TEST_F(ShopTest, ADeletedShopStopsBeingTheSelectedOneAndLeavesAnotherSelection) {
    auto kept = std::make_unique<Shop>(0, u"", 250);
    auto sold = std::make_unique<Shop>(1, u"", 250);
    SetSelectedShop(sold.get());
    // Deleting the selected shop has to clear the selection, or it would point at freed memory.
    // Deleting another one, as further down, must not touch it.
    sold.reset();
    EXPECT_EQ(GetSelectedShop(), nullptr);
    SetSelectedShop(kept.get());
    auto other = std::make_unique<Shop>(2, u"", 250);
    other.reset();
    EXPECT_EQ(GetSelectedShop(), kept.get());
    kept.reset();
    EXPECT_EQ(GetSelectedShop(), nullptr);
}

TEST_F(ShopTest, TheFirstReputationIsScaledByTheCampaignAndCapped) {
    Company& company = *GetGame().company;
    company.ChooseForNewGame(NewGameChoice::CampaignLength, 0);
    company.ChooseForNewGame(NewGameChoice::Personality, 2);
    // The campaign at its city of that index, the setup kept.
    const auto reachCity = [&company](int32_t city) {
        // The choices are kept before the restart, because the scale tested here depends on
        // campaign length and personality.
        company.KeepSetup();
        company.StartCampaignAgain();
        // A failed ASSERT_TRUE leaves only this lambda, not the test.
        for (int32_t won = 0; won < city; ++won) ASSERT_TRUE(company.WinCampaignCity());
    };
    reachCity(2);
    Shop shop(0, u"", 250);
    shop.SetReputation(80.0f);
    // 80 x 1.21 = 96.8, which is 1.1 twice over, with two cities won. The tolerance allows for
    // float rounding.
    EXPECT_NEAR(shop.GetReputation(), 96.8f, 1e-4f);
    // Only the first reputation of a shop is scaled; the same call now stores 80 as it is. Later
    // values stop at 0 and 300.
    shop.SetReputation(80.0f);
    EXPECT_FLOAT_EQ(shop.GetReputation(), 80.0f);
    shop.SetReputation(400.0f);
    EXPECT_FLOAT_EQ(shop.GetReputation(), 300.0f);
    shop.SetReputation(-5.0f);
    EXPECT_FLOAT_EQ(shop.GetReputation(), 0.0f);
    shop.AddReputation(2.0f);
    EXPECT_FLOAT_EQ(shop.GetReputation(), 2.0f);

    reachCity(1);
    company.ChooseForNewGame(NewGameChoice::Personality, 0);
    Shop second(0, u"", 250);
    second.SetReputation(100.0f);
    // Personality 0 with one city won scales by 1.05.
    EXPECT_FLOAT_EQ(second.GetReputation(), 105.0f);
    // With the length at -1 the first reputation is not scaled at all.
    company.ChooseForNewGame(NewGameChoice::CampaignLength, -1);
    Shop outside(0, u"", 250);
    outside.SetReputation(100.0f);
    EXPECT_FLOAT_EQ(outside.GetReputation(), 100.0f);
}

TEST_F(ShopTest, DirtAndDamageStopAtTheirCapsAndOtherSlotsChangeNothing) {
    Shop shop;
    // The two answers run opposite ways: adding dirt is true while the slot is still below 1.0,
    // adding damage is true once the cap of 360 is reached. A slot that does not exist answers as
    // one below its cap.
    EXPECT_TRUE(shop.AddApplianceDirt(5, 0.5f));
    EXPECT_FALSE(shop.AddApplianceDirt(5, 0.5f));
    EXPECT_FLOAT_EQ(shop.GetSlotDirt(5), 1.0f);
    EXPECT_TRUE(shop.AddApplianceDamage(32, 400));
    EXPECT_EQ(shop.GetSlotDamage(32), 360);
    EXPECT_FALSE(shop.AddApplianceDamage(0, 359));

    const Shop clean;
    for (int slot : {-1, 33, 1000}) {
        EXPECT_TRUE(shop.AddApplianceDirt(slot, 5.0f));
        EXPECT_FALSE(shop.AddApplianceDamage(slot, 500));
        EXPECT_EQ(shop.GetSlotState(slot), 0);
    }
    // Compared with an untouched shop, so a bad slot number that ended up in slot 0 would show.
    EXPECT_EQ(shop.GetSlotDirt(0), clean.GetSlotDirt(0));
}

TEST_F(ShopTest, CountMakeableTakesTheLeastIngredientAndNeedsEveryAppliance) {
    AddProduct(7, 500, {5, 32}, {1, 2});
    Shop shop;
    shop.AddStock(1, 5);
    shop.AddStock(2, 3);
    shop.InstallSlot(5);
    // An appliance in use counts as present, just like an installed one.
    shop.UseSlot(32);
    // Stock of 5 and 3 at one of each per product makes 3.
    EXPECT_EQ(shop.CountMakeable(7, false), 3);
    // The fixture's other products need nothing.
    EXPECT_EQ(shop.CountMakeableProducts(), 44);

    shop.RemoveSlot(32);
    EXPECT_EQ(shop.CountMakeable(7, false), 0);
    // Only product 7 drops out; the other 43 need no appliance.
    EXPECT_EQ(shop.CountMakeableProducts(), 43);
    shop.BreakSlot(32);  // only asking without stock lets it through
    EXPECT_EQ(shop.CountMakeable(7, false), 0);
    // With true the stock is not looked at and the answer is 999, though the appliances still have
    // to be there.
    EXPECT_EQ(shop.CountMakeable(7, true), 999);
    shop.UseSlot(32);
    EXPECT_EQ(shop.CountMakeable(7, true), 999);

    // Three made use up the second ingredient.
    for (int i = 0; i < 3; ++i) shop.MakeProduct(7);
    EXPECT_EQ(shop.CountMakeable(7, false), 0);
    // A product that is not in the tables can't be made, even when stock is ignored.
    EXPECT_EQ(shop.CountMakeable(99, true), 0);

    // A type outside the 33 slots is never installed.
    AddProduct(8, 500, {40});
    EXPECT_EQ(shop.CountMakeable(8, true), 0);
    // Nothing needed: 999 whatever the stock.
    EXPECT_EQ(shop.CountMakeable(9, false), 999);
}

TEST_F(ShopTest, MakingUsesUpIngredientsAndCountsTheBestSeller) {
    AddProduct(7, 500, {}, {1, 2});
    Shop shop;
    int32_t product = -5, count = -5;
    shop.GetBestSeller(&product, &count);
    // Without sales the product is left as the caller had it and only the count is written, so
    // callers must look at the count first.
    EXPECT_EQ(product, -5);
    EXPECT_EQ(count, 0);

    shop.AddStock(1, 2);
    shop.AddStock(2, 1);
    shop.MakeProduct(7);
    EXPECT_EQ(shop.GetStock(1), 1);
    // An ingredient that runs out is removed from the map, not kept at 0.
    EXPECT_EQ(shop.GetAllStock().count(2), 0u);
    // Making does not ask whether there is enough: ingredient 2 is gone already, and the last of
    // ingredient 1 is still used up.
    shop.MakeProduct(7);
    EXPECT_TRUE(shop.GetAllStock().empty());
    shop.MakeProduct(3);
    shop.MakeProduct(3);
    shop.MakeProduct(9);
    shop.GetBestSeller(&product, &count);
    // Product 7 was made twice as well, yet the answer is 3.
    EXPECT_EQ(product, 3);
    EXPECT_EQ(count, 2);
    shop.ClearSales();
    EXPECT_TRUE(shop.GetSales().empty());
}

TEST_F(ShopTest, StockOrdersAndPricesAnswerTheirDefaults) {
    Shop shop;
    EXPECT_EQ(shop.GetStock(4), 0);
    EXPECT_EQ(shop.GetOrderedQuantity(4), 0);
    EXPECT_EQ(shop.GetProductPrice(4), -1);
    shop.AddStock(4, 3);
    shop.AddStock(4, 2);
    shop.SetOrderedQuantity(4, 6);
    shop.SetProductPrice(4, 250);
    EXPECT_EQ(shop.GetStock(4), 5);
    EXPECT_EQ(shop.GetOrderedQuantity(4), 6);
    EXPECT_EQ(shop.GetProductPrice(4), 250);

    shop.InstallSlot(0);
    shop.UseSlot(1);
    shop.UseSlot(2);
    shop.BreakSlot(4);
    shop.ResetUsedFacilities();
    std::vector<int32_t> states;
    for (int32_t slot = 0; slot < 5; ++slot) states.push_back(shop.GetSlotState(slot));
    // Only used slots change, back to installed (1). The empty slot stays 0 and the broken one 3.
    EXPECT_EQ(states, (std::vector<int32_t>{1, 1, 1, 0, 3}));
}

TEST_F(ShopTest, StockGrowsOnlyByWhatArrivesAndStopsAtTheMost) {
    Shop shop;
    shop.AddStock(4, 3);
    shop.AddStock(4, -2);  // would give cash back at a delivery
    shop.AddStock(4, 0);
    shop.AddStock(5, -1);
    EXPECT_EQ(shop.GetStock(4), 3);
    EXPECT_EQ(shop.GetAllStock().count(5), 0u);
    // 3 + (most - 4) is one below the most, so the next delivery has to cross it.
    shop.AddStock(4, int32_t(StoredBounds::kStock.most) - 4);
    shop.AddStock(4, 2000000000);
    EXPECT_EQ(shop.GetStock(4), int32_t(StoredBounds::kStock.most));
}

TEST_F(ShopTest, TheTwentyFirstCommentDropsTheOldestAndItsCount) {
    Shop shop;
    // Kinds 0 and 1 come up 7 times in these 20 rounds and kind 2 comes up 6 times. The count is
    // raised by its own call; adding an event never raises it.
    for (int i = 0; i < 20; ++i) {
        shop.IncrementCounter(i % 3);
        shop.AddEvent({i % 3, i, u"comment"});
    }
    EXPECT_EQ(shop.GetCounter(0), 7);
    shop.IncrementCounter(1);
    shop.AddEvent({1, 20, u"last"});
    ASSERT_EQ(shop.GetEventLog().size(), 20u);
    EXPECT_EQ(shop.GetEventLog().front().value, 1);
    EXPECT_EQ(shop.GetEventLog().back().text, u"last");
    // The dropped comment was of kind 0, so that count goes from 7 to 6, while the new one's kind
    // 1 went from 7 to 8.
    EXPECT_EQ(shop.GetCounter(0), 6);
    EXPECT_EQ(shop.GetCounter(1), 8);
    // There are only kinds 0 to 2. Kind 3 answers -1, and raising it does nothing.
    EXPECT_EQ(shop.GetCounter(3), -1);
    shop.IncrementCounter(3);
    shop.ClearCounters();
    EXPECT_EQ(shop.GetCounter(1), 0);
    // A kind whose count is already 0 stays at 0.
    for (int i = 0; i < 21; ++i) shop.AddEvent({2, i, u""});
    EXPECT_EQ(shop.GetCounter(2), 0);
    EXPECT_TRUE(shop.ClearContents());
    EXPECT_TRUE(shop.GetEventLog().empty());
}

TEST_F(ShopTest, LevelListsFollowTheLevel) {
    Shop shop;
    shop.AddToCurrentLevelList(1);
    shop.SetLevel(3);
    shop.AddToCurrentLevelList(3);
    // The 1 went into level 1's list and is not seen from level 3; each level keeps its own.
    EXPECT_EQ(shop.GetCurrentLevelList(), std::vector<int32_t>{3});
    // Levels past the first and the last stop at them.
    shop.SetLevel(6);
    shop.AddToCurrentLevelList(6);
    EXPECT_EQ(shop.GetLevel(), kShopLevels);
    EXPECT_EQ(shop.GetCurrentLevelList(), std::vector<int32_t>{6});
    shop.SetLevel(0);
    EXPECT_EQ(shop.GetCurrentLevelList(), std::vector<int32_t>{1});
    // Level 3's list is at index 2, and moving through other levels has left it as it was.
    EXPECT_EQ(shop.GetStored().levelLists[2], std::vector<int32_t>{3});
}

TEST_F(ShopTest, TheServiceScoreDrawsFromTheEngineAndWearsTheSetbackDown) {
    Shop shop;
    shop.AddApplianceDirt(4, 0.5f);
    shop.SetServiceSetback(1);
    // The values the three rolls will take from the engine, in order.
    const std::vector<uint32_t> draws = Draws(3);
    // The range is the second argument over 20: 100 gives 5. A draw of 7 would score 7 % 5 + 10 =
    // 12, less 8 for the half-dirty slot and 1 for the setback, so 3. The roll also lowers the
    // setback to 0.
    EXPECT_EQ(shop.RollServiceScore(4, 100), static_cast<int32_t>(draws[0] % 5) + 10 - 8 - 1);
    EXPECT_EQ(shop.GetServiceSetback(), 0);
    EXPECT_EQ(shop.RollServiceScore(4, 10), 10 - 8);  // range at least 1
    // Slot 40 does not exist, so no dirt is taken off. The third draw is used here because the
    // roll before took one too, though a range of 1 left nothing of it.
    EXPECT_EQ(shop.RollServiceScore(40, 400), static_cast<int32_t>(draws[2] % 20) + 10);
    EXPECT_EQ(shop.GetServiceSetback(), 0);
}

TEST_F(ShopTest, TheViewIndexComesFromTheViewAndTheViewOutlivesTheShop) {
    FakeLog_SetRecording(true);
    FakeLog_Clear();
    // Declared outside the block, so that the view is still there when the shop is destroyed at
    // its end.
    FakeShopScreen view(2);
    {
        Shop shop;
        shop.SetView(&view);
        EXPECT_EQ(shop.GetViewIndex(), 2);
    }
    // A view is a screen: whoever deletes the shop takes it off the screens.
    EXPECT_TRUE(FakeLog_Lines().empty());
    // The recording is shared by the whole program and would go on into later tests.
    FakeLog_SetRecording(false);
}

}  // namespace
}  // namespace model_test
