/*
 * Moves arrays of vectors, texture coordinates, colours, packed normals and triangles between
 * memory and a byte stream in one fixed little-endian layout. Where memory already matches that
 * layout an array travels in a single call; otherwise elements pass through a stack buffer,
 * converted one by one by small encode and decode functions. Triangles have two stored forms, and
 * reading either ends with a scan for the largest indices. A null result means the transfer
 * failed, possibly after part of the data had moved.
 */
#include "engine/world/vertex_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/world/geometry.h"
#include "engine/world/world_sector.h"

namespace {

// A multiple of every element size below (4, 8, 12 bytes).
constexpr uint32_t kRunBytes = 3840;

// On a little-endian host these arrays are stored as they lie in memory.
constexpr bool kStoredAsInMemory = std::endian::native == std::endian::little;
// Copying whole arrays is only right while these types have no padding and match the stored
// element sizes, which are also the Bytes arguments passed to the run functions below.
static_assert(sizeof(RwVec3) == 12 && sizeof(RwVec2) == 8 && sizeof(RwColour32) == 4 &&
              sizeof(RpPackedNormal) == 4 && sizeof(RpTriFace) == 8);

void reportShort() { RwFault_Report(0, RW_ERR_SHORT_READ, "Vertex data ends early"); }

// Arrays stored as in memory move in one copy each way.
template <typename T>
RwByteStream* readSame(RwByteStream* stream, T* values, uint32_t count) {
    // The product is taken in 64 bits because a 32-bit one could wrap: 0x20000000 vectors of 12
    // bytes need 0x180000000 bytes, which would shrink to 0x80000000.
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    // A size beyond 32 bits is refused before the stream is touched and reported like a short
    // read.
    if (bytes > UINT32_MAX || RwByteStream_Read(stream, values, uint32_t(bytes)) != bytes) {
        reportShort();
        return nullptr;
    }
    return stream;
}

template <typename T>
RwByteStream* writeSame(RwByteStream* stream, const T* values, uint32_t count) {
    const uint64_t bytes = uint64_t(count) * sizeof(T);
    // Checked before the call, so an oversized array leaves nothing in the stream.
    if (bytes > UINT32_MAX) {
        RwFault_Report(0, RW_ERR_WRITE, "Vertex data too long for a stream");
        return nullptr;
    }
    return RwByteStream_Write(stream, values, uint32_t(bytes));
}

// Reads through a fixed stack buffer, so nothing is allocated whatever the count. A count of zero
// returns the stream untouched. When a later run comes up short, elements of the earlier runs are
// already in values.
template <uint32_t Bytes, typename T, typename Decode>
RwByteStream* readRuns(RwByteStream* stream, T* values, uint32_t count, Decode decode) {
    constexpr uint32_t perRun = kRunBytes / Bytes;
    uint8_t run[kRunBytes];
    for (uint32_t done = 0; done < count;) {
        // A run holds 3840 / 12 = 320 vectors, so 700 of them go as 320, 320 and 60. n * Bytes
        // stays within the buffer and cannot overflow.
        const uint32_t n = std::min(perRun, count - done);
        if (RwByteStream_Read(stream, run, n * Bytes) != n * Bytes) {
            reportShort();
            return nullptr;
        }
        for (uint32_t i = 0; i < n; ++i) decode(run + i * Bytes, &values[done + i]);
        done += n;
    }
    return stream;
}

template <uint32_t Bytes, typename T, typename Encode>
RwByteStream* writeRuns(RwByteStream* stream, const T* values, uint32_t count, Encode encode) {
    constexpr uint32_t perRun = kRunBytes / Bytes;
    uint8_t run[kRunBytes];
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(perRun, count - done);
        for (uint32_t i = 0; i < n; ++i) encode(run + i * Bytes, values[done + i]);
        // Runs written before a failure stay in the stream.
        if (!RwByteStream_Write(stream, run, n * Bytes)) return nullptr;
        done += n;
    }
    return stream;
}

