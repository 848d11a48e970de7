// Draws in the immediate modes' vertex layouts: pre-transformed 2D vertices with a
// texture and blending, 3D lines, and prelit (unlit, coloured) triangles.
#include <cmath>
#include <cstring>

#include "tests/platform/d3d9/gl/gl_fixture.h"

namespace gl_test {
namespace {

struct Vertex2D {  // the immediate 2D layout, 28 bytes
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

struct Vertex3D {  // position and colour, 16 bytes
    float x, y, z;
    uint32_t color;
};

const std::vector<D3DVERTEXELEMENT9> kElements2D = {
    {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
    {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}};

const std::vector<D3DVERTEXELEMENT9> kElements3D = {
    {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0}};

using ImmediateTest = GlDeviceTest;

uint32_t Blend(uint32_t source, uint32_t dest) {
    const Colour s = Unpack(source), d = Unpack(dest);
    const float a = s.a;
    return Pack({s.r * a + d.r * (1 - a), s.g * a + d.g * (1 - a), s.b * a + d.b * (1 - a),
                 s.a * a + d.a * (1 - a)});
}

// A 2 x 2 texture drawn over 32 x 32 pixels from (16, 16), in a viewport at (8, 8) that
// ends at x = 40. Vertices sit half a pixel before the pixels they start, as immediate
// 2D code places them, so that each pixel centre meets its texel's inside.
TEST_F(ImmediateTest, Draws2DQuadWithTextureBlendingAndViewportOffset) {
    const std::vector<uint32_t> texels = {0xFFFF0000, 0x8000FF00, 0xFFFFFFFF, 0x00FFFFFF};
    IDirect3DTexture9* texture = MakeTexture(2, 2, texels);
    ASSERT_NE(texture, nullptr);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    const D3DVIEWPORT9 view = {8, 8, 32, 48, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&view), D3D_OK);
    Unlit();
    device_->SetRenderState(D3DRS_ZENABLE, 0);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device_->SetTexture(0, texture);
    ASSERT_EQ(device_->SetVertexDeclaration(MakeDeclaration(kElements2D)), D3D_OK);
    const float l = 15.5f, t = 15.5f, r = 47.5f, b = 47.5f;
    const Vertex2D quad[] = {{l, t, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                             {r, t, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f},
                             {l, b, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f},
                             {r, b, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 1.0f}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D)), D3D_OK);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(),
        [&](uint32_t x, uint32_t y) {
            if (x < 16 || x >= 40 || y < 16 || y >= 48) return 0xFF0000FFu;
            return Blend(texels[(y - 16) / 16 * 2 + (x - 16) / 16], 0xFF0000FF);
        },
        2));
}

// Two lines at pixel-centre rows and columns of the screen, under identity transforms.
TEST_F(ImmediateTest, DrawsALineListWithTransforms) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Unlit();
    ASSERT_EQ(device_->SetVertexDeclaration(MakeDeclaration(kElements3D)), D3D_OK);
    // Row 24 (y = 0.25) from x = 16 to 48; column 40 (x = 0.25) from y = 8 to 56.
    const Vertex3D lines[] = {{-0.5f, 0.25f, 0.5f, 0xFFFFFF00},
                              {0.5f, 0.25f, 0.5f, 0xFFFFFF00},
                              {0.25f, 0.75f, 0.5f, 0xFF00FFFF},
                              {0.25f, -0.75f, 0.5f, 0xFF00FFFF}};
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_LINELIST, 2, lines, sizeof(Vertex3D)), D3D_OK);
    const Image image = ReadBackBuffer();
    for (uint32_t x = 18; x < 46; ++x) {
        if (x == 40) continue;
        EXPECT_EQ(image.At(x, 24), 0xFFFFFF00u) << x;
        EXPECT_EQ(image.At(x, 22), 0xFF000000u) << x;
        EXPECT_EQ(image.At(x, 26), 0xFF000000u) << x;
    }
    for (uint32_t y = 10; y < 54; ++y) {
        if (y == 24) continue;
        EXPECT_EQ(image.At(40, y), 0xFF00FFFFu) << y;
        EXPECT_EQ(image.At(38, y), 0xFF000000u) << y;
        EXPECT_EQ(image.At(42, y), 0xFF000000u) << y;
    }
}

// A quad from -0.75 to 0.75 in clip space with a colour per corner, drawn as two
// triangles (0, 1, 2) and (2, 3, 0) so that flat shading shows which vertex leads.
struct PrelitCase {
    const char* name;
    uint32_t shade;
    bool indexed;  // from an index buffer over two streams, with a base vertex past junk
};

