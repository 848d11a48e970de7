#pragma once
// A help screen with no box open, whatever the last case left up.

#include "game/screens/help_screen.h"

class HelpScreenTestSeam {
public:
    static void ForgetTheBox(HelpScreen& help) {
        help.popup_.Reset();
        help.popup_.active = 0;
        help.waitingForPopup_ = false;
    }
};
