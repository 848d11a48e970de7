/*
 * Computes the size of a streamed world's single allocation and then carves that allocation into
 * records and arrays. RpWorldBlock_Bytes sizes it from the totals; RpWorldBlock_Begin copies the
 * same totals and sets a cursor behind the world record. The Take functions then charge what they
 * hand out against the remaining totals and advance the cursor. Carving stays inside the
 * allocation only if sizing and Begin get equal totals, format and texture set count.
 */
#include "engine/world/world_block.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/world/geometry.h"
#include "engine/world/world.h"

namespace {

constexpr uint64_t kAlign = 8;

// Rounds up to a multiple of 8: 13 becomes 20 with its low three bits cleared, 16, while 16 stays
// 16.
uint64_t align(uint64_t bytes) { return (bytes + kAlign - 1) & ~(kAlign - 1); }

uint8_t* align(uint8_t* p) {
    return p + (align(reinterpret_cast<uintptr_t>(p)) - reinterpret_cast<uintptr_t>(p));
}

// Read from the extension tables at each call, so an extension registered between sizing and
// carving would change the layout.
uint64_t worldBytes() { return align(RpWorld_ExtensionTable()->totalSize); }
uint64_t sectorBytes() { return align(RpWorldSector_ExtensionTable()->totalSize); }
uint64_t splitBytes() { return align(sizeof(RpSectorSplit)); }

// Has to count the same arrays that layOutSectorArrays carves; an array added to one belongs in
// the other too.
uint64_t bytesPerVertex(uint32_t format, int32_t texSets) {
    if (format & RP_GEOM_NATIVE) return 0;
    uint64_t bytes = sizeof(RwVec3) + sizeof(RwVec2) * uint64_t(texSets);
    if (format & RP_GEOM_NORMALS) bytes += sizeof(RpPackedNormal);
    if (format & RP_GEOM_PRELIT) bytes += sizeof(RwColour32);
    return bytes;
}

uint64_t bytesPerTriangle(uint32_t format) {
    return format & RP_GEOM_NATIVE ? 0 : sizeof(RpTriFace);
}

// A count of 0 leaves the cursor in place and gives null, not a pointer that would alias the next
// array.
template <typename T>
T* carve(uint8_t** cursor, uint64_t count) {
    T* array = reinterpret_cast<T*>(*cursor);
    *cursor += count * sizeof(T);
    return count ? array : nullptr;
}

void reportExceeded() {
    RwFault_Report(0, RW_ERR_BAD_VALUE, "World tree holds more than its totals");
}

void layOutSectorArrays(RpWorldSector* sector, const RpWorldBlock* block, uint8_t** cursor) {
    if (block->format & RP_GEOM_NATIVE) return;
    const uint32_t vertices = sector->numVertices;
    sector->positions = carve<RwVec3>(cursor, vertices);
    if (block->format & RP_GEOM_NORMALS) sector->normals = carve<RpPackedNormal>(cursor, vertices);
    if (block->format & RP_GEOM_PRELIT) sector->prelit = carve<RwColour32>(cursor, vertices);
    for (int32_t i = 0; i < block->texSets; ++i)
        sector->texCoords[i] = carve<RwVec2>(cursor, vertices);
    sector->triangles = carve<RpTriFace>(cursor, sector->numTriangles);
}

}  // namespace

uint32_t RpWorldBlock_Bytes(const RpWorldTotals* totals, uint32_t format, int32_t texSets) {
    // Every array is a multiple of 4 bytes, so realigning after a sector's
    // arrays costs at most 4.
    const uint64_t bytes = worldBytes() + (sectorBytes() + 4) * totals->sectors +
                           splitBytes() * totals->splits +
                           bytesPerVertex(format, texSets) * totals->vertices +
                           bytesPerTriangle(format) * totals->triangles;
    return bytes <= UINT32_MAX ? uint32_t(bytes) : 0;
}

// Padding and extension data are left out, which keeps this a lower bound. One split and two
// sectors give 48 + 2 * 24 = 96 bytes before any vertices or triangles.
uint64_t RpWorldBlock_StoredBytes(const RpWorldTotals* totals, uint32_t format, int32_t texSets) {
    constexpr uint64_t kSectorChunks = 2 * 12;
    constexpr uint64_t kSplitChunks = 2 * 12 + 24;
    return kSectorChunks * totals->sectors + kSplitChunks * totals->splits +
           bytesPerVertex(format, texSets) * totals->vertices +
           bytesPerTriangle(format) * totals->triangles;
}

uint32_t RpWorldBlock_RecordBytes() { return uint32_t(worldBytes()); }

void RpWorldBlock_Begin(RpWorldBlock* block, RpWorld* world, const RpWorldTotals* totals,
                        uint32_t format, int32_t texSets) {
    block->cursor = reinterpret_cast<uint8_t*>(world) + worldBytes();
    block->left = *totals;
    block->format = format;
    block->texSets = texSets;
}

RpSectorSplit* RpWorldBlock_TakeSplit(RpWorldBlock* block) {
    if (block->left.splits == 0) {
        reportExceeded();
        return nullptr;
    }
    --block->left.splits;
    auto* split = reinterpret_cast<RpSectorSplit*>(block->cursor);
    std::memset(static_cast<void*>(split), 0, splitBytes());
    block->cursor += splitBytes();
    return split;
}

RpWorldSector* RpWorldBlock_TakeSector(RpWorldBlock* block, uint16_t vertices, uint16_t triangles) {
    RpWorldTotals& left = block->left;
    // All three totals are tested before any is reduced, so a refusal leaves the totals and the
    // cursor as they were.
    if (left.sectors == 0 || vertices > left.vertices || triangles > left.triangles) {
        reportExceeded();
        return nullptr;
    }
    --left.sectors;
    left.vertices -= vertices;
    left.triangles -= triangles;
    auto* sector = reinterpret_cast<RpWorldSector*>(block->cursor);
    // Zeroing comes before the layout because arrays the format lacks are skipped there and must
    // read as null.
    std::memset(static_cast<void*>(sector), 0, sectorBytes());
    sector->numVertices = vertices;
    sector->numTriangles = triangles;
    uint8_t* cursor = block->cursor + sectorBytes();
    layOutSectorArrays(sector, block, &cursor);
    // Three positions alone take 36 bytes, so 4 bytes of padding bring the next record back to a
    // multiple of 8.
    block->cursor = align(cursor);
    return sector;
}
