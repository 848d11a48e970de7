/*
 * Plays the siege as a small timed cycle: choose a rat, turn to the meeting point, count down,
 * click, then wait out the swing. ChooseRat sets target_ and swingIn_ together, and Act drops the
 * target if that rat stops running before the click.
 */
#include "tests/support/players/siege_player.h"

#include <algorithm>
#include <cmath>

#include "game/minigames/rat_siege.h"
#include "game/shop/franchise_girl.h"
#include "tests/support/players/player_input.h"
#include "tests/support/players/siege_swing.h"
#include "tools/mkdata/mini_games_data.h"

namespace players {

namespace {

// The target is kept as an id and looked up afresh, so a rat gone from the pack gives null.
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
    // Capped at the destination: at speed 10 with 20 to go, t = 1 gives half the way and t = 3 the
    // end.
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
        // Where its path first comes onto the circle.
        const auto where = [&rat](float t) { return RatIn(*rat, t); };
        // Each find lowers soonest, so a later rat must be strictly earlier to replace it.
        if (FirstOnTheCircle(her, kTurn + kToTheFloor, where, &soonest, &meeting))
            target_ = rat->Id();
    }
    if (target_ < 0) return false;
    TurnHerTo(input_, siege_, meeting);
    // The search starts at 0.25 + 0.5 = 0.75 s, which leaves at least 0.25 s to turn; a meeting at
    // 1.25 s means clicking in 0.75 s.
    swingIn_ = soonest - kToTheFloor;
    return true;
}

}  // namespace players
