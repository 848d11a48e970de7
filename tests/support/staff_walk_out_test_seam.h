#pragma once
// A walk-out at its end without the walk and the fade played out.

#include "game/minigames/staff_walk_out.h"

class StaffWalkOutTestSeam {
public:
    static void Finish(StaffWalkOut& game) { game.state_ = StaffWalkOut::State::kFinished; }
};
