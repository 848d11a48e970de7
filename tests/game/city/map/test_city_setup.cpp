// A new game's set-up in the city: cash, objectives and starting shops by
// game, the scenarios' rivals, prices, morale and clothing, the starting
// shop's presets, staff and views, and what it leaves alone.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/app/text_table.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/text_ids.h"
#include "game/shop/shop_view.h"
#include "tests/game/city/map/map_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace map_test {
namespace {

// The text is held as a key and looked up through Unicode::GetText while the test runs, so a
// change of wording in the text table does not break the expected values.
struct ExpectedObjective {
    TextKey text;
    int32_t kind;
};

class CitySetupTest : public NewGameTest {
protected:
    // The model's own reset for a new game, then the settings and Seattle.
    void NewGame(int32_t type, int32_t number, int32_t difficulty, int32_t personality) {
        GetGame().session->ResetForNewGame(true);
        Choose(type, number, difficulty, personality);
        // In Google Test a failed ASSERT inside a helper returns from the helper, not from the
        // test that called it, so the calling test would go on with the log uncleared.
        ASSERT_TRUE(TheCompany().LoadCity(0));
        // Cleared last, so that what Logged returns afterwards comes from the test's own steps and
        // not from the reset or the city's load.
        FakeLog_Clear();
    }
    // Null has two meanings here: the site has no shop, or the shop's screen is not a ShopView.
    // Tests that need the view assert on it before they use it.
    static ShopView* ViewOf(int site) {
        const Shop* shop = Site(site).GetShop();
        return shop ? dynamic_cast<ShopView*>(shop->GetView()) : nullptr;
    }
    // The sites come in the order of GetSites and vectors compare in order, so an expected list
    // such as {2, 4} has to name its sites in that order too.
    static std::vector<int> ShopSites() {
        std::vector<int> sites;
        for (const auto& site : TheCompany().GetCity()->GetSites())
            if (site->GetShop()) sites.push_back(site->GetIndex());
        return sites;
    }
};

// Each row is played as a new game of its own. The carried extra shows in the full and short
// campaigns, where 1800000 + 5000 gives 1805000 and 400000 + 100 gives 400100; the campaign
// numbered 2 and scenario 0 stay at 1800000 with the same 5000. The two rows with personality 2
// start a quarter richer: 1800000 becomes 2250000 and 400000 becomes 500000.
TEST_F(CitySetupTest, EachGameStartsWithItsCashObjectivesAndShops) {
    const struct {
        const char* name;
        int32_t type, number, difficulty, personality, extra;
        int32_t cash;
        std::vector<ExpectedObjective> objectives;
        std::vector<int> shops;
    } games[] = {
        {"full campaign, easy, personality 2",
         GameType::Campaign,
         0,
         0,
         2,
         0,
         2250000,
         {{TextKey{520}, 0}, {TextKey{521}, 2}, {TextKey{522}, 3}},
         {}},
        {"full campaign, normal, extra cash",
         GameType::Campaign,
         0,
         1,
         0,
         5000,
         1805000,
         {{TextId::kNormalReputationObjective, 0},
          {TextId::kNormalSalesObjective, 2},
          {TextId::kNormalShopsObjective, 1},
          {TextId::kNormalHoldObjective, 3}},
         {}},
        {"short campaign, hard",
         GameType::Campaign,
         1,
         2,
         1,
         100,
         400100,
         {{TextKey{527}, 0}, {TextKey{528}, 2}, {TextKey{529}, 1}, {TextKey{530}, 3}},
         {2}},
        {"short campaign, personality 2",
         GameType::Campaign,
         1,
         1,
         2,
         0,
         500000,
         {{TextId::kNormalReputationObjective, 0},
          {TextId::kNormalSalesObjective, 2},
          {TextId::kNormalShopsObjective, 1},
          {TextId::kNormalHoldObjective, 3}},
         {2}},
        {"campaign of another length", GameType::Campaign, 2, 1, 0, 5000, 1800000, {}, {}},
        {"scenario 0", GameType::Scenario, 0, 1, 0, 5000, 1800000, {{TextKey{540}, -1}}, {}},
        {"scenario 1",
         GameType::Scenario,
         1,
         1,
         0,
         0,
         400000,
         {{TextKey{532}, 3}, {TextKey{533}, 4}},
         {3}},
        {"scenario 2, easy",
         GameType::Scenario,
         2,
         0,
         0,
         0,
         400000,
         {{TextKey{536}, 0}, {TextKey{539}, 4}},
         {2, 4}},
        {"scenario 2, hard",
         GameType::Scenario,
         2,
         2,
         0,
         0,
         400000,
         {{TextKey{538}, 0}, {TextKey{539}, 4}},
         {2, 4}},
        {"scenario 3",
         GameType::Scenario,
         3,
         1,
         0,
         0,
         400000,
         {{TextKey{534}, 3}, {TextKey{535}, 4}},
         {0}},
        {"scenario 4", GameType::Scenario, 4, 1, 0, 0, 400000, {{TextKey{531}, 4}}, {1, 4}},
        {"scenario 5", GameType::Scenario, 5, 1, 0, 0, 1800000, {}, {}},
        {"tutorial 3", GameType::Tutorial, 3, 1, 0, 0, 1800000, {}, {}},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(g.name);
        NewGame(g.type, g.number, g.difficulty, g.personality);
        if (g.extra != 0) {
            // A city won with ten times the extra carries it into the next.
            model_kit::ReachCash(TheCompany(), g.extra * 10);
            ASSERT_TRUE(TheCompany().WinCampaignCity());
        }
        // An objective is planted beforehand so that the size check shows the set-up replacing the
        // list, not adding to it. In the rows that expect no objectives, the set-up has to empty
        // it.
        TheCompany().SetOutObjectives({{u"left from before", 0, 7}});
        city->ApplyGameSetup();
        EXPECT_EQ(TheCompany().GetBookedCash(), g.cash);
        // The loop indexes the game's list by the length of the expected one, so the sizes must
        // agree before it starts.
        ASSERT_EQ(Settings().objectives.size(), g.objectives.size());
        for (size_t i = 0; i < g.objectives.size(); ++i) {
            // Checked first because a key without a text would make both sides of the next
            // comparison empty, and they would match without proving anything.
            EXPECT_FALSE(Unicode::GetText(g.objectives[i].text).empty());
            EXPECT_EQ(Settings().objectives[i].text, Unicode::GetText(g.objectives[i].text));
            EXPECT_EQ(Settings().objectives[i].kind, g.objectives[i].kind);
            EXPECT_EQ(Settings().objectives[i].done, 0);
        }
        EXPECT_EQ(ShopSites(), g.shops);
        for (size_t i = 0; i < g.shops.size(); ++i) {
            ShopView* view = ViewOf(g.shops[i]);
            ASSERT_NE(view, nullptr);
            // View ids count up from 0x2000 in the order of the expected list. In scenario 2 the
            // shop on site 2 has 0x2000 and the one on site 4 has 0x2001.
            EXPECT_EQ(view->GetID(), 0x2000 + int(i));
        }
    }
}

TEST_F(CitySetupTest, TheShortCampaignsShopAndScenario3sCityWithoutRivals) {
    NewGame(GameType::Campaign, 1, 1, 0);
    city->ApplyGameSetup();
    const Shop& shop = *Site(2).GetShop();
    EXPECT_EQ(shop.GetLevel(), 1);
    EXPECT_EQ(shop.GetReputation(), 100.0f);
    // These ten items, with 30 of item 9, agree with the starter stock spelled out in
    // AStartingShopGetsItsPresetsStaffAndTheNextViewId. The slots stay at 0, so a shop can have
    // the stock preset without the facilities.
    EXPECT_EQ(shop.GetAllStock().size(), 10u);
    EXPECT_EQ(shop.GetStock(9), 30);
    for (int type = 1; type < kShopSlots; ++type) EXPECT_EQ(shop.GetSlotState(type), 0) << type;
    EXPECT_EQ(GetGirlDef(0)->duty, 0);
    EXPECT_EQ(GetGirlDef(0)->shop, &shop);
    // A logged line gives the duty, the worker's id and the view id in decimal: duty 0, girl 0,
    // and 8192, which is 0x2000.
    EXPECT_EQ(Logged("Organiser AssignDuty"),
              std::vector<std::string>{"Organiser AssignDuty 0 0 8192"});

    NewGame(GameType::Scenario, 3, 1, 0);
    // NewGame loads the city into the company alone. The city screen has to load it as well, or
    // there would be no rival store models for the set-up to remove; the assertion on site 1 shows
    // that one stood there, which gives the null checks below their meaning.
    ASSERT_TRUE(city->Load(0));
    ASSERT_NE(city->Districts().GetRivalStoreModel(1), nullptr);
    city->ApplyGameSetup();
    for (int site = 0; site < int(TheCompany().GetCity()->GetSites().size()); ++site)
        EXPECT_EQ(city->Districts().GetRivalStoreModel(site), nullptr) << site;
    EXPECT_EQ(Site(0).GetShop()->GetLevel(), 3);
    EXPECT_EQ(Site(0).GetShop()->GetReputation(), 200.0f);
}

// Open rivals take the chain's name, level and icon but keep their reputation; the others lose
// their reputation and close. In scenario 3 the open list is empty, so that row's level, icon and
// logo are not read, while its name is still expected on the closed rivals. In scenarios 2 and 4 a
// closed rival keeps its old name.
TEST_F(CitySetupTest, ScenariosTakeOverOrCloseTheRivals) {
    const struct {
        int32_t scenario;
        std::vector<int> open;
        TextKey nameText;
        int32_t level;
        std::string icon;
        int32_t logo;  // -1: the rival's own
    } cases[] = {
        {2, {0, 1}, TextId::kFirstChainName, 4, "competitor1", -1},
        {3, {}, TextKey{1555}, 0, "", -1},
        {4, {0, 2}, TextKey{1554}, 3, "competitor3", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        NewGame(GameType::Scenario, c.scenario, 1, 0);
        // Holds copies, not pointers, because the set-up changes the rivals in place and the
        // checks need their earlier values.
        std::vector<RivalShop> before;
        for (const auto& site : TheCompany().GetCity()->GetSites()) {
            ASSERT_NE(site->GetRival(), nullptr);
            before.push_back(*site->GetRival());
        }
        city->ApplyGameSetup();
        for (const auto& site : TheCompany().GetCity()->GetSites()) {
            const RivalShop& rival = *site->GetRival();
            // The copies were added in the order of GetSites, so this lookup relies on each site's
            // index being its position in that list.
            const RivalShop& was = before[size_t(site->GetIndex())];
            const bool open =
                std::find(c.open.begin(), c.open.end(), site->GetIndex()) != c.open.end();
            SCOPED_TRACE(site->GetIndex());
            if (open) {
                EXPECT_EQ(rival.GetName(), Unicode::GetText(c.nameText));
                EXPECT_EQ(rival.GetLevel(), c.level);
                EXPECT_EQ(rival.GetIcon(), c.icon);
                // Scenario 2 leaves the rival its own id, while scenario 4 gives both of its open
                // rivals the id 2.
                EXPECT_EQ(rival.GetId(), c.logo < 0 ? was.GetId() : c.logo);
                EXPECT_EQ(rival.GetReputation(), was.GetReputation());
                EXPECT_FALSE(rival.IsClosedDown());
                continue;
            }
            EXPECT_EQ(rival.GetReputation(), 0.0f);
            EXPECT_TRUE(rival.IsClosedDown());
            // The style a saved game reads back as closed.
            EXPECT_EQ(rival.GetStyle(), RivalShop::kClosedDownStyle);
            EXPECT_EQ(rival.GetIcon(), was.GetIcon());
            EXPECT_EQ(rival.GetName(),
                      c.scenario == 3 ? Unicode::GetText(c.nameText) : was.GetName());
        }
    }
}

TEST_F(CitySetupTest, DifficultyAndPersonalityChangePricesMoraleClothingAndCash) {
    constexpr size_t kPriced = 5;
    // The tenth is cut to a whole number before it is applied: 1999 / 10 gives 199, so the price
    // becomes 1800 or 2198. Cutting the finished price instead would give 1799 for the lower one.
    // With easy difficulty and personality 1 the second tenth is taken from the reduced price:
    // 1800 - 180 = 1620.
    constexpr int32_t kPrice = 1999;
    const struct {
        int32_t difficulty, personality;
        int32_t price;
        bool morale;
        bool clothing;
    } cases[] = {
        {0, 0, 1800, true, false},  // a tenth off, rounded towards zero
        {1, 0, 1999, true, false}, {2, 0, 2198, true, false},
        {0, 1, 1620, false, true},  // off twice
        {1, 1, 1800, false, true}, {2, 2, 2198, false, false},
    };
    const auto& accessories = GetGameTables().accessories;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + " " + std::to_string(c.personality));
        NewGame(GameType::Campaign, 0, c.difficulty, c.personality);
        // The set-up changes the price in the shared table itself, so each row puts the starting
        // price back after NewGame and before the set-up. The morale below is fixed at the same
        // point for the same reason.
        accessories.at(kPriced)->value = kPrice;
        for (const auto& girl : GetGameTables().girls) girl->SetMorale(100.0f);
        city->ApplyGameSetup();
        EXPECT_EQ(accessories.at(kPriced)->value, c.price);
        for (const auto& girl : GetGameTables().girls)
            EXPECT_EQ(girl->morale, c.morale ? 225.0f : 100.0f) << girl->id;
        // The table gives positions, but the wardrobe is keyed by accessory id, hence the lookup.
        // The whole map is compared, so an unexpected garment fails as well as a missing one, and
        // the rows without clothing require an empty wardrobe.
        std::map<int32_t, int32_t> wardrobe;
        if (c.clothing)
            for (size_t position : {27, 28, 74, 132}) wardrobe[accessories.at(position)->id] = 1;
        EXPECT_EQ(TheCompany().GetWardrobe(), wardrobe);
    }
}

