#pragma once

// Sound files made from synthesised tones: WAV files chunk by chunk and
// Ogg Vorbis files through libvorbisenc, the same bytes on every run.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MkdataTone {
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;  // 8 or 16
    float seconds;
    float frequency;  // Hz; each further channel a fifth higher
};

// Interleaved 16-bit samples of the tone, at half of full scale.
std::vector<int16_t> Mkdata_TonePcm(const MkdataTone& tone);

// A 16-byte PCM format record.
std::string Mkdata_WaveFormatChunk(uint16_t channels, uint32_t rate, uint16_t bits);
// "RIFF" of form "WAVE" around the chunks {id, data}, in order; a chunk of
// odd size gets its pad byte.
std::string Mkdata_RiffBytes(const std::vector<std::pair<std::string, std::string>>& chunks);
// A whole WAV file of the tone: "fmt " then "data".
std::string Mkdata_WaveBytes(const MkdataTone& tone);

// Ogg Vorbis of 16-bit interleaved samples, with a fixed stream serial
// number; empty when the encoder refuses the format.
std::string Mkdata_OggVorbisBytes(const std::vector<int16_t>& pcm, uint16_t channels,
                                  uint32_t rate);

// A tone kept under its path below the Sound folder, without the ending.
struct MkdataToneFile {
    const char* path;
    MkdataTone tone;
};

// Each tone as "<path>.ogg" below sound; false at the first the encoder
// refuses or that cannot be written.
bool Mkdata_WriteToneTracks(const std::string& sound, std::span<const MkdataToneFile> tracks);
// Short mono effects "<name>.wav" below sound, 0.2 s each, the n-th (from
// 1) at base + n * step Hz.
bool Mkdata_WriteToneEffects(const std::string& sound, std::span<const std::string> names,
                             float base, float step);

// The menu sounds and the background music below dir.
bool Mkdata_WriteSounds(const std::string& dir);
