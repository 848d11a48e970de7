#pragma once
// Image-format reader for Windows bitmaps ("bmp"): 1-, 4- and 8-bit palette
// images (the first two as 4-bit bitmaps), 8-bit run-length images, and 15-,
// 16-, 24- and 32-bit true colour, bottom-up rows.

struct RwBitmap;

RwBitmap* RwBitmap_ReadBmp(const char* name);
