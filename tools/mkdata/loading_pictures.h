#pragma once

// The loading screen's pictures, drawn here: the shop and city backdrops,
// the load bar with its figure window, the ring's flare and the figures.

#include <cstdint>
#include <vector>

struct Picture {
    int32_t width;
    int32_t height;
    int32_t channels;             // 3 (R, G, B) or 4 (R, G, B, A)
    std::vector<uint8_t> pixels;  // rows top first
};

// A backdrop of 256 x 192: a sky, a skyline whose shape follows the seed and
// a street, in the seed's colours.
Picture DrawBackdrop(uint32_t seed);
// 278 x 152: a frame around a clear window where the figure shows through.
Picture DrawLoadBar();
// 32 x 32: a soft white spot.
Picture DrawFlare();
// 64 x 64: a head and shoulders on a clear ground, in the index's colours.
Picture DrawFigure(int32_t index);
