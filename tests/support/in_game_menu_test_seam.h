#pragma once
// Situations of the in-game menu's options the recording adapter does not
// offer by itself: no full-screen mode listed, a row picked without
// dragging the pointer over the list.

#include "game/screens/in_game_menu.h"

class InGameMenuTestSeam {
public:
    static void ListNoModes(InGameMenu& menu) {
        menu.modeNames_.clear();
        menu.modeIndexByName_.clear();
    }
    static void PickRow(InGameMenu& menu, int row) { menu.selectedRow_ = row; }
};
