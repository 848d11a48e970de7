#pragma once
// Image-format reader for TIFF ("tif", "tiff") through libtiff over the
// engine's file layer: 8-bit samples, one (grey or palette, an 8-bit bitmap),
// three or four (a 32-bit bitmap) per pixel, contiguous, stripped or tiled.

struct RwBitmap;

RwBitmap* RwBitmap_ReadTiff(const char* name);
