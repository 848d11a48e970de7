#pragma once

// Offers an input event to the screens of a container from the top of its
// list down, until one consumes it.

#include "framework/app/screen_container.h"

#include <cstddef>

// offer(screen) answers true when the screen consumed the event; only screens
// whose flag (active or visible) is set are asked. A handler may reorder the
// list: the walk goes by position and never past its end.
template <class Offer>
void OfferTopDown(ScreenContainer* receiver, bool Screen::*flag, Offer offer) {
    if (!receiver) return;
    const std::vector<Screen*>& screens = receiver->Screens();
    for (std::size_t i = screens.size(); i-- > 0;) {
        if (i >= screens.size()) continue;
        Screen* screen = screens[i];
        if (screen->*flag && offer(screen)) return;
    }
}
