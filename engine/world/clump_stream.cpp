/*
 * Measures, writes and reads a clump's chunk. Writing and measuring first gather the frames and
 * distinct geometries into lists, because members refer to both by index and the size must be
 * known before the header goes out. Reading follows the stored order: counts, frames, geometries,
 * drawables, lights, cameras, extensions. The frame and geometry lists must therefore be complete
 * before any member is read. A read keeps its partial results in one structure, so
 * RpClump_StreamRead can undo what the finished steps made.
 */
#include "engine/world/clump_stream.h"

#include <cstddef>
#include <initializer_list>

#include "engine/core/camera.h"
#include "engine/core/camera_stream.h"
#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/link.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/struct_chunk.h"
#include "engine/core/xform_stream.h"
#include "engine/world/claim_reader.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "engine/world/light.h"
#include "engine/world/light_stream.h"

namespace {

constexpr uint32_t kClumpStructBytes = 12;
constexpr uint32_t kDrawableStructBytes = 16;
constexpr uint32_t kFrameIndexBytes = 4;
constexpr uint32_t kCountBytes = 4;
constexpr uint32_t kListHint = RW_HINT_TEMPORARY | uint32_t(RW_CHUNK_CLUMP);

// The frames and the distinct geometries a clump's chunk indexes.
struct ClumpLists {
    RwXformList frames;
    RpGeomData** geometries;
    int32_t geometryCount;
};

// Frees the arrays, not the frames or geometries in them. Clearing the pointer and count lets
// finishLists run twice on the same lists: after a failed extension read, the second pass finds no
// geometry left to drop.
void releaseLists(ClumpLists* lists) {
    RwXformList_Release(&lists->frames);
    if (lists->geometries) RwKernel_Free(lists->geometries);
    lists->geometries = nullptr;
    lists->geometryCount = 0;
}

int32_t indexOfGeometry(const ClumpLists& lists, const RpGeomData* geometry) {
    for (int32_t i = 0; i < lists.geometryCount; ++i)
        if (lists.geometries[i] == geometry) return i;
    return -1;
}

// Appends a geometry on first sight, so drawables using A, B, A give the list A, B and the indices
// 0, 1, 0.
RpDrawable* collectGeometry(RpDrawable* drawable, void* data) {
    auto* lists = static_cast<ClumpLists*>(data);
    if (drawable->geometry && indexOfGeometry(*lists, drawable->geometry) < 0)
        lists->geometries[lists->geometryCount++] = drawable->geometry;
    return drawable;
}

// Lists built here hold no geometry references: they borrow from the drawables, so the clump must
// not change until releaseLists. Lists filled by a read own one reference per geometry and go
// through finishLists instead.
bool buildLists(RpClump* clump, ClumpLists* lists) {
    *lists = ClumpLists{{nullptr, 0}, nullptr, 0};
    if (clump->xform && !RwXformList_FromTree(&lists->frames, clump->xform)) return false;
    const int32_t drawables = RpClump_CountDrawables(clump);
    // With no drawables the array stays null and the count 0; the geometry list chunk is still
    // written, holding a zero.
    if (drawables == 0) return true;
    // One slot per drawable is the most the distinct geometries can need, so collectGeometry needs
    // no bounds check.
    lists->geometries = static_cast<RpGeomData**>(
        RwKernel_Malloc(size_t(drawables) * sizeof(RpGeomData*), kListHint));
    if (!lists->geometries) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Clump geometry list");
        releaseLists(lists);
        return false;
    }
    RpClump_ForAllDrawables(clump, collectGeometry, lists);
    return true;
}

// ---- Sizes

uint32_t drawableBytes(const RpDrawable* drawable) {
    // Body of the drawable's chunk: the struct's header, the extension chunk's header and their
    // contents. The drawable's own header is added by addDrawableBytes.
    return 2 * RW_CHUNK_HEADER_BYTES + kDrawableStructBytes +
           uint32_t(RwExtensionTable_GetStreamSize(RpDrawable_ExtensionTable(), drawable));
}

uint32_t geometryListBytes(const ClumpLists& lists) {
    uint32_t bytes = RW_CHUNK_HEADER_BYTES + kCountBytes;
    for (int32_t i = 0; i < lists.geometryCount; ++i)
        bytes += RW_CHUNK_HEADER_BYTES + RpGeomData_GetStreamSize(lists.geometries[i]);
    return bytes;
}

