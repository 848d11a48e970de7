#include "tests/game/minigames/play_gl/paced_siege_player.h"

#include <algorithm>
#include <cmath>

#include "game/minigames/rat_siege.h"
#include "game/shop/franchise_girl.h"
#include "tests/game/minigames/play_gl/play_gl_fixture.h"
#include "tests/support/players/player_input.h"
#include "tests/support/players/siege_swing.h"
#include "tools/mkdata/mini_games_data.h"

namespace play_gl_test {

using players::FirstOnTheCircle;
using players::kLookAhead;
using players::kSwingSpare;
using players::kToTheFloor;
using players::kTurn;
using players::TurnHerTo;

namespace {

// Motion is judged over this much of what she saw.
constexpr float kMotionGlance = 0.1f;
// Higher over her floor than this, a rat is seen to hop.
constexpr float kAirborne = 2.0f;

const SiegeSight::Rat* Find(const SiegeSight& sight, int32_t id) {
    for (const SiegeSight::Rat& rat : sight.rats)
        if (rat.id == id) return &rat;
    return nullptr;
}

// Running about, not in a pile nor struck.
bool Loose(SiegeRat::State state) { return int32_t(state) > int32_t(SiegeRat::State::kGone); }

}  // namespace

SiegeSight SiegeSight::Of(RatSiege& siege) {
    SiegeSight sight;
    for (const auto& rat : siege.Rats().Rats())
        if (Loose(rat->CurrentState())) sight.rats.push_back({rat->Id(), rat->Position()});
    return sight;
}

void PacedSiegePlayer::Act(float now) {
    sights_.Show(now, SiegeSight::Of(siege_));
    if (now < swingEnds_ || !hands_.Ready(now)) return;
    if (aimed_) {
        if (now < clickAt_) return;
        input_.Button(SDL_BUTTON_LEFT, true);
        input_.Button(SDL_BUTTON_LEFT, false);
        hands_.Changed(now);
        ++swings_;
        aimed_ = false;
        swingEnds_ = now + kMkdataRatHitSeconds + kSwingSpare;
        return;
    }
    if (!Choose(now)) return;
    TurnHerTo(input_, siege_, meeting_);
    hands_.Changed(now);
    aimed_ = true;
}

bool PacedSiegePlayer::Choose(float now) {
    const auto* seen = sights_.Seen(now);
    const auto* before = sights_.SeenBefore(now, kMotionGlance);
    const Zinnet* girl = siege_.Participant();
    if (!seen || !before || seen == before || !girl) return false;
    const float glance = seen->time - before->time;
    const float late = now - seen->time;
    const RwVec3 her = girl->GetWorldMatrix().pos;
    // The soonest her ladle can be down: turned, and clicked when her
    // hands may change again.
    const float earliest = std::max(kTurn, minigames_test::kKeyChangeSeconds) + kToTheFloor;
    float soonest = kLookAhead;
    bool found = false;
    for (const SiegeSight::Rat& rat : seen->sight.rats) {
        const SiegeSight::Rat* was = Find(before->sight, rat.id);
        // A rat seen in the air hops its whole run, over her ladle.
        if (rat.at.y - her.y > kAirborne) hoppers_.insert(rat.id);
        if (!was || hoppers_.count(rat.id)) continue;
        const RwVec3 velocity{(rat.at.x - was->at.x) / glance, 0.0f,
                              (rat.at.z - was->at.z) / glance};
        const auto where = [&](float t) {
            const float ahead = late + t;
            return RwVec3{rat.at.x + velocity.x * ahead, rat.at.y, rat.at.z + velocity.z * ahead};
        };
        found = FirstOnTheCircle(her, earliest, where, &soonest, &meeting_) || found;
    }
    if (found) clickAt_ = now + soonest - kToTheFloor;
    return found;
}

}  // namespace play_gl_test
