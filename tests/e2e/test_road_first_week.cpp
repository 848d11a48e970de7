// A first campaign's first week, played as a newcomer plays it: a site
// bought beside its rival, a girl hired onto its first counter, a hundred of
// the wholesaler's first prepackaged item bought and kept as the shop's
// standing order, and the organiser left by its Exit. The days run in the
// shop view at the fastest speed with the random events on: a game an event
// offers is accepted, every box of it ticked and its how-to passed, and its
// play played through its controls by the mini-games' scripted players (the
// virus with its keys, the rat siege with the pointer) in the program's own
// frames; any other box is ticked, and the speed is put back. The week
// holds as a player would call it held: each day closes at its accounts
// with no lose rule fired, the shop's reputation no lower than it opened
// with, takings of at least three quarters of a full day, and the cash up
// on the last close, unless a game ran that day: its minutes away from the
// till, or a robbery her confrontation cannot face handed over, can leave a
// day's trade a few dollars short of the standing order; every play is won.
// On the third morning the girl is sent on a break from her menu: without
// it she is worn out by the fourth and gives notice. The frames are a tenth
// of a second long, and three tenths while a day runs at the fastest speed
// with nothing to answer, so a day takes 300 of them. One ctest entry per
// device, in folders of their own: the road's saves are not touched.

#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "game/city/city_game.h"
#include "game/model/company.h"
#include "game/model/game_session.h"
#include "game/model/shop.h"
#include "game/screens/organiser/end_of_day_pages.h"
#include "game/shop/shop_process.h"
#include "tests/e2e/offered_game_player.h"
#include "tests/e2e/road_fixture.h"