void decodeVec2(const uint8_t* p, RwVec2* v) { *v = RwVec2{RwLE_GetF32(p), RwLE_GetF32(p + 4)}; }
void encodeVec2(uint8_t* p, const RwVec2& v) {
    RwLE_PutF32(p, v.x);
    RwLE_PutF32(p + 4, v.y);
}

void decodeColour(const uint8_t* p, RwColour32* c) { *c = RwColour32{p[0], p[1], p[2], p[3]}; }
void encodeColour(uint8_t* p, const RwColour32& c) {
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
    p[3] = c.alpha;
}

void decodeNormal(const uint8_t* p, RpPackedNormal* n) {
    *n = RpPackedNormal{int8_t(p[0]), int8_t(p[1]), int8_t(p[2]), p[3]};
}
// The signed components go out as their two's complement bytes, so -1 is stored as 0xFF and
// decodes back to -1. The pad byte is carried along so that a read and a write give back the same
// bytes.
void encodeNormal(uint8_t* p, const RpPackedNormal& n) {
    p[0] = uint8_t(n.x);
    p[1] = uint8_t(n.y);
    p[2] = uint8_t(n.z);
    p[3] = n.pad;
}

void decodeTriangle(const uint8_t* p, RpTriFace* t) {
    *t = RpTriFace{{RwLE_GetU16(p), RwLE_GetU16(p + 2), RwLE_GetU16(p + 4)}, RwLE_GetU16(p + 6)};
}
void encodeTriangle(uint8_t* p, const RpTriFace& t) {
    RwLE_PutU16(p, t.vertex[0]);
    RwLE_PutU16(p + 2, t.vertex[1]);
    RwLE_PutU16(p + 4, t.vertex[2]);
    RwLE_PutU16(p + 6, t.material);
}

// Vertices 1, 2, 3 with material 4 are stored as the words 0x00010002 and 0x00030004; the high
// half of each word is the earlier field.
void decodeWordTriangle(const uint8_t* p, RpTriFace* t) {
    const uint32_t first = RwLE_GetU32(p);
    const uint32_t second = RwLE_GetU32(p + 4);
    *t = RpTriFace{{uint16_t(first >> 16), uint16_t(first), uint16_t(second >> 16)},
                   uint16_t(second)};
}
void encodeWordTriangle(uint8_t* p, const RpTriFace& t) {
    RwLE_PutU32(p, uint32_t(t.vertex[0]) << 16 | t.vertex[1]);
    RwLE_PutU32(p + 4, uint32_t(t.vertex[2]) << 16 | t.material);
}

// The stored word pair (vertex 0 high, vertex 1 low; vertex 2 high, material
// low) lies in memory with each word's halves swapped.
uint32_t swapHalves(uint32_t word) { return word << 16 | word >> 16; }

// Loaded straight into memory on a little-endian host, vertices 1, 2, 3 with material 4 appear as
// 2, 1, 4, 3; swapping each pair restores the field order. The words go through memcpy because the
// struct is only aligned to 2 bytes.
void swapWordHalves(RpTriFace* values, uint32_t count) {
    static_assert(sizeof(RpTriFace) == 2 * sizeof(uint32_t) && alignof(RpTriFace) == 2);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t words[2];
        std::memcpy(words, &values[i], sizeof words);
        words[0] = swapHalves(words[0]);
        words[1] = swapHalves(words[1]);
        std::memcpy(&values[i], words, sizeof words);
    }
}

// Triangles checked over the whole array once read: a loop of maxima, with
// no call or branch per triangle.
template <uint32_t Bytes, typename Decode>
RwByteStream* readTriangles(RwByteStream* stream, RpTriFace* values, uint32_t count,
                            RpTriFaceExtremes* most, Decode decode, bool wordPairs) {
    *most = RpTriFaceExtremes{0, 0};
    if constexpr (kStoredAsInMemory) {
        if (!readSame(stream, values, count)) return nullptr;
        // This has to come before the scan for extremes, which would otherwise take the material
        // for a vertex index and vertex[2] for the material.
        if (wordPairs) swapWordHalves(values, count);
    } else if (!readRuns<Bytes>(stream, values, count, decode)) {
        return nullptr;
    }
    *most = RpTriFace_Extremes(values, count);
    return stream;
}

}  // namespace

