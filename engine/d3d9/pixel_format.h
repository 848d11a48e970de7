#pragma once
// Pixel values of the engine's raster formats and of Direct3D formats, to and
// from red, green, blue, alpha colours; standard functions 2 and 3.

#include <cstdint>

#include "engine/core/colour.h"
#include "platform/d3d9/d3d9_types.h"

// (30 red + 59 green + 11 blue) / 100.
uint32_t RwDxPixel_Grey(const RwColour32& colour);

// The pixel format of an engine format word (bits 8-11); 0 packs as 8888.
// False for a pixel format without conversion.
bool RwDxPixel_PackEngine(const RwColour32& colour, uint32_t format, uint32_t* value);
// With the 8-bit palette bit the value is a palette colour, taken as it is.
bool RwDxPixel_UnpackEngine(uint32_t value, uint32_t format, RwColour32* colour);

// Readers and writers by Direct3D format; false for a format without one.
bool RwDxPixel_Read(d3d9::D3DFORMAT format, uint32_t value, RwColour32* colour);
bool RwDxPixel_Write(d3d9::D3DFORMAT format, const RwColour32& colour, uint32_t* value);

// A stored pixel of `bytes` bytes (1 to 4), little-endian.
uint32_t RwDxPixel_Load(const uint8_t* pixel, uint32_t bytes);
void RwDxPixel_Store(uint8_t* pixel, uint32_t bytes, uint32_t value);

// Standard functions 2 (out pixel value, colour, format word) and
// 3 (out colour, pixel value, format word); 0 with 0x8000000D for a format
// without conversion.
int RwDxSurface_PackColour(void* value, void* colour, int32_t format);
int RwDxSurface_UnpackPixel(void* colour, void* value, int32_t format);
