#pragma once
// The default texture reader: the image and its mask through the bitmap
// search path, a device surface of the driver's size and format with its mip
// levels, gamma-corrected pixels; and the mip-level generator.

#include <cstdint>

struct RwBitmap;
struct RwSurface;
struct RwTex;

// Name buffers handed to the mip-name callback: a name cut to 255 characters
// plus room for a level suffix or an image extension.
inline constexpr int32_t RW_TEX_READ_NAME_BYTES = 256;
inline constexpr int32_t RW_TEX_READ_BUFFER_BYTES = RW_TEX_READ_NAME_BYTES + 20;

// The image of a texture at *width x *height; with either 0 the driver's
// proposal fills all four outputs. Images that need resizing are resampled
// and palettised ones quantised back to their depth.
RwBitmap* RwTex_ReadImage(const char* name, const char* maskName, uint32_t creationFlags,
                          int32_t* width, int32_t* height, int32_t* depth, uint32_t* flags);

// One palette of 1 << depth entries for all images: the images' own when they
// share it, else a quantised one that every image is remapped to (replaced
// images are destroyed, `keep` excepted). False when quantising fails.
bool RwTex_BuildSharedPalette(uint8_t* palette, const RwBitmap* keep, RwBitmap** images,
                              int32_t count, int32_t depth);

RwTex* RwTex_DefaultRead(const char* name, const char* maskName);
// Level 1-15 appends "m" and the level's hex digit to the name (and to a non-empty mask).
int RwTex_DefaultMipName(char* name, char* maskName, int32_t level, uint32_t flags);
// Rebuilds every level below 0 from level 0: the bitmap when given (a 32-bit
// one is used, and gamma-corrected, in place; it is never destroyed), else
// the surface's own level 0.
RwSurface* RwTex_DefaultMipGenerator(RwSurface* surface, RwBitmap* bitmap);
