// Writers and readers of vertex elements, and the small helpers around them.
// Every field is stored little-endian one value at a time, so the vertex
// data in a buffer is the same bytes on any host.

#include "engine/d3d9/vertex_codecs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/core/little_endian.h"
#include "engine/d3d9/device_state.h"
#include "engine/world/world_sector.h"

using namespace d3d9;

namespace {

// Converts vertex data between the engine's float arrays and the packed element types of Direct3D
// declarations. Writers pass through a shared loop that fetches a vertex's components already
// multiplied by the type's scale, then rounds and packs them; weights and bone indices have their
// own packers, and readers undo the vector scaling. Destinations advance by the vertex stride, so
// several elements can be interleaved in one buffer. Helpers choose a compact type for texture
// coordinates, measure index ranges and sort triangles.
constexpr uint8_t kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
// The table is indexed by the D3DDECLTYPE value and gives bytes per element. Its length is also
// the bound that RwDxVertexCodec_ElementSize checks.
constexpr uint32_t kTypeCount = sizeof(kSizes);

constexpr float kByteMax = 255.0f;
constexpr float kShortMax = 32767.0f;
constexpr float kUShortMax = 65535.0f;
constexpr float kDec3Max = 511.0f;
constexpr float kWeightDec3Floor = 0.0019569471f;  // 1 / 511

// The factor that takes 1.0 to the type's largest stored value. Types that hold plain numbers get
// 1, so their values pass through unscaled.
float scaleOf(uint32_t type) {
    switch (type) {
        case D3DDECLTYPE_D3DCOLOR:
        case D3DDECLTYPE_UBYTE4N:
            return kByteMax;
        case D3DDECLTYPE_SHORT2N:
        case D3DDECLTYPE_SHORT4N:
            return kShortMax;
        case D3DDECLTYPE_USHORT2N:
        case D3DDECLTYPE_USHORT4N:
            return kUShortMax;
        case D3DDECLTYPE_DEC3N:
            return kDec3Max;
        default:
            return 1.0f;
    }
}

// Rounds by the current floating-point mode, which by default takes halves to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
int32_t roundi(float v) { return static_cast<int32_t>(std::lrintf(v)); }

// Keeps the low 16 bits, so one function serves signed and unsigned fields: -1 is stored as 0xFFFF
// and 65535 gives the same bytes.
void put16(uint8_t* p, int32_t v) { RwLE_PutU16(p, static_cast<uint16_t>(v)); }

void put16s(uint8_t* p, const int32_t* values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) put16(p + 2 * i, values[i]);
}

void putFloats(uint8_t* p, const float* values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) RwLE_PutF32(p + 4 * i, values[i]);
}

// The first component takes the lowest ten bits, so (1, 2, 3) packs to 0x00300801. The masks stop
// the sign bits of a negative value from spilling into its neighbours.
uint32_t pack10(int32_t a, int32_t b, int32_t c) {
    return (uint32_t(a) & 0x3FF) | (uint32_t(b) & 0x3FF) << 10 | (uint32_t(c) & 0x3FF) << 20;
}

// Extends the sign of a ten-bit field: 0x1FF gives 511, 0x200 gives -512 and 0x3FF gives -1.
// Higher bits are masked off, so the caller need only shift the field down.
int32_t signed10(uint32_t field) {
    field &= 0x3FF;
    return field & 0x200 ? int32_t(field) - 0x400 : int32_t(field);
}

