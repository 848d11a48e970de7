#pragma once

// Test seams of the sound device: a forced failure, mixing by hand and lost
// buffers.

#include "platform/dsound/dsound.h"

namespace dsound {

struct DirectSoundTestSetup {
    // DirectSoundCreate8 fails as when no audio device opens.
    bool refuseCreate;
    // No SDL device: nothing plays until DirectSound_Mix is called, so the
    // cursors advance only when the test says.
    bool manualMix;
};

// Copied; null restores the real device.
void DirectSound_SetTestSetup(const DirectSoundTestSetup* setup);

// Mixes frames of the mix (22050 Hz, 16-bit stereo, interleaved left and
// right) into out, as the device's callback does:
// advances every playing buffer and sets the events whose positions the
// play cursors pass.
void DirectSound_Mix(IDirectSound8* directSound, int16_t* out, DWORD frames);

// Marks the buffer lost: its next refusedRestores calls of Restore answer
// DSERR_BUFFERLOST, the one after restores it.
void DirectSound_LoseBuffer(IDirectSoundBuffer* buffer, int32_t refusedRestores);

}  // namespace dsound
