#pragma once

// What the rival box reaches of the help screen until the game screens
// land: its two flags and its popup box, filled into the game services by
// FakeGame_FillGameServices (the city's store purchase reads and clears the
// confirmation).

#include "framework/ui/popup_box.h"

class HelpScreen {
public:
    static HelpScreen& Get();

    // Set while the help screen waits for the answer to its box.
    bool waitingForPopup = false;
    // Read and cleared by the city's store purchase.
    bool purchaseConfirmed = false;
    PopupBox popup;
};