// A light or camera: its frame-index struct and its own chunk's header.
constexpr uint32_t kMemberOverhead = 2 * RW_CHUNK_HEADER_BYTES + kFrameIndexBytes;

RpDrawable* addDrawableBytes(RpDrawable* drawable, void* data) {
    *static_cast<uint32_t*>(data) += RW_CHUNK_HEADER_BYTES + drawableBytes(drawable);
    return drawable;
}
RpLight* addLightBytes(RpLight* light, void* data) {
    *static_cast<uint32_t*>(data) += kMemberOverhead + RpLight_GetStreamSize(light);
    return light;
}
RwCamera* addCameraBytes(RwCamera* camera, void* data) {
    *static_cast<uint32_t*>(data) += kMemberOverhead + RwCamera_GetStreamSize(camera);
    return camera;
}

// Must mirror writeClump piece by piece: the result goes into the chunk header before the body is
// written, so a piece written but not counted here makes the stored length wrong. The clump's own
// header is left out.
uint32_t clumpBytes(RpClump* clump, const ClumpLists& lists) {
    // Struct, frame list, geometry list and extension chunks.
    uint32_t bytes = 4 * RW_CHUNK_HEADER_BYTES + kClumpStructBytes +
                     RwXformList_GetStreamSize(&lists.frames) + geometryListBytes(lists) +
                     uint32_t(RwExtensionTable_GetStreamSize(RpClump_ExtensionTable(), clump));
    RpClump_ForAllDrawables(clump, addDrawableBytes, &bytes);
    RpClump_ForAllLights(clump, addLightBytes, &bytes);
    RpClump_ForAllCameras(clump, addCameraBytes, &bytes);
    return bytes;
}

// ---- Writing

struct Writing {
    RwByteStream* stream;
    const ClumpLists* lists;
    bool failed;
};

// Index of the member's frame in the list, or -1.
int32_t frameIndex(const ClumpLists& lists, const RwXform* frame) {
    // Set by RwXformList_IndexOf, and read only when that call succeeds.
    int32_t index;
    return frame && RwXformList_IndexOf(&lists.frames, frame, &index) ? index : -1;
}

// The null it returns converts to whichever pointer type the callback answers and ends the walk;
// the flag is what tells writeClump that the walk was cut short.
std::nullptr_t stop(Writing* writing) {
    writing->failed = true;
    return nullptr;
}

RpDrawable* writeDrawable(RpDrawable* drawable, void* data) {
    auto* writing = static_cast<Writing*>(data);
    const int32_t frame = frameIndex(*writing->lists, drawable->object.xform);
    const int32_t geometry = indexOfGeometry(*writing->lists, drawable->geometry);
    // Both indices are checked before this drawable's first byte is written. A drawable with no
    // frame, a frame outside the hierarchy or no geometry ends the whole write.
    if (frame < 0 || geometry < 0) return stop(writing);
    // Zeroed so that the last four bytes, which no field fills, are written as 0.
    uint8_t body[kDrawableStructBytes] = {};
    RwLE_PutI32(body, frame);
    RwLE_PutI32(body + 4, geometry);
    // The flags take four bytes, little-endian, so the low byte lands in body[8], the one byte
    // readDrawable takes back.
    RwLE_PutU32(body + 8, drawable->object.flags);
    RwByteStream* stream = writing->stream;
    if (!RwChunkHead_Write(stream, RW_CHUNK_ATOMIC, drawableBytes(drawable)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kDrawableStructBytes) ||
        !RwByteStream_Write(stream, body, kDrawableStructBytes) ||
        !RwExtensionTable_WriteChunk(RpDrawable_ExtensionTable(), stream, drawable))
        return stop(writing);
    return drawable;
}

bool writeFrameIndex(Writing* writing, const RwXform* frame) {
    const int32_t index = frameIndex(*writing->lists, frame);
    return index >= 0 && RwChunkHead_Write(writing->stream, RW_CHUNK_STRUCT, kFrameIndexBytes) &&
           RwByteStream_WriteI32(writing->stream, &index, 1);
}

RpLight* writeLight(RpLight* light, void* data) {
    auto* writing = static_cast<Writing*>(data);
    if (!writeFrameIndex(writing, light->object.xform) ||
        !RpLight_StreamWrite(light, writing->stream))
        return stop(writing);
    return light;
}

