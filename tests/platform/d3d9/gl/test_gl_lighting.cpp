// Fixed-function lighting and fog, against colours the tests compute with the device's
// formulas.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/platform/d3d9/gl/gl_fixture.h"

namespace gl_test {
namespace {

struct V3 {
    float x, y, z;
};

V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const V3& a) { return std::sqrt(Dot(a, a)); }
V3 Scale(const V3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }

// A quad facing the viewer at depth 0.5, corners at +-0.75: two triangles (0, 1, 2) and
// (2, 3, 0); under identity transforms clip, eye and world space are one.
constexpr float kCorners[4][2] = {
    {-0.75f, 0.75f}, {0.75f, 0.75f}, {0.75f, -0.75f}, {-0.75f, -0.75f}};
constexpr float kDepth = 0.5f;

// The packed DEC3N form of a unit vector: 10-bit signed x, y, z; w 0.
uint32_t Dec3n(const V3& v) {
    // Scales to -511..511 and keeps the low ten bits in two's complement. For -1 this gives -511,
    // or 0x201, so the normal (0, 0, -1) packs to 0x20100000. Without the mask, the sign bits of a
    // negative x or y would spill into the fields above.
    const auto field = [](float c) {
        return static_cast<uint32_t>(std::lround(c * 511.0f)) & 0x3FF;
    };
    return field(v.x) | field(v.y) << 10 | field(v.z) << 20;
}

// Both cases draw the same quad and expect the same picture; only the vertex format of the normal
// changes.
struct LitCase {
    const char* name;
    bool packedNormals;  // DEC3N instead of FLOAT3
};

class LitQuadTest : public GlDeviceTest, public ::testing::WithParamInterface<LitCase> {};

// One directional and one point light on a material with diffuse and ambient parts and
// a global ambient colour; Gouraud shading between the lit corners.
TEST_P(LitQuadTest, LightsWithADirectionalAndAPointLight) {
    // Depth grows away from the viewer, so a normal along -z faces the viewer and both lights.
    const V3 normal = {0.0f, 0.0f, -1.0f};
    D3DMATERIAL9 material{};
    material.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
    material.Ambient = {0.2f, 0.4f, 0.2f, 1.0f};
    D3DLIGHT9 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
    // The direction in which the light travels, so the lighting equation negates it. The dot
    // product with the normal is then 0.707 at each corner.
    sun.Direction = {0.70710678f, 0.0f, 0.70710678f};
    D3DLIGHT9 lamp{};
    lamp.Type = D3DLIGHT_POINT;
    lamp.Diffuse = {0.0f, 0.8f, 0.9f, 1.0f};
    lamp.Position = {0.5f, 0.5f, -0.5f};
    // Must exceed the distance to each corner, because the expected colours below contain no range
    // cut-off. The farthest corner, (-0.75, -0.75), is about 2.03 away.
    lamp.Range = 10.0f;
    lamp.Attenuation0 = 1.0f;
    lamp.Attenuation2 = 0.5f;
    const uint32_t ambient = 0xFF404040;

    // The corners' colours by the device's lighting equation.
    Colour lit[4];
    // For corner 1 at (0.75, 0.75, 0.5) the squared distance to the lamp is 1.125, so the
    // attenuation is 1 / 1.5625 = 0.64. The cosine is 0.943 and lampTerm comes to 0.603.
    for (int i = 0; i < 4; ++i) {
        const V3 p = {kCorners[i][0], kCorners[i][1], kDepth};
        const float sunTerm = std::max(
            0.0f, Dot(normal, Scale(V3{sun.Direction.x, sun.Direction.y, sun.Direction.z}, -1.0f)));
        const V3 toLamp = Sub(V3{lamp.Position.x, lamp.Position.y, lamp.Position.z}, p);
        const float d = Length(toLamp);
        const float atten = 1.0f / (lamp.Attenuation0 + lamp.Attenuation2 * d * d);
        const float lampTerm = std::max(0.0f, Dot(normal, Scale(toLamp, 1.0f / d))) * atten;
        // Has to agree with the grey level in ambient above, which the device receives as a packed
        // colour.
        const float global = 0x40 / 255.0f;
        // Takes the material's diffuse and ambient parts, then the sun's and the lamp's diffuse
        // parts. Green at corner 1 gives 0.4 * 0.251 + 0.6 * (0.5 * 0.707 + 0.8 * 0.603), about
        // 0.60.
        const auto channel = [&](float md, float ma, float sd, float ld) {
            return ma * global + md * (sd * sunTerm + ld * lampTerm);
        };
        // Alpha comes from the material's diffuse colour alone; the lights add nothing to it.
        lit[i] = {channel(material.Diffuse.r, material.Ambient.r, sun.Diffuse.r, lamp.Diffuse.r),
                  channel(material.Diffuse.g, material.Ambient.g, sun.Diffuse.g, lamp.Diffuse.g),
                  channel(material.Diffuse.b, material.Ambient.b, sun.Diffuse.b, lamp.Diffuse.b),
                  material.Diffuse.a};
    }

    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_AMBIENT, ambient);
    device_->SetMaterial(&material);
    device_->SetLight(0, &sun);
    // Light 3 is used while 1 and 2 stay unset, so the device has to cope with gaps between light
    // indices.
    device_->SetLight(3, &lamp);
    ASSERT_EQ(device_->LightEnable(0, 1), D3D_OK);
    ASSERT_EQ(device_->LightEnable(3, 1), D3D_OK);
    // Spells out the two triangles as a plain list. The expected picture below interpolates over
    // the same corner triples, so both must change together.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    if (GetParam().packedNormals) {
        // 16 bytes, with the packed normal at offset 12 as the declaration below states.
        struct Vertex {
            float x, y, z;
            uint32_t normal;
        } vertices[6];
        for (int i = 0; i < 6; ++i)
            vertices[i] = {kCorners[order[i]][0], kCorners[order[i]][1], kDepth, Dec3n(normal)};
        device_->SetVertexDeclaration(
            MakeDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                             {0, 12, D3DDECLTYPE_DEC3N, 0, D3DDECLUSAGE_NORMAL, 0}}));
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof vertices[0]),
                  D3D_OK);
    } else {
        // The member order is fixed by the FVF code, which places the position before the normal.
        struct Vertex {
            float x, y, z, nx, ny, nz;
        } vertices[6];
        for (int i = 0; i < 6; ++i)
            vertices[i] = {
                kCorners[order[i]][0], kCorners[order[i]][1], kDepth, normal.x, normal.y, normal.z};
        ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL), D3D_OK);
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof vertices[0]),
                  D3D_OK);
    }
    float screen[4][2];
    for (int i = 0; i < 4; ++i) {
        screen[i][0] = ScreenX(kCorners[i][0]);
        screen[i][1] = ScreenY(kCorners[i][1]);
    }
    EXPECT_TRUE(Matches(
        ReadBackBuffer(),
        [&](uint32_t x, uint32_t y) {
            if (x < 8 || x > 55 || y < 8 || y > 55) return 0xFF000000u;
            // Whether an edge pixel is covered depends on the rasteriser's rounding, so the quad's
            // outermost ring accepts any colour.
            if (x == 8 || x == 55 || y == 8 || y == 55) return kAny;
            const float px = static_cast<float>(x), py = static_cast<float>(y);
            const Weights first = Barycentric(screen[0], screen[1], screen[2], px, py);
            // Pixels on the diagonal need no exception: along the shared edge both triangles blend
            // only corners 0 and 2, and so agree. The weights must be paired with the corners in
            // the order given to Barycentric.
            if (first.Inside()) return Pack(Mix(lit[0], lit[1], lit[2], first));
            return Pack(
                Mix(lit[2], lit[3], lit[0], Barycentric(screen[2], screen[3], screen[0], px, py)));
        },
        3));
}

