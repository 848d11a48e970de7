/*
 * Picks at most one mouse action per call from the two fighters' current moves and sends it
 * through PlayerInput. Answering his jab comes first; otherwise the wheel is turned until he is
 * stunned, and then the left button is clicked.
 */
#include "tests/support/players/fight_player.h"

#include "game/minigames/fighter.h"
#include "game/minigames/patron_pounding.h"
#include "tests/support/players/player_input.h"

namespace players {

namespace {

using Move = Fighter::Move;

// Past the fighters' threshold for a quick move.
constexpr int32_t kQuick = 12;

bool Jabbing(Move move) { return move == Move::kLeftJab || move == Move::kRightJab; }
bool Blocking(Move move) { return move == Move::kBlockLeft || move == Move::kBlockRight; }

}  // namespace

void FightPlayer::Act() {
    const Fighter* patron = fight_.HisSide();
    const Fighter* girl = fight_.HerSide();
    if (!patron || !girl || !girl->Fighting() || !patron->Fighting()) return;
    const Move his = patron->CurrentMove();
    const Move hers = girl->CurrentMove();
    // A jab whose StrikeStart is still 0 is not answered here and falls through to the checks
    // below.
    if (Jabbing(his) && patron->StrikeStart() != 0.0f) {
        // There and back: the pointer stays where it was.
        if (!Blocking(hers)) {
            input_.MoveBy(kQuick, 0);
            input_.MoveBy(-kQuick, 0);
        }
        return;
    }
    // Mid-move she gets no wheel or click.
    if (hers != Move::kStance) return;
    if (his != Move::kStunned) {
        input_.Wheel(1);
        return;
    }
    input_.Button(SDL_BUTTON_LEFT, true);
    input_.Button(SDL_BUTTON_LEFT, false);
}

}  // namespace players