TEST_F(CitySetupTest, AStartingShopGetsItsPresetsStaffAndTheNextViewId) {
    NewGame(GameType::Campaign, 0, 1, 0);
    TheCompany().Hire(0);    // the first unhired girl is 1
    TheCompany().Hire(212);  // the first unhired staff member is 213
    // A halted session, an open purchase prompt and a selected group are arranged here so that the
    // last three checks of the test can show that making the shops ends each of them.
    GetGame().session->Halt();
    city->HoldPurchasePromptOpen(true);
    city->SelectGroup(3);
    // The fourth argument is the number of girls and the fifth asks for a staff member: 0 and
    // false leave this shop without workers, while 2 and true bring girls 1 and 2 and staff member
    // 213 to the next. The last two choose the presets for stock and facilities; 1 gives the short
    // starter lists and 2 whatever the shop's level allows.
    ASSERT_TRUE(city->CreateStartingShop(3, 1, 100.0f, 0, false, 1, 1));
    ASSERT_TRUE(city->CreateStartingShop(0, 3, 200.0f, 2, true, 2, 2));

    Shop& first = *Site(3).GetShop();
    // The id follows the order in which the shops were made, not the site's index: site 3 comes
    // first and has 0x2000, then site 0 has 0x2001.
    EXPECT_EQ(first.GetView()->GetID(), 0x2000);
    EXPECT_EQ(first.GetLevel(), 1);
    const std::pair<int32_t, int32_t> starter[] = {{1, 50}, {0, 50}, {2, 50}, {3, 20},  {4, 10},
                                                   {5, 10}, {6, 10}, {9, 30}, {36, 20}, {8, 20}};
    // The pairs above are not in order of id; the map sorts them, so that the stock can be
    // compared whole and an extra item fails too.
    const std::map<int32_t, int32_t> stock(std::begin(starter), std::end(starter));
    EXPECT_EQ(first.GetAllStock(), stock);
    // Slot 0 is the scene's own.
    for (int type = 1; type < kShopSlots; ++type)
        EXPECT_EQ(first.GetSlotState(type), type == 1 || type == 2 ? 1 : 0) << type;

    Shop& second = *Site(0).GetShop();
    ShopView* view = ViewOf(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetID(), 0x2001);
    EXPECT_EQ(TheCompany().GetCurrentShop(), &second);
    EXPECT_EQ(second.GetLevel(), 3);
    EXPECT_EQ(second.GetName(), u"Shop Name");
    // The factor is a million divided by the site's cost, so a site costing 500000 would be
    // expected to have 2.0.
    EXPECT_FLOAT_EQ(second.GetCostFactor(), 1000000.0f / float(Site(0).GetCost()));
    EXPECT_FALSE(second.IsClosed());
    // The loop runs past 36 to show that items 37 to 43 stay at 0 even where their level would
    // allow them. An id may have no definition, so the pointer is tested before the level is read.
    for (int32_t id = 0; id < 44; ++id) {
        const StockDef* item = FindStockDef(id);
        const bool stocked = id <= 36 && item && item->level <= 3;
        EXPECT_EQ(second.GetStock(id), stocked ? 50 : 0) << id;
    }
    for (int type = 1; type < kShopSlots; ++type) {
        const FacilityDef* facility = FindFacilityByType(type);
        const bool wanted = facility && facility->levelreq <= 3;
        EXPECT_EQ(second.GetSlotState(type), wanted ? 1 : 0) << type;
    }
    const struct {
        int32_t id;
        int32_t duty;
    } staff[] = {{1, 0}, {2, 1}, {213, 3}};
    for (const auto& s : staff) {
        SCOPED_TRACE(s.id);
        EXPECT_NE(view->FindWorker(s.id), nullptr);
        // Girls and staff share one numbering but are kept in separate tables, so the id decides
        // which lookup is valid.
        if (s.id < kFirstStaffId) {
            const GirlDef& girl = *GetGirlDef(s.id);
            EXPECT_EQ(girl.duty, s.duty);
            EXPECT_EQ(girl.shop, &second);
            EXPECT_EQ(girl.viewId, 0x2001);
            EXPECT_EQ(girl.hired, 1);
        } else {
            const StaffDef& member = *FindStaffDef(s.id);
            EXPECT_EQ(member.duty, s.duty);
            EXPECT_EQ(member.shop, &second);
            EXPECT_EQ(member.viewId, 0x2001);
            EXPECT_EQ(member.hired, 1);
        }
    }
    // The list is compared whole, so it also shows that the first shop assigned nobody: every line
    // ends in 8193, which is 0x2001, the second shop's view.
    EXPECT_EQ(
        Logged("Organiser AssignDuty"),
        (std::vector<std::string>{"Organiser AssignDuty 0 1 8193", "Organiser AssignDuty 1 2 8193",
                                  "Organiser AssignDuty 3 213 8193"}));
    EXPECT_FALSE(GetGame().session->IsHalted());
    EXPECT_FALSE(city->Prompts().PurchasePending());
    EXPECT_EQ(city->SelectionGroup(), 0);
}

