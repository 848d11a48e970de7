// Reading and writing the native device data of geometry and sectors. The
// stored instance record was laid out for 4-byte pointers: its pointer slots
// are 32-bit words (nonzero for a present object), every field is written
// and read one by one, and every count read is checked against the bytes the
// chunk holds before anything is allocated for it.

#include "engine/d3d9/native_geometry.h"

#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/vertex_buffers.h"
#include "engine/world/geometry.h"
#include "engine/world/material_list.h"
#include "engine/world/world.h"

using namespace d3d9;

namespace {

constexpr uint32_t kHeaderBytes = 8;  // platform id, record size
// Four words, two 16-byte stream records and four more words. Each mesh record that follows is
// nine words, 36 bytes.
constexpr uint32_t kRecordBytes = 64;
constexpr uint32_t kMeshBytes = 36;
constexpr uint32_t kStreamBytes = 16;
constexpr uint32_t kElementBytes = 8;
// MAXD3DDECLLENGTH leaves out the end marker, which is stored as an element too, hence the one
// extra.
constexpr uint32_t kMaxDeclElements = MAXD3DDECLLENGTH + 1;
constexpr uint32_t kEntryHint = RW_HINT_OBJECT | 0x50D;
// A pooled range shares its buffer with other data, so its lock must not discard. The writer uses
// these flags for every stream, because it reads the contents back.
constexpr uint32_t kNativePooledLock = D3DLOCK_NOSYSLOCK;
constexpr uint32_t kNativeOwnLock = D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD;
constexpr uint32_t kNoMaterial = 0xFFFFFFFF;

// What the callbacks need of a geometry or a sector.
struct NativeOwner {
    void* owner;
    // Address of the owner's cacheEntry, through which reading replaces the entry.
    RwResEntry** slot;
    // Mesh records store positions in this list. A sector has none of its own here and uses its
    // world's.
    const RpSurfaceMatList* materials;
    bool pooledOnly;  // a sector, or geometry that does not morph
};

// Geometry with 0 or 1 shape targets reads its vertices into a shared static buffer; with 2 or
// more it gets a dynamic one.
NativeOwner ownerOf(RpGeomData* geometry) {
    return {geometry, &geometry->cacheEntry, &geometry->matList, geometry->numShapeTargets < 2};
}

// False when the sector belongs to no native world.
bool sectorOwner(RpWorldSector* sector, NativeOwner* out) {
    // On false, out is left unset, so the result must be tested before out is used.
    RpWorld* world = RpWorldSector_GetWorld(sector);
    if (!world || !(world->format & RP_GEOM_NATIVE)) return false;
    *out = {sector, &sector->cacheEntry, &world->matList, true};
    return true;
}

uint32_t recordSize(uint32_t meshCount) { return kRecordBytes + kMeshBytes * meshCount; }

// The count includes the end marker. 0 means no declaration that can be stored: it is missing, the
// query failed, or it would not fit the fixed element arrays.
uint32_t elementCount(IDirect3DVertexDeclaration9* declaration) {
    uint32_t count = 0;
    if (!declaration || FAILED(declaration->GetDeclaration(nullptr, &count)) ||
        count > kMaxDeclElements)
        return 0;
    return count;
}

// Must add up to exactly the vertex data writeStreamRecords puts out, since the sum goes into the
// chunk header before any of it is written.
uint32_t vertexBytes(const RwDxInstanceSet* instance) {
    uint32_t bytes = 0;
    for (const RwDxStream& stream : instance->streams)
        if (stream.buffer) bytes += stream.stride * instance->vertexCount;
    return bytes;
}

// Both the size and the writer take the count from here, so a set without an index buffer adds no
// index bytes to either.
uint32_t indexCount(const RwDxInstanceSet* instance) {
    return instance->indexBuffer ? instance->indexCount : 0;
}

// Any change to the body layout has to be made here too. One mesh, 3 elements, 6 indices and one
// stream of 4 vertices at stride 24 give 8 + 100 + 4 + 24 + 12 + 32 + 96 = 276 bytes. Both stream
// records count, even when one stream is absent.
uint32_t bodyBytes(const RwDxInstanceSet* instance, uint32_t elements) {
    return kHeaderBytes + recordSize(instance->meshCount) + 4 + kElementBytes * elements +
           2 * indexCount(instance) + 2 * kStreamBytes + vertexBytes(instance);
}

// ---- writing ----

void putStream(uint8_t* p, const RwDxStream& stream) {
    // Pointers cannot be stored, so the buffer becomes a presence word. The 16 bytes are the same
    // in the record head and in front of the vertex data.
    RwLE_PutU32(p, stream.buffer ? 1 : 0);
    RwLE_PutU32(p + 4, stream.offset);
    RwLE_PutU32(p + 8, stream.stride);
    RwLE_PutU16(p + 12, stream.elementMask);
    p[14] = stream.pooled;
    p[15] = stream.external;
}

bool writeBytes(RwByteStream* stream, const uint8_t* bytes, uint32_t n) {
    return RwByteStream_Write(stream, bytes, n) != nullptr;
}

// Writes the fixed head, then one nine-word record per mesh. The stream records in the head are
// written again by writeStreamRecords, and reading takes its layout from that second copy.
bool writeRecord(RwByteStream* stream, RwDxInstanceSet* instance,
                 const RpSurfaceMatList* materials) {
    uint8_t head[kRecordBytes];
    RwLE_PutU32(head, instance->serial);
    RwLE_PutU32(head + 4, instance->meshCount);
    RwLE_PutU32(head + 8, instance->indexBuffer ? 1 : 0);
    RwLE_PutU32(head + 12, instance->primitiveType);
    putStream(head + 16, instance->streams[0]);
    putStream(head + 32, instance->streams[1]);
    RwLE_PutU32(head + 48, instance->useOffsets);
    RwLE_PutU32(head + 52, instance->declaration ? 1 : 0);
    RwLE_PutU32(head + 56, instance->indexCount);
    RwLE_PutU32(head + 60, instance->vertexCount);
    if (!writeBytes(stream, head, kRecordBytes)) return false;
    const RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) {
        const RwDxMeshInstance& mesh = meshes[m];
        // A material pointer is stored as its position in the owner's list; one that is not found
        // becomes kNoMaterial and reads back as null.
        const int32_t material = RpSurfaceMatList_IndexOf(materials, mesh.material);
        // The order is that of RwDxMeshInstance. The 0 fills the vertex shader slot. That slot and
        // baseVertex are not read back: baseVertex depends on where the new buffer lies.
        const uint32_t fields[9] = {mesh.indexCount,
                                    mesh.minVertex,
                                    material < 0 ? kNoMaterial : uint32_t(material),
                                    mesh.vertexAlpha,
                                    0,
                                    uint32_t(mesh.baseVertex),
                                    mesh.vertexCount,
                                    mesh.startIndex,
                                    mesh.primitiveCount};
        if (!RwByteStream_WriteU32(stream, fields, 9)) return false;
    }
    return true;
}

