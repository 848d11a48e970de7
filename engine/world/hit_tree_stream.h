#pragma once
// The stream form of collision trees, extension 0x11D of geometry and world
// sectors: the library version word, then a chunk 0x2C holding a struct of
// the flags, the box (minimum corner first), the triangle and split counts,
// the splits (16 bytes each) and, with RP_HIT_TREE_REMAP, the remap table.
// Data older than 0x36001 (first word: number of splits plus one) is
// converted. A tree is kept only when every child split lies in the array,
// every split is reached once, no path holds more than RP_HIT_MAX_DEPTH
// splits, the leaves follow each other in leaf order within the triangles
// and every remap entry names a triangle of the owner; otherwise the
// owner's read fails.

#include <cstdint>

struct RwByteStream;

inline constexpr uint32_t RP_CHUNK_HIT_TREE = 0x2C;

RwByteStream* RpHitTree_GeomStreamRead(RwByteStream* stream, int32_t length, void* geometry,
                                       int32_t offset, int32_t size);
RwByteStream* RpHitTree_SectorStreamRead(RwByteStream* stream, int32_t length, void* sector,
                                         int32_t offset, int32_t size);
// For geometry and sectors alike: nothing without a tree.
RwByteStream* RpHitTree_StreamWrite(RwByteStream* stream, int32_t length, void* object,
                                    int32_t offset, int32_t size);
int32_t RpHitTree_StreamSize(const void* object, int32_t offset, int32_t size);
