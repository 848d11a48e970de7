#include "tests/support/players/siege_player.h"

#include <algorithm>
#include <cmath>

#include "framework/scene/scene_projection.h"
#include "game/minigames/rat_siege.h"
#include "game/shop/franchise_girl.h"
#include "tests/support/players/player_input.h"
#include "tools/mkdata/mini_games_data.h"

namespace players {

namespace {

// From the button to the ladle's lowest, on the sample swing (measured).
constexpr float kToTheFloor = 0.5f;
// Her turn to the pointer: a fifth of a second, and a frame to spare.
constexpr float kTurn = 0.25f;
// How far ahead she looks for a rat, and in what steps.
constexpr float kLookAhead = 3.0f;
constexpr float kLookStep = 1.0f / 60.0f;
// A rat this close to the circle her ladle lands on is hit.
constexpr float kOnTheCircle = 2.0f;
// Past the swing's own length, before she may turn again.
constexpr float kSwingSpare = 0.1f;

float FlatDistance(const RwVec3& a, const RwVec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

const SiegeRat* FindRat(RatSiege& siege, int32_t id) {
    for (const auto& rat : siege.Rats().Rats())
        if (rat->Id() == id) return rat.get();
    return nullptr;
}

// Where a running rat is t seconds on: straight at its destination.
RwVec3 RatIn(const SiegeRat& rat, float t) {
    const RwVec3 from = rat.Position();
    const RwVec3 to = rat.Destination();
    const float left = FlatDistance(from, to);
    if (left <= 0.0f) return to;
    const float share = std::min(rat.Speed() * t / left, 1.0f);
    return {from.x + (to.x - from.x) * share, from.y, from.z + (to.z - from.z) * share};
}

}  // namespace

void SiegePlayer::Act(float dt) {
    if (swingLeft_ > 0.0f) {
        swingLeft_ -= dt;
        return;
    }
    if (target_ >= 0 && !TargetStillRuns()) target_ = -1;
    if (target_ < 0 && !ChooseRat()) return;
    swingIn_ -= dt;
    if (swingIn_ > 0.0f) return;
    input_.Button(SDL_BUTTON_LEFT, true);
    input_.Button(SDL_BUTTON_LEFT, false);
    ++swings_;
    swingLeft_ = kMkdataRatHitSeconds + kSwingSpare;
    target_ = -1;
}

bool SiegePlayer::TargetStillRuns() const {
    const SiegeRat* rat = FindRat(siege_, target_);
    return rat && rat->CurrentState() == SiegeRat::State::kRunning;
}

bool SiegePlayer::ChooseRat() {
    const Zinnet* girl = siege_.Participant();
    if (!girl || !siege_.Weapon()) return false;
    const RwVec3 her = girl->GetWorldMatrix().pos;
    float soonest = kLookAhead;
    RwVec3 meeting{};
    for (const auto& rat : siege_.Rats().Rats()) {
        if (rat->CurrentState() != SiegeRat::State::kRunning) continue;
        // Where its path comes closest to the circle, on its first pass.
        float best = kOnTheCircle;
        for (float t = kTurn + kToTheFloor; t < soonest; t += kLookStep) {
            const RwVec3 at = RatIn(*rat, t);
            const float miss = std::fabs(FlatDistance(at, her) - kMkdataRatSwingReach);
            if (miss >= best) {
                if (best < kOnTheCircle) break;
                continue;
            }
            best = miss;
            soonest = t;
            meeting = at;
            target_ = rat->Id();
        }
    }
    if (target_ < 0) return false;
    AimAt(meeting);
    swingIn_ = soonest - kToTheFloor;
    return true;
}

void SiegePlayer::AimAt(const RwVec3& point) {
    RwVec3 pixel{};
    ProjectToRaster(&pixel, &point, 1, siege_.GameCamera(), nullptr);
    // Down first, then sideways: only a sideways move turns her.
    const auto x = int32_t(pixel.x);
    const auto y = int32_t(pixel.y);
    input_.PointTo(x + 1, y);
    input_.PointTo(x, y);
}

}  // namespace players
