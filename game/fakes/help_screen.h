#pragma once

// What the rival box reaches of the help screen and the city view until the
// game screens land: the help screen's two flags and its popup box, and the
// city view's store purchase, which records itself.

#include "framework/ui/popup_box.h"

class HelpScreen {
public:
    static HelpScreen& Get();

    // Set while the help screen waits for the answer to its box.
    bool waitingForPopup = false;
    // Read and cleared by SKCity::PurchaseStore.
    bool purchaseConfirmed = false;
    PopupBox popup;
};

namespace SKCity {

// Records "PurchaseStore site rival" when the purchase is confirmed (the
// confirmation then cleared) and answers whether it acted.
bool PurchaseStore(int siteIndex, bool takenFromRival);

}  // namespace SKCity
