#pragma once

// Writes small movies the movie library plays: MPEG-4 part 2 pictures and,
// when asked, a 16-bit PCM tone, in a Matroska file. The data generator, the
// tests, the fuzz seeds and the benchmarks make their movies with it.

#include <cstdint>

struct MovieSpec {
    uint32_t width;   // even
    uint32_t height;  // even
    uint32_t frames;
    uint32_t framesPerSecond;
    // Hz of a sine tone as long as the pictures; 0: no sound.
    uint32_t toneHz;
};

// Fills frame `index` as rows of 0xAARRGGBB pixels, width per row.
using MoviePainter = void (*)(uint32_t index, const MovieSpec& spec, uint32_t* pixels, void* user);

bool MovieFile_Write(const char* path, const MovieSpec& spec, MoviePainter paint, void* user);
