#pragma once

// How the session shows its messages in its boxes. Showing a box needs the
// video device and fonts, so tests install a recorder here instead.

#include <string>

class PopupBox;

struct SessionMessageHooks {
    // Shows text in the box with the button set (1 tick, 2 cross and tick,
    // 3 cross), modal.
    void (*show)(PopupBox& box, const std::u16string& text, int buttonSet);
};

// Null restores the box's own Show.
void SetSessionMessageHooks(const SessionMessageHooks* hooks);

void Session_ShowMessage(PopupBox& box, const std::u16string& text, int buttonSet);
