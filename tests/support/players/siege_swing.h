#pragma once

// What the siege's scripted players know of her swing by watching it, and
// how they turn her: the pointer moved onto the floor where she should
// face.

#include <cmath>

#include "engine/core/vector.h"
#include "tools/mkdata/mini_games_data.h"

class RatSiege;

namespace players {

class PlayerInput;

// From the button to the ladle's lowest, on the sample swing (measured).
inline constexpr float kToTheFloor = 0.5f;
// Her turn to the pointer: a fifth of a second, and a frame to spare.
inline constexpr float kTurn = 0.25f;
// How far ahead a player looks for a rat, and in what steps.
inline constexpr float kLookAhead = 3.0f;
inline constexpr float kLookStep = 1.0f / 60.0f;
// A rat this close to the circle her ladle lands on is hit.
inline constexpr float kOnTheCircle = 2.0f;
// Past the swing's own length, before she may turn again.
inline constexpr float kSwingSpare = 0.1f;

float FlatDistance(const RwVec3& a, const RwVec3& b);
// The first time from `earliest` on, before `*soonest`, at which a rat at
// `where(t)` is on the circle round `her` where her swing lands: then
// `*soonest` and `*meeting` are that time and place.
template <class Where>
bool FirstOnTheCircle(const RwVec3& her, float earliest, const Where& where, float* soonest,
                      RwVec3* meeting) {
    for (float t = earliest; t < *soonest; t += kLookStep) {
        const RwVec3 at = where(t);
        if (std::fabs(FlatDistance(at, her) - kMkdataRatSwingReach) >= kOnTheCircle) continue;
        *soonest = t;
        *meeting = at;
        return true;
    }
    return false;
}
// The pointer moved down onto that floor point, then sideways: only a
// sideways move turns her.
void TurnHerTo(PlayerInput& input, RatSiege& siege, const RwVec3& point);

}  // namespace players