RwCamera* writeCamera(RwCamera* camera, void* data) {
    auto* writing = static_cast<Writing*>(data);
    if (!writeFrameIndex(writing, camera->object.xform) ||
        !RwCamera_WriteChunk(camera, writing->stream))
        return stop(writing);
    return camera;
}

bool writeGeometryList(const ClumpLists& lists, RwByteStream* stream) {
    const uint32_t count = uint32_t(lists.geometryCount);
    if (!RwChunkHead_Write(stream, RW_CHUNK_GEOMETRY_LIST, geometryListBytes(lists)) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kCountBytes) ||
        !RwByteStream_WriteU32(stream, &count, 1))
        return false;
    for (int32_t i = 0; i < lists.geometryCount; ++i)
        if (!RpGeomData_StreamWrite(lists.geometries[i], stream)) return false;
    return true;
}

RwCamera* countCamera(RwCamera* camera, void* data) {
    ++*static_cast<int32_t*>(data);
    return camera;
}

bool writeClump(RpClump* clump, ClumpLists* lists, RwByteStream* stream) {
    // Drawables, lights, cameras: readClump takes the counts in this order and readMembers loops
    // by it.
    int32_t counts[3] = {RpClump_CountDrawables(clump), RpClump_CountLights(clump), 0};
    RpClump_ForAllCameras(clump, countCamera, &counts[2]);
    const uint32_t bytes = clumpBytes(clump, *lists);
    if (!RwByteStream_Presize(stream, RW_CHUNK_HEADER_BYTES + bytes) ||
        !RwChunkHead_Write(stream, RW_CHUNK_CLUMP, bytes) ||
        !RwChunkHead_Write(stream, RW_CHUNK_STRUCT, kClumpStructBytes) ||
        !RwByteStream_WriteI32(stream, counts, 3) ||
        !RwXformList_WriteChunk(&lists->frames, stream) || !writeGeometryList(*lists, stream))
        return false;
    Writing writing{stream, lists, false};
    RpClump_ForAllDrawables(clump, writeDrawable, &writing);
    // Each walk starts only if the one before it finished, so no light follows a drawable that
    // failed.
    if (!writing.failed) RpClump_ForAllLights(clump, writeLight, &writing);
    if (!writing.failed) RpClump_ForAllCameras(clump, writeCamera, &writing);
    return !writing.failed && RwExtensionTable_WriteChunk(RpClump_ExtensionTable(), stream, clump);
}

// ---- Reading

// What a clump read has made so far besides the clump itself.
struct Reading {
    RpClump* clump;
    ClumpLists lists;
};

bool shortPart(const char* message) {
    RwFault_Report(0, RW_ERR_SHORT_READ, message);
    return false;
}

// Every frame after the first descends from it, so the clump's hierarchy
// owns them all.
bool readFrames(RwByteStream* stream, Reading* reading) {
    RwXformList& frames = reading->lists.frames;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_FRAME_LIST, nullptr, nullptr) ||
        !RwXformList_ReadChunk(stream, &frames))
        return false;
    bool oneRoot = true;
    // Starts at 1 because frame 0 is the root and is expected to have no parent; a second
    // parentless frame would have no owner.
    for (int32_t i = 1; i < frames.count; ++i)
        if (!frames.frames[i]->parent) oneRoot = false;
    if (!oneRoot) {
        // Children follow their parents in the list: the last goes first.
        for (int32_t i = frames.count - 1; i >= 0; --i) RwXform_Destroy(frames.frames[i]);
        RwXformList_Release(&frames);
        return shortPart("Frame list holds more than one hierarchy");
    }
    // From here the clump owns the hierarchy, and RpClump_Destroy takes it down on a later
    // failure. An empty list leaves the clump without a root.
    reading->clump->xform = frames.count > 0 ? frames.frames[0] : nullptr;
    return true;
}

