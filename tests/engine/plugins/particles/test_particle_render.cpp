// Particle batches drawn through the driver: the vertices read back from the
// dynamic buffer, the choice of sprites or quads, the draw calls and the
// states around them.

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <string>

#include "engine/d3d9/render_states.h"
#include "particle_fixture.h"
#include "tests/support/vector_expect.h"

namespace particle_test {
namespace {

using Corners = std::array<RwVec3, 4>;

// Gives p + a * s + b * t. The expected corners below are built from this, independently of the
// writers under test.
RwVec3 Along(RwVec3 p, RwVec3 a, float s, RwVec3 b, float t) {
    return {p.x + a.x * s + b.x * t, p.y + a.y * s + b.y * t, p.z + a.z * s + b.z * t};
}

// Gives the corners in the order the writers must use: (-r, -u), (+r, -u), (+r, +u), (-r, +u). hw
// and hh are half extents, so a particle of width 2 and height 4 is passed as 1 and 2. The index
// pattern 0, 1, 2, 0, 2, 3 relies on this walk around the edge; swapping two corners would fold
// the quad.
Corners Facing(RwVec3 p, RwVec3 r, RwVec3 u, float hw, float hh) {
    return {Along(p, r, -hw, u, -hh), Along(p, r, hw, u, -hh), Along(p, r, hw, u, hh),
            Along(p, r, -hw, u, hh)};
}

// Gives a * c + b * s, one axis of a turned pair. The caller picks the signs: (c, -s) for the
// right axis and (s, c) for the up axis keep the two perpendicular.
RwVec3 Rotated(RwVec3 a, RwVec3 b, float c, float s) { return Along({0, 0, 0}, a, c, b, s); }

using test::ExpectNear;

// Particle 0 lies at (1, 0, 0) and particle 1 at (2, 2, -1), so a vertex taken from the wrong
// particle shows.
RwVec3 PositionOf(int32_t i) { return {1.0f + i, 2.0f * i, -float(i)}; }

class ParticleRenderTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        ASSERT_TRUE(StartParticles());
        // The camera turned about y, so that its right is not +-x.
        const RwVec3 axis = {0, 1, 0};
        // RW_COMBINE_REPLACE discards what the frame held before, so the turn does not add to an
        // earlier one. With the right axis along z, a writer that used the world x axis in place
        // of the camera's would fail.
        RwXform_Rotate(frame, &axis, 90.0f, RW_COMBINE_REPLACE);
    }

    // The camera-facing axes: the negated right and the up of the camera's frame.
    void CameraAxes(RwVec3* r, RwVec3* u) {
        // The world matrix is asked for when the expected values are built, so the axes include
        // the turn made in SetUp. The right axis is negated here once, and the tests then use R as
        // it comes.
        const RwXformMatrix* m = RwXform_GetWorldMatrix(frame);
        *r = RwVec3_Scale(m->right, -1.0f);
        *u = m->up;
    }

    // n particles at PositionOf(i) with the arrays the flags ask for filled.
    RpDrawable* Filled(int32_t n, uint32_t flags, uint32_t options = 0) {
        // Returns null without filling anything when the batch cannot be created, so callers
        // assert on the result before they touch its data.
        RpDrawable* drawable = Batch(n, flags, options);
        if (!drawable) return nullptr;
        // The arrays are chosen by the flags the batch ended up with, not by those asked for. A
        // batch asked for with no flags still gets positions, and writing an array that the layout
        // lacks would land in other data.
        const uint32_t stored = RpParticleBatch_GetLayout(drawable)->dataFlags;
        for (int32_t i = 0; i < n; ++i) {
            if (stored & rpBATCHPOSITION) At<RwVec3>(drawable, rpBATCHPOSITION, i) = PositionOf(i);
            // These are full sizes: particle 1 is 2 wide and 4 high, and the expected corners use
            // half of each. Width and height differ so that a swap shows.
            if (stored & rpBATCHSIZE) At<RwVec2>(drawable, rpBATCHSIZE, i) = {1.0f + i, 3.0f + i};
            if (stored & rpBATCHROTATE) At<float>(drawable, rpBATCHROTATE, i) = 0.3f + 0.2f * i;
            if (stored & rpBATCHNORMAL) At<RwVec3>(drawable, rpBATCHNORMAL, i) = {0, float(i), 1};
            // Packed as a D3D colour, particle i becomes 0x80102030 + i: alpha 128, red 16, green
            // 32, blue 48 + i. Four different channels reveal a wrong byte order.
            if (stored & rpBATCHCOLOUR)
                At<RwColour32>(drawable, rpBATCHCOLOUR, i) = {16, 32, uint8_t(48 + i), 128};
            if (stored & rpBATCHMATRIX) {
                RwXformMatrix m = RwXformMatrix_Identity();
                // The axes are neither of unit length nor perpendicular to a camera axis by design
                // of the values, so a writer must take them as they are. Only right.x and pos.z
                // depend on i.
                m.right = {2.0f + i, 0, 0};
                m.up = {0, 3, 1};
                m.pos = {1, 2, 3.0f + i};
                At<RwXformMatrix>(drawable, rpBATCHMATRIX, i) = m;
            }
            if (stored & rpBATCHUVRECT) {
                // The order is u start, v start, u end, v end. Particle 1 gets 0.1, 0.2, 0.3, 1.4,
                // the numbers the texture coordinate test expects.
                const float rect[4] = {0.1f, 0.2f, 0.3f, 0.4f + i};
                std::memcpy(&At<float>(drawable, rpBATCHUVRECT, i), rect, sizeof rect);
            }
            if (stored & rpBATCHCORNERUVS)
                for (int c = 0; c < 8; ++c)
                    (&At<float>(drawable, rpBATCHCORNERUVS, i))[c] = c + 10.0f * i;
            if (stored & rpBATCHCORNERCOLOURS)
                for (int c = 0; c < 4; ++c)
                    (&At<RwColour32>(drawable, rpBATCHCORNERCOLOURS, i))[c] = {uint8_t(c), 0,
                                                                               uint8_t(i), 255};
        }
        RpParticleBatch_Unlock(drawable);
        // The draw takes its particle count from here. It is set after the arrays are filled and
        // is separate from the capacity given at creation.
        Of(drawable)->activeCount = n;
        return drawable;
    }

