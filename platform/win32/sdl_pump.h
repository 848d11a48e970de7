#pragma once

// Turns SDL's pending events into messages on the calling thread's queue.

namespace win32 {

// Translates every pending event; with wait, first waits for one.
void SdlPump_Translate(bool wait);

}  // namespace win32