bool readGeometryList(RwByteStream* stream, ClumpLists* lists) {
    uint32_t listLength;
    uint8_t body[kCountBytes];
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_GEOMETRY_LIST, &listLength, nullptr) ||
        !RwStructChunk_Read(stream, body, kCountBytes))
        return false;
    // The count comes from the stream, so it is bounded by the list's length and by what the
    // stream holds before it sizes an allocation. The product is taken in 64 bits, where a large
    // count cannot wrap to a small number of bytes.
    const int32_t count = RwLE_GetI32(body);
    // Every geometry needs at least its chunk header within the list.
    if (count < 0 || uint64_t(count) * RW_CHUNK_HEADER_BYTES > listLength)
        return shortPart("Geometry count exceeds its list");
    if (!RwByteStream_Holds(stream, uint64_t(count), RW_CHUNK_HEADER_BYTES,
                            "Geometry count exceeds the stream"))
        return false;
    // No array and a count of 0 make giveGeometry look for an inline geometry in each drawable.
    if (count == 0) return true;
    lists->geometries =
        static_cast<RpGeomData**>(RwKernel_Malloc(size_t(count) * sizeof(RpGeomData*), kListHint));
    if (!lists->geometries) {
        RwFault_Report(0, RW_ERR_NO_MEMORY, "Clump geometry list");
        return false;
    }
    // The count grows only once a geometry has been read, so after a failure finishLists drops
    // exactly those that were read.
    while (lists->geometryCount < count) {
        if (!RwByteStream_FindChunk(stream, RW_CHUNK_GEOMETRY, nullptr, nullptr)) return false;
        RpGeomData* geometry = RpGeomData_StreamRead(stream);
        if (!geometry) return false;
        lists->geometries[lists->geometryCount++] = geometry;
    }
    return true;
}

RwXform* frameAt(const ClumpLists& lists, int32_t index) {
    return index >= 0 && index < lists.frames.count ? lists.frames.frames[index] : nullptr;
}

// The listed geometry, or the drawable's inline chunk when there is no list.
bool giveGeometry(RpDrawable* drawable, RwByteStream* stream, const ClumpLists& lists,
                  int32_t index) {
    if (lists.geometryCount > 0) {
        if (index < 0 || index >= lists.geometryCount)
            return shortPart("Drawable geometry index beyond the geometry list");
        // The drawable takes its own reference here; the list's stays until finishLists. A
        // geometry used by two drawables is thus referenced three times in the meantime.
        RpDrawable_SetGeometry(drawable, lists.geometries[index], 0);
        return true;
    }
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_GEOMETRY, nullptr, nullptr)) return false;
    RpGeomData* geometry = RpGeomData_StreamRead(stream);
    if (!geometry) return false;
    RpDrawable_SetGeometry(drawable, geometry, 0);
    // Drops the reference that came with reading, leaving the one the drawable took.
    RpGeomData_Destroy(geometry);
    return true;
}

bool readDrawable(RwByteStream* stream, Reading* reading) {
    uint8_t body[kDrawableStructBytes];
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_ATOMIC, nullptr, nullptr) ||
        !RwStructChunk_Read(stream, body, kDrawableStructBytes))
        return false;
    const ClumpLists& lists = reading->lists;
    RwXform* frame = frameAt(lists, RwLE_GetI32(body));
    // With an empty frame list any index is accepted and the drawable goes without a frame;
    // otherwise the index must name a frame in the list.
    if (lists.frames.count > 0 && !frame)
        return shortPart("Drawable frame index beyond the frame list");
    RpDrawable* drawable = RpDrawable_Create();
    if (!drawable) return false;
    drawable->object.flags = body[8];
    if (frame) RpDrawable_SetXform(drawable, frame);
    if (!giveGeometry(drawable, stream, lists, RwLE_GetI32(body + 4)) ||
        !RpRenderClaim_ReadExtensions(RpDrawable_ExtensionTable(), stream, drawable)) {
        // The drawable is not yet in the clump, so destroying the clump would not reach it. It
        // joins only when complete.
        RpDrawable_Destroy(drawable);
        return false;
    }
    RpClump_AddDrawable(reading->clump, drawable);
    return true;
}

// The frame-index struct before a light or camera.
RwXform* readMemberFrame(RwByteStream* stream, const ClumpLists& lists) {
    uint8_t body[kFrameIndexBytes];
    // Unlike a drawable, a light or camera cannot be read without a frame: a short struct and a
    // bad index both answer null, and so does any index when the frame list is empty.
    if (!RwStructChunk_Read(stream, body, kFrameIndexBytes)) return nullptr;
    RwXform* frame = frameAt(lists, RwLE_GetI32(body));
    if (!frame) shortPart("Frame index beyond the frame list");
    return frame;
}