// A sold shop leaves a gap in the views: the next starting shop takes it,
// not the id of the count of shops, which a later view still holds.
TEST_F(CitySetupTest, AStartingShopTakesTheFirstFreeViewId) {
    NewGame(GameType::Campaign, 0, 1, 0);
    ASSERT_TRUE(city->CreateStartingShop(3, 1, 100.0f, 0, false, 0, 0));
    ASSERT_TRUE(city->CreateStartingShop(0, 1, 100.0f, 0, false, 0, 0));
    // Taken before the other shop is deleted, so that the later check can tell that 0x2001 still
    // belongs to the very same screen.
    ShopScreen* kept = Site(0).GetShop()->GetView();
    DeleteSiteShop(Site(3));
    ASSERT_EQ(GetScreenById(0x2000), nullptr);

    // One shop is left at this point, so an id made from the count would be 0x2000 + 1, which the
    // shop on site 0 holds. The gap at 0x2000 has to be found instead.
    ASSERT_TRUE(city->CreateStartingShop(2, 1, 100.0f, 0, false, 0, 0));
    ASSERT_NE(Site(2).GetShop()->GetView(), nullptr);
    EXPECT_EQ(Site(2).GetShop()->GetView()->GetID(), 0x2000);
    EXPECT_EQ(GetScreenById(0x2000), Site(2).GetShop()->GetView());
    EXPECT_EQ(GetScreenById(0x2001), kept);
    // FindShopByView takes the number counted from 0x2000, so 1 stands for the view 0x2001.
    EXPECT_EQ(TheCompany().GetCity()->FindShopByView(1), Site(0).GetShop());
}

