#pragma once
// The core modules registered by engine init, in their fixed order.

// Runs every core module's attach step; false when one is refused.
bool RwCoreModules_Attach();
