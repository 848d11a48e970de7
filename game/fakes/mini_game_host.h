#pragma once

// The recording mini-game host (screen 16): each Launch takes the next
// scripted answer (true once the script is used up) and is recorded as
// "MiniGameHost Launch <type> shop|city <answer>"; CleanupGame and End are
// recorded, End raises the ended flag.

#include <deque>

#include "game/shop/mini_game_host.h"

class FakeMiniGameHost : public MiniGameHost {
public:
    bool Init() override { return true; }
    bool Cleanup() override { return true; }
    bool Update(float) override { return true; }
    bool Render() override { return true; }
    bool OnActivate(bool) override { return true; }

    bool Launch(int type, ShopScene* shopScene) override;
    void CleanupGame() override;
    void End() override;

    std::deque<bool> launchAnswers;
    int launches = 0;
    int cleanups = 0;
};
