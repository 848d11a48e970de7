#pragma once
// An organiser virus in play without its boxes, how-to and painting.

#include "game/minigames/pda_virus.h"

class PdaVirusTestSeam {
public:
    static void StartPlaying(PdaVirus& game) { game.state_ = PdaVirus::State::kPlay; }
};