// One element from components already multiplied by the type's scale; the
// fourth value of the four-wide types is the fixed pad.
void encode(uint32_t type, uint8_t* p, const float c[3]) {
    // The float types are numbered 0 to 3, so type + 1 is the number of floats to write.
    if (type <= D3DDECLTYPE_FLOAT4) {
        const float v[4] = {c[0], c[1], c[2], 1.0f};
        putFloats(p, v, type + 1);
        return;
    }
    // Nothing below clamps. A value of 300 in a byte type would be stored as 44, so the caller
    // must pick a type whose range holds its data.
    const int32_t r[3] = {roundi(c[0]), roundi(c[1]), roundi(c[2])};
    switch (type) {
        case D3DDECLTYPE_D3DCOLOR: {
            // A D3DCOLOR lies in memory as blue, green, red, alpha, so x goes to the third byte
            // for the shader to read it back as the first component.
            const uint8_t bytes[4] = {uint8_t(r[2]), uint8_t(r[1]), uint8_t(r[0]), 255};
            std::memcpy(p, bytes, 4);
            break;
        }
        case D3DDECLTYPE_UBYTE4:
        case D3DDECLTYPE_UBYTE4N: {
            // The fourth component reads as 1 either way: the plain type stores 1 itself, the
            // normalised one stores 255.
            const uint8_t pad = type == D3DDECLTYPE_UBYTE4 ? 1 : 255;
            const uint8_t bytes[4] = {uint8_t(r[0]), uint8_t(r[1]), uint8_t(r[2]), pad};
            std::memcpy(p, bytes, 4);
            break;
        }
        case D3DDECLTYPE_SHORT2:
        case D3DDECLTYPE_SHORT2N:
        case D3DDECLTYPE_USHORT2N:
            put16s(p, r, 2);
            break;
        case D3DDECLTYPE_SHORT4:
        case D3DDECLTYPE_SHORT4N:
        case D3DDECLTYPE_USHORT4N: {
            // The same rule in 16 bits: the pad is whatever value the type reads back as 1.
            const int32_t pad = type == D3DDECLTYPE_SHORT4    ? 1
                                : type == D3DDECLTYPE_SHORT4N ? 32767
                                                              : 65535;
            const int32_t v[4] = {r[0], r[1], r[2], pad};
            put16s(p, v, 4);
            break;
        }
        case D3DDECLTYPE_UDEC3:
        case D3DDECLTYPE_DEC3N:
            RwLE_PutU32(p, pack10(r[0], r[1], r[2]));
            break;
        default:
            break;  // the half-float types are never chosen
    }
}

// Writes count elements, the components of vertex i given by source(i, scale).
template <typename Source>
uint32_t writeRun(uint32_t type, void* destination, uint32_t count, uint32_t stride,
                  Source source) {
    // The scale is looked up once and handed to source, which lets each caller merge it with its
    // own arithmetic.
    const float scale = scaleOf(type);
    auto* p = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < count; ++i, p += stride) {
        const RwVec3 v = source(i, scale);
        const float c[3] = {v.x, v.y, v.z};
        encode(type, p, c);
    }
    // This is the size of one element, not of the whole run.
    return RwDxVertexCodec_ElementSize(type);
}

// Packed float arrays whose layout is the element's are copied as one block.
bool copyBlock(void* destination, const void* source, uint32_t count, uint32_t elementBytes,
               uint32_t stride) {
    // The element bytes are little-endian, so on another host the block copy is refused and the
    // caller falls back to writing value by value.
    if constexpr (std::endian::native != std::endian::little) return false;
    // With any other stride the elements are interleaved with other data, which a block copy would
    // overwrite.
    if (stride != elementBytes) return false;
    // An empty run skips memcpy, which does not allow null pointers even for zero bytes.
    if (count) std::memcpy(destination, source, size_t(count) * elementBytes);
    return true;
}

