// A newcomer's first week at each free site of the first city, on each
// difficulty, as the road's first week plays it: the site bought, the first
// girl offered hired onto its first counter, a hundred of the wholesaler's
// first prepackaged item bought and kept as the standing order, then seven
// days at the fastest speed in the road's frames, each day's accounts closed
// at once and the girl sent on a break on the third morning. The shop's own
// simulation and the game session run as in play; nothing is drawn and no
// event's mini-game is played (the road's first week plays those). Each run
// prints a row of the table: site, difficulty, run, the lowest reputation
// reached and the last, held or lost. Easy and Normal must hold every site;
// Hard may be lost.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

#include "game/fakes/fake_game.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "game/model/shop_opening.h"
#include "game/model/shop_site.h"
#include "game/model/table_records.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/message_receiver.h"
#include "tests/game/shop/shop_view_fixture.h"
#include "tests/support/company_test_seam.h"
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
// The road's newcomer's order of the first prepackaged item, kept standing.
constexpr int32_t kDailyStock = 100;
// Runs a site and difficulty plays, each on the generator's next draws.
constexpr int kRuns = 2;
constexpr int kFirstCounter = 0;
constexpr const char* kDifficultyNames[] = {"Easy", "Normal", "Hard"};
constexpr int kHard = 2;

struct Week {
    float lowest = 0.0f;
    float last = 0.0f;
    int32_t result = 0;
};

class FirstWeekTest : public ShopViewTest,
                      public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    static int Difficulty() { return std::get<0>(GetParam()); }
    static int Site() { return std::get<1>(GetParam()); }
    static Company& company() { return *GetGame().company; }
    static GameSession& session() { return *GetGame().session; }

    void TearDown() override {
        EndRun();
        ShopViewTest::TearDown();
    }

    Week PlayARun() {
        NewCampaign();
        if (!HasFatalFailure()) BuyTheSite();
        if (!HasFatalFailure()) HireOntoTheCounter();
        if (!HasFatalFailure()) StockAtTheWholesaler();
        const Week week = HasFatalFailure() ? Week{} : PlayTheWeek();
        EndRun();
        return week;
    }

    // A campaign on the test's difficulty: the first city read again, so
    // its rivals are made for it.
    void NewCampaign() {
        ASSERT_TRUE(CreateCompanyAndTables());
        GameSettings& settings = company().EditSettings();
        settings.gameType = 0;
        settings.campaignLength = 0;
        settings.personality = 0;
        settings.difficulty = Difficulty();
        ASSERT_TRUE(company().LoadCity(0));
        ShopProcess_Reset();
        CreateGameSession();
    }

    // As the city's purchase opens a shop on a free site.
    void BuyTheSite() {
        ShopSite& site = Bought();
        CompanyTestSeam::Pay(company(), -site.GetCost());
        ASSERT_TRUE(OpenSiteShop(site, {}, 0));
        shop = site.GetShop();
        view = static_cast<ShopView*>(shop->GetView());
        session().halted = 0;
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
        company().BuyStock(*shop, {{kMkdataPlainProductStock, kDailyStock}},
                           item->value * kDailyStock);
        shop->SetOrderedQuantity(kMkdataPlainProductStock, kDailyStock);
    }

    Week PlayTheWeek() {
        Week week{shop->GetReputation(), shop->GetReputation(), 0};
        const int firstDay = session().GetDay();
        for (int day = 0; day < kDays && week.result == 0; ++day) {
            bool onBreak = day != kBreakDay;
            for (int frame = 0; session().GetDay() == firstDay + day; ++frame) {
                if (frame == kMostDayFrames) {
                    ADD_FAILURE() << "day " << day + 1 << " does not end";
                    return week;
                }
                // A box on the way stopped the speed; the player puts it back.
                if (session().speedSetting != kFastest) session().SetSpeed(kFastest);
                // The walks read the speed through the program's hooks.
                FakeGame_Setup().sessionSpeed = kFastest;
                session().Update(kFrame);
                view->Update(kFrame);
                if (!onBreak) onBreak = SendOnABreak();
                week.lowest = std::min(week.lowest, shop->GetReputation());
                week.last = shop->GetReputation();
                week.result = session().resultCode;
                if (week.result != 0) return week;
            }
            session().ReturnToShopAfterDayEnd();
        }
        return week;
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
        const Week week = PlayARun();
        const bool held = week.result == 0;
        std::printf("| %d | %s | %d | %.1f | %.1f | %s |\n", Site(), kDifficultyNames[Difficulty()],
                    run, double(week.lowest), double(week.last), held ? "held" : "lost");
        if (Difficulty() != kHard) {
            EXPECT_TRUE(held) << "site " << Site() << ", run " << run << ": result " << week.result
                              << ", lowest reputation " << week.lowest;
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

}  // namespace
}  // namespace shop_test
