// Launch: who plays, what refuses and changes nothing, what a game freezes
// and End and the scene's clean-up give back.

#include "tests/game/minigames/host/host_fixture.h"

#include "framework/app/main_framework.h"
#include "game/minigames/staff_walk_out.h"
#include "game/model/event_payments.h"
#include "game/model/shop.h"
#include "game/screens/in_game_menu.h"
#include "game/screens/organiser/staff_rows.h"
#include "game/screens/tutorial_screen.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_ufo.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/staff_walk_out_test_seam.h"
#include "tests/support/tutorial_screen_test_seam.h"

namespace host_test {
namespace {

// Record ids of the two girls the tests post; the same numbers serve as the noted participant.
constexpr int kFirst = 0;
constexpr int kSecond = 1;
// Used both as the post a girl is given and, cast, as her duty.
constexpr int kCounter = 0;
// Kept as plain numbers so that they can stand in the case tables beside the counters 0 and 1;
// AssignDuty gets them cast back.
constexpr int kUpkeep = int(WorkerDuty::Upkeep);
constexpr int kGrill = int(WorkerDuty::Grill);

// What a launch may change, to compare before and after a refusal.
struct Snapshot {
    int mode;
    int speed;
    uint8_t shopFlag;
    uint8_t girlFlag;
    int32_t participant;
    bool shown;
    // 1 when a box is first in the queue, else 0. It is not a count, so a second box behind the
    // first would not show.
    size_t boxes;
    std::vector<std::string> trackCalls;
    // Compares member by member, so a new field joins the comparison by itself once Take fills it.
    bool operator==(const Snapshot&) const = default;
};

class HostLaunchTest : public HostTest {
protected:
    // The values stand in the order of the fields. Without a girl her flag reads 0.
    Snapshot Take(const Zinnet* girl) const {
        return {Mode(),
                session().GetSpeedSetting(),
                view->GetShop()->IsMiniGameRunning(),
                girl ? uint8_t(girl->InMiniGame()) : uint8_t(0),
                view->Customers().ParticipantId(),
                view->shown,
                queue->First() ? size_t(1) : size_t(0),
                track.calls};
    }
    // Strength is the sum of stat and bonus. The record is changed in place and keeps the numbers,
    // so a table of cases has to set both girls each time.
    void SetConfrontation(int id, uint32_t stat, uint32_t bonus) {
        GirlDef* record = GetGirlDef(id);
        ASSERT_NE(record, nullptr);
        record->stats[kStatConfrontation] = stat;
        record->bonuses[kStatConfrontation] = bonus;
    }
};

TEST_F(HostLaunchTest, RefusalsChangeNothing) {
    Zinnet* girl = PostGirl(kFirst, kCounter);
    ASSERT_NE(girl, nullptr);
    // Declared outside the loop because the queue refers to it from one statement to the next.
    PopupBox other;
    struct Case {
        const char* what;
        int type;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a box is queued", MiniGameHost::kPdaVirus,
         [&] { other.Show(u"other", 1, true, nullptr, nullptr); }},
        {"a box is queued, walk-out", MiniGameHost::kStaffWalkOut,
         [&] {
             // A girl who is here is noted, so the queued box is the one thing left to refuse the
             // walk-out.
             view->Customers().NoteForGame(view->Customers().Pounder(), kFirst);
             other.Show(u"other", 1, true, nullptr, nullptr);
         }},
        {"the shop's game flag", MiniGameHost::kRatSiege,
         [&] { view->GetShop()->SetMiniGameRunning(true); }},
        {"the shop's game flag, virus", MiniGameHost::kPdaVirus,
         [&] { view->GetShop()->SetMiniGameRunning(true); }},
        {"walk-out without a noted girl", MiniGameHost::kStaffWalkOut,
         [&] { view->Customers().NoteForGame(view->Customers().Pounder(), -1); }},
        {"walk-out of a girl not here", MiniGameHost::kStaffWalkOut,
         [&] { view->Customers().NoteForGame(view->Customers().Pounder(), kSecond); }},
        {"the first girl busy", MiniGameHost::kPdaVirus,
         [&] { girl->AssignDuty(WorkerDuty(kUpkeep)); }},
        {"the shop's game flag, robbery", MiniGameHost::kRobbery,
         [&] { view->GetShop()->SetMiniGameRunning(true); }},
        {"a box is queued, chopper", MiniGameHost::kChopper,
         [&] { other.Show(u"other", 1, true, nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        // Each case starts from a shop that could launch: no box, no flag, nobody noted and the
        // girl back at the counter. Without this the reason of one case would also refuse the
        // next.
        other.Reset();
        view->GetShop()->SetMiniGameRunning(false);
        view->Customers().NoteForGame(view->Customers().Pounder(), -1);
        girl->AssignDuty(WorkerDuty(kCounter));
        c.arrange();
        // Taken after the arrangement, so that a difference can come from Launch alone.
        const Snapshot before = Take(girl);
        EXPECT_FALSE(host->Launch(c.type, view)) << c.what;
        EXPECT_EQ(host->Game(), nullptr) << c.what;
        EXPECT_TRUE(Take(girl) == before) << c.what;
    }
    // The last case leaves the box queued, and it must be out of the queue before it goes out of
    // scope.
    other.Reset();
}

TEST_F(HostLaunchTest, EmptyStaffAndARunningGameRefuse) {
    // The girl is noted but not posted yet, so the note alone must not be enough to start a
    // walk-out.
    view->Customers().NoteForGame(view->Customers().Pounder(), kFirst);
    EXPECT_FALSE(host->Launch(MiniGameHost::kPdaVirus, view));
    EXPECT_FALSE(host->Launch(MiniGameHost::kStaffWalkOut, view));
    ASSERT_NE(PostGirl(kFirst, kCounter), nullptr);
    ASSERT_TRUE(host->Launch(MiniGameHost::kStaffWalkOut, view));
    MiniGameFrame* running = host->Game();
    // The shop's flag and the intro box would each refuse too. With both cleared, the running game
    // is what refuses, and the same game must still be there afterwards.
    view->GetShop()->SetMiniGameRunning(false);
    queue->First()->Reset();
    EXPECT_FALSE(host->Launch(MiniGameHost::kStaffWalkOut, view));
    EXPECT_EQ(host->Game(), running);
}

TEST_F(HostLaunchTest, TheParticipantOfEachType) {
    Zinnet* first = PostGirl(kFirst, kCounter);
    Zinnet* second = PostGirl(kSecond, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    struct Case {
        const char* what;
        int type;
        // 0 and 1 are counters, where a girl is free to play; upkeep and the grill make her busy.
        int firstDuty, secondDuty;
        // The total strength wanted, stat and bonus together. Strong begins above 60, so 61 passes
        // and 60 does not.
        uint32_t firstStat, secondStat;
        int32_t noted;
        // The girl who must be chosen, or null when nobody plays.
        Zinnet* plays;
        bool strong;
    };
    const Case cases[] = {
        {"robbery: the first strong", MiniGameHost::kRobbery, 0, 1, 61, 70, -1, first, true},
        {"robbery: a busy strong one skipped", MiniGameHost::kRobbery, kUpkeep, 1, 61, 70, -1,
         second, true},
        {"robbery: exactly 60 is weak, the last free plays", MiniGameHost::kRobbery, 0, 1, 60, 60,
         -1, second, false},
        {"robbery: the last free one", MiniGameHost::kRobbery, 0, kGrill, 10, 10, -1, first, false},
        {"robbery: all busy", MiniGameHost::kRobbery, kUpkeep, kGrill, 90, 90, -1, nullptr, false},
        {"walk-out: the noted girl", MiniGameHost::kStaffWalkOut, kUpkeep, 1, 0, 0, kSecond, second,
         false},
        {"walk-out: none noted", MiniGameHost::kStaffWalkOut, 0, 1, 0, 0, -1, nullptr, false},
        {"pounding: the noted girl", MiniGameHost::kPatronPounding, 0, 1, 0, 0, kFirst, first,
         false},
        {"rats: the first, busy or not", MiniGameHost::kRatSiege, kUpkeep, 1, 0, 0, -1, first,
         false},
        {"chopper: nobody", MiniGameHost::kChopper, 0, 1, 0, 0, -1, nullptr, false},
    };
    for (const Case& c : cases) {
        first->AssignDuty(WorkerDuty(c.firstDuty));
        second->AssignDuty(WorkerDuty(c.secondDuty));
        // The first girl's total is split: 61 becomes 30 and 31, neither of them above 60, so she
        // counts as strong through the sum alone. The second girl has it all in the stat.
        SetConfrontation(kFirst, c.firstStat / 2, c.firstStat - c.firstStat / 2);
        SetConfrontation(kSecond, c.secondStat, 0);
        view->Customers().NoteForGame(view->Customers().Pounder(), c.noted);
        // Starts as the opposite of the expected answer, so a choice that leaves the flag
        // unwritten fails, also for the games that have no use for strength.
        bool strong = !c.strong;
        EXPECT_EQ(MiniGames_ChooseParticipant(c.type, view, &strong), c.plays) << c.what;
        EXPECT_EQ(strong, c.strong) << c.what;
    }
}

// A shop with room for a girl at each duty.
class HostLaunchKitchenTest : public HostLaunchTest {
protected:
    int ShopLevel() const override { return 3; }
};

// The sample data's girls a new campaign offers on the recruitment page's
// first screen, one at each duty: one of them is strong enough to play the
// robbery.
TEST_F(HostLaunchKitchenTest, ANewcomersFirstOffersHoldAGirlWhoFightsRobbers) {
    const std::vector<int32_t>& offered = company().GetAvailableGirlIds();
    // The loop below indexes the offers by row, so there must be at least as many as the page has
    // rows.
    ASSERT_GE(offered.size(), size_t(StaffRows::kRows));
    int strong = 0;
    for (int row = 0; row < StaffRows::kRows; ++row) {
        // The row is both the place in the list and the duty she is posted to, which is why the
        // shop here needs its higher level.
        const Zinnet* girl = PostGirl(offered[size_t(row)], row);
        ASSERT_NE(girl, nullptr) << row;
        strong += MiniGames_IsStrong(girl) ? 1 : 0;
    }
    EXPECT_GT(strong, 0);
}

TEST_F(HostLaunchTest, ALaunchFreezesTheShopAndEndGivesItBack) {
    Zinnet* girl = PostGirl(kFirst, kCounter);
    ASSERT_NE(girl, nullptr);
    // Busy on purpose: a walk-out takes the noted girl whatever her duty.
    girl->AssignDuty(WorkerDuty(kUpkeep));
    // A speed unlike the usual values, so that finding it again after End shows it was saved.
    ActorTestSeam::AnimatedAt(*girl, 0.75f);
    session().SetSpeed(2);
    // With no current shop, Launch has to set it itself.
    company().SetCurrentShop(nullptr);
    view->Customers().NoteForGame(view->Customers().Pounder(), kFirst);
    view->GetShop()->SetMiniGameRunning(true);  // a walk-out comes also during another game
    view->shown = true;

    ASSERT_TRUE(host->Launch(MiniGameHost::kStaffWalkOut, view));
    MiniGameFrame* game = host->Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Participant(), girl);
    EXPECT_EQ(game->Scene(), view);
    EXPECT_EQ(company().GetCurrentShop(), view->GetShop());
    EXPECT_EQ(girl->InMiniGame(), 1);
    // Setting 0 stands in for the 2 chosen above, which End has to bring back.
    EXPECT_EQ(session().GetSpeedSetting(), 0);
    EXPECT_EQ(Mode(), GameMode::MiniGame);
    EXPECT_TRUE(host->active);
    EXPECT_TRUE(view->active);
    EXPECT_TRUE(view->visible);
    EXPECT_FALSE(view->shown);
    EXPECT_EQ(track.calls, (std::vector<std::string>{"pause"}));
    // The flag as it was before Launch raised it. It was already up here, so End must leave it up.
    EXPECT_EQ(game->SavedShopFlag(), 1);
    EXPECT_TRUE(view->GetShop()->IsMiniGameRunning());
    EXPECT_TRUE(GetApplication()->cursorVisible);
    // The walk-out's intro: her name, the tick alone.
    ASSERT_EQ(queue->First(), &game->Box());
    EXPECT_EQ(game->Box().buttonSet, 1);

    // Her speed is overwritten while the game runs, so 0.75 below can only come from what Launch
    // stored.
    ActorTestSeam::AnimatedAt(*girl, 0.0f);
    view->GetShop()->SetMiniGameRunning(true);
    host->End();
    EXPECT_EQ(host->Game(), nullptr);
    // The flag stays up until someone acknowledges it, although the game itself is already gone.
    EXPECT_TRUE(host->HasEnded());
    EXPECT_FLOAT_EQ(girl->speed, 0.75f);
    EXPECT_EQ(girl->InMiniGame(), 0);
    EXPECT_TRUE(view->GetShop()->IsMiniGameRunning());
    EXPECT_EQ(view->Customers().ParticipantId(), -1);
    EXPECT_TRUE(view->shown);
    EXPECT_EQ(session().GetSpeedSetting(), 2);
    EXPECT_EQ(Mode(), GameMode::Shop);
    // The track is paused once and resumed once, in that order.
    EXPECT_EQ(track.calls, (std::vector<std::string>{"pause", "play"}));
}

TEST_F(HostLaunchTest, TheShopsFlagIsWrittenBackAsItWas) {
    ASSERT_NE(PostGirl(kFirst, kCounter), nullptr);
    view->Customers().NoteForGame(view->Customers().Pounder(), kFirst);
    ASSERT_TRUE(host->Launch(MiniGameHost::kStaffWalkOut, view));
    // The other half of the rule: the flag was down before Launch, so End takes it down again.
    EXPECT_EQ(host->Game()->SavedShopFlag(), 0);
    EXPECT_TRUE(view->GetShop()->IsMiniGameRunning());
    host->End();
    EXPECT_FALSE(view->GetShop()->IsMiniGameRunning());
}

// A game in the shop closes it to its own customers until the game ends.
TEST_F(HostLaunchTest, TheShopAdmitsNoCustomerWhileItsGameRuns) {
    ASSERT_NE(PostGirl(kFirst, kCounter), nullptr);
    ServePoint* counter = view->Grids().Points().at(0).get();
    ASSERT_TRUE(host->Launch(MiniGameHost::kPdaVirus, view));
    Patron* customer = nullptr;
    // Refused while the game runs, and the out pointer must stay null.
    EXPECT_FALSE(view->RequestCustomer(0, counter, &customer, nullptr));
    EXPECT_EQ(customer, nullptr);
    EXPECT_TRUE(view->Customers().All().empty());
    host->End();
    // The same request at the same counter now succeeds, so it was the game that refused it and
    // not the counter.
    EXPECT_TRUE(view->RequestCustomer(0, counter, &customer, nullptr));
    EXPECT_NE(customer, nullptr);
}

TEST_F(HostLaunchTest, TheScenesCleanUpGivesBackAllButTheMode) {
    Zinnet* girl = PostGirl(kFirst, kCounter);
    ASSERT_NE(girl, nullptr);
    ActorTestSeam::AnimatedAt(*girl, 0.5f);
    session().SetSpeed(1);
    view->Customers().NoteForGame(view->Customers().Pounder(), kFirst);
    ASSERT_TRUE(host->Launch(MiniGameHost::kStaffWalkOut, view));
    // Launching straight through the host does not go by way of the shop process here, so the slot
    // is filled by hand. The view's clean-up finds the host through it.
    GetShopProcess().runningHost = host;

    ASSERT_TRUE(view->Unload(false));
    EXPECT_EQ(host->Game(), nullptr);
    EXPECT_EQ(host->Scene(), nullptr);
    EXPECT_EQ(GetShopProcess().runningHost, nullptr);
    // Cleaned up is not ended: with this flag up, the shop's next tick would take the game for one
    // that had finished.
    EXPECT_FALSE(host->HasEnded());
    EXPECT_FALSE(view->GetShop()->IsMiniGameRunning());
    EXPECT_EQ(view->Customers().ParticipantId(), -1);
    EXPECT_TRUE(view->shown);
    EXPECT_EQ(session().GetSpeedSetting(), 1);
    EXPECT_EQ(track.calls, (std::vector<std::string>{"pause", "play"}));
    // End switches the screen back to the shop; this way leaves the mode to whoever unloads the
    // scene.
    EXPECT_EQ(Mode(), GameMode::MiniGame);
}

// At shutdown the screens go before the shop views, whose clean-up reads the
// shops' running-game slot.
TEST_F(HostLaunchTest, AHostGoneBeforeItsShopLeavesTheSlotEmpty) {
    ASSERT_NE(PostGirl(kFirst, kCounter), nullptr);
    ASSERT_TRUE(host->Launch(MiniGameHost::kPdaVirus, view));
    GetShopProcess().runningHost = host;
    // Taken out of the screens before it is deleted, so that its parent holds no dead child. The
    // fixture's pointer is cleared for the same reason.
    app->screens->RemoveChild(host);
    delete host;
    host = nullptr;
    // Emptied by the host's destructor, before the view's clean-up below reads it.
    EXPECT_EQ(GetShopProcess().runningHost, nullptr);
    EXPECT_TRUE(view->Unload(false));
}

TEST_F(HostLaunchTest, TheGameEndsTheFrameItIsFinishedOrTheHostEnded) {
    ASSERT_NE(PostGirl(kFirst, kCounter), nullptr);
    struct Case {
        const char* what;
        bool finishGame;
        bool ended;
    };
    const Case cases[] = {{"finished", true, false}, {"ended flag", false, true}};
    for (const Case& c : cases) {
        view->Customers().NoteForGame(view->Customers().Pounder(), kFirst);
        // Takes down the ended flag left by the case before, which would otherwise end this game
        // as well.
        host->AcknowledgeEnd();
        if (c.ended) {
            // A game ended whose end no shop tick has read yet.
            ASSERT_TRUE(host->Launch(MiniGameHost::kStaffWalkOut, view)) << c.what;
            // The intro box of the first game would make the second launch refuse.
            queue->First()->Reset();
            host->End();
            // End sets the noted girl back to -1, so she has to be noted again for the second
            // launch.
            view->Customers().NoteForGame(view->Customers().Pounder(), kFirst);
        }
        ASSERT_TRUE(host->Launch(MiniGameHost::kStaffWalkOut, view)) << c.what;
        queue->First()->Reset();
        auto* game = static_cast<StaffWalkOut*>(host->Game());
        // In the other case the game itself is not finished, so the host's flag alone must end it.
        if (c.finishGame) StaffWalkOutTestSeam::Finish(*game);
        // Launch does not take the flag down: in the second case the new game starts with the old
        // end still unread.
        ASSERT_EQ(host->HasEnded(), c.ended) << c.what;
        // A single frame has to be enough in both cases.
        Frame();
        EXPECT_EQ(host->Game(), nullptr) << c.what;
        EXPECT_EQ(Mode(), GameMode::Shop) << c.what;
    }
}

// The chopper plays over the city: no shop is frozen and nobody plays.
TEST_F(HostLaunchTest, TheChopperLaunchesWithNeitherShopNorGirl) {
    // A free girl stands at the counter, so a game without a participant is the chopper's own
    // choice and not a lack of staff.
    Zinnet* girl = PostGirl(kFirst, kCounter);
    ASSERT_NE(girl, nullptr);
    ASSERT_TRUE(host->Launch(MiniGameHost::kChopper, view));
    MiniGameFrame* game = host->Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Scene(), nullptr);
    EXPECT_EQ(game->Participant(), nullptr);
    EXPECT_EQ(host->Scene(), nullptr);
    EXPECT_FALSE(view->GetShop()->IsMiniGameRunning());
    EXPECT_EQ(girl->InMiniGame(), 0);
    EXPECT_EQ(Mode(), GameMode::MiniGame);
    ASSERT_EQ(queue->First(), &game->Box());
    EXPECT_EQ(game->Box().buttonSet, 1);
    host->End();
    EXPECT_EQ(Mode(), GameMode::Shop);
}

TEST_F(HostLaunchTest, TheChopperRefusedLeavesCashAndModes) {
    GetShopProcess().runningHost = nullptr;
    // The cash is brought up to the price, so the queued box is what refuses and not a lack of
    // money.
    model_kit::ReachCash(company(), PriceOf(EventCharge::UfoChopper));
    PopupBox other;
    other.Show(u"other", 1, true, nullptr, nullptr);
    EXPECT_FALSE(view->SendUfoAwayWithChopper());
    // A charge booked before the refusal would show here.
    EXPECT_EQ(company().GetBookedCash(), PriceOf(EventCharge::UfoChopper));
    EXPECT_EQ(GetShopProcess().runningHost, nullptr);
    EXPECT_EQ(Mode(), GameMode::Shop);
    // Nothing of the city left under the shop.
    app->screens->Back();
    EXPECT_EQ(Mode(), GameMode::Shop);
}

// The frenzy's intro waits under the pause Launch sets. Ended, cleaned up
// by its scene or at shutdown before it is answered, the game takes that
// pause with it; a pause someone else set stays.
TEST_F(HostLaunchTest, AGameGoneBeforeItsIntroIsAnsweredTakesItsPauseAlong) {
    ASSERT_NE(PostGirl(kFirst, kCounter), nullptr);
    enum Unload { kEnded, kShutDown, kSceneFreed };
    struct Case {
        const char* what;
        int type;
        // The pause before Launch. The app's menuOpen stands for it throughout this test.
        bool pausedBefore;
        Unload unload;
        bool pausedAfter;
    };
    // The scene's clean-up last: the per-visit objects are gone after it.
    const Case cases[] = {
        {"ended", MiniGameHost::kFoodFrenzy, false, kEnded, false},
        {"shut down", MiniGameHost::kFoodFrenzy, false, kShutDown, false},
        {"another game ended on a paused day", MiniGameHost::kPdaVirus, true, kEnded, true},
        {"its scene freed", MiniGameHost::kFoodFrenzy, false, kSceneFreed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->AcknowledgeEnd();
        app->menuOpen = c.pausedBefore;
        ASSERT_TRUE(host->Launch(c.type, view));
        // True in each case, set by the frenzy's launch or already there before it. What differs
        // is whether it outlives the game.
        EXPECT_TRUE(app->menuOpen);
        switch (c.unload) {
            case kEnded:
                host->End();
                break;
            case kShutDown:
                host->Cleanup();
                break;
            case kSceneFreed:
                // The view's clean-up reaches the host through this slot, so it must be filled
                // before Unload.
                GetShopProcess().runningHost = host;
                EXPECT_TRUE(view->Unload(false));
                break;
        }
        EXPECT_EQ(host->Game(), nullptr);
        EXPECT_EQ(app->menuOpen, c.pausedAfter);
        // The ways out leave different things behind: the paused day stays paused, and the scene's
        // clean-up keeps the game's mode. All is set back here for the next case.
        app->menuOpen = false;
        view->GetShop()->SetMiniGameRunning(false);  // a shutdown gives the shop nothing back
        app->screens->SetMode(GameMode::Shop);
    }
}

}  // namespace
}  // namespace host_test

namespace host_test {
namespace {

// Coming up, the host stops a running tutorial and closes every page of
// the in-game menu, which lets the game's time run again.
TEST_F(HostLaunchTest, ActivationStopsTheTutorialAndClosesTheMenu) {
    auto* tutorial = new TutorialScreen();
    auto* menu = new InGameMenu();
    app->screens->AddChild(tutorial);
    app->screens->AddChild(menu);
    tutorial->active = true;
    // Being active and having a tutorial running are separate states; both are set, so that both
    // can be seen to end.
    TutorialScreenTestSeam::LetATutorialRun(*tutorial, true);
    menu->GoToState(InGameMenu::MenuState::Index);
    // A second page on top of the first, so that closing the menu has to deal with more than the
    // page in front.
    menu->GoToState(InGameMenu::MenuState::Options);
    // Checked first, as the false expected below would mean little if the menu had never stopped
    // the time.
    ASSERT_TRUE(GetApplication()->menuOpen);

    EXPECT_TRUE(host->OnActivate(true));
    EXPECT_FALSE(tutorial->active);
    EXPECT_FALSE(tutorial->Running());
    EXPECT_FALSE(menu->visible);
    EXPECT_FALSE(GetApplication()->menuOpen);

    // Going away leaves both as they are.
    tutorial->active = true;
    // The tutorial was made active again just above, and a host going down must not stop it.
    EXPECT_TRUE(host->OnActivate(false));
    EXPECT_TRUE(tutorial->active);
}

}  // namespace
}  // namespace host_test
