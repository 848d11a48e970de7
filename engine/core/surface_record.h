#pragma once
// The surface record: a raster owned by the driver. Cameras in the core hold
// their frame-buffer and depth surfaces; the surface module works on them.

#include <cstdint>

struct RwSurface {
    RwSurface* parent;  // the top-level surface owning the pixels; itself when top-level
    uint8_t* pixels;    // while locked
    uint8_t* palette;   // while the palette is locked
    int32_t width;
    int32_t height;
    int32_t depth;   // bits per pixel, set by the driver
    int32_t stride;  // bytes per row while locked
    int16_t x;       // offset inside the top-level parent
    int16_t y;
    uint8_t type;          // low 3 bits of the creation flags
    uint8_t flags;         // bits 3-7 of the creation flags
    uint8_t privateFlags;  // bit 0 gamma corrected; bits 1-4 the driver's lock state
    uint8_t format;        // bits 8-15 of the creation flags
    // Level 0 while a mip level is locked (the driver's).
    uint8_t* savedPixels;
    int32_t savedWidth;
    int32_t savedHeight;
    int32_t savedStride;
    // extension blocks follow
};
