#pragma once

// The user-interface toolkit's calls up into the game screens: main() fills
// this record with the game's functions, tests with recording fakes. An
// empty hook is skipped. The game speed and the context menu are reached
// through the application's hook table; the hover tip and the menu pages are
// the toolkit's own and called directly.

class NinePanel;

struct UiGameHooks {
    // Deletes the help screen's page-help panel when one is open.
    void (*closePageHelp)();
    // The tutorial screen's host character, null when it has none, and one
    // animation step of it.
    void* (*tutorialHost)();
    void (*advanceHost)(void* host, float dt);
    // Renders the host character into the panel's inner rectangle; false when
    // it cannot.
    bool (*renderHostIntoPanel)(NinePanel* panel);
    // Keeps the hidden tutorial screen animating the host a box shows.
    void (*setHostInPanel)(bool on);
};

// Null restores the empty record.
void SetUiGameHooks(const UiGameHooks* hooks);
const UiGameHooks& GetUiGameHooks();