// count comes from elementCount, which has already limited it to the size of the array. The stored
// count is the one this second query returns, with the end marker as last element.
bool writeElements(RwByteStream* stream, IDirect3DVertexDeclaration9* declaration, uint32_t count) {
    D3DVERTEXELEMENT9 elements[kMaxDeclElements];
    if (FAILED(declaration->GetDeclaration(elements, &count))) return false;
    const uint32_t word = count;
    if (!RwByteStream_WriteU32(stream, &word, 1)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b[kElementBytes];
        RwLE_PutU16(b, elements[i].Stream);
        RwLE_PutU16(b + 2, elements[i].Offset);
        b[4] = elements[i].Type, b[5] = elements[i].Method, b[6] = elements[i].Usage;
        b[7] = elements[i].UsageIndex;
        if (!writeBytes(stream, b, kElementBytes)) return false;
    }
    return true;
}

bool writeIndices(RwByteStream* stream, RwDxInstanceSet* instance) {
    const uint32_t count = indexCount(instance);
    if (count == 0) return true;
    void* data = nullptr;
    if (FAILED(instance->indexBuffer->Lock(0, count * 2, &data, 0)) || !data) return false;
    // The result is kept until after Unlock, so that a failed write does not leave the buffer
    // locked.
    const bool written = RwByteStream_WriteU16(stream, static_cast<const uint16_t*>(data), count);
    instance->indexBuffer->Unlock();
    return written;
}