class PrelitTest : public GlDeviceTest, public ::testing::WithParamInterface<PrelitCase> {};

TEST_P(PrelitTest, ShadesVertexColours) {
    const PrelitCase& param = GetParam();
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    const float corners[4][2] = {
        {-0.75f, 0.75f}, {0.75f, 0.75f}, {0.75f, -0.75f}, {-0.75f, -0.75f}};
    std::vector<Vertex3D> vertices(3, Vertex3D{9.0f, 9.0f, 0.5f, 0});  // junk before the quad
    for (int i = 0; i < 4; ++i)
        vertices.push_back({corners[i][0], corners[i][1], 0.5f, colours[i]});
    const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    Unlit();
    device_->SetRenderState(D3DRS_SHADEMODE, param.shade);
    ASSERT_EQ(device_->SetVertexDeclaration(MakeDeclaration(kElements3D)), D3D_OK);
    if (param.indexed) {
        // Positions in stream 0 and colours in stream 1 from a byte offset, both with
        // junk before the quad that the base vertex skips.
        std::vector<float> positions;
        std::vector<uint32_t> colourStream = {0xDEADBEEF, 0xDEADBEEF};  // before the offset
        for (const Vertex3D& v : vertices) {
            positions.insert(positions.end(), {v.x, v.y, v.z});
            colourStream.push_back(v.color);
        }
        const auto buffer = [&](const void* bytes, uint32_t size) {
            IDirect3DVertexBuffer9* vb = nullptr;
            EXPECT_EQ(device_->CreateVertexBuffer(size, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb,
                                                  nullptr),
                      D3D_OK);
            owned_.push_back(vb);
            void* data = nullptr;
            vb->Lock(0, 0, &data, 0);
            std::memcpy(data, bytes, size);
            vb->Unlock();
            return vb;
        };
        IDirect3DVertexBuffer9* where =
            buffer(positions.data(), static_cast<uint32_t>(positions.size() * 4));
        IDirect3DVertexBuffer9* colour =
            buffer(colourStream.data(), static_cast<uint32_t>(colourStream.size() * 4));
        IDirect3DIndexBuffer9* ib = nullptr;
        ASSERT_EQ(device_->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                             D3DPOOL_MANAGED, &ib, nullptr),
                  D3D_OK);
        owned_.push_back(ib);
        void* data = nullptr;
        ib->Lock(0, 0, &data, 0);
        std::memcpy(data, indices, sizeof indices);
        ib->Unlock();
        device_->SetVertexDeclaration(
            MakeDeclaration({{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                             {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0}}));
        device_->SetStreamSource(0, where, 0, 12);
        device_->SetStreamSource(1, colour, 8, 4);
        device_->SetIndices(ib);
        ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 3, 0, 4, 0, 2), D3D_OK);
    } else {
        const Vertex3D list[6] = {vertices[3], vertices[4], vertices[5],
                                  vertices[5], vertices[6], vertices[3]};
        ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(Vertex3D)), D3D_OK);
    }
    float screen[4][2];
    for (int i = 0; i < 4; ++i)
        screen[i][0] = ScreenX(corners[i][0]), screen[i][1] = ScreenY(corners[i][1]);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(),
        [&](uint32_t x, uint32_t y) {
            // The quad covers pixels 8..55; its border and diagonal are left to the rasteriser.
            if (x < 8 || x > 55 || y < 8 || y > 55) return 0xFF000000u;
            if (x == 8 || x == 55 || y == 8 || y == 55 || std::abs(int(x) - int(y)) <= 1)
                return kAny;
            const float px = static_cast<float>(x), py = static_cast<float>(y);
            const Weights first = Barycentric(screen[0], screen[1], screen[2], px, py);
            if (first.Inside()) {
                if (param.shade == D3DSHADE_FLAT) return colours[0];
                return Pack(Mix(Unpack(colours[0]), Unpack(colours[1]), Unpack(colours[2]), first));
            }
            if (param.shade == D3DSHADE_FLAT) return colours[2];
            const Weights second = Barycentric(screen[2], screen[3], screen[0], px, py);
            return Pack(Mix(Unpack(colours[2]), Unpack(colours[3]), Unpack(colours[0]), second));
        },
        3));
}

INSTANTIATE_TEST_SUITE_P(Cases, PrelitTest,
                         ::testing::Values(PrelitCase{"Gouraud", D3DSHADE_GOURAUD, false},
                                           PrelitCase{"FlatFirstVertex", D3DSHADE_FLAT, false},
                                           PrelitCase{"IndexedTwoStreams", D3DSHADE_GOURAUD, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace gl_test