// The reverse of encode for the first three components. Those the type lacks come back as 0, and a
// fourth is dropped.
RwVec3 readElement(uint32_t type, const uint8_t* p) {
    auto s16 = [p](int i) { return float(RwLE_GetI16(p + 2 * i)); };
    auto u16 = [p](int i) { return float(RwLE_GetU16(p + 2 * i)); };
    auto f32 = [p](int i) { return RwLE_GetF32(p + 4 * i); };
    constexpr float kByte = 1.0f / 255.0f, kShort = 1.0f / 32767.0f, kUShort = 1.0f / 65535.0f,
                    kDec3 = 1.0f / 511.0f;
    switch (type) {
        case D3DDECLTYPE_FLOAT1:
            return {f32(0), 0, 0};
        case D3DDECLTYPE_FLOAT2:
            return {f32(0), f32(1), 0};
        case D3DDECLTYPE_FLOAT3:
        case D3DDECLTYPE_FLOAT4:
            return {f32(0), f32(1), f32(2)};
        case D3DDECLTYPE_D3DCOLOR:
            // Swaps the first and third bytes back, matching the order encode wrote.
            return {p[2] * kByte, p[1] * kByte, p[0] * kByte};
        case D3DDECLTYPE_UBYTE4:
            return {float(p[0]), float(p[1]), float(p[2])};
        case D3DDECLTYPE_SHORT2:
            return {s16(0), s16(1), 0};
        case D3DDECLTYPE_SHORT4:
            return {s16(0), s16(1), s16(2)};
        case D3DDECLTYPE_UBYTE4N:
            return {p[0] * kByte, p[1] * kByte, p[2] * kByte};
        case D3DDECLTYPE_SHORT2N:
            return {s16(0) * kShort, s16(1) * kShort, 0};
        case D3DDECLTYPE_SHORT4N:
            return {s16(0) * kShort, s16(1) * kShort, s16(2) * kShort};
        case D3DDECLTYPE_USHORT2N:
            return {u16(0) * kUShort, u16(1) * kUShort, 0};
        case D3DDECLTYPE_USHORT4N:
            return {u16(0) * kUShort, u16(1) * kUShort, u16(2) * kUShort};
        case D3DDECLTYPE_UDEC3: {
            const uint32_t w = RwLE_GetU32(p);
            return {float(w & 0x3FF), float(w >> 10 & 0x3FF), float(w >> 20 & 0x3FF)};
        }
        case D3DDECLTYPE_DEC3N: {
            const uint32_t w = RwLE_GetU32(p);
            // The fields are signed, so each is sign-extended before scaling: 0x201 is -511 and
            // reads as -1.
            return {signed10(w) * kDec3, signed10(w >> 10) * kDec3, signed10(w >> 20) * kDec3};
        }
        default:
            return {0, 0, 0};
    }
}

// Four weight bytes in memory order: D3DCOLOR swaps the first and third.
void putWeightBytes(uint32_t type, uint8_t* p, int32_t a, int32_t b, int32_t c, int32_t d) {
    const bool swapped = type == D3DDECLTYPE_D3DCOLOR;
    const uint8_t bytes[4] = {uint8_t(swapped ? c : a), uint8_t(b), uint8_t(swapped ? a : c),
                              uint8_t(d)};
    std::memcpy(p, bytes, 4);
}

// The quantised weights of one vertex sum to the type's maximum. Each is
// taken within 0..1 first, so no sum below can overflow.
void writeNormalisedWeights(uint32_t type, uint8_t* p, const float* weights) {
    const float w[4] = {
        RwDxVertexCodec_UnitWeight(weights[0]), RwDxVertexCodec_UnitWeight(weights[1]),
        RwDxVertexCodec_UnitWeight(weights[2]), RwDxVertexCodec_UnitWeight(weights[3])};
    switch (type) {
        case D3DDECLTYPE_D3DCOLOR:
        case D3DDECLTYPE_UBYTE4N: {
            // A full first weight overrides whatever the others hold, so the remainder below
            // cannot pull it under 255.
            if (w[0] >= 1.0f) {
                putWeightBytes(type, p, 255, 0, 0, 0);
                break;
            }
            const int32_t b = roundi(w[1] * kByteMax), c = roundi(w[2] * kByteMax),
                          d = roundi(w[3] * kByteMax);
            // The first weight takes what the rounded others leave. For 0.5, 0.25, 0.25, 0 the
            // others are 64, 64 and 0, so it becomes 127; rounding it separately would give 128
            // and a sum of 256.
            putWeightBytes(type, p, 255 - b - c - d, b, c, d);
            break;
        }
        case D3DDECLTYPE_SHORT2N:
        case D3DDECLTYPE_USHORT2N: {
            const int32_t maximum = type == D3DDECLTYPE_SHORT2N ? 32767 : 65535;
            const int32_t a = roundi(w[0] * float(maximum));
            // Only the first weight is read and the second is the remainder: 0.25 in SHORT2N gives
            // 8192 and 24575.
            const int32_t v[2] = {a, maximum - a};
            put16s(p, v, 2);
            break;
        }
        case D3DDECLTYPE_SHORT4N:
        case D3DDECLTYPE_USHORT4N: {
            const int32_t maximum = type == D3DDECLTYPE_SHORT4N ? 32767 : 65535;
            const int32_t b = roundi(w[1] * float(maximum)), c = roundi(w[2] * float(maximum)),
                          d = roundi(w[3] * float(maximum));
            // The remainder rule again: 0.5, 0.25, 0.25, 0 in USHORT4N gives 32767, 16384, 16384,
            // 0.
            const int32_t v[4] = {maximum - b - c - d, b, c, d};
            put16s(p, v, 4);
            break;
        }
        case D3DDECLTYPE_DEC3N: {
            // A third weight below one step counts as none, and the vertex is stored as a pair: a
            // first weight of 0.75 gives 383 and the second 128. The type has three fields, so the
            // fourth weight is not used in either branch.
            if (w[2] < kWeightDec3Floor) {
                const int32_t a = roundi(w[0] * kDec3Max);
                RwLE_PutU32(p, pack10(a, 511 - a, 0));
            } else {
                const int32_t c = roundi(w[2] * kDec3Max) & 0x3FF,
                              b = roundi(w[1] * kDec3Max) & 0x3FF;
                RwLE_PutU32(p, pack10(511 - b - c, b, c));
            }
            break;
        }
        default:
            break;
    }
}