namespace road {
namespace {

constexpr int32_t kDays = 7;
// The third morning, before her tiredness: one break carries her to the
// week's end.
constexpr int32_t kBreakDay = 2;
constexpr int32_t kFastest = 2;
// A day's sales and more: one purchase alone sells out on the first day.
constexpr int32_t kDailyStock = 100;
// $250, three quarters of a full day's takings here: a day below it is one
// a player sees go wrong.
constexpr int32_t kNoticedTakings = 25000;
constexpr int64_t kTicksPerFrame = 3;
// While the day runs at the fastest speed, with nothing to answer, a frame
// carries a whole site step (96 game seconds): the most it can without a
// step falling behind, since the step's countdown starts again from its
// full length however far a frame overran it. A day is then 300 frames
// instead of 900, each drawn by the software renderer on OpenGL.
constexpr int64_t kFastestTicksPerFrame = 9;
constexpr int32_t kDayFrames = static_cast<int32_t>(kWorkingDay / kFastestTicksPerFrame);
// A game left to itself runs out its own clock: the longest, the chopper's
// intro and minute of flight, is 2200 road frames, a third of it here.
constexpr int32_t kGameFrames = 1500;
// The games' players play in the program's own frames of a thirtieth of a
// second; a play lasts a minute or two.
constexpr int64_t kPlayTicksPerFrame = 1;
constexpr float kPlayFrame = 1.0f / 30.0f;
constexpr int32_t kPlayFrames = 4000;
// The week's days, a game on most of them, and the way into the shop.
constexpr int32_t kWeekFrames = kDays * kDayFrames + 5 * kGameFrames + 2 * kPlayFrames + 2000;

bool Lost() { return Session().GetResult() != GameResult::None || Session().HasEnded(); }

bool BoxOpen() {
    const PopupQueue* queue = PopupQueue::Current();
    const PopupBox* box = queue ? queue->First() : nullptr;
    return box && box->active;
}

bool AccountsShown() {
    return Mode() == GameMode::EndOfDay && Accounts() && Accounts()->FiguresTaken();
}

bool GameRunning() { return Mode() == GameMode::MiniGame || GetShopProcess().runningHost; }

bool InTheShop() { return Mode() == GameMode::Shop && !GetShopProcess().runningHost; }

float Reputation() { return TheCompany()->GetCurrentShop()->GetReputation(); }

class RoadFirstWeekTest : public RoadTest,
                          public ::testing::WithParamInterface<test::ShellBackend> {
protected:
    RoadFirstWeekTest() : RoadTest(GetParam()) {}

    // The day's trade from its morning in the shop; on the break's day she
    // is sent on it first, the objectives' list put away from over her. Like
    // each step below it is called as the script's last action, so what it
    // adds comes next.
    void ADay(int32_t day) {
        if (day == kBreakDay) {
            HideObjectives("on " + DayName(day) + "'s morning");
            SendOnABreak(DayName(day) + "'s morning");
            player.Then([this, day] {
                // The Escape that puts her menu away can reach the shop too
                // and open the in-game menu, which holds every character:
                // a player closes it.
                if (GetApplication()->menuOpen) {
                    player.Key(SDL_SCANCODE_ESCAPE)
                        .Step(
                            DayName(day) + ": the shop running again",
                            [] { return !GetApplication()->menuOpen; }, kSoon);
                }
                FastestSpeed(day);
            });
            return;
        }
        FastestSpeed(day);
    }

    // Waits for what comes first: the accounts, a game, a box or a loss;
    // what came is answered at the road's usual pace.
    void UntilTheAccounts(int32_t day) {
        player.Then([] { SetTicksPerFrame(kFastestTicksPerFrame); })
            .Step(
                DayName(day) + ": its accounts, a game or a box",
                [] { return Lost() || AccountsShown() || GameRunning() || BoxOpen(); }, kDayFrames)
            .Then([this, day] {
                SetTicksPerFrame(kTicksPerFrame);
                if (Lost()) {
                    ADD_FAILURE() << DayName(day) << ": lost, result "
                                  << static_cast<int>(Session().GetResult()) << ", reputation "
                                  << Reputation();
                } else if (AccountsShown()) {
                    CloseTheDay(day);
                } else if (GameRunning()) {
                    ++games;
                    ++gamesToday;
                    PlayTheGame(day);
                } else {
                    player.Key(SDL_SCANCODE_RETURN)
                        .Step(
                            DayName(day) + ": the box ticked", [] { return !BoxOpen(); }, kSoon)
                        .Then([this, day] { FastestSpeed(day); });
                }
            });
    }

    // The game's offer accepted and each of its boxes ticked, its how-to
    // passed by its button and its play played through its controls, until
    // it ends back in the shop.
    void PlayTheGame(int32_t day) {
        player
            .Step(
                DayName(day) + ": the game's box, its how-to, its play or its end",
                [] {
                    return BoxOpen() || ContinueButton().x >= 0 || OfferedGamePlayer::InPlay() ||
                           InTheShop();
                },
                kGameFrames)
            .Then([this, day] {
                if (InTheShop()) {
                    FastestSpeed(day);
                    return;
                }
                if (OfferedGamePlayer::InPlay())
                    PlayItThrough(day);
                else if (BoxOpen())
                    player.Key(SDL_SCANCODE_RETURN);
                else
                    player.Click(ContinueButton);
                player.Then([this, day] { PlayTheGame(day); });
            });
    }

    // The play in the players' frames, the game's player acting before each
    // one until the play ends.
    void PlayItThrough(int32_t day) {
        if (!gamePlayer) gamePlayer.emplace();
        ++plays;
        SetTicksPerFrame(kPlayTicksPerFrame);
        player
            .Step(
                DayName(day) + ": the game played", [this] { return !gamePlayer->Act(kPlayFrame); },
                kPlayFrames)
            .Then([] { SetTicksPerFrame(kTicksPerFrame); });
    }

    // Space steps the speed round; pressed until the fastest, then the day
    // goes on.
    void FastestSpeed(int32_t day) {
        player.Then([this, day] {
            for (int32_t press = Session().GetSpeedSetting(); press != kFastest;
                 press = (press + 1) % 3)
                player.Key(SDL_SCANCODE_SPACE);
            player
                .Step(
                    DayName(day) + ": the fastest speed",
                    [] { return Session().GetSpeedSetting() == kFastest; }, kSoon)
                .Then([this, day] { UntilTheAccounts(day); });
        });
    }

    // A held day: the shop's name no lower than it opened with, takings a
    // player sees as a day's trade, and the cash up on the last close but
    // where a game ran.
    void CloseTheDay(int32_t day) {
        const int32_t cash = TheCompany()->GetCash();
        EXPECT_GE(Reputation(), kNewShopReputation) << DayName(day);
        EXPECT_GE(TheCompany()->GetTodayTakings(), kNoticedTakings) << DayName(day);
        if (day > 0 && gamesToday == 0) {
            EXPECT_GT(cash, lastCash) << DayName(day);
        }
        lastCash = cash;
        gamesToday = 0;
        player.Key(SDL_SCANCODE_ESCAPE)
            .Step(
                DayName(day) + ": the next morning in the shop", [] { return InTheShop(); }, kSoon)
            .Then([this, day] {
                if (day + 1 < kDays) {
                    ADay(day + 1);
                    return;
                }
                EXPECT_EQ(Session().GetDay(), firstDay + kDays);
                EXPECT_FALSE(Lost());
                EXPECT_GT(games, 0) << "no event offered a game all week";
                EXPECT_EQ(gamePlayer ? gamePlayer->Won() : 0, plays) << "plays lost";
            });
    }

    static std::string DayName(int32_t day) { return "day " + std::to_string(day + 1); }

    int32_t firstDay = -1;
    int32_t games = 0;
    // The plays the players played (a robbery handed over has none); the
    // games the day ran.
    int32_t plays = 0;
    int32_t gamesToday = 0;
    int32_t lastCash = 0;
    std::optional<OfferedGamePlayer> gamePlayer;
};

TEST_P(RoadFirstWeekTest, AStaffedAndStockedShopBesideItsRivalHoldsItsFirstWeek) {
    // The loads' fades are hundreds of frames on the software renderer; the
    // recording device draws them cheaply.
    if (GetParam() == test::ShellBackend::OpenGl) LeaveOutLoadingPictures();
    ToTheTitle();
    NewCampaign();
    IntoTheCity();
    BuyAFreeSite();
    HireAndAllocate();
    StockAtTheWholesaler(kDailyStock, true);
    player.Then([this] {
        EXPECT_NE(SiteAt(bought)->GetRival(), nullptr);
        SetMostFrames(kWeekFrames);
    });
    player.Key(SDL_SCANCODE_1)
        .Step(
            "the shop by its key", [] { return InTheShop(); }, kSoon);
    HideObjectives("over the shop");
    player.Then([this] {
        firstDay = Session().GetDay();
        SetTicksPerFrame(kTicksPerFrame);
        ADay(0);
    });
    PlayThrough();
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
