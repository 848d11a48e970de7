// The delta-morph targets of a geometry as its extension chunk: the target
// count, then per target its name, flags, lock flags, mask, deltas of the
// flagged kinds and four carried floats.

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/d3d9/geom_flags.h"
#include "engine/plugins/delta_shape_store.h"
#include "engine/world/geometry.h"

namespace {

constexpr uint32_t kTargetFixedBytes = 36;  // name length, four words, four floats
constexpr uint32_t kPositionBytes = 12;
constexpr uint32_t kNormalBytes = 12;
constexpr uint32_t kColourBytes = 4;
constexpr uint32_t kTexCoordBytes = 8;

// Bytes one marked vertex takes in the stream and in the delta block: positions and colours
// together give 12 + 4 = 16. Flag bits outside the four kinds add nothing.
uint32_t deltaBytesPerVertex(int32_t flags) {
    return (flags & RP_DELTA_POSITIONS ? kPositionBytes : 0) +
           (flags & RP_DELTA_NORMALS ? kNormalBytes : 0) +
           (flags & RP_DELTA_COLOURS ? kColourBytes : 0) +
           (flags & RP_DELTA_TEXCOORDS ? kTexCoordBytes : 0);
}

// Counts the terminating zero, so "jaw" takes 4 bytes. A null name takes 0, which readName turns
// back into null.
uint32_t nameBytes(const char* name) { return name ? uint32_t(std::strlen(name)) + 1 : 0; }

void* allocateZeroed(size_t bytes) {
    void* block = RwKernel_Calloc(1, bytes, RP_DELTA_HINT);
    if (!block) RwFault_Report(0, RW_ERR_NO_MEMORY);
    return block;
}

// Reads stay within the sub-chunk: `left` is what remains of it.
struct Reader {
    RwByteStream* stream;
    uint32_t left;

