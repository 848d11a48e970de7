// Skin chunks: the geometry extension (plain and device-native forms) and
// the older drawable form, which is read only.

#include <algorithm>

#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"

namespace {

constexpr uint32_t kSplitHint = RW_HINT_OBJECT | RP_OWNER_BONE_SKIN;
constexpr uint32_t kMatrixFloats = 16;
constexpr uint32_t kMatrixBytes = 64;
constexpr uint32_t kVertexBytes = 20;  // four index bytes and four weights
constexpr uint32_t kHeadBytes = 4;
constexpr uint32_t kSplitCountBytes = 12;
// The bone count and one word that the reader skips.
constexpr uint32_t kOldHeadBytes = 8;
// Bytes skipped ahead of each matrix in the older form.
constexpr uint32_t kOldBoneSkip = 12;

// Bytes of the split block: remap table, part entries, run entries.
uint64_t splitBytes(const RpBoneSkin* skin) {
    // Computed in 64 bits so that large counts from a stream cannot wrap. With 10 bones, 2 parts
    // and 5 runs it is 10 + 2 * 7 = 24.
    return uint64_t(skin->boneCount) + 2 * (uint64_t(skin->partCount) + skin->runCount);
}

bool readVertices(RwByteStream* stream, RpBoneSkin* skin, int32_t vertexCount) {
    // All index words come first, then all weights. Both arrays must already be allocated for
    // vertexCount.
    return RwByteStream_ReadU32(stream, skin->vertexIndices, uint32_t(vertexCount)) &&
           RwByteStream_ReadF32(stream, skin->vertexWeights, 4 * uint32_t(vertexCount));
}

bool readMatrix(RwByteStream* stream, RwXformMatrix* matrix) {
    return RwByteStream_ReadF32(stream, reinterpret_cast<float*>(matrix), kMatrixFloats);
}

// Runs name bones below the bone count; parts name runs below the run count.
bool checkSplit(const RpBoneSkin* skin) {
    // The sum is wider than a byte, so a run of 10 bones from 250 counts as 260 and is refused
    // instead of wrapping to 4.
    for (uint32_t r = 0; r < skin->runCount; ++r)
        if (uint32_t(skin->runs[2 * r]) + skin->runs[2 * r + 1] > skin->boneCount) return false;
    for (uint32_t p = 0; p < skin->partCount; ++p)
        if (uint32_t(skin->parts[2 * p]) + skin->parts[2 * p + 1] > skin->runCount) return false;
    return true;
}

// `left` counts the bytes from the three counts to the chunk's end and must be at least 12, which
// the caller's length check ensures.
bool readSplit(RwByteStream* stream, RpBoneSkin* skin, uint32_t left) {
    uint32_t counts[3];
    if (!RwByteStream_ReadU32(stream, counts, 3)) return false;
    skin->boneLimit = counts[0];
    skin->partCount = counts[1];
    skin->runCount = counts[2];
    // Without parts there is no table to read, whatever the run count says, and split stays null.
    if (skin->partCount == 0) return true;
    const uint64_t bytes = splitBytes(skin);
    // Bounds the allocation by what the chunk can hold, and makes the later narrowing of the size
    // to 32 bits lossless.
    if (bytes > left - kSplitCountBytes) {
        RwFault_Report(0, RW_ERR_SHORT_READ);
        return false;
    }
    if (skin->split) RwKernel_Free(skin->split);
    skin->split = static_cast<uint8_t*>(RwKernel_Calloc(1, size_t(bytes), kSplitHint));
    if (!skin->split) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return false;
    }
    // The remap table takes one byte per bone and each part entry two, so with 10 bones and 2
    // parts the parts start at byte 10 and the runs at byte 14.
    skin->parts = skin->split + skin->boneCount;
    skin->runs = skin->parts + 2 * skin->partCount;
    return RwByteStream_ReadExact(stream, skin->split, uint32_t(bytes)) && checkSplit(skin);
}

// Stores a skin read for the geometry; the one it replaces is released.
RwByteStream* keep(RpGeomData* geometry, RpBoneSkin* skin, RwByteStream* stream) {
    RpBoneSkin_SetOfGeom(geometry, skin);
    return stream;
}

// For skins not yet stored on a geometry; once stored, the geometry owns the skin and releases it.
RwByteStream* fail(RpBoneSkin* skin) {
    RpBoneSkin_Release(skin);
    return nullptr;
}

