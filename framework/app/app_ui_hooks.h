#pragma once

// The shell's calls into framework/ui above it: the fonts and text scale, the
// UI context, the popup queue and the 2D quad the loading
// screen draws with. framework/ui fills it with Ui_Install; every entry is
// required, so the boot refuses to start without them.

#include <cstdint>

struct RwCamera;
struct RwTex;

struct AppUiHooks {
    void (*setTextScale)(float scale);
    // framework/ui's state (fonts, the menu pages' lock and tip table) lives
    // from the boot to the shutdown.
    void (*createUiContext)();
    void (*destroyUiContext)();
    // framework/ui's DrawTexturedRect, for the loading screen's bar.
    bool (*drawTexturedRect)(float x, float y, float w, float h, RwTex* texture, uint8_t alpha,
                             RwCamera* camera, float uLeft, float vTop, float uRight, float vBottom,
                             const uint8_t* rgb);
    // Forgets every queued popup box.
    void (*clearPopupQueue)();
    bool (*popupBoxOpen)();
};

// Null restores the empty record.
void SetAppUiHooks(const AppUiHooks* hooks);
const AppUiHooks& GetAppUiHooks();

// The name of the first entry left empty, or null when none is.
const char* AppUiHooks_FirstMissing(const AppUiHooks& hooks);