// Each record is followed directly by its stream's vertices, so the second record comes after the
// first stream's data. An absent stream leaves just its 16 bytes.
bool writeStreamRecords(RwByteStream* stream, RwDxInstanceSet* instance) {
    for (RwDxStream& s : instance->streams) {
        uint8_t record[kStreamBytes];
        putStream(record, s);
        if (!writeBytes(stream, record, kStreamBytes)) return false;
        if (!s.buffer) continue;
        const uint32_t size = s.stride * instance->vertexCount;
        void* data = nullptr;
        // Locks only the instance's own part, starting at its offset; in a pooled buffer the rest
        // belongs to others.
        if (FAILED(s.buffer->Lock(s.offset, size, &data, kNativePooledLock)) || !data) return false;
        const bool written = RwByteStream_WriteDirect(stream, data, size) != nullptr;
        s.buffer->Unlock();
        if (!written) return false;
    }
    return true;
}

// Unlike nativeSize, which answers 0, this fails when the owner has no entry or no usable
// declaration: a native owner with nothing to store is an error on writing.
RwByteStream* writeNative(RwByteStream* stream, const NativeOwner& owner) {
    RwResEntry* entry = *owner.slot;
    if (!entry) return nullptr;
    RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    const uint32_t elements = elementCount(instance->declaration);
    if (elements == 0) return nullptr;
    const uint32_t head[2] = {RW_DX_NATIVE_PLATFORM, recordSize(instance->meshCount)};
    // The order of these calls is the body layout that readNative and readBody expect. The chain
    // stops at the first failure, which can leave a partly written chunk in the stream.
    const bool written =
        RwChunkHead_Write(stream, RW_CHUNK_STRUCT, bodyBytes(instance, elements)) &&
        RwByteStream_WriteU32(stream, head, 2) && writeRecord(stream, instance, owner.materials) &&
        writeElements(stream, instance->declaration, elements) && writeIndices(stream, instance) &&
        writeStreamRecords(stream, instance);
    return written ? stream : nullptr;
}

int32_t nativeSize(const NativeOwner& owner) {
    RwResEntry* entry = *owner.slot;
    if (!entry) return 0;
    const RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    const uint32_t elements = elementCount(instance->declaration);
    return elements ? int32_t(RW_CHUNK_HEADER_BYTES + bodyBytes(instance, elements)) : 0;
}

// ---- reading ----

// Reads within the bytes the chunk holds.
struct BoundedReader {
    RwByteStream* stream;
    uint32_t left;

    // Takes 64 bits so that callers can pass products such as count * 2 without wrapping: a count
    // of 0x80000001 would otherwise look like 2 bytes.
    bool Fits(uint64_t n) const { return n <= left; }
    bool Read(void* out, uint32_t n) {
        if (!Fits(n) || !RwByteStream_ReadExact(stream, out, n)) return false;
        // Lowered only after a successful read. Fits has made sure that n is no more than left, so
        // it cannot go below zero.
        left -= n;
        return true;
    }
    bool U32(uint32_t* out) {
        uint8_t b[4];
        if (!Read(b, 4)) return false;
        *out = RwLE_GetU32(b);
        return true;
    }
    bool U16s(uint16_t* out, uint32_t count) {
        if (!Fits(uint64_t{count} * 2) || !RwByteStream_ReadU16(stream, out, count)) return false;
        left -= count * 2;
        return true;
    }
};

// The stored record without its device objects and stream layout, which
// come later in the body.
bool readRecord(BoundedReader& in, RwDxInstanceSet* instance, const RpSurfaceMatList* materials) {
    uint8_t head[kRecordBytes];
    if (!in.Read(head, kRecordBytes)) return false;
    // attachEntry took meshCount from the record size and allocated room for just that many
    // meshes. A differing stored count means the record contradicts itself.
    if (RwLE_GetU32(head + 4) != instance->meshCount) return false;
    instance->serial = RwLE_GetU32(head);
    instance->primitiveType = RwLE_GetU32(head + 12);
    // The device draws only its own primitive kinds.
    if (instance->primitiveType < D3DPT_POINTLIST || instance->primitiveType > D3DPT_TRIANGLEFAN)
        return false;
    instance->indexCount = RwLE_GetU32(head + 56);
    instance->vertexCount = RwLE_GetU32(head + 60);
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) {
        uint8_t b[kMeshBytes];
        if (!in.Read(b, kMeshBytes)) return false;
        RwDxMeshInstance& mesh = meshes[m];
        const uint32_t material = RwLE_GetU32(b + 8);
        mesh.indexCount = RwLE_GetU32(b);
        mesh.minVertex = RwLE_GetU32(b + 4);
        mesh.vertexAlpha = RwLE_GetU32(b + 12);
        mesh.vertexCount = RwLE_GetU32(b + 24);
        mesh.startIndex = RwLE_GetU32(b + 28);
        mesh.primitiveCount = RwLE_GetU32(b + 32);
        // The position is checked before the lookup, because it comes straight from the stream.
        if (material != kNoMaterial && !RpSurfaceMatList_HasIndex(materials, material))
            return false;
        mesh.material =
            material == kNoMaterial ? nullptr : RpSurfaceMatList_Get(materials, int32_t(material));
        // Added in 64 bits, so a minVertex of 0xFFFFFFFF with 2 vertices gives 0x100000001 and is
        // refused instead of wrapping to 1. The index range below is checked the same way.
        if (uint64_t{mesh.minVertex} + mesh.vertexCount > instance->vertexCount) return false;
        if (uint64_t{mesh.startIndex} + mesh.indexCount > instance->indexCount) return false;
    }
    return true;
}

