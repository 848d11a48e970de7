// A newcomer's first week at each free site of the first city, on each
// difficulty, as a full campaign starts it and the road's first week plays
// it: the campaign's own set-up in Seattle gives the purse, the site is
// bought when the purse covers it, the first girl offered is hired onto its
// first counter, the help's daily 200 of the wholesaler's first prepackaged
// item are bought and kept as the standing order, then seven days at the fastest
// speed in the road's frames, each day's accounts closed at once and the
// girl sent on a break on the third morning. The shop's own simulation and
// the game session run as in play; nothing is drawn and no event's mini-game
// is played (the road's first week plays those). Each run prints a row of
// the table: site, difficulty, run, the lowest reputation reached, the last,
// the deepest fall below the best so far, the least a day added to the
// cash, held or lost; a site the purse cannot buy prints one row that says
// so. Easy and Normal must hold every site they can buy; Hard may be lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <tuple>

#include "engine/world/random.h"
#include "game/city/city_view.h"
#include "game/fakes/fake_game.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_settings.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/model/shop_opening.h"
#include "game/model/shop_site.h"
#include "game/model/table_records.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/message_receiver.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/game_table_files.h"

namespace shop_test {
namespace {

constexpr int kDays = 7;
// The road's frame at the fastest speed: three thirtieths of a second, so
// a working day is 900 frames; a day that takes more is a fault.
constexpr float kFrame = 0.1f;
constexpr int kMostDayFrames = 1200;
constexpr int kFastest = 2;
// The third morning: her only break of the week, as the road gives it.
constexpr int kBreakDay = 2;
// The help's standing order of the first prepackaged item: a day's sales.
constexpr int32_t kDailyStock = 200;
// Runs a site and difficulty plays, each on the generator's next draws.
constexpr int kRuns = 2;
constexpr int kFirstCounter = 0;
constexpr const char* kDifficultyNames[] = {"Easy", "Normal", "Hard"};
constexpr int kHard = 2;
// The personality that starts with its staff's morale raised; the one that
// starts with a quarter more cash would buy a site more.
constexpr int32_t kPersonality = 0;
// What a player calls holding the week: the game goes on, the name the shop
// opens with at 100 climbs without falling back, and every day pays its way.
// A chief rival that acts against a new shop (deliveries halted, food
// poisoned, an appliance wrecked) drops its name 20 to 80 below its best;
// rivals that merely outpull it leave its name climbing but take so many of
// its customers that a day closes below its wages and standing order, where
// a week held on Easy or Normal adds $160 or more each day and falls back
// no more than 12.
constexpr float kHeldReputation = 90.0f;  // never far below the opening
constexpr float kMostFall = 25.0f;        // below the week's best so far
constexpr double kCentsPerDollar = 100.0;

struct Week {
    float lowest = 0.0f;
    float last = 0.0f;
    float best = 0.0f;
    float deepestFall = 0.0f;
    int32_t leastGain = std::numeric_limits<int32_t>::max();  // cents, a day's close
    int32_t result = 0;

    void Note(float reputation) {
        lowest = std::min(lowest, reputation);
        best = std::max(best, reputation);
        deepestFall = std::max(deepestFall, best - reputation);
        last = reputation;
    }
    bool Held() const {
        return result == 0 && lowest >= kHeldReputation && deepestFall <= kMostFall &&
               leastGain > 0;
    }
};

class FirstWeekTest : public ShopViewTest,
                      public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    static int Difficulty() { return std::get<0>(GetParam()); }
    static int Site() { return std::get<1>(GetParam()); }
    static Company& company() { return *GetGame().company; }
    static GameSession& session() { return *GetGame().session; }

    // Each case draws from the generator's start, as the program does when
    // it starts: the shuffled order of the cases must not change a week.
    void SetUp() override {
        ShopViewTest::SetUp();
        RpRandGen_Reseed();
        std::srand(1);
    }

    void TearDown() override {
        EndRun();
        ShopViewTest::TearDown();
    }