TEST_F(CitySetupTest, NoShopOnAMissingOrOwnedSiteAndNobodyUnhiredLeavesThePlaceEmpty) {
    NewGame(GameType::Campaign, 0, 1, 0);
    EXPECT_FALSE(city->CreateStartingShop(99, 1, 100.0f, 1, true, 1, 1));
    EXPECT_EQ(TheCompany().GetCity()->CountPlayerShops(), 0);

    // With these girls and staff hired, nobody is left for the two girls and the staff member
    // asked for below. The shop is still made and the call succeeds; the places just stay empty.
    for (int id = 0; id <= 12; ++id) TheCompany().Hire(id);
    for (int id = 212; id <= 215; ++id) TheCompany().Hire(id);
    ASSERT_TRUE(city->CreateStartingShop(2, 1, 100.0f, 2, true, 0, 0));
    Shop* shop = Site(2).GetShop();
    ShopScreen* view = shop->GetView();
    EXPECT_TRUE(Logged("Organiser AssignDuty").empty());
    for (int id : {0, 12, 212, 215}) EXPECT_EQ(ViewOf(2)->FindWorker(id), nullptr) << id;

    // A second shop on the site would lose the first and its view.
    EXPECT_FALSE(city->CreateStartingShop(2, 2, 100.0f, 0, false, 0, 0));
    EXPECT_EQ(Site(2).GetShop(), shop);
    EXPECT_EQ(shop->GetView(), view);
    EXPECT_EQ(shop->GetLevel(), 1);
    // The refused call must not leave a view behind either; 0x2001 is the id that a second one
    // would have taken.
    EXPECT_EQ(GetScreenById(0x2001), nullptr);
}

