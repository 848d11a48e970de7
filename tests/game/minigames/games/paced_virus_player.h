#pragma once

// A player of the organiser virus at a person's pace: she sees the sprites
// a frame shows (the cannon, the ship, the skulls and the shots) a reaction
// time late, judges from two such frames how the ship and the skulls move,
// and changes the keys she holds (A, D, a tap of space) at most every
// 150 ms. She dodges the ship's shots first; then she goes where a shot of
// hers meets the ship through a gap in the skulls, and fires at the ship or
// at any skull in her shot's way, the outer columns first.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "game/minigames/pda_virus_battle.h"
#include "tests/game/minigames/person_pace.h"

namespace minigames_test {

// What a frame of play shows: each sprite's top-left corner.
struct VirusSight {
    struct Sprite {
        int32_t kind = 0;
        float x = 0.0f;
        float y = 0.0f;
    };
    float left = 0.0f;
    float top = 0.0f;
    float cannonX = 0.0f;
    float cannonY = 0.0f;
    float shipX = 0.0f;
    float shipY = 0.0f;
    std::array<VirusBattle::Target, VirusBattle::kTargets> targets{};
    std::vector<Sprite> shots;

    static VirusSight Of(const VirusBattle& battle);
};

// The keys she holds after a decision: -1 A, 0 none, 1 D; and a tap of
// space.
struct PacedVirusKeys {
    int32_t direction = 0;
    bool fire = false;
};

class PacedVirusPlayer {
public:
    // The frame shown at game time `now`.
    void See(float now, const VirusBattle& battle) { sights_.Show(now, VirusSight::Of(battle)); }
    // What her hands do before the next frame, at game time `now`.
    PacedVirusKeys Decide(float now);

private:
    struct Guess;
    using Shown = DelayedSight<VirusSight>::Shown;

    // Her picture of the battle now from two frames she saw.
    Guess Judge(const Shown& seen, const Shown& before, float now);
    // Where the cannon is now: where it was seen, moved on by her own keys.
    float CannonNow(const VirusSight& seen, float seenAt, float now) const;
    std::optional<int32_t> Dodge(const Guess& guess) const;
    int32_t Steer(const Guess& guess) const;
    bool Safe(const Guess& guess, int32_t direction) const;
    float Goal(const Guess& guess) const;
    static std::array<float, VirusBattle::kTargets> Gains(const Guess& guess);

    DelayedSight<VirusSight> sights_;
    HandPace hands_;
    // Her key changes: when, and the direction held from then.
    std::deque<std::pair<float, int32_t>> held_{{0.0f, 0}};
    float lastShot_ = -1.0f;
    float formationDirection_ = 1.0f;
    float shipDirection_ = 1.0f;
};

}  // namespace minigames_test