// The native form yields a skin with a bone count and no data block, so its weights, indices and
// matrices stay null. RpBoneSkin_SetOfGeom skips both sorts for it.
RwByteStream* readNative(RwByteStream* stream, RpGeomData* geometry) {
    uint32_t words[2];
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, nullptr, nullptr) ||
        !RwByteStream_ReadU32(stream, words, 2) || words[0] != RP_BONE_SKIN_NATIVE_PLATFORM ||
        words[1] > RP_BONE_SKIN_MAX_BONES)
        return nullptr;
    RpBoneSkin* skin = RpBoneSkin_Take();
    if (!skin) return nullptr;
    skin->boneCount = words[1];
    return keep(geometry, skin, stream);
}

// Fills the used-bone list from the weights when the stream had none.
void finishWeights(RpBoneSkin* skin, uint32_t storedMax, int32_t vertexCount) {
    // Sorting has to come first, because the derived maximum stops at a vertex's first zero
    // weight. A stored maximum of 0 asks for derivation.
    RpBoneSkin_SortWeights(skin, vertexCount);
    skin->maxWeights =
        storedMax ? storedMax : RpBoneSkin_DeriveMaxWeights(skin->vertexWeights, vertexCount);
}

}  // namespace

// Builds the skin apart from the geometry and stores it only when everything has been read and
// checked, so a failed read leaves an earlier skin in place. The geometry's vertex count must be
// known by now, since the chunk does not repeat it.
RwByteStream* RpBoneSkin_ReadGeometry(RwByteStream* stream, int32_t length, void* object, int32_t,
                                      int32_t) {
    auto* geometry = static_cast<RpGeomData*>(object);
    if (geometry->format & RP_GEOM_NATIVE) return readNative(stream, geometry);
    uint8_t head[kHeadBytes];
    if (!RwByteStream_ReadExact(stream, head, kHeadBytes)) return nullptr;
    const uint32_t bones = head[0];
    const uint32_t used = head[1];
    const int32_t vertices = geometry->numVertices;
    // For 10 bones, 8 used and 100 vertices this is 4 + 8 + 2000 + 640 + 12 = 2664. A negative
    // vertex count turns into a huge unsigned one and fails the length test.
    const uint64_t fixedBytes = kHeadBytes + used + uint64_t(kVertexBytes) * uint32_t(vertices) +
                                uint64_t(kMatrixBytes) * bones + kSplitCountBytes;
    if (length < 0 || fixedBytes > uint64_t(length) || head[2] > 4) {
        RwFault_Report(0, RW_ERR_SHORT_READ);
        return nullptr;
    }
    RpBoneSkin* skin = RpBoneSkin_Take();
    // A list derived from the weights needs room for every bone.
    if (!skin || !RpBoneSkin_AllocData(skin, int32_t(bones), int32_t(used ? used : bones), vertices,
                                       nullptr, nullptr, nullptr, nullptr))
        return skin ? fail(skin) : nullptr;
    // The weights are checked before any list is derived from them: with each weighted index below
    // `bones`, the distinct ones cannot outgrow the list's room.
    if (!RwByteStream_ReadExact(stream, skin->usedBones, used) ||
        !readVertices(stream, skin, vertices) || !RpBoneSkin_CheckWeights(skin, vertices) ||
        std::any_of(skin->usedBones, skin->usedBones + used, [&](uint8_t b) { return b >= bones; }))
        return fail(skin);
    finishWeights(skin, head[2], vertices);
    // The block was sized for all bones here, and usedCount now drops to the number really found.
    if (used == 0)
        RpBoneSkin_FindUsedBones(skin, skin->vertexIndices, skin->vertexWeights, skin->usedBones,
                                 &skin->usedCount, vertices);
    for (uint32_t b = 0; b < bones; ++b)
        if (!readMatrix(stream, &skin->inverseMatrices[b])) return fail(skin);
    // Adds the 12 count bytes back, as readSplit reads them itself. With the 2664 bytes above and
    // a length of 2688, 36 bytes are left, 24 of them for the tables.
    if (!readSplit(stream, skin, uint32_t(uint64_t(length) - (fixedBytes - kSplitCountBytes))))
        return fail(skin);
    return keep(geometry, skin, stream);
}

