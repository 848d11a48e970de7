#pragma once

// The help screen's flags and box as the city's and rival box's tests see
// them, filled into the game services by FakeGame_FillGameServices (the
// city's store purchase reads and clears the confirmation).

#include "framework/ui/popup_box.h"

class FakeHelpScreen {
public:
    static FakeHelpScreen& Get();

    // Set while the help screen waits for the answer to its box.
    bool waitingForPopup = false;
    // Read and cleared by the city's store purchase.
    bool purchaseConfirmed = false;
    PopupBox popup;
};
