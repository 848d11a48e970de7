// A first campaign's first days, played as the tutorial tells a newcomer: a
// shop bought, a girl hired onto its counter, a hundred of the first
// prepackaged item bought and kept as the shop's standing order. Then a
// week of working days at the fastest speed with the organiser open over the
// shop, each closed at its accounts: no lose rule fires and the shop's name
// grows from its first day on. With no shop on screen no random event starts
// a mini-game; with the city covered its district overlays, rebuilt at every
// change of a reputation, never make the recording device fill the frame.
// On the third morning the shop is shown and she is sent on a break through
// her menu: without it she is worn out by the fourth and gives notice. The
// days' frames are a tenth of a second long, so a day takes 900 of them. On
// the recording device and on OpenGL, in a ctest entry of its own: the
// road's saves are not touched.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "framework/app/screen_manager.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "game/city/city_game.h"
#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/model/shop.h"
#include "game/screens/organiser/end_of_day_pages.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/shop/shop_process.h"
#include "tests/e2e/road_fixture.h"

namespace road {
namespace {

constexpr int32_t kDays = 7;
// The third morning, before her tiredness: one break carries her to the
// week's end.
constexpr int32_t kBreakDay = 2;
constexpr int32_t kWeeksStock = 100;
constexpr int64_t kTicksPerFrame = 3;
constexpr int32_t kDayFrames = static_cast<int32_t>(kWorkingDay / kTicksPerFrame);

bool Lost() { return Session().resultCode != 0 || Session().ended != 0; }

bool BoxOpen() {
    const PopupQueue* queue = PopupQueue::Current();
    const PopupBox* box = queue ? queue->First() : nullptr;
    return box && box->active;
}

bool AccountsShown() {
    return Mode() == GameMode::EndOfDay && Accounts() && Accounts()->FiguresTaken();
}

class RoadFirstWeekTest : public RoadTest,
                          public ::testing::WithParamInterface<test::ShellBackend> {
protected:
    RoadFirstWeekTest() : RoadTest(GetParam()) {}

    // The fastest speed until 17:00 and its accounts, closed for the next
    // morning; a lost game ends the wait at once. A box on the way takes
    // Return (the accounts take none) and the speed it stopped comes back.
    void ADayInTheOrganiser(int32_t day) {
        const std::string name = "day " + std::to_string(day + 1);
        player.Click(TimeButton("x100"))
            .Step(
                name + ": the fastest speed", [] { return Session().speedSetting == 2; }, kSoon)
            .Step(
                name + ": its accounts or a box before them",
                [] { return Lost() || BoxOpen() || AccountsShown(); }, kDayFrames)
            .Key(SDL_SCANCODE_RETURN)
            .Key(SDL_SCANCODE_SPACE)
            .Key(SDL_SCANCODE_SPACE)
            .Step(
                name + ": its accounts", [] { return Lost() || AccountsShown(); }, kDayFrames)
            .Then([this, name] {
                EXPECT_FALSE(Lost()) << name << ": result " << Session().resultCode;
                const float now = TheCompany()->GetCurrentShop()->reputation;
                // Risen each day until it reaches the cap; from there on a
                // day may take a little off, never back to where it rose from.
                EXPECT_GT(now, capped ? beforeCap : lastReputation) << name;
                if (!capped && now >= ReputationCap()) {
                    capped = true;
                    beforeCap = lastReputation;
                }
                lastReputation = now;
                EXPECT_GT(TheCompany()->GetTodayTakings(), 0) << name;
            })
            .Key(SDL_SCANCODE_ESCAPE)
            .Step(
                name + ": the next morning in the organiser",
                [] { return Mode() == GameMode::Organiser; }, kSoon);
    }

    // Before the day's trade the shop is shown and she is sent on a break
    // through her menu; the organiser goes back over the shop. No event is
    // due yet, so no game comes between.
    void ABreakInTheMorning(int32_t day) {
        const std::string name = "morning " + std::to_string(day + 1);
        player.Key(SDL_SCANCODE_P)
            .Step(
                name + ": the shop", [] { return Mode() == GameMode::Shop; }, kSoon)
            .Then([] { EXPECT_GT(GetShopProcess().eventTimer, 0.0f); });
        HideObjectives("over the shop on " + name);
        SendOnABreak(name);
        player.Key(SDL_SCANCODE_P)
            .Step(
                name + ": the organiser again", [] { return OrganiserPage() == PdaPageId::Main; },
                kSoon)
            .Then([] { EXPECT_EQ(GetShopProcess().runningHost, nullptr); });
    }

    // The shop's reputation at the last accounts, its first one before them.
    float lastReputation = 0.0f;
    // Set once it reaches the cap, with the reputation of the day before.
    bool capped = false;
    float beforeCap = 0.0f;
};

TEST_P(RoadFirstWeekTest, AStaffedAndStockedShopGrowsItsNameDayByDayWithoutLosing) {
    ToTheTitle();
    NewCampaign();
    IntoTheCity();
    BuyAFreeSite();
    HireAndAllocate();
    StockAtTheWholesaler(kWeeksStock, true);
    player.Key(SDL_SCANCODE_1)
        .Step(
            "the shop by its key", [] { return Mode() == GameMode::Shop; }, kSoon)
        .Key(SDL_SCANCODE_P)
        .Step(
            "the organiser over the shop", [] { return OrganiserPage() == PdaPageId::Main; },
            kSoon);
    HideObjectives("over the organiser for the week");
    int32_t firstDay = -1;
    player.Then([this, &firstDay] {
        firstDay = Session().GetDay();
        lastReputation = TheCompany()->GetCurrentShop()->reputation;
        SetTicksPerFrame(kTicksPerFrame);
    });
    for (int32_t day = 0; day < kDays; ++day) {
        if (day == kBreakDay) ABreakInTheMorning(day);
        ADayInTheOrganiser(day);
    }
    player.Then([&firstDay] {
        EXPECT_EQ(Session().GetDay(), firstDay + kDays);
        EXPECT_FALSE(Lost());
    });
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(player.Failure(), "");
    EXPECT_TRUE(player.Done());
}

INSTANTIATE_TEST_SUITE_P(Backends, RoadFirstWeekTest,
                         ::testing::Values(test::ShellBackend::Recording,
                                           test::ShellBackend::OpenGl),
                         [](const auto& param) {
                             return param.param == test::ShellBackend::Recording ? "Recording"
                                                                                 : "OpenGl";
                         });

}  // namespace
}  // namespace road