// Writes the fields in the order RpBoneSkin_ReadGeometry takes them, stopping at the first failed
// write. The byte total must stay equal to RpBoneSkin_GeometrySize, so a change to the layout
// touches all three functions.
RwByteStream* RpBoneSkin_WriteGeometry(RwByteStream* stream, int32_t, void* object, int32_t,
                                       int32_t) {
    const auto* geometry = static_cast<const RpGeomData*>(object);
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(geometry);
    const uint32_t vertices = uint32_t(geometry->numVertices);
    // Each count has to fit one byte, which holds for skins from the readers because they accept
    // at most 255 bones.
    const uint8_t head[kHeadBytes] = {uint8_t(skin->boneCount), uint8_t(skin->usedCount),
                                      uint8_t(skin->maxWeights), 0};
    const uint32_t counts[3] = {skin->boneLimit, skin->partCount, skin->runCount};
    const bool written =
        RwByteStream_WriteDirect(stream, head, kHeadBytes) &&
        (skin->usedCount == 0 ||
         RwByteStream_WriteDirect(stream, skin->usedBones, skin->usedCount)) &&
        RwByteStream_WriteU32(stream, skin->vertexIndices, vertices) &&
        RwByteStream_WriteF32(stream, skin->vertexWeights, 4 * vertices) &&
        RwByteStream_WriteF32(stream, reinterpret_cast<const float*>(skin->inverseMatrices),
                              kMatrixFloats * skin->boneCount) &&
        RwByteStream_WriteU32(stream, counts, 3) &&
        (skin->partCount == 0 ||
         RwByteStream_WriteDirect(stream, skin->split, uint32_t(splitBytes(skin))));
    return written ? stream : nullptr;
}

int32_t RpBoneSkin_GeometrySize(const void* object, int32_t, int32_t) {
    const auto* geometry = static_cast<const RpGeomData*>(object);
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(geometry);
    // Neither a geometry without a skin nor a native one has a plain form to measure.
    if (!skin || (geometry->format & RP_GEOM_NATIVE)) return 0;
    uint64_t size = uint64_t(kMatrixBytes) * skin->boneCount +
                    uint64_t(kVertexBytes) * uint32_t(geometry->numVertices) + skin->usedCount +
                    kHeadBytes + kSplitCountBytes;
    // The tables count only when there are parts, matching the writer's condition.
    if (skin->partCount > 0) size += splitBytes(skin);
    return int32_t(size);
}

RwByteStream* RpBoneSkin_ReadDrawable(RwByteStream* stream, int32_t length, void* object, int32_t,
                                      int32_t) {
    RpGeomData* geometry = static_cast<RpDrawable*>(object)->geometry;
    // A skin the geometry already has takes precedence over the older chunk.
    if (!geometry || RpBoneSkin_GetOfGeom(geometry) || (geometry->format & RP_GEOM_NATIVE))
        return stream;  // the extension reader skips the chunk
    uint32_t bones = 0;
    if (!RwByteStream_ReadU32(stream, &bones, 1)) return nullptr;
    const int32_t vertices = geometry->numVertices;
    // Each bone costs 12 skipped bytes and a 64-byte matrix, so 10 bones and 100 vertices need 8 +
    // 2000 + 760 = 2768 bytes.
    const uint64_t bytes = kOldHeadBytes + uint64_t(kVertexBytes) * uint32_t(vertices) +
                           uint64_t(kOldBoneSkip + kMatrixBytes) * bones;
    if (bones > RP_BONE_SKIN_MAX_BONES || length < 0 || bytes > uint64_t(length)) {
        RwFault_Report(0, RW_ERR_SHORT_READ);
        return nullptr;
    }
    RpBoneSkin* skin = RpBoneSkin_Take();
    // This form stores no used list, so room is made for every bone and the list is derived below.
    if (!skin || !RpBoneSkin_AllocData(skin, int32_t(bones), int32_t(bones), vertices, nullptr,
                                       nullptr, nullptr, nullptr))
        return skin ? fail(skin) : nullptr;
    if (!RwByteStream_Skip(stream, 4) || !readVertices(stream, skin, vertices) ||
        !RpBoneSkin_CheckWeights(skin, vertices))
        return fail(skin);
    for (uint32_t b = 0; b < bones; ++b)
        if (!RwByteStream_Skip(stream, kOldBoneSkip) ||
            !readMatrix(stream, &skin->inverseMatrices[b]))
            return fail(skin);
    // Passing 0 derives the maximum from the weights; it must be set before
    // RpBoneSkin_FindUsedBones, which reads only that many slots.
    finishWeights(skin, 0, vertices);
    RpBoneSkin_FindUsedBones(skin, skin->vertexIndices, skin->vertexWeights, skin->usedBones,
                             &skin->usedCount, vertices);
    return keep(geometry, skin, stream);
}
