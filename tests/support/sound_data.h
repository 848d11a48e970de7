#pragma once
// Sound files for tests and benchmarks, from the sample data's own WAV and
// Ogg Vorbis writers (the user links tools_mkdata).

#include <string>

#include "tools/mkdata/sound_files.h"

namespace test {

// Ogg Vorbis bytes of a tone at 22050 Hz.
inline std::string OggTone(float seconds, uint16_t channels, float hz) {
    const MkdataTone tone{22050, channels, 16, seconds, hz};
    return Mkdata_OggVorbisBytes(Mkdata_TonePcm(tone), channels, 22050);
}

}  // namespace test