    // Tests without consuming, so a size claimed by the data can be checked before memory is
    // allocated for it. The argument is 64 bits wide to keep large products from wrapping.
    bool Fits(uint64_t bytes) const {
        if (bytes <= left) return true;
        RwFault_Report(0, RW_ERR_SHORT_READ);
        return false;
    }
    bool Take(uint64_t bytes) {
        if (!Fits(bytes)) return false;
        // Cannot go below zero, because Fits has just compared the same amount.
        left -= uint32_t(bytes);
        return true;
    }
    bool I32(int32_t* values, uint32_t count) {
        return Take(4ull * count) && RwByteStream_ReadI32(stream, values, count);
    }
    bool Raw(void* out, uint32_t bytes) {
        return Take(bytes) && RwByteStream_ReadExact(stream, out, bytes);
    }
    bool F32(float* values, uint64_t count) {
        // The narrowing is harmless: Take has shown that four times the count fits in a 32-bit
        // remainder.
        return Take(4 * count) && RwByteStream_ReadF32(stream, values, uint32_t(count));
    }
};

// The mask covers no more than the geometry's vertices and marks exactly
// the target's delta entries.
bool checkMask(const RpDeltaShapeTarget& target, int32_t vertexCount) {
    // Sums are 64-bit because a long mask of runs up to 127 could overflow 32 bits. Bytes 0x03,
    // 0x82 cover 5 vertices and mark 2, so they need a geometry of at least 5 vertices and a
    // deltaCount of 2.
    int64_t vertices = 0;
    int64_t marked = 0;
    for (int32_t i = 0; i < target.maskLength; ++i) {
        const int32_t run = target.mask[i] & 0x7F;
        vertices += run;
        if (target.mask[i] & 0x80) marked += run;
    }
    return vertices <= vertexCount && marked == target.deltaCount;
}

bool readName(Reader* in, RpDeltaShapeTarget* target) {
    int32_t length = 0;
    if (!in->I32(&length, 1) || length < 0 || !in->Fits(uint32_t(length))) return false;
    if (length == 0) return true;
    // The extra zeroed byte ends the string even when the stored name has no terminator.
    target->name = static_cast<char*>(allocateZeroed(size_t(length) + 1));
    return target->name && in->Raw(target->name, uint32_t(length));
}

// Reads all kinds into one block, one array after another, in the order writeTarget writes them.
// Ten entries with positions, colours and texture coordinates take 240 bytes, with colours at
// offset 120 and texture coordinates at 160.
bool readDeltas(Reader* in, RpDeltaShapeTarget* target) {
    const uint64_t count = uint64_t(target->deltaCount);
    const uint64_t bytes = count * deltaBytesPerVertex(target->flags);
    if (!in->Fits(bytes)) return false;
    // With no entries or no known kind there is no block, and the array pointers stay null.
    if (bytes == 0) return true;
    auto* block = static_cast<uint8_t*>(allocateZeroed(size_t(bytes)));
    // Stored before anything is read into it, so RpDeltaShapeSet_Destroy can free it if a read
    // fails.
    if (!(target->deltaBlock = block)) return false;
    if (target->flags & RP_DELTA_POSITIONS) {
        target->positions = reinterpret_cast<RwVec3*>(block);
        block += count * kPositionBytes;
        if (!in->F32(&target->positions->x, 3 * count)) return false;
    }
    if (target->flags & RP_DELTA_NORMALS) {
        target->normals = reinterpret_cast<RwVec3*>(block);
        block += count * kNormalBytes;
        if (!in->F32(&target->normals->x, 3 * count)) return false;
    }
    if (target->flags & RP_DELTA_COLOURS) {
        target->colours = reinterpret_cast<RwColour32*>(block);
        block += count * kColourBytes;
        if (!in->Raw(target->colours, uint32_t(count * kColourBytes))) return false;
    }
    if (target->flags & RP_DELTA_TEXCOORDS) {
        target->texCoords = reinterpret_cast<RwVec2*>(block);
        if (!in->F32(&target->texCoords->x, 2 * count)) return false;
    }
    return true;
}

// Fills the target in stream order. On failure it returns at once with the target partly filled,
// and the caller destroys the whole set.
bool readTarget(Reader* in, RpGeomData* geometry, RpDeltaShapeTarget* target) {
    target->geometry = geometry;
    int32_t words[4];
    if (!readName(in, target) || !in->I32(words, 4)) return false;
    target->flags = words[0];
    target->lockFlags = words[1];
    target->maskLength = words[2];
    target->deltaCount = words[3];
    if (target->maskLength < 0 || target->deltaCount < 0 || !in->Fits(uint32_t(target->maskLength)))
        return false;
    if (target->maskLength > 0) {
        target->mask = static_cast<uint8_t*>(allocateZeroed(size_t(target->maskLength)));
        if (!target->mask || !in->Raw(target->mask, uint32_t(target->maskLength))) return false;
    }
    // Must pass before the deltas are used: forMarked later trusts the mask for both vertex and
    // entry indices. It needs the geometry's vertex count to be set before its extensions are
    // read.
    if (!checkMask(*target, geometry->numVertices)) {
        RwFault_Report(0, RW_ERR_BAD_VALUE, "Delta mask does not fit its geometry");
        return false;
    }
    return readDeltas(in, target) && in->F32(target->carried, 4);
}

RpDeltaShapeSet* allocateSet(int32_t count) {
    const size_t bytes = sizeof(RpDeltaShapeSet) + size_t(count) * sizeof(RpDeltaShapeTarget) +
                         size_t(count) * sizeof(float);
    // Zeroed memory matters twice: unread targets have null pointers, so a half-read set can be
    // destroyed, and the applied weights start at 0, meaning nothing has been added to the
    // geometry yet.
    auto* set = static_cast<RpDeltaShapeSet*>(allocateZeroed(bytes));
    if (!set) return nullptr;
    set->targetCount = count;
    set->targets = reinterpret_cast<RpDeltaShapeTarget*>(set + 1);
    set->appliedWeights = reinterpret_cast<float*>(set->targets + count);
    return set;
}

bool writeTarget(RwByteStream* stream, const RpDeltaShapeTarget& target) {
    const int32_t length = int32_t(nameBytes(target.name));
    const int32_t words[4] = {target.flags, target.lockFlags, target.maskLength, target.deltaCount};
    const uint32_t count = uint32_t(target.deltaCount);
    // The chain stops at the first failed write. Its order is the stream format and has to match
    // readTarget and readDeltas.
    return RwByteStream_WriteI32(stream, &length, 1) &&
           (length == 0 || RwByteStream_WriteDirect(stream, target.name, uint32_t(length))) &&
           RwByteStream_WriteI32(stream, words, 4) &&
           (target.maskLength == 0 ||
            RwByteStream_WriteDirect(stream, target.mask, uint32_t(target.maskLength))) &&
           (!(target.flags & RP_DELTA_POSITIONS) ||
            RwByteStream_WriteF32(stream, &target.positions->x, 3 * count)) &&
           (!(target.flags & RP_DELTA_NORMALS) ||
            RwByteStream_WriteF32(stream, &target.normals->x, 3 * count)) &&
           (!(target.flags & RP_DELTA_COLOURS) ||
            RwByteStream_WriteDirect(stream, target.colours, kColourBytes * count)) &&
           (!(target.flags & RP_DELTA_TEXCOORDS) ||
            RwByteStream_WriteF32(stream, &target.texCoords->x, 2 * count)) &&
           RwByteStream_WriteF32(stream, target.carried, 4);
}

}  // namespace