    static bool Logged(const std::string& line) { return Recording().log.Contains(line); }

    // Stream 0 was bound to a buffer with the stride.
    static bool BoundWithStride(uint32_t stride) {
        // The tail holds the zero offset as well as the stride, so for stride 20 it is " 0 20".
        // The leading space keeps an offset such as 10 from matching.
        const std::string tail = " 0 " + std::to_string(stride);
        // The length is tested before the compare because line.size() - tail.size() is unsigned
        // and would wrap on a line shorter than the tail.
        for (const std::string& line : Lines())
            if (line.rfind("SetStreamSource 0 vb", 0) == 0 && line.size() > tail.size() &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    }
};

// Each case pairs a set of flags with a function that works out the four corners of particle i.
// Two particles are drawn per case and read back from the vertex buffer, so both the corner
// arithmetic and the step from one particle to the next are checked.
TEST_F(ParticleRenderTest, QuadCornersFollowEachPositionWriter) {
    RwVec3 R, U;
    CameraAxes(&R, &U);
    struct Case {
        const char* name;
        uint32_t flags;
        // Runs on the batch's shared data after the arrays are filled and before the draw. A null
        // function leaves the shared values as the batch has them.
        std::function<void(RpParticleBatchData&)> setUp;
        std::function<Corners(int32_t i)> expected;
    };
    // Both axes differ from the camera's, and mr has length 2. A writer that fell back on the
    // camera axes or normalised the matrix would give other corners.
    const RwVec3 mr = {0, 0, 2}, mu = {1, 0, 0};
    const float angle = 0.5f, c = std::cos(angle), s = std::sin(angle);
    auto batchSize = [](RpParticleBatchData& d) {
        d.width = 2;
        d.height = 4;
    };
    const Case cases[] = {
        {"facing, batch size", 0, batchSize,
         [&](int32_t i) { return Facing(PositionOf(i), R, U, 1, 2); }},
        {"facing, particle size", rpBATCHSIZE, nullptr,
         [&](int32_t i) { return Facing(PositionOf(i), R, U, 0.5f * (1 + i), 0.5f * (3 + i)); }},
        {"facing, offset", rpBATCHSIZE | rpBATCHSHAREDOFFSET,
         [](RpParticleBatchData& d) { d.offset[0] = 0.5f, d.offset[1] = -2.0f; },
         [&](int32_t i) {
             // The offset moves the centre along the facing axes, half a unit along R and two
             // against U, before the corners are spread around it. It is not scaled by the
             // particle size.
             return Facing(Along(PositionOf(i), R, 0.5f, U, -2.0f), R, U, 0.5f * (1 + i),
                           0.5f * (3 + i));
         }},
        {"rotated, batch size", rpBATCHROTATE, batchSize,
         [&](int32_t i) {
             // Particle 0 turns by 0.3 and particle 1 by 0.5 radians. The turned axes are R cos a
             // - U sin a and R sin a + U cos a, so the turn stays in the plane that faces the
             // camera.
             const float a = 0.3f + 0.2f * i;
             return Facing(PositionOf(i), Rotated(R, U, std::cos(a), -std::sin(a)),
                           Rotated(R, U, std::sin(a), std::cos(a)), 1, 2);
         }},
        {"rotated, particle size", rpBATCHROTATE | rpBATCHSIZE, nullptr,
         [&](int32_t i) {
             const float a = 0.3f + 0.2f * i;
             return Facing(PositionOf(i), Rotated(R, U, std::cos(a), -std::sin(a)),
                           Rotated(R, U, std::sin(a), std::cos(a)), 0.5f * (1 + i), 0.5f * (3 + i));
         }},
        {"matrix", rpBATCHMATRIX, nullptr,
         [&](int32_t i) {
             // A particle with its own matrix ignores the camera. Its right axis is not negated,
             // so the walk starts at +right: for particle 0, corner 0 is (1, 2, 3) + 0.5 * (2, 0,
             // 0) - 0.5 * (0, 3, 1) = (2, 0.5, 2.5).
             const RwVec3 r = {2.0f + i, 0, 0}, u = {0, 3, 1}, p = {1, 2, 3.0f + i};
             return Corners{Along(p, r, 0.5f, u, -0.5f), Along(p, r, -0.5f, u, -0.5f),
                            Along(p, r, -0.5f, u, 0.5f), Along(p, r, 0.5f, u, 0.5f)};
         }},
        {"matrix, offset", rpBATCHMATRIX | rpBATCHSHAREDOFFSET,
         [](RpParticleBatchData& d) { d.offset[0] = 1, d.offset[1] = 2; },
         [&](int32_t i) {
             const RwVec3 r = {2.0f + i, 0, 0}, u = {0, 3, 1};
             // With a matrix the offset is measured along the matrix axes and takes their length.
             // Particle 0 moves from (1, 2, 3) to (1 + 2, 2 + 6, 3 + 2) = (3, 8, 5).
             const RwVec3 p = Along({1, 2, 3.0f + i}, r, 1, u, 2);
             return Corners{Along(p, r, 0.5f, u, -0.5f), Along(p, r, -0.5f, u, -0.5f),
                            Along(p, r, -0.5f, u, 0.5f), Along(p, r, 0.5f, u, 0.5f)};
         }},
        {"shared matrix", rpBATCHSHAREDMATRIX,
         [&](RpParticleBatchData& d) { d.matrix.right = mr, d.matrix.up = mu; },
         [&](int32_t i) { return Facing(PositionOf(i), mr, mu, 0.5f, 0.5f); }},
        {"shared rotation", rpBATCHSHAREDROTATE, [&](RpParticleBatchData& d) { d.angle = angle; },
         [&](int32_t i) {
             // The same turn as with an angle per particle; the second axis is only written with
             // its arguments swapped, U cos + R sin. The half extents of 0.5 come from the batch's
             // own width and height, which this case leaves alone.
             return Facing(PositionOf(i), Rotated(R, U, c, -s), Rotated(U, R, c, s), 0.5f, 0.5f);
         }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        RpDrawable* drawable = Filled(2, t.flags);
        ASSERT_NE(drawable, nullptr);
        if (t.setUp) t.setUp(Of(drawable)->data);
        Frame(drawable);
        ASSERT_TRUE(Logged("SetFVF 0x2"));  // positions alone: 12 bytes
        // Two particles of four corners make 8 vertices. Corner 2 of particle 1 is vertex 6 and
        // starts at byte 72.
        const std::vector<uint8_t> v = Vertices(8, 12);
        for (int32_t i = 0; i < 2; ++i) {
            const Corners expected = t.expected(i);
            for (int corner = 0; corner < 4; ++corner)
                ExpectNear(Read<RwVec3>(v, size_t(i * 4 + corner) * 12), expected[corner]);
        }
    }
}

// Each case names the vertex format, the stride and the bytes expected at one offset. Particle 1
// is examined rather than particle 0, because index 0 would hide a wrong step between particles.
// The comparison is exact, byte by byte.
TEST_F(ParticleRenderTest, TexCoordsColoursAndNormalsGoToTheirCorners) {
    struct Case {
        const char* name;
        uint32_t flags;
        bool textured;
        // The format bits decide the stride: position is 12 bytes, a normal adds 12, a diffuse
        // colour 4 and one set of texture coordinates 8. 0x152 has all four, hence 36.
        uint32_t fvf;
        uint32_t stride;
        // Expected bytes of corner c of particle 1 at the offset.
        size_t offset;
        std::function<std::vector<uint8_t>(int corner)> expected;
    };
    // Copies the object representation, so floats are compared bit for bit and a colour is
    // compared in the byte order it has in memory.
    auto bytes = [](const auto& value) {
        std::vector<uint8_t> out(sizeof value);
        std::memcpy(out.data(), &value, sizeof value);
        return out;
    };
    auto pair = [&](float u, float v) { return bytes(std::array<float, 2>{u, v}); };
    const Case cases[] = {
        {"uv rectangle", rpBATCHUVRECT, true, 0x102, 20, 12,
         [&](int c) {
             // Corners 0 and 1 lie on the -up side and take the v end, corners 2 and 3 the v
             // start. The v end is 0.4 + 1 because this is particle 1.
             const float us = 0.1f, vs = 0.2f, ue = 0.3f, ve = 1.4f;
             const float uv[4][2] = {{us, ve}, {ue, ve}, {ue, vs}, {us, vs}};
             return pair(uv[c][0], uv[c][1]);
         }},
        {"corner uvs", rpBATCHCORNERUVS, true, 0x102, 20, 12,
         [&](int c) { return pair(2.0f * c + 10, 2.0f * c + 11); }},
        {"batch uv rectangle", rpBATCHSHAREDUVRECT, true, 0x102, 20, 12,
         [&](int c) {
             const float uv[4][2] = {{0, 1}, {0, 1}, {0, 0}, {0, 0}};  // rectangle 0, 0, 0, 1
             return pair(uv[c][0], uv[c][1]);
         }},
        {"batch corner uvs", rpBATCHSHAREDCORNERUVS, true, 0x102, 20, 12,
         [&](int c) {
             // The test writes no shared corner coordinates, so these are the ones the batch
             // already holds. They run (0, 0), (0, 1), (1, 1), (1, 0), which is not the order a
             // rectangle gives.
             const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
             return pair(uv[c][0], uv[c][1]);
         }},
        {"untextured", rpBATCHSHAREDCORNERUVS, false, 0x2, 12, 0,
         [&](int c) { return bytes(Facing(PositionOf(1), {}, {}, 0, 0)[c]); }},
        {"one colour", rpBATCHCOLOUR, false, 0x42, 16, 12,
         [&](int) { return bytes(uint32_t{0x80102031}); }},
        {"corner colours", rpBATCHCORNERCOLOURS, false, 0x42, 16, 12,
         [&](int c) { return bytes(uint32_t(0xFF000001u | uint32_t(c) << 16)); }},
        {"batch corner colours", rpBATCHSHAREDCORNERCOLOURS, false, 0x42, 16, 12,
         [&](int c) { return bytes(uint32_t(0xFF000000u | uint32_t(c))); }},
        {"normal", rpBATCHNORMAL | rpBATCHCOLOUR, true, 0x152, 36, 12,
         [&](int) {
             // The normal is passed on as it was stored: (0, 1, 1) is not of unit length and must
             // not be normalised.
             return bytes(RwVec3{0, 1, 1});
         }},
        {"colour behind the normal", rpBATCHNORMAL | rpBATCHCOLOUR, true, 0x152, 36, 24,
         [&](int) { return bytes(uint32_t{0x80102031}); }},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        RpDrawable* drawable = Filled(2, t.flags);
        ASSERT_NE(drawable, nullptr);
        RpParticleBatchData& d = Of(drawable)->data;
        if (t.flags & rpBATCHSHAREDUVRECT) {
            const float rect[4] = {0, 0, 0, 1};
            std::memcpy(d.uv, rect, sizeof rect);
        }
        // Set in each case, though only the one with batch corner colours should let them reach
        // the vertices. Blue carries the corner number.
        for (int c = 0; c < 4; ++c) d.cornerColours[c] = {0, 0, uint8_t(c), 255};
        d.width = d.height = 0;  // positions at the centre
        if (t.textured) Texture(drawable);
        Frame(drawable);
        char fvf[32];
        std::snprintf(fvf, sizeof fvf, "SetFVF 0x%X", t.fvf);
        EXPECT_TRUE(Logged(fvf)) << Log();
        EXPECT_TRUE(BoundWithStride(t.stride)) << Log();
        const std::vector<uint8_t> v = Vertices(8, t.stride);
        for (int c = 0; c < 4; ++c) {
            const std::vector<uint8_t> want = t.expected(c);
            // Skips the four vertices of particle 0. For corner 2 at stride 20 and offset 12 this
            // is 6 * 20 + 12 = 132.
            const size_t at = size_t(4 + c) * t.stride + t.offset;
            // Must stay an ASSERT: the iterators below would run past the end of a short read.
            ASSERT_LE(at + want.size(), v.size());
            EXPECT_EQ(std::vector<uint8_t>(v.begin() + at, v.begin() + at + want.size()), want)
                << "corner " << c;
        }
    }
}

// Counts one draw call of the expected kind and none of the other. Sprites need the option, a
// device limit above 1, and flags a point can express: a rotation or a texture rectangle per
// particle forces quads.
TEST_F(ParticleRenderTest, SpritesOnlyWhenTheDeviceAndTheFlagsAllowThem) {
    struct Case {
        float maxPointSize;
        // Whether the device takes a point size from the vertex. It matters only when the
        // particles carry sizes: the rectangle shared by the batch still draws as sprites without
        // it.
        bool sizePerVertex;
        uint32_t flags;
        uint32_t options;
        bool sprites;
    };
    const Case cases[] = {
        {64, true, rpBATCHCOLOUR, rpBATCHPOINTSPRITES, true},
        {64, true, rpBATCHCOLOUR, 0, false},
        {1, true, rpBATCHCOLOUR, rpBATCHPOINTSPRITES, false},
        {64, true, rpBATCHROTATE, rpBATCHPOINTSPRITES, false},
        {64, true, rpBATCHSIZE | rpBATCHNORMAL | rpBATCHSHAREDOFFSET | rpBATCHINTERLEAVED,
         rpBATCHPOINTSPRITES, true},
        {64, false, rpBATCHSIZE, rpBATCHPOINTSPRITES, false},
        {64, false, rpBATCHSHAREDUVRECT, rpBATCHPOINTSPRITES, true},
        {64, true, rpBATCHUVRECT, rpBATCHPOINTSPRITES, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxPointSize << " " << c.sizePerVertex << " 0x"
                                        << std::hex << c.flags << " " << c.options);
        // The device limits are fixed when the engine starts, so each case restarts it. The batch
        // has to be created after that.
        ASSERT_TRUE(Restart(c.maxPointSize, c.sizePerVertex));
        RpDrawable* drawable = Filled(3, c.flags, c.options);
        ASSERT_NE(drawable, nullptr);
        Frame(drawable);
        EXPECT_EQ(Recording().log.Count("DrawPrimitive"), c.sprites ? 1u : 0u);
        EXPECT_EQ(Recording().log.Count("DrawIndexedPrimitive"), c.sprites ? 0u : 1u);
    }
}

TEST_F(ParticleRenderTest, SpriteVertexHoldsPositionSizeNormalAndColour) {
    RpDrawable* drawable = Filled(
        3, rpBATCHSIZE | rpBATCHNORMAL | rpBATCHCOLOUR | rpBATCHSHAREDOFFSET, rpBATCHPOINTSPRITES);
    ASSERT_NE(drawable, nullptr);
    RpParticleBatchData& d = Of(drawable)->data;
    // For sprites the offset is added straight to x and y of the position, unlike the facing
    // quads, which measure it along the camera axes. Particle 0 moves from (1, 0, 0) to (1.25, -1,
    // 0).
    d.offset[0] = 0.25f;
    d.offset[1] = -1.0f;
    Frame(drawable);
    EXPECT_TRUE(Logged("SetFVF 0x72"));
    // Position at 0, normal at 12, point size at 24 and colour at 28 make 32 bytes, one vertex per
    // particle.
    const std::vector<uint8_t> v = Vertices(3, 32);
    for (int32_t i = 0; i < 3; ++i) {
        const size_t at = size_t(i) * 32;
        const RwVec3 p = PositionOf(i);
        ExpectNear(Read<RwVec3>(v, at), {p.x + 0.25f, p.y - 1.0f, p.z});
        ExpectNear(Read<RwVec3>(v, at + 12), {0, float(i), 1});
        // A point has a single size, and it is the particle's width, 1 + i; the stored height 3 +
        // i does not appear in the vertex.
        EXPECT_EQ(Read<float>(v, at + 24), 1.0f + i);
        EXPECT_EQ(Read<uint32_t>(v, at + 28), 0x80102030u + uint32_t(i));
    }

    // Positions alone are copied as they are.
    RpDrawable* plain = Filled(3, 0, rpBATCHPOINTSPRITES);
    ASSERT_NE(plain, nullptr);
    Frame(plain);
    const std::vector<uint8_t> copied = Vertices(3, 12);
    for (int32_t i = 0; i < 3; ++i) ExpectNear(Read<RwVec3>(copied, size_t(i) * 12), PositionOf(i));
}

TEST_F(ParticleRenderTest, BatchesWithTheirOwnCallbacksGetNormalisedFlagsToo) {
    // Colour alone: the default writers still need each particle's place.
    RpDrawable* drawable = RpParticleBatch_CreateWithCallbacks(3, rpBATCHCOLOUR, 0,
                                                               RpParticleBatch_DefaultCallbacks());
    ASSERT_NE(drawable, nullptr);
    // This batch did not come from the fixture's Batch, so the test adds it to the fixture's list
    // itself.
    batches.push_back(drawable);
    // Only colour was asked for. Positions and the separate layout are added by the batch, which
    // is why the loop below can write positions.
    EXPECT_EQ(RpParticleBatch_GetLayout(drawable)->dataFlags,
              rpBATCHPOSITION | rpBATCHCOLOUR | rpBATCHSEPARATE);
    for (int32_t i = 0; i < 3; ++i) At<RwVec3>(drawable, rpBATCHPOSITION, i) = PositionOf(i);
    RpParticleBatch_Unlock(drawable);
    Of(drawable)->activeCount = 3;
    Frame(drawable);
    EXPECT_EQ(Recording().log.Count("DrawIndexedPrimitive"), 1u) << Log();
}

// Indices are 16 bits wide, so a run holds at most 16383 quads, 65532 vertices. Of 20000 quads
// 3617 remain, giving 14468 vertices and 7234 triangles. The second run moves the base vertex and
// starts again at index 0, so both runs share the same indices.
TEST_F(ParticleRenderTest, LargeBatchesDrawInRuns) {
    RpDrawable* quads = Filled(20000, 0);
    ASSERT_NE(quads, nullptr);
    Frame(quads);
    // Read after the frame, because the draw decides where in the dynamic buffer the vertices go.
    const uint32_t base = RpParticleBatch_GetShared()->baseVertex;
    ASSERT_EQ(Recording().log.Count("DrawIndexedPrimitive"), 2u) << Log();
    EXPECT_TRUE(Logged("DrawIndexedPrimitive 4 " + std::to_string(base) + " 0 65532 0 32766"));
    EXPECT_TRUE(
        Logged("DrawIndexedPrimitive 4 " + std::to_string(base + 65532) + " 0 14468 0 7234"))
        << Log();

    RpDrawable* sprites = Filled(70000, 0, rpBATCHPOINTSPRITES);
    ASSERT_NE(sprites, nullptr);
    Frame(sprites);
    const uint32_t first = RpParticleBatch_GetShared()->baseVertex;
    // Sprites use no indices but are still split, at 65535 points: 70000 leaves 4465 for the
    // second call.
    ASSERT_EQ(Recording().log.Count("DrawPrimitive"), 2u) << Log();
    EXPECT_TRUE(Logged("DrawPrimitive 1 " + std::to_string(first) + " 65535"));
    EXPECT_TRUE(Logged("DrawPrimitive 1 " + std::to_string(first + 65535) + " 4465"));
}

TEST_F(ParticleRenderTest, OneIndexBufferGrowsToTheLargestQuadBatch) {
    const uint32_t objects = Recording().liveObjects;
    ASSERT_NE(Batch(10, 0), nullptr);
    const RpParticleShared* shared = RpParticleBatch_GetShared();
    // Six indices per quad, so 10 quads need 60.
    EXPECT_EQ(shared->indexCapacity, 60u);
    ASSERT_NE(Batch(100, 0), nullptr);
    d3d9::IDirect3DIndexBuffer9* grown = shared->indices;
    EXPECT_EQ(shared->indexCapacity, 600u);
    ASSERT_NE(Batch(50, 0), nullptr);
    ASSERT_NE(Batch(1000, 0, rpBATCHPOINTSPRITES), nullptr);  // sprites need none
    ASSERT_NE(Batch(0, 0), nullptr);
    EXPECT_EQ(shared->indices, grown);
    // One object more than at the start although two buffers were created, so growing must release
    // the smaller one.
    EXPECT_EQ(Recording().liveObjects, objects + 1);

    void* data = nullptr;
    // 600 indices of two bytes each.
    ASSERT_EQ(grown->Lock(0, 1200, &data, d3d9::D3DLOCK_READONLY), d3d9::D3D_OK);
    const auto* index = static_cast<const uint16_t*>(data);
    for (uint16_t q = 0; q < 100; ++q) {
        // Two triangles per quad that share the diagonal from corner 0 to corner 2. Quad 2 uses 8,
        // 9, 10 and 8, 10, 11.
        const uint16_t want[6] = {uint16_t(4 * q), uint16_t(4 * q + 1), uint16_t(4 * q + 2),
                                  uint16_t(4 * q), uint16_t(4 * q + 2), uint16_t(4 * q + 3)};
        ASSERT_EQ(std::memcmp(index + 6 * q, want, sizeof want), 0) << "quad " << q;
    }
    grown->Unlock();
    // Closing the engine releases it: the fixture ends with no live objects.
}

// Growing can fail at two points, when the buffer is created and when it is locked to be filled.
// In both cases the shared buffer and its capacity must stay, since batches made earlier still
// draw with it, and the half-built batch and buffer must be given back.
TEST_F(ParticleRenderTest, AFailedIndexBufferFailsTheBatchAndKeepsTheOldOne) {
    ASSERT_NE(Batch(10, 0), nullptr);
    const RpParticleShared* shared = RpParticleBatch_GetShared();
    d3d9::IDirect3DIndexBuffer9* old = shared->indices;
    const uint32_t objects = Recording().liveObjects;
    const int64_t live = CountingMemory::live;
    for (d3d9::ScriptedCall call :
         {d3d9::ScriptedCall::CreateIndexBuffer, d3d9::ScriptedCall::LockBuffer}) {
        Recording().script.Queue(call, d3d9::D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_EQ(RpParticleBatch_Create(100, 0, 0), nullptr);
        EXPECT_EQ(shared->indices, old);
        EXPECT_EQ(shared->indexCapacity, 60u);
        EXPECT_EQ(Recording().liveObjects, objects);
        EXPECT_EQ(CountingMemory::live, live);
    }
    // A batch that fits the old buffer asks for nothing.
    Recording().script.Queue(d3d9::ScriptedCall::CreateIndexBuffer, d3d9::D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_NE(Batch(10, 0), nullptr);
    // An empty batch needs no indices, so it too must succeed while the queued failure waits.
    RpDrawable* none = Batch(0, 0);
    EXPECT_NE(none, nullptr);
}

// Without colours in the vertices the batch colour goes through the texture factor; with them the
// stage reads diffuse. Flat shading fits one colour per particle, while corner colours have to be
// interpolated.
TEST_F(ParticleRenderTest, ColourSourceAndShadingFollowTheColours) {
    struct Case {
        const char* name;
        uint32_t flags;
        uint32_t arg2;
        bool flat;
    };
    const Case cases[] = {
        {"unlit, no colours", 0, d3d9::D3DTA_TFACTOR, true},
        {"one colour per particle", rpBATCHCOLOUR, d3d9::D3DTA_DIFFUSE, true},
        {"corner colours", rpBATCHCORNERCOLOURS, d3d9::D3DTA_DIFFUSE, false},
        {"batch corner colours", rpBATCHSHAREDCORNERCOLOURS, d3d9::D3DTA_DIFFUSE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RpDrawable* drawable = Filled(2, c.flags);
        ASSERT_NE(drawable, nullptr);
        Of(drawable)->data.colour = {16, 32, 48, 128};
        uint32_t shade = 0;
        // Taken before the draw, so that the last check can show the shade mode was put back. The
        // stage states are read after the frame and still hold what the batch set.
        RwDxStates_GetRender(d3d9::D3DRS_SHADEMODE, &shade);
        Frame(drawable);
        EXPECT_EQ(Logged("SetRenderState 9 1"), c.flat) << Log();
        uint32_t value = 0;
        RwDxStates_GetStage(0, d3d9::D3DTSS_COLORARG2, &value);
        EXPECT_EQ(value, c.arg2);
        RwDxStates_GetStage(0, d3d9::D3DTSS_COLOROP, &value);
        EXPECT_EQ(value, d3d9::D3DTOP_SELECTARG2);
        if (c.arg2 == d3d9::D3DTA_TFACTOR) {
            RwDxStates_GetRender(d3d9::D3DRS_TEXTUREFACTOR, &value);
            EXPECT_EQ(value, 0x80102030u);
        }
        RwDxStates_GetRender(d3d9::D3DRS_SHADEMODE, &value);
        EXPECT_EQ(value, shade);
    }
}

TEST_F(ParticleRenderTest, VertexAlphaSetsAndRestoresTheBlendStates) {
    auto engineState = [](RwRenderState code) {
        uint32_t value = 0;
        RwDxStates_GetEngineState(code, &value);
        return value;
    };
    auto setEngineState = [](RwRenderState code, uint32_t value) {
        // The engine call takes its value in a pointer-sized argument, hence the cast through
        // uintptr_t.
        RwDxStates_SetEngineState(code, reinterpret_cast<void*>(uintptr_t{value}));
    };
    RpDrawable* drawable = Filled(2, rpBATCHCOLOUR);
    ASSERT_NE(drawable, nullptr);
    RpParticleBatchData& d = Of(drawable)->data;
    // 2 differs from the batch's own 5 and 6, so a blend state that was not restored shows.
    setEngineState(RW_STATE_SRC_BLEND, 2);
    setEngineState(RW_STATE_DEST_BLEND, 2);
    setEngineState(RW_STATE_VERTEX_ALPHA, 1);

    d.vertexAlpha = 0;
    d.srcBlend = 5;
    d.destBlend = 6;
    Frame(drawable);
    // With vertex alpha off the batch's blend factors are not sent, and the state stays off after
    // the draw, although it was on before.
    EXPECT_EQ(engineState(RW_STATE_VERTEX_ALPHA), 0u);
    EXPECT_EQ(engineState(RW_STATE_SRC_BLEND), 2u);
    EXPECT_EQ(engineState(RW_STATE_DEST_BLEND), 2u);
    EXPECT_FALSE(Logged("SetRenderState 19 5"));

    d.vertexAlpha = 1;
    Frame(drawable);
    // States 19 and 20 are the source and destination blend. The log proves they changed for the
    // draw; the engine states below prove they went back to 2.
    EXPECT_TRUE(Logged("SetRenderState 19 5")) << Log();
    EXPECT_TRUE(Logged("SetRenderState 20 6"));
    EXPECT_EQ(engineState(RW_STATE_VERTEX_ALPHA), 1u);
    EXPECT_EQ(engineState(RW_STATE_SRC_BLEND), 2u);
    EXPECT_EQ(engineState(RW_STATE_DEST_BLEND), 2u);
}

TEST_F(ParticleRenderTest, PointSpriteStatesAreOnOnlyAroundTheSpriteDraw) {
    RpDrawable* drawable = Filled(3, rpBATCHCOLOUR, rpBATCHPOINTSPRITES);
    ASSERT_NE(drawable, nullptr);
    Of(drawable)->data.width = 5.0f;
    Frame(drawable);
    const int draw = LineOf("DrawPrimitive 1");
    ASSERT_GE(draw, 0);
    // States 156 and 157 enable point sprites and point scaling. They have to come before the draw
    // in the log and read 0 once the frame is over.
    for (const char* on : {"SetRenderState 156 1", "SetRenderState 157 1"}) {
        const int at = LineOf(on);
        EXPECT_GE(at, 0) << on;
        EXPECT_LT(at, draw) << on;
    }
    auto state = [](d3d9::D3DRENDERSTATETYPE s) {
        uint32_t value = 0;
        RwDxStates_GetRender(s, &value);
        return value;
    };
    EXPECT_EQ(state(d3d9::D3DRS_POINTSPRITEENABLE), 0u);
    EXPECT_EQ(state(d3d9::D3DRS_POINTSCALEENABLE), 0u);
    // Float states are stored as raw bits in a 32-bit value, hence the bit_cast. The size is the
    // batch width, used where a vertex has none of its own.
    EXPECT_EQ(std::bit_cast<float>(state(d3d9::D3DRS_POINTSIZE)), 5.0f);
    EXPECT_EQ(std::bit_cast<float>(state(d3d9::D3DRS_POINTSIZE_MIN)), 0.0f);
    EXPECT_EQ(std::bit_cast<float>(state(d3d9::D3DRS_POINTSIZE_MAX)), 64.0f);
    EXPECT_EQ(std::bit_cast<float>(state(d3d9::D3DRS_POINTSCALE_A)), 0.0f);
    EXPECT_EQ(std::bit_cast<float>(state(d3d9::D3DRS_POINTSCALE_B)), 0.0f);
    // With A and B at 0 only the term with the squared distance is left, so a sprite shrinks in
    // proportion to its distance.
    EXPECT_EQ(std::bit_cast<float>(state(d3d9::D3DRS_POINTSCALE_C)), 0.5f);
}

TEST_F(ParticleRenderTest, NothingIsDrawnFromVerticesNotWrittenThisTime) {
    RpDrawable* drawable = Filled(4, rpBATCHCOLOUR);
    ASSERT_NE(drawable, nullptr);
    // The reservation fails: nothing written, nothing drawn.
    Recording().script.Queue(d3d9::ScriptedCall::LockBuffer, d3d9::D3DERR_INVALIDCALL);
    Frame(drawable);
    EXPECT_EQ(Recording().log.Count("DrawIndexedPrimitive"), 0u) << Log();

    // No camera to face and no shared matrix.
    ClearLog();
    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    // Cleared only after the update has begun, and put back before it ends, so that just the
    // render call sees no camera. The callback is called directly for that reason.
    RwEngine->currentCamera = nullptr;
    drawable->render(drawable);
    RwEngine->currentCamera = camera;
    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);
    EXPECT_EQ(Recording().log.Count("DrawIndexedPrimitive"), 0u);

    // A count written past the capacity draws the capacity.
    Of(drawable)->activeCount = 9;
    // Capacity 4 limits the 9 to 16 vertices and 8 triangles; drawing 36 vertices would read past
    // the particle arrays.
    Frame(drawable);
    EXPECT_EQ(Recording().log.Count("DrawIndexedPrimitive"), 1u);
    EXPECT_TRUE(Logged("DrawIndexedPrimitive 4 " +
                       std::to_string(RpParticleBatch_GetShared()->baseVertex) + " 0 16 0 8"))
        << Log();
}

}  // namespace
}  // namespace particle_test
