#pragma once
// The one allocation of a world read from a stream: the world record, then
// the split and sector records in reading order, each sector followed by its
// positions, normals, prelit colours, texture-coordinate sets and triangles.
// The block is sized from the totals of the world's struct, and every record
// is checked against what the totals still allow before its space is taken.
// Records are zeroed as they are taken; the arrays are not, since reading
// fills every one of them.

#include <cstdint>

struct RpSectorSplit;
struct RpWorld;
struct RpWorldSector;

struct RpWorldTotals {
    uint32_t triangles;
    uint32_t vertices;
    uint32_t splits;
    uint32_t sectors;
};

struct RpWorldBlock {
    uint8_t* cursor;
    RpWorldTotals left;  // what the totals still allow
    uint32_t format;     // the world's format flags
    int32_t texSets;
};

// Bytes of the world record at the block's start.
uint32_t RpWorldBlock_RecordBytes();
// Bytes of the block, or 0 when they would not fit 32 bits.
uint32_t RpWorldBlock_Bytes(const RpWorldTotals* totals, uint32_t format, int32_t texSets);
// The least a stream holding a tree of these totals stores after the world's
// struct: a chunk and struct header per sector, a split's chunks per split,
// and the vertex and triangle arrays, which are stored as they lie in memory.
uint64_t RpWorldBlock_StoredBytes(const RpWorldTotals* totals, uint32_t format, int32_t texSets);
// Carving starts after the world record at the start of the block.
void RpWorldBlock_Begin(RpWorldBlock* block, RpWorld* world, const RpWorldTotals* totals,
                        uint32_t format, int32_t texSets);
// Zeroed records; null with 0x80000003 once a total would be exceeded.
RpSectorSplit* RpWorldBlock_TakeSplit(RpWorldBlock* block);
// A zeroed record; its arrays are laid out behind it (none for native worlds,
// and only those with a nonzero count) and left for the reader to fill.
RpWorldSector* RpWorldBlock_TakeSector(RpWorldBlock* block, uint16_t vertices, uint16_t triangles);
