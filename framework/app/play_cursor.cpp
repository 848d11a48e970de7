/*
 * Adds up a ring's play cursor movement: with size 1000, going from 900 to 100 counts 100 + 1000 -
 * 900 = 200 bytes, so reads must come more often than once a lap.
 */
#include "framework/app/play_cursor.h"

void PlayCursor_Count(dsound::IDirectSoundBuffer* buffer, uint32_t bufferSize,
                      uint32_t* lastPosition, uint32_t* bytesPlayed) {
    dsound::DWORD cursor = 0;
    if (dsound::FAILED(buffer->GetCurrentPosition(&cursor, nullptr))) return;
    *bytesPlayed +=
        cursor >= *lastPosition ? cursor - *lastPosition : cursor + bufferSize - *lastPosition;
    *lastPosition = cursor;
}