bool readDeclaration(BoundedReader& in, RwDxInstanceSet* instance) {
    uint32_t count = 0;
    // The upper limit protects the fixed array below, and 0 would leave no room for the end
    // marker.
    if (!in.U32(&count) || count == 0 || count > kMaxDeclElements || !in.Fits(uint64_t{count} * 8))
        return false;
    D3DVERTEXELEMENT9 elements[kMaxDeclElements];
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b[kElementBytes];
        if (!in.Read(b, kElementBytes)) return false;
        elements[i] = {RwLE_GetU16(b), RwLE_GetU16(b + 2), b[4], b[5], b[6], b[7]};
        const bool end = elements[i].Stream == D3DDECL_END.Stream;
        // The device finds the length of the array by looking for the marker, so without one it
        // would run past the end. With a count of 3, elements 0 and 1 must not be markers and
        // element 2 must be.
        if (end != (i + 1 == count)) return false;  // the end marker, and only last
    }
    return RwDxDevice_GetVertexDecl(elements, &instance->declaration) != 0;
}

bool readIndices(BoundedReader& in, RwDxInstanceSet* instance) {
    const uint32_t count = instance->indexCount;
    // indexBuffer stays null, which marks the set as not indexed.
    if (count == 0) return true;
    if (!in.Fits(uint64_t{count} * 2) ||
        !RwDxDevice_CreateIndexBuffer(count, &instance->indexBuffer)) {
        // The caller frees the entry after a failure, and the instance must not then hold a
        // pointer to a buffer that was never made.
        instance->indexBuffer = nullptr;
        return false;
    }
    void* data = nullptr;
    // From here on the instance holds the buffer, so a failure needs no release of its own; the
    // entry is freed by readNative.
    if (FAILED(instance->indexBuffer->Lock(0, count * 2, &data, 0)) || !data) return false;
    const bool read = in.U16s(static_cast<uint16_t*>(data), count);
    instance->indexBuffer->Unlock();
    return read;
}

bool readStream(BoundedReader& in, RwDxStream& stream, uint32_t vertexCount, bool pooled) {
    uint8_t record[kStreamBytes];
    if (!in.Read(record, kStreamBytes)) return false;
    // The stored buffer word only says whether the stream is present; the
    // offset is wherever the new buffer puts the data.
    stream =
        RwDxStream{nullptr, 0, RwLE_GetU32(record + 8), RwLE_GetU16(record + 12), 0, record[15]};
    // An absent stream is valid and has no data after its record; readBody checks that at least
    // one is present.
    if (RwLE_GetU32(record) == 0) return true;
    const uint64_t size = uint64_t{stream.stride} * vertexCount;
    // A present stream must have data. This also keeps a stride of 0 away from the division in
    // placeMeshes. Once Fits has passed, size is at most the 32-bit left, so the casts below lose
    // nothing.
    if (size == 0 || !in.Fits(size)) return false;
    stream.pooled = pooled ? 1 : 0;
    // The static allocation returns a range and sets stream.offset; the dynamic buffer is used
    // from its start, with the offset left at 0.
    const bool made = pooled ? RwDxBuffers_AllocStatic(stream.stride, uint32_t(size),
                                                       &stream.buffer, &stream.offset)
                             : RwDxBuffers_GetDynamic(uint32_t(size), &stream.buffer);
    if (!made) {
        stream.buffer = nullptr;
        return false;
    }
    void* data = nullptr;
    // Only the pooled lock starts at the offset. Discarding there would throw away the vertices of
    // whatever else shares the buffer.
    const HRESULT hr =
        pooled ? stream.buffer->Lock(stream.offset, uint32_t(size), &data, kNativePooledLock)
               : stream.buffer->Lock(0, uint32_t(size), &data, kNativeOwnLock);
    if (FAILED(hr) || !data) return false;
    const bool read = in.Read(data, uint32_t(size));
    stream.buffer->Unlock();
    return read;
}

