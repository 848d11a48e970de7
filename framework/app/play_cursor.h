#pragma once

// How far a ring buffer's play cursor has moved since it was last read.

#include "platform/dsound/dsound.h"

#include <cstdint>

// Reads the play cursor; bytesPlayed grows by its distance from
// *lastPosition (the ring's size added when it wrapped), which becomes the
// cursor. Nothing changes when the cursor cannot be read.
void PlayCursor_Count(dsound::IDirectSoundBuffer* buffer, uint32_t bufferSize,
                      uint32_t* lastPosition, uint32_t* bytesPlayed);
