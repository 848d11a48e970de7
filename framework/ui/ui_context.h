#pragma once

// framework/ui's state lives in one context, made at boot and destroyed at
// shutdown: the text state, the fonts, the menu values, what the pages share,
// the popup queue that exists, the button tip table and the hover tip.
// Whatever is used before the boot (or without one) finds a context with its
// start values. Main thread only.

// At boot: the page lock and the button tip table into the context; false
// when the lock cannot be made.
bool UiContext_Create();
// At shutdown, while the engine still runs: the hover tip's font and every
// font released, the lock deleted, the context gone. The next use finds start
// values.
void UiContext_Destroy();
// Destroy, then a context of start values (no lock, no tip table): what a
// test fixture calls between tests, with the engine still running.
void UiContext_Reset();
