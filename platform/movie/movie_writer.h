#pragma once

// Writes small movies the movie library plays: MPEG-4 part 2 pictures and,
// when asked, 16-bit PCM sound (a tone, or samples of the caller's), in a
// Matroska file. The data generator, the tests, the fuzz seeds and the
// benchmarks make their movies with it.

#include <cstdint>

struct MovieSpec {
    uint32_t width;   // even
    uint32_t height;  // even
    uint32_t frames;
    uint32_t framesPerSecond;
    // Hz of a sine tone as long as the pictures; 0: no sound.
    uint32_t toneHz;
};

// The sound's samples a second, mono.
inline constexpr uint32_t kMovieSoundRate = 22050;

// Fills frame `index` as rows of 0xAARRGGBB pixels, width per row.
using MoviePainter = void (*)(uint32_t index, const MovieSpec& spec, uint32_t* pixels, void* user);
// Fills `count` samples of the sound from sample `first` on.
using MovieSoundPainter = void (*)(uint64_t first, uint32_t count, const MovieSpec& spec,
                                   int16_t* samples, void* user);

bool MovieFile_Write(const char* path, const MovieSpec& spec, MoviePainter paint, void* user);
// The same with sound as long as the pictures from `sound` (spec.toneHz unused).
bool MovieFile_WriteWithSound(const char* path, const MovieSpec& spec, MoviePainter paint,
                              MovieSoundPainter sound, void* user);
