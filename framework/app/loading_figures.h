#pragma once
// The loading screen's rasters made from pictures: the backdrop (a copy of
// the frame as it was when the screen started) and the 13 figures as DXT1
// rasters, with the mask whose bit planes hold the figures' transparency.

#include <cstdint>
#include <vector>

struct RwSurface;
struct RwTex;

inline constexpr int32_t kLoadingFigureCount = 13;

// A width x height 32-bit texture raster holding the frame raster's pixels
// (resampled when the sizes differ); null when a step fails.
RwSurface* CreateLoadingBackdrop(RwSurface* frameRaster, int32_t width, int32_t height);

// Reads the figures into rasters appended to figures, opaque; a figure that
// does not read is left out. With mask null on entry, the mask texture is
// built too: figure k's (255 - alpha) in bits 3k.. of each pixel word.
void BuildLoadingFigures(std::vector<RwSurface*>* figures, RwTex** mask);
