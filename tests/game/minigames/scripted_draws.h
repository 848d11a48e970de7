#pragma once

// The mini-games' generator scripted for a fixture: the test queues the next
// draws, read in order, and 0 once they run out.

#include <cstdint>
#include <deque>
#include <random>

#include "game/minigames/mini_game_random.h"

namespace minigames_test {

class ScriptedDraws {
protected:
    // The queue, emptied, is the games' generator until StopScriptedDraws.
    static void ScriptDraws() {
        static const MiniGameRandomHooks hooks{&ScriptedDraws::NextDraw, nullptr};
        MiniGames_SetRandom(&hooks);
        draws().clear();
    }
    static void StopScriptedDraws() { MiniGames_SetRandom(nullptr); }
    // The games' generator a sequence of its own for each seed, until
    // StopScriptedDraws.
    static void DrawFromSeed(uint32_t seed) {
        static const MiniGameRandomHooks hooks{&ScriptedDraws::SeededDraw, nullptr};
        seeded().seed(seed);
        MiniGames_SetRandom(&hooks);
    }

    static std::deque<uint32_t>& draws() {
        static std::deque<uint32_t> queued;
        return queued;
    }

private:
    // 1 to 2147483646: within what the engine's generator answers.
    static std::minstd_rand& seeded() {
        static std::minstd_rand generator;
        return generator;
    }
    static uint32_t SeededDraw(void*) { return uint32_t(seeded()()); }
    static uint32_t NextDraw(void*) {
        if (draws().empty()) return 0;
        const uint32_t next = draws().front();
        draws().pop_front();
        return next;
    }
};

}  // namespace minigames_test