// Works out each mesh's baseVertex for the new buffers, so it must run after the streams are read.
// present is the first stream with a buffer and must not be null.
void placeMeshes(RwDxInstanceSet* instance, const RwDxStream* present, uint32_t presentCount) {
    const bool offsets = (RwDx.caps.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET) != 0;
    instance->useOffsets = presentCount >= 2 && offsets ? 1 : 0;
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    // With one stream the buffer offset is folded into the base: offset 4800 at stride 24 is 200
    // vertices, so a mesh with minVertex 10 starts at 210. This needs an offset that is a multiple
    // of the stride. One base cannot express two separate offsets, so with two streams it is
    // minVertex alone.
    for (uint32_t m = 0; m < instance->meshCount; ++m)
        meshes[m].baseVertex =
            int32_t(presentCount >= 2 ? meshes[m].minVertex
                                      : present->offset / present->stride + meshes[m].minVertex);
}

bool readBody(BoundedReader& in, RwDxInstanceSet* instance, const NativeOwner& owner) {
    // The record comes first because it supplies the index and vertex counts by which the later
    // parts are sized.
    if (!readRecord(in, instance, owner.materials) || !readDeclaration(in, instance) ||
        !readIndices(in, instance))
        return false;
    const RwDxStream* present = nullptr;
    uint32_t presentCount = 0;
    for (RwDxStream& stream : instance->streams) {
        if (!readStream(in, stream, instance->vertexCount, owner.pooledOnly)) return false;
        // Counts every present stream but keeps the first one only, as placeMeshes needs just that
        // one's offset and stride.
        if (stream.buffer && presentCount++ == 0) present = &stream;
    }
    // Without any vertex stream there is nothing to draw, and placeMeshes would follow a null
    // pointer.
    if (!present) return false;
    placeMeshes(instance, present, presentCount);
    return true;
}

// A new entry outside the arena, attached to the owner in place of any
// earlier one.
RwResEntry* attachEntry(const NativeOwner& owner, uint32_t meshCount) {
    // One block holds the entry, the instance set and its mesh records. It has to start zeroed: a
    // read that stops halfway leaves the remaining device pointers null for the cleanup.
    auto* entry = static_cast<RwResEntry*>(
        RwKernel_Calloc(1, sizeof(RwResEntry) + RwDxInstanceSet_Bytes(meshCount), kEntryHint));
    if (!entry) return nullptr;
    // The earlier instance goes before the body is read, so a read that fails later does not bring
    // it back. When the allocation above fails it is kept.
    if (*owner.slot) RwResCache_FreeEntry(*owner.slot);
    *entry = RwResEntry{owner.owner, owner.slot, RwDxInstance_Destroy};
    *owner.slot = entry;
    // Set before the body is read, since readRecord compares the stored count with it and loops by
    // it.
    RwDxInstanceSet_Of(entry)->meshCount = meshCount;
    return entry;
}

// Finds the struct chunk, checks its head, then attaches an entry and fills it. Returns null on
// any failure, with the stream left wherever reading stopped.
RwByteStream* readNative(RwByteStream* stream, int32_t length, const NativeOwner& owner) {
    uint32_t bodyLength = 0, version = 0;
    if (!RwByteStream_FindChunk(stream, RW_CHUNK_STRUCT, &bodyLength, &version)) return nullptr;
    // length covers the struct chunk's own header as well. The signed comparison turns a negative
    // or too short length into 0, so that the first read fails.
    const uint32_t extension =
        length > int32_t(RW_CHUNK_HEADER_BYTES) ? uint32_t(length) - RW_CHUNK_HEADER_BYTES : 0;
    // The smaller of the two lengths counts: a chunk that claims 300 bytes in an extension with
    // 276 left is read as 276.
    BoundedReader in{stream, bodyLength < extension ? bodyLength : extension};
    uint32_t platform = 0, size = 0;
    if (!in.U32(&platform) || platform != RW_DX_NATIVE_PLATFORM || !in.U32(&size)) return nullptr;
    // The mesh count follows from the record size: 136 bytes give (136 - 64) / 36 = 2 meshes,
    // while 110 leaves a remainder and is refused. Fits ensures the chunk can hold the records
    // before memory is allocated for them.
    if (size < kRecordBytes || (size - kRecordBytes) % kMeshBytes || !in.Fits(size)) return nullptr;
    const uint32_t meshCount = (size - kRecordBytes) / kMeshBytes;
    if (meshCount > 0xFFFF) return nullptr;
    RwResEntry* entry = attachEntry(owner, meshCount);
    if (!entry) return nullptr;
    if (readBody(in, RwDxInstanceSet_Of(entry), owner)) return stream;
    // The entry is already attached to the owner, so it is released through the cache together
    // with whatever device objects were made so far.
    RwResCache_FreeEntry(entry);
    return nullptr;
}