INSTANTIATE_TEST_SUITE_P(Normals, LitQuadTest,
                         ::testing::Values(LitCase{"Float3", false}, LitCase{"Dec3n", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// Two halves of the screen at eye depths 2 (left) and 8 (right) under a perspective
// projection, fogged towards green.
struct FogCase {
    const char* name;
    uint32_t tableMode;
    uint32_t vertexMode;
    // Zero also tells the expected-colour formula to use linear fog; any other value selects
    // exponential fog.
    float density;
};

class FogTest : public GlDeviceTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogTest, FogsByEyeDepth) {
    const FogCase& param = GetParam();
    const float nearPlane = 1.0f, farPlane = 100.0f, start = 1.0f, end = 10.0f;
    // Maps eye depth 1 to 0 and 100 to 1 after the divide, and m[2][3] = 1 copies eye depth into
    // w. Depth 2 becomes about 0.505 in the depth buffer and depth 8 about 0.884. Linear fog
    // computed from those values would stay below the start of 1 and not show at all, so the test
    // tells eye depth from buffer depth.
    D3DMATRIX projection{};
    projection.m[0][0] = 1.0f;
    projection.m[1][1] = 1.0f;
    projection.m[2][2] = farPlane / (farPlane - nearPlane);
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    Unlit();
    device_->SetRenderState(D3DRS_FOGENABLE, 1);
    device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF00);
    device_->SetRenderState(D3DRS_FOGTABLEMODE, param.tableMode);
    device_->SetRenderState(D3DRS_FOGVERTEXMODE, param.vertexMode);
    // Render states are 32-bit integers, and the fog distances and density travel as the bit
    // pattern of a float: 1.0f goes in as 0x3F800000. A numeric conversion would pass 1 instead.
    const auto asBits = [](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    };
    device_->SetRenderState(D3DRS_FOGSTART, asBits(start));
    device_->SetRenderState(D3DRS_FOGEND, asBits(end));
    device_->SetRenderState(D3DRS_FOGDENSITY, asBits(param.density));
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    struct Vertex {
        float x, y, z;
        uint32_t color;
    };
    for (const float z : {2.0f, 8.0f}) {
        // The divide by w = z undoes the scaling by z. The near quad runs from x = -2 to 0, which
        // lands on -1 to 0, and the far one from 0 to 8, which lands on 0 to 1. Both fill the full
        // height, and they meet at the middle of the screen.
        const float left = z == 2.0f ? -z : 0.0f, right = z == 2.0f ? 0.0f : z;
        const Vertex quad[4] = {{left, z, z, 0xFFFF0000},
                                {right, z, z, 0xFFFF0000},
                                {left, -z, z, 0xFFFF0000},
                                {right, -z, z, 0xFFFF0000}};
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    }
    // f is the share of the red vertex colour that remains; the rest is the green fog. Linear fog
    // gives f = 8/9 at depth 2 and 2/9 at depth 8, or red values of about 227 and 57. With density
    // 0.2 the shares are exp(-0.4) = 0.67 and exp(-1.6) = 0.20. No clamp is needed, as both depths
    // lie between start and end.
    const auto fogged = [&](float z) {
        const float f =
            param.density == 0.0f ? (end - z) / (end - start) : std::exp(-param.density * z);
        return Pack({f, 1.0f - f, 0.0f, 1.0f});
    };
    EXPECT_TRUE(Matches(
        ReadBackBuffer(),
        [&](uint32_t x, uint32_t y) {
            // Skips the screen border and the two columns beside the seam, where coverage depends
            // on rounding.
            if (x == 0 || x == 31 || x == 32 || x == 63 || y == 0 || y == 63) return kAny;
            return fogged(x < 32 ? 2.0f : 8.0f);
        },
        3));
}

// Each case turns on just one of table and vertex fog. The two linear cases must give the same
// picture, since depth is constant over each quad and interpolating between vertices changes
// nothing.
INSTANTIATE_TEST_SUITE_P(Modes, FogTest,
                         ::testing::Values(FogCase{"TableLinear", D3DFOG_LINEAR, D3DFOG_NONE, 0.0f},
                                           FogCase{"VertexLinear", D3DFOG_NONE, D3DFOG_LINEAR,
                                                   0.0f},
                                           FogCase{"TableExp", D3DFOG_EXP, D3DFOG_NONE, 0.2f}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace gl_test
