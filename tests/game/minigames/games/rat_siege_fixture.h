#pragma once

// The rat siege launched through the real host, and brought to its play
// with the draws of its first rats scripted.

#include "game/minigames/rat_siege.h"
#include "tests/game/minigames/games/games_fixture.h"

namespace games_test {

class RatSiegeTest : public MiniGameTest {
protected:
    explicit RatSiegeTest(test::ShellBackend backend = test::ShellBackend::Recording)
        : MiniGameTest(backend) {}

    RatSiege* Siege() const { return dynamic_cast<RatSiege*>(host->Game()); }

    RatSiege* Launch() {
        EXPECT_TRUE(host->Launch(MiniGameHost::kRatSiege, scene.get()));
        Frame(0.1f);
        return Siege();
    }
    // A game frame and its picture, each frame taking dt.
    void Step(float dt) {
        app->frameTime = dt;
        app->totalTime += dt;
        Frame(dt);
        host->Render();
    }
    // Accepted and the intro's fade passed: the how-to is open. The first
    // rats draw piles 0 to 1, 1 to 2 and 2 to 3.
    RatSiege* AtHowTo() {
        RatSiege* siege = Launch();
        if (!siege) return nullptr;
        Answer(true);
        for (int frame = 0; frame < 40 && siege->CurrentPhase() != RatSiege::Phase::kHowToSetUp;
             ++frame)
            Step(1.0f);
        for (uint32_t draw : {0u, 1u, 1u, 2u, 2u, 3u}) draws().push_back(draw);
        Step(1.0f);
        return siege->CurrentPhase() == RatSiege::Phase::kHowTo && siege->HowTo() ? siege : nullptr;
    }
    // The how-to passed too: the play's first frame is next.
    RatSiege* Play() {
        RatSiege* siege = AtHowTo();
        if (!siege) return nullptr;
        siege->CloseInstructions(0);
        Step(0.1f);
        return siege->CurrentState() == RatSiege::State::kPlay ? siege : nullptr;
    }
    static int CountInState(const RatPack& rats, SiegeRat::State state) {
        int n = 0;
        for (const auto& rat : rats.Rats()) n += rat->CurrentState() == state ? 1 : 0;
        return n;
    }
};

}  // namespace games_test