TEST_F(CitySetupTest, TutorialsStartWithTheirShopOrSkipTwoSteps) {
    const struct {
        int32_t tutorial;
        bool shop;
        int girls;
        bool skips;
    } cases[] = {
        {0, false, 0, false}, {1, false, 0, true}, {2, true, 0, false}, {3, true, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutorial);
        NewGame(GameType::Tutorial, c.tutorial, 1, 0);
        // Goes through StartNewGameInCity and not ApplyGameSetup alone, because the skipping of
        // tutorial steps is checked here too.
        city->StartNewGameInCity();
        EXPECT_EQ(Site(0).GetShop() != nullptr, c.shop);
        EXPECT_EQ(Logged("Tutorial SkipTwoSteps").size(), c.skips ? 1u : 0u);
        if (!c.shop) continue;
        // Given 500, capped by the shop.
        EXPECT_EQ(Site(0).GetShop()->GetReputation(), 300.0f);
        // An assignment writes one log line, so the number of lines is the number of girls at
        // work. Tutorial 3 has one girl and some stock; tutorial 2 has neither.
        EXPECT_EQ(int(Logged("Organiser AssignDuty").size()), c.girls);
        EXPECT_EQ(Site(0).GetShop()->GetAllStock().empty(), c.girls == 0);
    }
}

}  // namespace
}  // namespace map_test
