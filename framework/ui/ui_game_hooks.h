#pragma once

// The user-interface toolkit's calls up into the game screens: main() fills
// this record with the game's functions, tests with recording fakes. An
// empty hook is skipped. The game speed and the context menu are reached
// through the application's hook table.

class MenuPage;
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

    // The hover tip the buttons show their tooltips in.
    bool (*hoverTipShow)(bool visible, const char16_t* text, float x, float y);
    void (*hoverTipFadeOut)();
    void (*hoverTipDraw)();

    // The rectangle of a menu page from its last render; false when unknown.
    bool (*menuPageRect)(const MenuPage* page, float* left, float* top, float* right,
                         float* bottom);
};

// Null restores the empty record.
void SetUiGameHooks(const UiGameHooks* hooks);
const UiGameHooks& GetUiGameHooks();
