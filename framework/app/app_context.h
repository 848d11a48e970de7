#pragma once

// framework/app's state from the boot to the shutdown lives in one context:
// the localised text table (Unicode::Init fills it at boot). Whatever is used
// before the boot (or without one) finds an empty context.

// At shutdown: the text table forgotten, the context gone.
void AppContext_Destroy();
// Destroy, then an empty context: what a test fixture calls between tests.
void AppContext_Reset();
