#pragma once
// A heads-up display caught partway through its fade, without the updates
// that would bring it there.

#include "game/screens/heads_up_display.h"

class HeadsUpDisplayTestSeam {
public:
    static void FadedTo(HeadsUpDisplay& hud, float alpha) { hud.alpha_ = alpha; }
};