// ---- extension callbacks ----

RwByteStream* geometryWrite(RwByteStream* stream, int32_t, void* object, int32_t, int32_t) {
    // These adapters only cast the object and drop the arguments that are not needed; the checks
    // are in the RwDxNative functions.
    return RwDxNative_WriteGeometry(stream, static_cast<RpGeomData*>(object));
}
RwByteStream* geometryRead(RwByteStream* stream, int32_t length, void* object, int32_t, int32_t) {
    return RwDxNative_ReadGeometry(stream, length, static_cast<RpGeomData*>(object));
}
int32_t geometrySize(const void* object, int32_t, int32_t) {
    return RwDxNative_GeometrySize(static_cast<const RpGeomData*>(object));
}
RwByteStream* sectorWrite(RwByteStream* stream, int32_t, void* object, int32_t, int32_t) {
    return RwDxNative_WriteSector(stream, static_cast<RpWorldSector*>(object));
}
RwByteStream* sectorRead(RwByteStream* stream, int32_t length, void* object, int32_t, int32_t) {
    return RwDxNative_ReadSector(stream, length, static_cast<RpWorldSector*>(object));
}
int32_t sectorSize(const void* object, int32_t, int32_t) {
    return RwDxNative_SectorSize(static_cast<const RpWorldSector*>(object));
}

}  // namespace

// Nonzero only when both registrations succeed. The sector callbacks are not tried if those for
// geometry fail, and geometry's stay registered if the sector's fail.
int RwDxNative_Attach() {
    return RpGeomData_SetStreamCallbacks(RW_DX_NATIVE_OWNER, geometryRead, geometryWrite,
                                         geometrySize) >= 0 &&
           RpWorldSector_SetStreamCallbacks(RW_DX_NATIVE_OWNER, sectorRead, sectorWrite,
                                            sectorSize) >= 0;
}

RwByteStream* RwDxNative_WriteGeometry(RwByteStream* stream, RpGeomData* geometry) {
    // Returning the stream means success with nothing written, which agrees with the size of 0
    // reported for the same geometry.
    if (!(geometry->format & RP_GEOM_NATIVE)) return stream;
    return writeNative(stream, ownerOf(geometry));
}

RwByteStream* RwDxNative_ReadGeometry(RwByteStream* stream, int32_t length, RpGeomData* geometry) {
    // The native flag is not tested here: the platform word in the chunk decides whether the data
    // is accepted.
    return readNative(stream, length, ownerOf(geometry));
}

int32_t RwDxNative_GeometrySize(const RpGeomData* geometry) {
    if (!(geometry->format & RP_GEOM_NATIVE)) return 0;
    // The cast is needed because NativeOwner holds writable pointers for the read path; nativeSize
    // changes nothing through them.
    return nativeSize(ownerOf(const_cast<RpGeomData*>(geometry)));
}

RwByteStream* RwDxNative_WriteSector(RwByteStream* stream, RpWorldSector* sector) {
    NativeOwner owner;
    if (!sectorOwner(sector, &owner)) return stream;
    return writeNative(stream, owner);
}

RwByteStream* RwDxNative_ReadSector(RwByteStream* stream, int32_t length, RpWorldSector* sector) {
    RpWorld* world = RpWorldSector_GetWorld(sector);
    // A sector without a world has no material list to resolve the stored positions against.
    // Unlike sectorOwner, this does not ask for the world's native flag.
    if (!world) return nullptr;
    return readNative(stream, length, {sector, &sector->cacheEntry, &world->matList, true});
}

int32_t RwDxNative_SectorSize(const RpWorldSector* sector) {
    NativeOwner owner;
    // The same test as in RwDxNative_WriteSector, so that a sector which writes nothing also
    // reports no bytes.
    if (!sectorOwner(const_cast<RpWorldSector*>(sector), &owner)) return 0;
    return nativeSize(owner);
}
