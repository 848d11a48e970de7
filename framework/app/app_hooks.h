#pragma once

// The shell's calls into the game above it: main() fills this table with the
// game's functions and tests with fakes. An empty hook is skipped, so the
// program runs with whatever exists.

#include <cstdint>

class Screen;
struct RwCamera;
struct RwTex;

struct AppHooks {
    // A new screen of this id for Run, or null when the game has none yet.
    Screen* (*createScreen)(int id);

    // False fails the boot with companyFailure's text.
    bool (*createCompanyAndTables)();
    void (*destroyCompany)();
    void (*createGameSession)();
    void (*destroyGameSession)();
    void (*updateGameSession)(float dt);
    void (*releaseShopSceneResources)();

    // The screen ids of the player's shop views in the current city, in site
    // order; answers how many were written (at most capacity).
    int (*cityShopViewIds)(int* ids, int capacity);
    // The current shop's view id, or 0 when no shop is current.
    int (*currentShopViewId)();
    bool (*tutorialRunning)();
    // The organiser's top page id, 0 when its history is empty.
    int (*organiserTopPageId)();
    // Forgets every queued popup box.
    void (*clearPopupQueue)();

    // What the global hotkeys read and change.
    bool (*popupBoxOpen)();
    bool (*shopMiniGameActive)();
    bool (*sessionHalted)();
    int (*sessionSpeed)();
    void (*setSessionSpeed)(int speed);
    bool (*loansPageTyping)();
    // Makes the shop shown in this view the company's current shop.
    void (*setCurrentShopByView)(int viewId);
    void (*closeContextMenu)();

    void (*setTextScale)(float scale);
    // framework/ui's context: made at boot, destroyed at shutdown before the
    // video closes (its fonts are textures).
    void (*createUiContext)();
    void (*destroyUiContext)();

    // The organiser screen (id 0x8000): show a page, or go back from one.
    bool (*organiserGoToPage)(int pageId, bool deactivateCurrent);
    void (*organiserGoBack)(int pageId);

    // framework/ui's DrawTexturedRect, for the loading screen's bar.
    bool (*drawTexturedRect)(float x, float y, float w, float h, RwTex* texture, uint8_t alpha,
                             RwCamera* camera, float uLeft, float vTop, float uRight, float vBottom,
                             const uint8_t* rgb);

    // Why createCompanyAndTables failed: the file and any missing entries.
    const char* (*companyFailure)();
};

// Null restores the empty table.
void SetAppHooks(const AppHooks* hooks);
const AppHooks& GetAppHooks();