void writeWeights(uint32_t type, uint8_t* p, const float* w) {
    // These rounded values are for the plain integer types, which take the weights unscaled. The
    // float types store the input as it is.
    const int32_t r[4] = {roundi(w[0]), roundi(w[1]), roundi(w[2]), roundi(w[3])};
    switch (type) {
        case D3DDECLTYPE_FLOAT1:
        case D3DDECLTYPE_FLOAT2:
        case D3DDECLTYPE_FLOAT3:
        case D3DDECLTYPE_FLOAT4:
            putFloats(p, w, type + 1);
            break;
        case D3DDECLTYPE_UBYTE4:
            for (int i = 0; i < 4; ++i) p[i] = uint8_t(r[i]);
            break;
        case D3DDECLTYPE_SHORT2:
            put16s(p, r, 2);
            break;
        case D3DDECLTYPE_SHORT4:
            put16s(p, r, 4);
            break;
        case D3DDECLTYPE_UDEC3:
            RwLE_PutU32(p, pack10(r[0], r[1], r[2]));
            break;
        default:
            // The normalised types go here, where rounding must not disturb the sum.
            writeNormalisedWeights(type, p, w);
            break;
    }
}

void writeBoneIndices(uint32_t type, uint8_t* p, const uint8_t* in, const uint8_t* remap) {
    // All four indices are looked up even when the type stores two, so each must lie within the
    // remap table.
    const uint8_t i[4] = {remap[in[0]], remap[in[1]], remap[in[2]], remap[in[3]]};
    switch (type) {
        case D3DDECLTYPE_D3DCOLOR: {
            // Swapped for the same reason as in encode: a shader reading a D3DCOLOR gets the third
            // byte first.
            const uint8_t bytes[4] = {i[2], i[1], i[0], i[3]};
            std::memcpy(p, bytes, 4);
            break;
        }
        case D3DDECLTYPE_UBYTE4:
            std::memcpy(p, i, 4);
            break;
        case D3DDECLTYPE_SHORT2:
        case D3DDECLTYPE_SHORT4: {
            const int32_t v[4] = {i[0], i[1], i[2], i[3]};
            put16s(p, v, type == D3DDECLTYPE_SHORT2 ? 2 : 4);
            break;
        }
        default:
            break;
    }
}

// Orders triangles by their vertex numbers, lowest first, whatever order they are stored in.
// Triangles on the same three vertices compare equal.
int compareTriangles(const void* a, const void* b) {
    auto sorted = [](const void* t) {
        uint16_t v[3];
        std::memcpy(v, t, sizeof(v));
        // Three compare-and-swap steps sort the copy: 7, 2, 5 becomes 2, 7, 5 and then 2, 5, 7.
        // The indices in the buffer keep their order, and with it the winding.
        if (v[0] > v[1]) std::swap(v[0], v[1]);
        if (v[1] > v[2]) std::swap(v[1], v[2]);
        if (v[0] > v[1]) std::swap(v[0], v[1]);
        // One integer holds all three numbers with the lowest on top, so a single comparison ranks
        // by the first, then the second, then the third.
        return uint64_t(v[0]) << 32 | uint64_t(v[1]) << 16 | v[2];
    };
    const uint64_t ka = sorted(a), kb = sorted(b);
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

}  // namespace

