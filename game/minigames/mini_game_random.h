#pragma once
// The draws of every mini-game go through here, so tests can script what
// rats, ships and bullets do. Not installed: the engine's generator.

#include <cstdint>

struct MiniGameRandomHooks {
    // 0 to 2147483647, as the engine's generator answers.
    uint32_t (*next)(void* user) = nullptr;
    void* user = nullptr;
};

// Copied; null (or an empty next) restores the engine's generator.
void MiniGames_SetRandom(const MiniGameRandomHooks* hooks);

uint32_t MiniGames_Random();
// The draw's low 16 bits over 65535: 0 to 1.
float MiniGames_RandomUnit();