bool readLight(RwByteStream* stream, Reading* reading) {
    RwXform* frame = readMemberFrame(stream, reading->lists);
    if (!frame || !RwByteStream_FindChunk(stream, RW_CHUNK_LIGHT, nullptr, nullptr)) return false;
    RpLight* light = RpLight_StreamRead(stream);
    if (!light) return false;
    RwAttachable_SetXform(&light->object, frame);
    RpClump_AddLight(reading->clump, light);
    return true;
}

bool readCamera(RwByteStream* stream, Reading* reading) {
    RwXform* frame = readMemberFrame(stream, reading->lists);
    if (!frame || !RwByteStream_FindChunk(stream, RW_CHUNK_CAMERA, nullptr, nullptr)) return false;
    RwCamera* camera = RwCamera_ReadChunk(stream);
    if (!camera) return false;
    RwAttachable_SetXform(&camera->object, frame);
    RpClump_AddCamera(reading->clump, camera);
    return true;
}

bool readMembers(RwByteStream* stream, Reading* reading, const int32_t* counts) {
    for (int32_t i = 0; i < counts[0]; ++i)
        if (!readDrawable(stream, reading)) return false;
    for (int32_t i = 0; i < counts[1]; ++i)
        if (!readLight(stream, reading)) return false;
    for (int32_t i = 0; i < counts[2]; ++i)
        if (!readCamera(stream, reading)) return false;
    // Each member was put in front of those read before it; turned round,
    // the lists are in stored order, so the clump writes back the same bytes.
    RpClump* clump = reading->clump;
    // Stored A, B, C arrives as C, B, A and is turned back to A, B, C.
    for (RwLink* list : {&clump->drawables, &clump->lights, &clump->cameras}) RwLink_Reverse(list);
    return true;
}

// Drops the geometry list's references (the drawables hold their own) and
// the frame list (the hierarchy belongs to the clump).
void finishLists(ClumpLists* lists) {
    for (int32_t i = 0; i < lists->geometryCount; ++i) RpGeomData_Destroy(lists->geometries[i]);
    releaseLists(lists);
}

bool readClump(RwByteStream* stream, Reading* reading) {
    uint8_t body[kClumpStructBytes];
    if (!RwStructChunk_Read(stream, body, kClumpStructBytes)) return false;
    const int32_t counts[3] = {RwLE_GetI32(body), RwLE_GetI32(body + 4), RwLE_GetI32(body + 8)};
    // Refused before anything is made. A negative count would otherwise run its loop zero times
    // and pass as an empty list.
    if (counts[0] < 0 || counts[1] < 0 || counts[2] < 0) return shortPart("Clump counts");
    reading->clump = RpClump_Create();
    if (!reading->clump) return false;
    if (!readFrames(stream, reading) || !readGeometryList(stream, &reading->lists) ||
        !readMembers(stream, reading, counts))
        return false;
    // The members hold what they need by now, so the lists go before the extension chunk, which is
    // read last, with the whole clump in place for the extension readers.
    finishLists(&reading->lists);
    return RwExtensionTable_ReadChunk(RpClump_ExtensionTable(), stream, reading->clump);
}

}  // namespace

uint32_t RpClump_GetStreamSize(RpClump* clump) {
    ClumpLists lists;
    if (!buildLists(clump, &lists)) return 0;
    const uint32_t bytes = clumpBytes(clump, lists);
    releaseLists(&lists);
    return bytes;
}

RpClump* RpClump_StreamWrite(RpClump* clump, RwByteStream* stream) {
    ClumpLists lists;
    if (!buildLists(clump, &lists)) return nullptr;
    const bool written = writeClump(clump, &lists, stream);
    releaseLists(&lists);
    return written ? clump : nullptr;
}

RpClump* RpClump_StreamRead(RwByteStream* stream) {
    Reading reading{nullptr, {{nullptr, 0}, nullptr, 0}};
    if (readClump(stream, &reading)) return reading.clump;
    // The lists go first, dropping the read's geometry references; destroying the clump then takes
    // down its hierarchy and the members already added. The general fault is reported last, after
    // any more specific one.
    finishLists(&reading.lists);
    if (reading.clump) RpClump_Destroy(reading.clump);
    RwFault_Report(0, RW_ERR_SHORT_READ, "Clump could not be read");
    return nullptr;
}
