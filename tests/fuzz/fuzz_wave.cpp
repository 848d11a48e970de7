// Fuzz target: WAV files, through the reader the sound manager uses.

#include <vector>

#include "framework/app/wave_file.h"
#include "harness.h"

namespace {

void readWave(const uint8_t* data, size_t size) {
    const std::string path = fuzz::HostPath(fuzz::WriteInputFile(data, size, ".wav"));
    WaveFile wave;
    if (wave.Open(path.c_str()) != 0) return;
    uint8_t stored[kWaveFormatBytes];
    if (!wave.GetFormat(stored) || !WaveFormat_IsPlayable(WaveFormat_Decode(stored))) return;
    // Read the samples in pieces, as a stream does; the size is cut to the file.
    std::vector<uint8_t> piece(4096);
    uint32_t read = 0;
    for (uint32_t offset = 0; offset < wave.DataSize(); offset += read) {
        if (!wave.Read(offset, piece.data(), static_cast<uint32_t>(piece.size()), &read) ||
            read == 0)
            fuzz::Fail("a sample read inside the data failed", offset);
    }
}

}  // namespace

VELLORAN_FUZZ_TARGET(wave) { return fuzz::Run(data, size, readWave); }
