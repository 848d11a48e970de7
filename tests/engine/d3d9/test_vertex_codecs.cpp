// Vertex-element codecs: encodings, the weights and colours rules, type
// choice, index helpers and tangents.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "driver_fixture.h"
#include "engine/core/little_endian.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/world/world_sector.h"

namespace d3d9_driver_test {
namespace {

// Encodes one vector into a zeroed 16-byte buffer, wide enough for the largest type, FLOAT4, so
// bytes past a shorter element stay 0. Along the way it checks that the writer returns the type's
// element size, which gives every test that calls it that check as well.
std::array<uint8_t, 16> Encode(uint32_t type, RwVec3 v) {
    std::array<uint8_t, 16> bytes{};
    // An EXPECT rather than an ASSERT, because gtest's ASSERT macros return void and cannot stand
    // in a function that returns a value.
    EXPECT_EQ(RwDxVertexCodec_WriteVec3(type, bytes.data(), &v, 1, 16),
              RwDxVertexCodec_ElementSize(type));
    return bytes;
}

// DEC3N keeps z in bits 20 to 29, and 1.0 becomes 511, the largest signed 10-bit value. D3DCOLOR
// lies in memory as blue, green, red, alpha, so z lands in byte 0 and the alpha pad of 255 in byte
// 3.
TEST(VertexCodec, NormalAlongZ) {
    EXPECT_EQ(RwLE_GetU32(Encode(D3DDECLTYPE_DEC3N, {0, 0, 1}).data()), 511u << 20);
    const auto colour = Encode(D3DDECLTYPE_D3DCOLOR, {0, 0, 1});
    EXPECT_EQ((std::array<uint8_t, 4>{colour[0], colour[1], colour[2], colour[3]}),
              (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

// A negative is scaled and then cut to the width of its field, not clamped to 0. For the byte
// types -1 x 255 = -255 leaves 1 in the low 8 bits; for DEC3N -1 x 511 = -511 leaves 1024 - 511 =
// 513, or 0x201, which must not spill into the y field.
TEST(VertexCodec, NegativeComponentsWrapInTheirField) {
    EXPECT_EQ(Encode(D3DDECLTYPE_D3DCOLOR, {0, 0, -1})[0], 1);
    EXPECT_EQ(Encode(D3DDECLTYPE_UBYTE4N, {-1, 0, 0})[0], 1);
    EXPECT_EQ(RwLE_GetU32(Encode(D3DDECLTYPE_DEC3N, {-1, 0, 0}).data()) & 0x3FF, 0x201u);
}

// A three-component vector leaves the fourth slot to the codec, which fills it with the type's own
// form of 1: a plain 1 for UBYTE4, and the largest integer for the normalised types. A shader
// therefore reads w as 1 whichever of these types was chosen.
TEST(VertexCodec, PadsOfTheFourWideTypes) {
    EXPECT_EQ(RwLE_GetF32(Encode(D3DDECLTYPE_FLOAT4, {0, 0, 0}).data() + 12), 1.0f);
    EXPECT_EQ(Encode(D3DDECLTYPE_UBYTE4, {0, 0, 0})[3], 1);
    EXPECT_EQ(Encode(D3DDECLTYPE_UBYTE4N, {0, 0, 0})[3], 255);
    EXPECT_EQ(RwLE_GetI16(Encode(D3DDECLTYPE_SHORT4N, {0, 0, 0}).data() + 6), 32767);
    EXPECT_EQ(RwLE_GetU16(Encode(D3DDECLTYPE_USHORT4N, {0, 0, 0}).data() + 6), 65535);
}

// Every type 0-14 reads back what it wrote, within its precision and for
// the components it holds.
struct RoundTrip {
    uint32_t type;
    RwVec3 value;
    // How many of x, y and z the type can hold; the test expects the components after these to
    // read back as 0.
    int components;
    // Half of one encoding step for the normalised types, since rounding can be off by no more
    // than that. Zero makes EXPECT_NEAR demand the exact value, as floats and whole numbers in
    // range must give.
    float tolerance;
};

class VertexCodecRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Checks three paths for each type: vector writer to vector reader, the same bytes through the
// texture coordinate reader, and the texture coordinate writer to its own reader.
TEST_P(VertexCodecRoundTrip, ReadsBackWhatItWrote) {
    const RoundTrip& c = GetParam();
    const auto bytes = Encode(c.type, c.value);
    // Starting from zero lets the check on absent components hold whether the reader stores a 0
    // there or leaves them alone.
    RwVec3 back{};
    RwDxVertexCodec_ReadVec3(c.type, &back, bytes.data());
    const float in[3] = {c.value.x, c.value.y, c.value.z}, out[3] = {back.x, back.y, back.z};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i], i < c.components ? in[i] : 0.0f, c.tolerance) << "component " << i;

    // Both readers decode the same bytes here, so x and y must agree exactly, with no tolerance.
    // For FLOAT1 that means y is 0 in both.
    RwVec2 uv{};
    RwDxVertexCodec_ReadTexCoords(c.type, &uv, bytes.data());
    EXPECT_EQ(uv.x, back.x);
    EXPECT_EQ(uv.y, back.y);

    const RwVec2 coord = {c.value.x, c.value.y};
    std::array<uint8_t, 16> texBytes{};
    RwDxVertexCodec_WriteTexCoords(c.type, texBytes.data(), &coord, 1, 16);
    RwDxVertexCodec_ReadTexCoords(c.type, &uv, texBytes.data());
    EXPECT_NEAR(uv.x, c.value.x, c.tolerance);
    // FLOAT1 has no room for the second coordinate, so v is compared only for types with two or
    // more components.
    if (c.components > 1) {
        EXPECT_NEAR(uv.y, c.value.y, c.tolerance);
    }
}

// The unsigned types get no negative values, because those would wrap and not read back. Several
// values sit on the worst case of rounding: -0.5 x 511 = -255.5 lies midway between two DEC3N
// codes and uses up the whole half-step tolerance.
INSTANTIATE_TEST_SUITE_P(
    EveryType, VertexCodecRoundTrip,
    ::testing::Values(RoundTrip{D3DDECLTYPE_FLOAT1, {0.25f, 0.5f, 0.75f}, 1, 0},
                      RoundTrip{D3DDECLTYPE_FLOAT2, {0.25f, 0.5f, 0.75f}, 2, 0},
                      RoundTrip{D3DDECLTYPE_FLOAT3, {0.25f, -0.5f, 0.75f}, 3, 0},
                      RoundTrip{D3DDECLTYPE_FLOAT4, {0.25f, -0.5f, 0.75f}, 3, 0},
                      RoundTrip{D3DDECLTYPE_D3DCOLOR, {0.2f, 0.4f, 0.6f}, 3, 0.5f / 255},
                      RoundTrip{D3DDECLTYPE_UBYTE4, {3, 200, 17}, 3, 0},
                      RoundTrip{D3DDECLTYPE_SHORT2, {-300, 1200, 0}, 2, 0},
                      RoundTrip{D3DDECLTYPE_SHORT4, {-300, 1200, 7}, 3, 0},
                      RoundTrip{D3DDECLTYPE_UBYTE4N, {0.2f, 0.4f, 0.6f}, 3, 0.5f / 255},
                      RoundTrip{D3DDECLTYPE_SHORT2N, {-0.5f, 0.75f, 0}, 2, 0.5f / 32767},
                      RoundTrip{D3DDECLTYPE_SHORT4N, {-0.5f, 0.75f, 0.1f}, 3, 0.5f / 32767},
                      RoundTrip{D3DDECLTYPE_USHORT2N, {0.5f, 0.75f, 0}, 2, 0.5f / 65535},
                      RoundTrip{D3DDECLTYPE_USHORT4N, {0.5f, 0.75f, 0.1f}, 3, 0.5f / 65535},
                      RoundTrip{D3DDECLTYPE_UDEC3, {5, 1000, 77}, 3, 0},
                      RoundTrip{D3DDECLTYPE_DEC3N, {-0.5f, 0.75f, 0.1f}, 3, 0.5f / 511}));

// Each component is a + t(b - a), worked out in floats before encoding, so y is 0 + 0.5 x -1 =
// -0.5. The second call shows that the result then goes through the same rounding as a plain
// vector: truncating 16383.5 would give 16383.
TEST(VertexCodec, MorphedVectorsInterpolate) {
    const RwVec3 a = {0, 0, 0}, b = {1, -1, 0.5f};
    std::array<uint8_t, 16> bytes{};
    RwDxVertexCodec_WriteMorphedVec3(D3DDECLTYPE_FLOAT3, bytes.data(), &a, &b, 0.5f, 1, 12);
    EXPECT_EQ(RwLE_GetF32(bytes.data() + 4), -0.5f);
    RwDxVertexCodec_WriteMorphedVec3(D3DDECLTYPE_SHORT4N, bytes.data(), &a, &b, 0.5f, 1, 8);
    EXPECT_EQ(RwLE_GetI16(bytes.data()), 16384);  // 0.5 x 32767 rounded to even
}

TEST(VertexCodec, StridedRunsAndTheHalfFloatTypes) {
    const RwVec3 v[2] = {{1, 2, 3}, {4, 5, 6}};
    std::vector<uint8_t> bytes(40, 0xEE);
    // The return value is the size of one element, 12, not the 24 bytes written for two. The
    // elements start at bytes 0 and 20, so the second ends at byte 32, inside the 40-byte buffer.
    EXPECT_EQ(RwDxVertexCodec_WriteVec3(D3DDECLTYPE_FLOAT3, bytes.data(), v, 2, 20), 12u);
    EXPECT_EQ(RwLE_GetF32(bytes.data() + 20), 4.0f);
    EXPECT_EQ(bytes[12], 0xEE);  // the gap between elements is left alone
    EXPECT_EQ(RwDxVertexCodec_WriteVec3(D3DDECLTYPE_FLOAT16_4, bytes.data(), v, 2, 20), 8u);
    EXPECT_EQ(bytes[0], 0);  // nothing written: still the float 1.0's first byte
}

// The divisor is 128, so -128 gives exactly -1 and 64 gives 0.5, while the largest byte, 127,
// gives only about 0.992. Code that needs a unit normal cannot count on the positive end reaching
// 1.
TEST(VertexCodec, PackedNormalsAreBytesOver128) {
    const RpPackedNormal n = {0, -128, 64, 0};
    std::array<uint8_t, 16> bytes{};
    RwDxVertexCodec_WritePackedNormals(D3DDECLTYPE_FLOAT3, bytes.data(), &n, 1, 12);
    EXPECT_EQ(RwLE_GetF32(bytes.data() + 4), -1.0f);
    EXPECT_EQ(RwLE_GetF32(bytes.data() + 8), 0.5f);
}

TEST(VertexCodec, ColoursAnswerWhetherAnyAlphaIsBelowOpaque) {
    RwColour32 colours[3] = {{10, 20, 30, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}};
    uint8_t words[12];
    EXPECT_EQ(RwDxVertexCodec_WriteColours(words, colours, 3, 4), 0u);
    EXPECT_EQ(RwLE_GetU32(words), 0xFF0A141Eu);
    // Only the last colour changes, so the writer has to take account of the whole run; an answer
    // based on the first colour alone would still be 0.
    colours[2].alpha = 254;
    EXPECT_EQ(RwDxVertexCodec_WriteColours(words, colours, 3, 4), 1u);
}

TEST(VertexCodec, WeightsSumToTheTypesMaximum) {
    const float first[4] = {1, 0, 0, 0}, mixed[4] = {0.5f, 0.25f, 0.25f, 0};
    uint8_t b[8];
    // The first weight goes to red, which is byte 2 in memory. Alpha carries the fourth weight
    // here, so it is 0 and not the opaque pad that the vector writer puts there.
    RwDxVertexCodec_WriteWeights(D3DDECLTYPE_D3DCOLOR, b, first, 1, 4);
    EXPECT_EQ(RwLE_GetU32(b), 0x00FF0000u);  // red only
    RwDxVertexCodec_WriteWeights(D3DDECLTYPE_D3DCOLOR, b, mixed, 1, 4);
    EXPECT_EQ((std::array<uint8_t, 4>{b[0], b[1], b[2], b[3]}),
              (std::array<uint8_t, 4>{64, 64, 127, 0}));  // blue, green, red, alpha
    RwDxVertexCodec_WriteWeights(D3DDECLTYPE_UBYTE4N, b, mixed, 1, 4);
    EXPECT_EQ((std::array<uint8_t, 4>{b[0], b[1], b[2], b[3]}),
              (std::array<uint8_t, 4>{127, 64, 64, 0}));
    RwDxVertexCodec_WriteWeights(D3DDECLTYPE_SHORT4N, b, mixed, 1, 8);
    EXPECT_EQ(RwLE_GetI16(b) + RwLE_GetI16(b + 2) + RwLE_GetI16(b + 4) + RwLE_GetI16(b + 6), 32767);
    // DEC3N has three 10-bit fields and so no place for a fourth weight; both inputs have 0 there.
    // Comparing the whole word also shows that the top two bits stay clear.
    RwDxVertexCodec_WriteWeights(D3DDECLTYPE_DEC3N, b, first, 1, 4);
    EXPECT_EQ(RwLE_GetU32(b), 511u);
    RwDxVertexCodec_WriteWeights(D3DDECLTYPE_DEC3N, b, mixed, 1, 4);
    const uint32_t w = RwLE_GetU32(b);
    EXPECT_EQ((w & 0x3FF) + (w >> 10 & 0x3FF) + (w >> 20 & 0x3FF), 511u);
}

// Weights out of 0..1 (a file's negative, huge or NaN ones) encode as the
// nearest end of that range, so no type's sum overflows; the huge ones here
// reach the edge of 32 bits once scaled by some type's maximum.
TEST(VertexCodec, WeightsOutOfRangeEncodeAsTheNearestEnd) {
    // Comparisons with NaN are false, so a clamp must be written to send it to a definite end. The
    // table expects 0, the same as for negatives.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Weights are clamped one by one and not rescaled: 0.5, 4e6, 4e6, 4e6 is expected to act like
    // 0.5, 1, 1, 1, although that sums to 3.5. As an example of the 32-bit edge, 65538.5 x 32767
    // is 2147500029.5, just past the largest signed value.
    const struct {
        float given[4];
        float clamped[4];
    } cases[] = {
        {{32768.5f, 0, 0, 0}, {1, 0, 0, 0}},
        {{65538.5f, 0, 0, 0}, {1, 0, 0, 0}},
        {{4202512.5f, 0, 0, 0}, {1, 0, 0, 0}},
        {{0.5f, 4e6f, 4e6f, 4e6f}, {0.5f, 1, 1, 1}},
        {{0.5f, 65538.5f, 65538.5f, 0}, {0.5f, 1, 1, 0}},
        {{nan, -1e30f, 1e30f, -inf}, {0, 0, 1, 0}},
        {{-32768.5f, 0.25f, nan, inf}, {0, 0.25f, 0, 1}},
    };
    for (const uint32_t type :
         {D3DDECLTYPE_D3DCOLOR, D3DDECLTYPE_UBYTE4N, D3DDECLTYPE_SHORT2N, D3DDECLTYPE_USHORT2N,
          D3DDECLTYPE_SHORT4N, D3DDECLTYPE_USHORT4N, D3DDECLTYPE_DEC3N}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << type << " " << c.given[0] << " " << c.given[1]);
            // Both buffers start zeroed, so for the 4-byte types the unwritten second half
            // compares equal and the whole arrays can be compared.
            std::array<uint8_t, 8> given{}, clamped{};
            RwDxVertexCodec_WriteWeights(type, given.data(), c.given, 1, 8);
            RwDxVertexCodec_WriteWeights(type, clamped.data(), c.clamped, 1, 8);
            EXPECT_EQ(given, clamped);
        }
    }
    // A weight already inside the range must come back unchanged, bit for bit.
    EXPECT_EQ(RwDxVertexCodec_UnitWeight(0.375f), 0.375f);
}

// Indices are looked up in the table before they are stored, so 1, 2, 3, 4 become 11, 12, 13, 14.
// D3DCOLOR then uses the same swapped order as for weights: blue holds the third, green the
// second, red the first and alpha the fourth.
TEST(VertexCodec, BoneIndicesGoThroughTheRemapTable) {
    uint8_t remap[256];
    for (int i = 0; i < 256; ++i) remap[i] = uint8_t(i + 10);
    const uint8_t indices[4] = {1, 2, 3, 4};
    uint8_t b[8] = {};
    RwDxVertexCodec_WriteBoneIndices(D3DDECLTYPE_D3DCOLOR, b, indices, remap, 1, 4);
    EXPECT_EQ((std::array<uint8_t, 4>{b[0], b[1], b[2], b[3]}),
              (std::array<uint8_t, 4>{13, 12, 11, 14}));
    RwDxVertexCodec_WriteBoneIndices(D3DDECLTYPE_SHORT4, b, indices, remap, 1, 8);
    EXPECT_EQ(RwLE_GetU16(b + 6), 14);
    // Clears what SHORT4 left behind, since the check below takes a 0 in the first byte as the
    // sign that nothing was written. FLOAT4 is no index type: its size, 16, is still returned, but
    // b has only 8 bytes, so the call must not store anything.
    std::memset(b, 0, sizeof(b));
    EXPECT_EQ(RwDxVertexCodec_WriteBoneIndices(D3DDECLTYPE_FLOAT4, b, indices, remap, 1, 16), 16u);
    EXPECT_EQ(b[0], 0);
}

// The range counts vertices from the lowest index to the highest inclusive: 19 - 10 + 1 = 10. That
// the minimum is also 10 is chance. Both outputs start at 99 so that an empty span is seen to set
// them to 0 instead of leaving them.
TEST(VertexCodec, IndexRangeAndTriangleSort) {
    const uint16_t span[] = {14, 10, 19, 12};
    uint32_t range = 99, minimum = 99;
    RwDxVertexCodec_IndexRange(span, 4, &range, &minimum);
    EXPECT_EQ(range, 10u);
    EXPECT_EQ(minimum, 10u);
    RwDxVertexCodec_IndexRange(span, 0, &range, &minimum);
    EXPECT_EQ(range, 0u);
    EXPECT_EQ(minimum, 0u);

    uint16_t triangles[] = {5, 9, 2, 1, 3, 0, 2, 4, 7};
    // The count is in indices, not triangles. Triangles move as units of three, and the order of
    // corners inside each must survive, because swapping two would turn the face round.
    RwDxVertexCodec_SortTriangles(triangles, 9);
    EXPECT_EQ(std::vector<uint16_t>(triangles, triangles + 9),
              (std::vector<uint16_t>{1, 3, 0, 2, 4, 7, 5, 9, 2}));  // windings kept
}

// The choice of type depends on what the device's declarations support, so these tests need a
// started device, unlike the plain codec tests.
class TexCoordChoiceTest : public DriverTest {};

TEST_F(TexCoordChoiceTest, CompactTypesFollowTheDeclarationCaps) {
    ASSERT_TRUE(Start());
    const RwVec2 unit[2] = {{0, 0}, {1, 1}}, over[2] = {{0, 0}, {1.01f, 0.5f}};
    const RwVec2 signedUnit[2] = {{-1, 0}, {0.5f, 1}}, wide[2] = {{-2, 0}, {0, 0}};
    // One coordinate outside the range decides for the whole run: 1.01 rules out USHORT2N, which
    // covers 0 to 1, and being above 1 it does not fit SHORT2N's -1 to 1 either, so floats remain.
    EXPECT_EQ(RwDxVertexCodec_ChooseTexCoordType(unit, 2), D3DDECLTYPE_USHORT2N);
    EXPECT_EQ(RwDxVertexCodec_ChooseTexCoordType(over, 2), D3DDECLTYPE_FLOAT2);
    EXPECT_EQ(RwDxVertexCodec_ChooseTexCoordType(signedUnit, 2), D3DDECLTYPE_SHORT2N);
    EXPECT_EQ(RwDxVertexCodec_ChooseTexCoordType(wide, 2), D3DDECLTYPE_FLOAT2);
    RwVec2 low, high;
    // The bounds are taken for u and v separately, so a corner need not be one of the points: here
    // low is (-1, 0) and high is (0.5, 1).
    RwDxVertexCodec_TexCoordBounds(signedUnit, 2, &low, &high);
    EXPECT_EQ(low.x, -1.0f);
    EXPECT_EQ(high.y, 1.0f);
}

TEST_F(TexCoordChoiceTest, WithoutShortTypesColoursOrFloatsAreLeft) {
    // The profile has to be scripted before Start, which creates the device from it. D3DCOLOR can
    // stand in for coordinates from 0 to 1, but its unsigned bytes have no code for -0.5.
    Script(CapsProfileId::hw_vs11);  // UBYTE4 only
    ASSERT_TRUE(Start());
    const RwVec2 unit[1] = {{0.5f, 0.5f}}, signedUnit[1] = {{-0.5f, 0.5f}};
    EXPECT_EQ(RwDxVertexCodec_ChooseTexCoordType(unit, 1), D3DDECLTYPE_D3DCOLOR);
    EXPECT_EQ(RwDxVertexCodec_ChooseTexCoordType(signedUnit, 1), D3DDECLTYPE_FLOAT2);
}

// Tangents come from the triangles in the instance's index buffer.
class TangentTest : public DriverTest {
protected:
    // Builds a one-mesh instance by hand, puts the indices in a real index buffer and returns one
    // tangent per vertex. The normals all point along -z, so the expected tangents lie in the
    // plane of the test positions.
    std::vector<RwVec3> Tangents(const std::vector<uint16_t>& indices, D3DPRIMITIVETYPE type,
                                 const RwVec3* positions, const RwVec2* coords,
                                 uint32_t vertexCount) {
        // One zeroed block holds the set and its single mesh entry, which RwDxInstanceSet_Meshes
        // finds from the set's address. The alignas is needed because a byte array has no
        // alignment of its own.
        alignas(RwDxInstanceSet)
            uint8_t storage[sizeof(RwDxInstanceSet) + sizeof(RwDxMeshInstance)]{};
        auto* instance = reinterpret_cast<RwDxInstanceSet*>(storage);
        instance->meshCount = 1;
        instance->primitiveType = type;
        instance->indexCount = uint32_t(indices.size());
        instance->vertexCount = vertexCount;
        RwDxInstanceSet_Meshes(instance)[0].indexCount = uint32_t(indices.size());
        EXPECT_TRUE(RwDxDevice_CreateIndexBuffer(uint32_t(indices.size()), &instance->indexBuffer));
        void* data = nullptr;
        // A size of 0 locks the whole buffer. It is unlocked again before the codec runs, since
        // the codec reads the indices from this buffer itself; for the same reason the release
        // waits until the tangents are written.
        instance->indexBuffer->Lock(0, 0, &data, 0);
        std::memcpy(data, indices.data(), indices.size() * 2);
        instance->indexBuffer->Unlock();
        std::vector<RwVec3> out(vertexCount);
        const std::vector<RwVec3> normals(vertexCount, RwVec3{0, 0, -1});
        RwDxVertexCodec_WriteTangents(D3DDECLTYPE_FLOAT3, out.data(), positions, normals.data(),
                                      nullptr, coords, instance, 12);
        instance->indexBuffer->Release();
        return out;
    }
};

TEST_F(TangentTest, StripWindowsWithRepeatedCornersGiveNothing) {
    ASSERT_TRUE(Start());
    const RwVec3 p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}};
    const RwVec2 uv[4] = {{0, 0}, {1, 0}, {0, 1}, {0.3f, 0.7f}};
    // The strip has three windows: (0, 1, 2), (1, 2, 2) and (2, 2, 3). Only the first has area,
    // and its u runs along x, which gives the tangent (1, 0, 0). Vertex 3 gets no contribution,
    // and normalising its zero sum must yield 0, not NaN.
    const std::vector<RwVec3> t = Tangents({0, 1, 2, 2, 3}, D3DPT_TRIANGLESTRIP, p, uv, 4);
    for (int v = 0; v < 3; ++v) {
        EXPECT_NEAR(t[v].x, 1.0f, 1e-3f) << v;
        EXPECT_NEAR(t[v].y, 0.0f, 1e-3f) << v;
    }
    EXPECT_EQ(t[3].x, 0.0f);  // only in the two degenerate windows
    EXPECT_EQ(t[3].y, 0.0f);
}

