// Seeds of the sound readers: WAV files and Ogg Vorbis tracks from the
// sample data's own writers.

#include "seeds.h"
#include "tools/mkdata/sound_files.h"

namespace seeds {

namespace {

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

void WriteSound() {
    Save("wave", "mono16.wav", Of(Mkdata_WaveBytes({22050, 1, 16, 0.05f, 440.0f})));
    Save("wave_mix", "stereo8.wav", Of(Mkdata_WaveBytes({11025, 2, 8, 0.01f, 440.0f})));
    Save("wave", "stereo8.wav", Of(Mkdata_WaveBytes({11025, 2, 8, 0.05f, 440.0f})));
    Save("wave", "odd_chunk.wav",
         Of(Mkdata_RiffBytes({{"fmt ", Mkdata_WaveFormatChunk(1, 22050, 16)},
                              {"note", "odd"},
                              {"data", std::string(64, '\x10')}})));
    const MkdataTone mono{22050, 1, 16, 0.3f, 440.0f};
    const MkdataTone stereo{22050, 2, 16, 0.3f, 330.0f};
    Save("ogg", "mono.ogg", Of(Mkdata_OggVorbisBytes(Mkdata_TonePcm(mono), 1, 22050)));
    Save("ogg", "stereo.ogg", Of(Mkdata_OggVorbisBytes(Mkdata_TonePcm(stereo), 2, 22050)));
}

}  // namespace seeds
