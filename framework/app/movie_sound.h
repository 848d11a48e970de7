#pragma once

// The movies' sound through the sound manager's device: each movie's samples
// go into a streaming ring buffer made at the movie's rate and channels,
// which starts playing with the first samples. Each write lands as far past
// the play cursor as the movie's clock says it is due, so that the sound
// keeps step with the pictures; samples already late are dropped. The part
// already played is silenced, so a late or ended sound plays silence, never
// old samples.

#include "platform/dsound/dsound.h"
#include "platform/movie/bink.h"

// The sink through directSound, which outlives the movies played through it;
// null for a null device.
const bink::BinkSoundSink* MovieSound_Sink(dsound::IDirectSound8* directSound);
// The sink of the program's sound system: null (silent) without the
// DirectSound sound manager.
const bink::BinkSoundSink* MovieSound_SinkOfSoundSystem();