// Outside a template the conversion path is still compiled on every host, so a type error in it
// shows up on little-endian builds too.
RwByteStream* RpVertexStream_Read(RwByteStream* stream, RwVec3* values, uint32_t count) {
    if constexpr (kStoredAsInMemory) return readSame(stream, values, count);
    return readRuns<12>(stream, values, count,
                        [](const uint8_t* p, RwVec3* v) { *v = RwVec3_Load(p); });
}
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RwVec3* values, uint32_t count) {
    if constexpr (kStoredAsInMemory) return writeSame(stream, values, count);
    return writeRuns<12>(stream, values, count, RwVec3_Store);
}

RwByteStream* RpVertexStream_Read(RwByteStream* stream, RwVec2* values, uint32_t count) {
    if constexpr (kStoredAsInMemory) return readSame(stream, values, count);
    return readRuns<8>(stream, values, count, decodeVec2);
}
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RwVec2* values, uint32_t count) {
    if constexpr (kStoredAsInMemory) return writeSame(stream, values, count);
    return writeRuns<8>(stream, values, count, encodeVec2);
}

RwByteStream* RpVertexStream_Read(RwByteStream* stream, RwColour32* values, uint32_t count) {
    if constexpr (kStoredAsInMemory) return readSame(stream, values, count);
    return readRuns<4>(stream, values, count, decodeColour);
}
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RwColour32* values, uint32_t count) {
    if constexpr (kStoredAsInMemory) return writeSame(stream, values, count);
    return writeRuns<4>(stream, values, count, encodeColour);
}

RwByteStream* RpVertexStream_Read(RwByteStream* stream, RpPackedNormal* values, uint32_t count) {
    if constexpr (kStoredAsInMemory) return readSame(stream, values, count);
    return readRuns<4>(stream, values, count, decodeNormal);
}
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RpPackedNormal* values,
                                   uint32_t count) {
    if constexpr (kStoredAsInMemory) return writeSame(stream, values, count);
    return writeRuns<4>(stream, values, count, encodeNormal);
}

RwByteStream* RpVertexStream_Read(RwByteStream* stream, RpTriFace* values, uint32_t count,
                                  RpTriFaceExtremes* most) {
    // The stored order equals the field order here, so no halves are swapped.
    return readTriangles<8>(stream, values, count, most, decodeTriangle, false);
}
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RpTriFace* values, uint32_t count) {
    if constexpr (kStoredAsInMemory) return writeSame(stream, values, count);
    return writeRuns<8>(stream, values, count, encodeTriangle);
}

RwByteStream* RpVertexStream_ReadWordTriangles(RwByteStream* stream, RpTriFace* values,
                                               uint32_t count, RpTriFaceExtremes* most) {
    return readTriangles<8>(stream, values, count, most, decodeWordTriangle, true);
}
RwByteStream* RpVertexStream_WriteWordTriangles(RwByteStream* stream, const RpTriFace* values,
                                                uint32_t count) {
    // The source array is const, so the halves are swapped on the way into the run buffer instead
    // of in place. This is why this form is written in runs even on a little-endian host.
    if constexpr (kStoredAsInMemory)
        return writeRuns<8>(stream, values, count, [](uint8_t* p, const RpTriFace& t) {
            uint32_t words[2];
            std::memcpy(words, &t, sizeof words);
            words[0] = swapHalves(words[0]);
            words[1] = swapHalves(words[1]);
            std::memcpy(p, words, sizeof words);
        });
    return writeRuns<8>(stream, values, count, encodeWordTriangle);
}