    // A full campaign on the test's difficulty, set up in the first city as
    // the game starts one: its purse, prices and the staff's morale.
    void NewCampaign() {
        ASSERT_TRUE(CreateCompanyAndTables());
        company().ClearGameSetup();
        company().ChooseForNewGame(NewGameChoice::GameType, GameType::Campaign);
        company().ChooseForNewGame(NewGameChoice::CampaignLength, 0);
        company().ChooseForNewGame(NewGameChoice::Personality, kPersonality);
        company().ChooseForNewGame(NewGameChoice::Difficulty, Difficulty());
        ASSERT_TRUE(company().LoadCity(0));
        ShopProcess_Reset();
        CreateGameSession();
        SKCity city;
        city.StartNewGameInCity();
    }

    // The city's purchase of a free site: only when the purse covers it.
    bool BuyTheSite() {
        ShopSite& site = Bought();
        if (company().GetCash() < site.GetCost()) return false;
        EXPECT_TRUE(company().BuySite(site, 0));
        shop = site.GetShop();
        if (!shop) return false;
        view = static_cast<ShopView*>(shop->GetView());
        return true;
    }

    // The organiser's first offered girl dropped on the first counter and
    // the organiser left: she joins the scene and the shop opens.
    void HireOntoTheCounter() {
        girl = company().GetAvailableGirlIds().front();
        ASSERT_TRUE(company().Hire(girl));
        GirlDef* record = GetGirlDef(girl);
        record->SetShop(shop);
        record->duty = kFirstCounter;
        ASSERT_TRUE(view->AddFranchiseStaff(girl));
        shop->SetClosed(false);
    }

    // The food checkout's purchase of the order, saved as the standing one.
    void StockAtTheWholesaler() {
        const StockDef* item = FindStockDef(kMkdataPlainProductStock);
        ASSERT_NE(item, nullptr);
        const int32_t price = item->value * kDailyStock;
        ASSERT_LE(price, company().GetCash()) << "the checkout refuses the order";
        company().BuyStock(*shop, {{kMkdataPlainProductStock, kDailyStock}}, price);
        shop->SetOrderedQuantity(kMkdataPlainProductStock, kDailyStock);
    }

    Week PlayTheWeek() {
        const float opening = shop->GetReputation();
        Week week{opening, opening, opening};
        const int firstDay = session().GetDay();
        for (int day = 0; day < kDays && week.result == 0; ++day) {
            bool onBreak = day != kBreakDay;
            const int32_t cash = company().GetCash();
            const bool ended = PlayADay(firstDay, day, [&] {
                if (!onBreak) onBreak = SendOnABreak();
                week.Note(shop->GetReputation());
                week.result = static_cast<int32_t>(session().GetResult());
            });
            if (!ended) return week;
            week.leastGain = std::min(week.leastGain, company().GetCash() - cash);
        }
        return week;
    }

    // The day of the week from firstDay in the road's frames, `each` called
    // after every frame, and its accounts closed at once; false when it
    // does not end or a lose rule fires.
    template <class Each>
    bool PlayADay(int firstDay, int day, Each each) {
        for (int frame = 0; session().GetDay() == firstDay + day; ++frame) {
            if (frame == kMostDayFrames) {
                ADD_FAILURE() << "day " << day + 1 << " does not end";
                return false;
            }
            // A box on the way stopped the speed; the player puts it back.
            if (session().GetSpeedSetting() != kFastest) session().SetSpeed(kFastest);
            // The walks read the speed through the program's hooks.
            FakeGame_Setup().sessionSpeed = kFastest;
            session().Update(kFrame);
            view->Update(kFrame);
            each();
            if (session().GetResult() != GameResult::None) return false;
        }
        session().ReturnToShopAfterDayEnd();
        return true;
    }

    // Her menu's break, once she is free at her post.
    bool SendOnABreak() {
        auto* her = dynamic_cast<Zinnet*>(view->FindWorker(girl));
        if (!her || !her->FreeAtPost()) return false;
        const ActorMessage rest = ActorMessage::Plain(MsgTakeBreak);
        her->OnMessage(&rest);
        return true;
    }

    static ShopSite& Bought() { return *company().GetCity()->GetSites().at(Site()); }

    // The shop and its view go before the girls' records the view points at.
    void EndRun() {
        if (shop) DeleteSiteShop(Bought());
        view = nullptr;
        shop = nullptr;
        DestroyGameSession();
        DestroyCompany();
    }

