#pragma once

// The WAV reader: finds the "RIFF" chunk of form "WAVE" and, inside it, the
// "fmt " and "data" chunks (and "wsmp" and "smpl" when present), then reads
// the format record and the samples. Sizes and offsets from the file are
// never trusted past the file's end.

#include "platform/dsound/dsound.h"
#include "platform/win32/handle.h"

#include <cstdint>

// The stored format record is at most this long.
inline constexpr uint32_t kWaveFormatBytes = 40;

class WaveFile {
public:
    struct Chunk {
        char id[4];
        const Chunk* parent;
        win32::HANDLE file;
        uint64_t dataOffset;
        uint32_t size;
        bool found;
    };

    WaveFile();
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // 0, or an HRESULT: the Win32 error as 0x80070000 + code, E_FAIL when a
    // chunk is missing, 0x80070002 when the form is not "WAVE".
    int32_t Open(const char* path);
    // The 40 bytes of the format record, zero-filled past the chunk; false
    // when the chunk is larger or no file is open.
    bool GetFormat(uint8_t out[kWaveFormatBytes]);
    // Reads up to count bytes of the samples from offset into the data.
    bool Read(uint32_t offset, void* buffer, uint32_t count, uint32_t* read);
    void Close();

    uint32_t DataSize() const { return chunks_[kData].found ? chunks_[kData].size : 0; }

private:
    enum { kRiff, kFormat, kData, kSampler, kSmpl, kChunkCount };

    int32_t Find(Chunk* chunk);

    win32::HANDLE file_;
    uint64_t fileSize_;
    Chunk chunks_[kChunkCount];
};

// The wave format record of the first 18 stored bytes, little-endian.
dsound::WAVEFORMATEX WaveFormat_Decode(const uint8_t stored[kWaveFormatBytes]);
// PCM, 1 or 2 channels, 8 or 16 bits, a block alignment and rate that are not 0.
bool WaveFormat_IsPlayable(const dsound::WAVEFORMATEX& format);
// Why a wave of this format and this many bytes of samples plays nothing,
// to name the file by; null when it plays.
const char* WaveFormat_WhySilent(const dsound::WAVEFORMATEX& format, uint32_t dataSize);
