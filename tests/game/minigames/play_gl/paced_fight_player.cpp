/*
 * Each frame is reduced to which fist is out and how far its thrust has run, and is stored;
 * decisions rest on the frame of a reaction time earlier. A fresh fist is remembered until her
 * hands are ready, and is blocked before a jab is considered.
 */
#include "tests/game/minigames/play_gl/paced_fight_player.h"

#include "game/minigames/fighter.h"
#include "game/minigames/patron_pounding.h"
#include "game/shop/actor.h"
#include "tests/support/players/player_input.h"
#include "tools/mkdata/counter_games_data.h"

namespace play_gl_test {

namespace {

using Move = Fighter::Move;

// Past the fighters' threshold for a quick move.
constexpr int32_t kQuick = 12;

}  // namespace

FightSight FightSight::Of(const PatronPounding& fight) {
    FightSight sight;
    const Fighter* him = fight.HisSide();
    if (!him || !him->GetActor()) return sight;
    const Move move = him->CurrentMove();
    if (move != Move::kLeftJab && move != Move::kRightJab) return sight;
    sight.fist = move == Move::kLeftJab ? Fist::kLeft : Fist::kRight;
    const float length =
        him->GetActor()->GetAnimDuration(move == Move::kLeftJab ? "leftjab" : "rightjab");
    sight.thrust = length > 0.0f ? 1.0f - him->ActionLeft() / length : 0.0f;
    return sight;
}

bool PacedFightPlayer::NewFist(const FightSight& seen) {
    // A falling thrust means the same fist has left again: left at 0.8 and then left at 0.1 is
    // fresh, left at 0.1 and then at 0.4 is not.
    const bool fresh = seen.fist != FightSight::Fist::kNone &&
                       (seen.fist != lastSeen_.fist || seen.thrust < lastSeen_.thrust);
    lastSeen_ = seen;
    return fresh;
}

void PacedFightPlayer::Act(float now) {
    sights_.Show(now, FightSight::Of(fight_));
    const auto* seen = sights_.Seen(now);
    if (!seen) return;
    // NewFist must stay the left operand: it also updates lastSeen_, which a toBlock_ already true
    // would otherwise skip.
    toBlock_ = NewFist(seen->sight) || toBlock_;
    if (!hands_.Ready(now)) return;
    if (toBlock_) {
        // One quick move a fist, each the other way, so the pointer stays.
        input_.MoveBy(sway_ * kQuick, 0);
        sway_ = -sway_;
        hands_.Changed(now);
        toBlock_ = false;
        ++blocks_;
        return;
    }
    if (seen->sight.fist != FightSight::Fist::kNone || now < jabEnds_) return;
    input_.Button(SDL_BUTTON_RIGHT, true);
    input_.Button(SDL_BUTTON_RIGHT, false);
    hands_.Changed(now);
    jabEnds_ = now + kMkdataFightMoveSeconds;
    ++jabs_;
}

}  // namespace play_gl_test