    Shop* shop = nullptr;
    ShopView* view = nullptr;
    int32_t girl = -1;
};

TEST_P(FirstWeekTest, AStaffedAndStockedShopHoldsItsFirstWeek) {
    for (int run = 0; run < kRuns; ++run) {
        ASSERT_NO_FATAL_FAILURE(NewCampaign());
        if (!BuyTheSite()) {
            ASSERT_FALSE(HasFailure());
            std::printf("| %d | %s | - | not bought: it costs $%.0f, the purse holds $%.0f |\n",
                        Site(), kDifficultyNames[Difficulty()],
                        double(Bought().GetCost()) / kCentsPerDollar,
                        double(company().GetCash()) / kCentsPerDollar);
            return;
        }
        ASSERT_NO_FATAL_FAILURE(HireOntoTheCounter());
        ASSERT_NO_FATAL_FAILURE(StockAtTheWholesaler());
        const Week week = PlayTheWeek();
        EndRun();
        std::printf("| %d | %s | %d | %.1f | %.1f | %.1f | $%.2f | %s |\n", Site(),
                    kDifficultyNames[Difficulty()], run, double(week.lowest), double(week.last),
                    double(week.deepestFall), double(week.leastGain) / kCentsPerDollar,
                    week.Held() ? "held" : "lost");
        if (Difficulty() != kHard) {
            EXPECT_TRUE(week.Held())
                << "site " << Site() << ", run " << run << ": result " << week.result
                << ", lowest reputation " << week.lowest << " (at least " << kHeldReputation
                << "), deepest fall " << week.deepestFall << " (at most " << kMostFall
                << "), least a day added " << week.leastGain << " cents (more than 0)";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SitesAndDifficulties, FirstWeekTest,
                         ::testing::Combine(::testing::Values(0, 1, 2),
                                            ::testing::Range(0, mkdata::city::kSites)),
                         [](const auto& param) {
                             return std::string(kDifficultyNames[std::get<0>(param.param)]) +
                                    "Site" + std::to_string(std::get<1>(param.param));
                         });

// The reported campaign's counter: the second site on Normal, the road's
// girl and standing order, and no break.
class GirlTirednessTest : public FirstWeekTest {};

// Only a break rests her: serving and walking wear her gauge down day after
// day; once it is empty her morale, set back each night, sinks to nothing
// within the next day (the notice before she walks out). One break rests
// her beyond what she was hired with.
TEST_P(GirlTirednessTest, NeverRestedSheIsExhaustedByHerFourthDayAndThenLosesHeart) {
    NewCampaign();
    BuyTheSite();
    HireOntoTheCounter();
    StockAtTheWholesaler();
    ASSERT_FALSE(HasFatalFailure());
    const GirlDef& her = *GetGirlDef(girl);
    const float hired = her.secondGauge;
    const int firstDay = session().GetDay();
    int exhausted = -1;
    for (int day = 0; day < kDays && exhausted < 0; ++day) {
        ASSERT_TRUE(PlayADay(firstDay, day, [&] {
            if (her.secondGauge == 0.0f) exhausted = day;
        }));
    }
    ASSERT_GE(exhausted, 0) << "never exhausted in a week";
    EXPECT_LT(exhausted, 4) << "exhausted on day " << exhausted + 1;
    float lowestMorale = her.morale;
    ASSERT_TRUE(PlayADay(firstDay, exhausted + 1,
                         [&] { lowestMorale = std::min(lowestMorale, her.morale); }));
    EXPECT_EQ(lowestMorale, 0.0f);
    float rested = her.secondGauge;
    bool onBreak = false;
    ASSERT_TRUE(PlayADay(firstDay, exhausted + 2, [&] {
        if (!onBreak) onBreak = SendOnABreak();
        rested = std::max(rested, her.secondGauge);
    }));
    EXPECT_GT(rested, hired);
}

INSTANTIATE_TEST_SUITE_P(TheReportedCounter, GirlTirednessTest,
                         ::testing::Values(std::make_tuple(1, 1)));

}  // namespace
}  // namespace shop_test
