#pragma once
// RwPaletteBuilder: turns the colours of one or more images into a palette of
// at most 256 entries and maps pixels to its indices. Colours are collected in
// a tree that splits red, green, blue and alpha one bit per level; the palette
// comes from splitting colour space into boxes of least weighted variance.

#include <cstdint>

#include "engine/core/memory.h"

struct RwBitmap;
struct RwPaletteNode;

// Weight, channel sums and squared error of a set of colours, in the weighted scale.
struct RwPaletteStats {
    float weight;
    float sum[4];
    float error;
};

// A four-dimensional range of colour space in 6-bit channel units, maximum exclusive.
struct RwPaletteBox {
    int32_t min[4];
    int32_t max[4];
    float error;
    RwPaletteStats stats;
};

struct RwPaletteBuilder {
    RwPaletteBox boxes[256];
    uint32_t spread[64];
    RwPaletteNode* root;
    RwBlockPool nodePool;
};

// 1, or 0 when the node pool cannot be made.
int RwPaletteBuilder_Init(RwPaletteBuilder* builder);
// Adds every pixel's colour (through the palette of 4- and 8-bit images);
// null when a node cannot be allocated or the depth is not 4, 8 or 32.
RwPaletteBuilder* RwPaletteBuilder_AddImage(RwPaletteBuilder* builder, const RwBitmap* bitmap,
                                            float weight);
// Fills `count` (at most 256) red, green, blue, alpha entries; answers the number made.
int32_t RwPaletteBuilder_MakePalette(uint8_t* palette, int32_t count, RwPaletteBuilder* builder);
// Writes each pixel's palette index, one byte per pixel, rows `stride` apart.
// A colour that was never added takes the nearest path of the tree.
const RwBitmap* RwPaletteBuilder_MapPixels(uint8_t* pixels, int32_t stride,
                                           RwPaletteBuilder* builder, const RwBitmap* bitmap);
void RwPaletteBuilder_Free(RwPaletteBuilder* builder);