float RwDxVertexCodec_UnitWeight(float weight) {
    return weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;  // NaN fails the test
}

// Returns 0 for a number past the table, such as D3DDECLTYPE_UNUSED.
uint32_t RwDxVertexCodec_ElementSize(uint32_t type) { return type < kTypeCount ? kSizes[type] : 0; }

RwVec3 RwDxVertexCodec_UnpackNormal(const RpPackedNormal& n) {
    // Dividing by 128 maps a stored 64 to 0.5, while 127 stays just under 1.
    constexpr float kUnit = 1.0f / 128.0f;
    return {n.x * kUnit, n.y * kUnit, n.z * kUnit};
}

uint32_t RwDxVertexCodec_WriteVec3(uint32_t type, void* destination, const RwVec3* vectors,
                                   uint32_t count, uint32_t stride) {
    // This shortcut relies on RwVec3 being three packed floats, 12 bytes. Otherwise the loop
    // writes the same values one at a time.
    if (type == D3DDECLTYPE_FLOAT3 && copyBlock(destination, vectors, count, 12, stride)) return 12;
    return writeRun(type, destination, count, stride,
                    [vectors](uint32_t i, float s) { return RwVec3_Scale(vectors[i], s); });
}

uint32_t RwDxVertexCodec_WritePackedNormals(uint32_t type, void* destination,
                                            const RpPackedNormal* normals, uint32_t count,
                                            uint32_t stride) {
    // Each normal is unpacked to a float vector and then scaled for the target: a stored 64 is
    // 0.5, which SHORT4N holds as 16384.
    return writeRun(type, destination, count, stride, [normals](uint32_t i, float s) {
        return RwVec3_Scale(RwDxVertexCodec_UnpackNormal(normals[i]), s);
    });
}

uint32_t RwDxVertexCodec_WriteMorphedVec3(uint32_t type, void* destination, const RwVec3* a,
                                          const RwVec3* b, float t, uint32_t count,
                                          uint32_t stride) {
    return writeRun(type, destination, count, stride, [a, b, t](uint32_t i, float s) {
        // With no scale to apply, the blend is a plus t times the difference, so t = 0 gives a
        // itself.
        if (s == 1.0f) return RwVec3_Add(a[i], RwVec3_Scale(RwVec3_Sub(b[i], a[i]), t));
        // Blend and scale are merged into two factors: with t = 0.25 and a scale of 255, a is
        // multiplied by 191.25 and b by 63.75.
        return RwVec3_Add(RwVec3_Scale(a[i], (1.0f - t) * s), RwVec3_Scale(b[i], t * s));
    });
}

uint32_t RwDxVertexCodec_WriteTexCoords(uint32_t type, void* destination, const RwVec2* coords,
                                        uint32_t count, uint32_t stride) {
    if (type == D3DDECLTYPE_FLOAT2 && copyBlock(destination, coords, count, 8, stride)) return 8;
    return writeRun(type, destination, count, stride, [coords](uint32_t i, float s) {
        // The third component is 0, which matters for three-field types such as DEC3N that store
        // it.
        return RwVec3{coords[i].x * s, coords[i].y * s, 0.0f};
    });
}

uint32_t RwDxVertexCodec_WriteColours(void* destination, const RwColour32* colours, uint32_t count,
                                      uint32_t stride) {
    auto* p = static_cast<uint8_t*>(destination);
    // Collects the AND of every alpha. It stays 255 only if all of them are 255, since any lower
    // value clears at least one bit.
    uint8_t alphas = 255;
    for (uint32_t i = 0; i < count; ++i, p += stride) {
        const RwColour32& c = colours[i];
        RwLE_PutU32(
            p, uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
        alphas &= c.alpha;
    }
    // Tells the caller whether any vertex is not fully opaque. An empty run returns 0.
    return alphas != 255 ? 1 : 0;
}

uint32_t RwDxVertexCodec_WriteWeights(uint32_t type, void* destination, const float* weights,
                                      uint32_t count, uint32_t stride) {
    auto* p = static_cast<uint8_t*>(destination);
    // The input holds four floats for each vertex, whatever number the element type stores.
    for (uint32_t i = 0; i < count; ++i, p += stride) writeWeights(type, p, weights + 4 * i);
    return RwDxVertexCodec_ElementSize(type);
}

uint32_t RwDxVertexCodec_WriteBoneIndices(uint32_t type, void* destination, const uint8_t* indices,
                                          const uint8_t* remap, uint32_t count, uint32_t stride) {
    auto* p = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < count; ++i, p += stride)
        writeBoneIndices(type, p, indices + 4 * i, remap);
    return RwDxVertexCodec_ElementSize(type);
}

