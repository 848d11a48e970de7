#pragma once
// The core modules registered by engine init, in their fixed order.

// Runs every core module's attach step; false when one is refused.
bool RwCoreModules_Attach();

// The image modules (bitmaps, surfaces, textures) live in engine_core_image,
// above this library: it installs their attach step before init, and init
// runs it at their place in the order. Without it they are left out, and
// whatever attaches to them (the device driver) refuses init.
struct RwCoreModulesImageHooks {
    bool (*attach)();
};
// Copied; null restores the default, no image modules.
void RwCoreModules_SetImageAttach(const RwCoreModulesImageHooks* hooks);