TEST_F(TangentTest, CopiesOfAVertexAreWelded) {
    ASSERT_TRUE(Start());
    // Two triangles sharing an edge through duplicated vertices; the second's
    // u runs along (1, 1), 45 degrees from the first's.
    const RwVec3 p[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const RwVec2 uv[6] = {{0, 0}, {1, 0}, {0, 1}, {1, -1}, {2, 0}, {1, 1}};
    const std::vector<RwVec3> t = Tangents({0, 1, 2, 3, 4, 5}, D3DPT_TRIANGLELIST, p, uv, 6);
    // Vertices 1 and 3 share a position but not a texture coordinate, so the weld cannot depend on
    // u and v. Both copies receive the same sum, hence the exact comparison.
    EXPECT_EQ(t[1].x, t[3].x);
    EXPECT_EQ(t[1].y, t[3].y);
    // The contributions are added at their own lengths and normalised once at the end: (1.5, 0.5)
    // has length 1.5811. Adding unit tangents instead would give 22.5 degrees and a y of 0.3827.
    EXPECT_NEAR(t[1].y, 0.3162f, 2e-3f);  // (1, 0) + (0.5, 0.5), normalised
    EXPECT_NEAR(t[0].y, 0.0f, 1e-6f);     // not shared
}

}  // namespace
}  // namespace d3d9_driver_test