void RwDxVertexCodec_ReadVec3(uint32_t type, RwVec3* out, const void* element) {
    *out = readElement(type, static_cast<const uint8_t*>(element));
}

void RwDxVertexCodec_ReadTexCoords(uint32_t type, RwVec2* out, const void* element) {
    const RwVec3 v = readElement(type, static_cast<const uint8_t*>(element));
    *out = {v.x, v.y};
}

// An empty array gives zero for both corners. fmin and fmax prefer a number to a NaN, so a NaN
// coordinate does not affect the bounds while that axis has any number.
void RwDxVertexCodec_TexCoordBounds(const RwVec2* coords, uint32_t count, RwVec2* minimum,
                                    RwVec2* maximum) {
    *minimum = *maximum = count ? coords[0] : RwVec2{0, 0};
    for (uint32_t i = 1; i < count; ++i) {
        minimum->x = std::fmin(minimum->x, coords[i].x);
        minimum->y = std::fmin(minimum->y, coords[i].y);
        maximum->x = std::fmax(maximum->x, coords[i].x);
        maximum->y = std::fmax(maximum->y, coords[i].y);
    }
}

// Picks the smallest type that covers the range and that the device supports, so RwDx.caps must be
// filled first. An empty array has zero bounds and is treated as lying within 0 to 1.
uint32_t RwDxVertexCodec_ChooseTexCoordType(const RwVec2* coords, uint32_t count) {
    RwVec2 low, high;
    RwDxVertexCodec_TexCoordBounds(coords, count, &low, &high);
    const uint32_t caps = RwDx.caps.DeclTypes;
    const bool dec3n = (caps & D3DDTCAPS_DEC3N) != 0;
    // The normalised types end at 1, so one coordinate above it, as in a tiled texture, puts the
    // whole set in floats.
    if (high.x > 1.0f || high.y > 1.0f) return D3DDECLTYPE_FLOAT2;
    if (low.x >= 0.0f && low.y >= 0.0f) {
        if (caps & D3DDTCAPS_USHORT2N) return D3DDECLTYPE_USHORT2N;
        // D3DCOLOR is the last resort for this range, with steps of 1/255.
        return dec3n ? D3DDECLTYPE_DEC3N : D3DDECLTYPE_D3DCOLOR;
    }
    if (low.x >= -1.0f && low.y >= -1.0f) {
        if (caps & D3DDTCAPS_SHORT2N) return D3DDECLTYPE_SHORT2N;
        // D3DCOLOR cannot hold negative values, so without a signed type the fallback is floats.
        return dec3n ? D3DDECLTYPE_DEC3N : D3DDECLTYPE_FLOAT2;
    }
    return D3DDECLTYPE_FLOAT2;
}

// The range counts both ends: indices 4, 9, 6 give a minimum of 4 and a range of 6, including the
// unused numbers between. Only an empty list gives a range of 0.
void RwDxVertexCodec_IndexRange(const uint16_t* indices, uint32_t count, uint32_t* range,
                                uint32_t* minimum) {
    if (count == 0) {
        *range = *minimum = 0;
        return;
    }
    uint16_t low = indices[0], high = indices[0];
    for (uint32_t i = 1; i < count; ++i) {
        if (indices[i] < low) low = indices[i];
        if (indices[i] > high) high = indices[i];
    }
    *range = uint32_t(high - low) + 1;
    *minimum = low;
}

void RwDxVertexCodec_SortTriangles(uint16_t* indices, uint32_t indexCount) {
    // Moves whole triangles of three indices. One or two left over at the end are not part of the
    // sort and stay in place.
    std::qsort(indices, indexCount / 3, 3 * sizeof(uint16_t), compareTriangles);
}
