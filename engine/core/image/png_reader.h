#pragma once
// Image-format reader for PNG ("png") through libpng: grey and palette images
// become 8-bit bitmaps (palettes below 8 bits 4-bit), the rest 32-bit.

struct RwBitmap;

RwBitmap* RwBitmap_ReadPng(const char* name);
