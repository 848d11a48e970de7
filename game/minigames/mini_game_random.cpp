/*
 * Gives the mini-games their random numbers from one shared, replaceable source.
 */
#include "game/minigames/mini_game_random.h"

#include "engine/world/random.h"

namespace {

MiniGameRandomHooks gRandom;

}  // namespace

void MiniGames_SetRandom(const MiniGameRandomHooks* hooks) {
    gRandom = hooks ? *hooks : MiniGameRandomHooks{};
}

uint32_t MiniGames_Random() { return gRandom.next ? gRandom.next(gRandom.user) : RpRandGen_Next(); }

// Both ends can come up: low bits of 0xFFFF give exactly 1.
float MiniGames_RandomUnit() { return static_cast<float>(MiniGames_Random() & 0xFFFFu) / 65535.0f; }
