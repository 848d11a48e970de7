#pragma once

// The robbery on the generated level-1 shop: launched through the real host,
// or held by the test alone (its route, its robbers, its cash bag) to drive
// one robber; the draws of the games' generator scripted, the frames of a
// fixed length.

#include <algorithm>
#include <memory>
#include <string>

#include "game/minigames/robber.h"
#include "game/minigames/robbery.h"
#include "game/model/girl_def.h"
#include "game/model/shop.h"
#include "tests/game/minigames/games/games_fixture.h"
#include "tests/support/robbery_test_seam.h"
#include "tests/support/shop/actor_test_seam.h"

namespace robbery_test {

class RobberyTest : public games_test::MiniGameTest {
protected:
    explicit RobberyTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : MiniGameTest(backend) {}

    void TearDown() override {
        alone.reset();
        MiniGameTest::TearDown();
    }

    // Confrontation plus outfit bonus: above 60 plays, 60 or less hands over.
    void SetConfrontation(uint32_t value) {
        GirlDef* record = GetGirlDef(kGirl);
        ASSERT_NE(record, nullptr);
        record->stats[kStatConfrontation] = value;
        record->bonuses[kStatConfrontation] = 0;
    }

    Robbery* Game() const { return dynamic_cast<Robbery*>(host->Game()); }

    Robbery* Launch() {
        host->AcknowledgeEnd();  // the shop tick's reading of the last game's end
        EXPECT_TRUE(host->Launch(MiniGameHost::kRobbery, scene.get()));
        Frame(kDt);
        return Game();
    }
    // A frame of the program in the mini-game mode: the shop's tick (its
    // view keeps running), the game, and its picture.
    void Step(float dt = kDt) {
        app->frameTime = dt;
        app->totalTime += dt;
        scene->Tick(dt);
        Frame(dt);
        if (host->Game()) host->Render();
    }
    // Ticked with a strong girl, the cut-scene run and the how-to closed:
    // the play's first frame is next. Null when play is not reached.
    Robbery* Play() {
        SetConfrontation(70);
        Robbery* game = Launch();
        if (!game) return nullptr;
        Answer(true);
        for (int frame = 0; frame < 2000 && game->CurrentPhase() != Robbery::Phase::kHowTo &&
                            game->CurrentState() <= Robbery::State::kCutScene;
             ++frame)
            Step();
        if (game->CurrentPhase() != Robbery::Phase::kHowTo || !game->HowTo()) {
            ADD_FAILURE() << "state " << int(game->CurrentState()) << " phase "
                          << int(game->CurrentPhase()) << " gunman "
                          << (game->Gunman() ? int(game->Gunman()->CurrentSequence()) : -1);
            return nullptr;
        }
        game->CloseInstructions(0);
        Step();
        return game->CurrentState() == Robbery::State::kPlay ? game : nullptr;
    }

    // A game the test holds, set up on the shop with its route and cash bag,
    // not launched: its robbers are driven one call at a time.
    Robbery& Alone() {
        alone = std::make_unique<Robbery>();
        alone->SetScene(scene.get());
        alone->SetParticipant(girl);
        alone->PlaceCameraAtSmacker();
        alone->LoadRoute();
        EXPECT_TRUE(alone->SetUp(true));
        return *alone;
    }
    // The robber's arrival: the choice of his next stop, with these draws.
    static void Arrive(Robbery& game, Robber& robber, std::initializer_list<uint32_t> next) {
        for (uint32_t draw : next) draws().push_back(draw);
        RobberTestSeam::Arrive(robber);
        ActorTestSeam::Settle(robber);
        robber.UpdateBehaviour(0.0f, game);
    }

    // A robber spawned with the first draws who has walked to the till;
    // null when none could be spawned.
    static Robber* RobberAtTill(Robbery& game) {
        draws().push_back(0);
        Robber* robber = game.SpawnRobber();
        if (!robber) return nullptr;
        Arrive(game, *robber, {0});
        Arrive(game, *robber, {0});
        return robber;
    }

    bool Played(const std::string& name) const {
        return std::find(sound.played.begin(), sound.played.end(), name) != sound.played.end();
    }

    static constexpr float kDt = 0.25f;
    std::unique_ptr<Robbery> alone;
};

}  // namespace robbery_test