void RpDeltaShapeSet_Destroy(RpDeltaShapeSet* set) {
    for (int32_t i = 0; i < set->targetCount; ++i) {
        // The positions, normals, colours and texture coordinates all point into deltaBlock, so
        // they are not freed one by one.
        const RpDeltaShapeTarget& target = set->targets[i];
        if (target.name) RwKernel_Free(target.name);
        if (target.mask) RwKernel_Free(target.mask);
        if (target.deltaBlock) RwKernel_Free(target.deltaBlock);
    }
    RwKernel_Free(set);
}

RwByteStream* RpDeltaShapeSet_Read(RwByteStream* stream, int32_t length, void* object, int32_t,
                                   int32_t) {
    auto* geometry = static_cast<RpGeomData*>(object);
    // A negative length becomes 0, which makes the first read fail instead of turning into a huge
    // limit.
    Reader in{stream, length > 0 ? uint32_t(length) : 0};
    int32_t count = 0;
    if (!in.I32(&count, 1)) return nullptr;
    // Each target needs at least its fixed part, so 3 targets need 108 bytes. This bounds the
    // set's allocation by the chunk's length.
    if (count < 0 || !in.Fits(uint64_t(count) * kTargetFixedBytes)) return nullptr;
    RpDeltaShapeSet* set = allocateSet(count);
    if (!set) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (!readTarget(&in, geometry, &set->targets[i])) {
            RpDeltaShapeSet_Destroy(set);
            return nullptr;
        }
    }
    RpDeltaShapeSet*& stored = RpDeltaShapeSet_Of(geometry);
    // The old set is replaced only after the new one has been read completely; a failed read
    // leaves the geometry's set as it was.
    if (stored) RpDeltaShapeSet_Destroy(stored);
    stored = set;
    // The flags are read back for each target, so the bits of all targets gather on top of those
    // the geometry already had.
    for (int32_t i = 0; i < count; ++i)
        RwDxGeomFlags_Set(geometry,
                          RwDxGeomFlags_Get(geometry) | uint32_t(set->targets[i].lockFlags));
    return stream;
}

RwByteStream* RpDeltaShapeSet_Write(RwByteStream* stream, int32_t, void* object, int32_t, int32_t) {
    const RpDeltaShapeSet* set = RpDeltaShapeSet_Of(static_cast<RpGeomData*>(object));
    // The count goes first because the reader sizes the whole set from it. A failure later on
    // leaves the part already written in the stream.
    if (!RwByteStream_WriteI32(stream, &set->targetCount, 1)) return nullptr;
    for (int32_t i = 0; i < set->targetCount; ++i)
        if (!writeTarget(stream, set->targets[i])) return nullptr;
    return stream;
}

int32_t RpDeltaShapeSet_Size(const void* object, int32_t, int32_t) {
    const RpDeltaShapeSet* set = RpDeltaShapeSet_Of(static_cast<const RpGeomData*>(object));
    if (!set) return 0;
    uint64_t size = 4;
    for (int32_t i = 0; i < set->targetCount; ++i) {
        const RpDeltaShapeTarget& target = set->targets[i];
        // Has to equal what writeTarget produces: the name, its 4-byte length, the mask, the
        // deltas, and 32 bytes for four words and four floats. A target named "jaw" with 2 mask
        // bytes and 2 position deltas takes 4 + 4 + 2 + 24 + 32 = 66, so a set of just that one
        // takes 70.
        size += nameBytes(target.name) + 4 + uint32_t(target.maskLength) +
                uint64_t(target.deltaCount) * deltaBytesPerVertex(target.flags) + 32;
    }
    return int32_t(size);
}
