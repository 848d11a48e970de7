// Textures in use: rendered into and then drawn, copied from the back buffer, DXT1
// blocks, generated texture coordinates with a texture matrix, point sprites, and an
// anisotropic filter over a texture without mip levels.
#include <cmath>
#include <cstring>

#include "platform/d3d9/gl/gl_formats.h"
#include "tests/platform/d3d9/gl/gl_fixture.h"

namespace gl_test {
namespace {

using TextureTest = GlDeviceTest;

uint32_t Quadrants(uint32_t x, uint32_t y, uint32_t topLeft, uint32_t rest) {
    return x < kSize / 2 && y < kSize / 2 ? topLeft : rest;
}

// A 32 x 32 render-target texture gets a red square in its top-left quarter and is then
// drawn over the whole back buffer: the top-left stays top-left, in the texture's own
// read-back and on the screen.
TEST_F(TextureTest, RendersIntoATextureThenDrawsIt) {
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    owned_.push_back(target);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    device_->GetRenderTarget(0, &back);
    ASSERT_EQ(device_->SetRenderTarget(0, surface), D3D_OK);
    ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), D3D_OK);
    Unlit();
    device_->SetRenderState(D3DRS_ZENABLE, 0);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    DrawRect(device_, 0, 0, 16, 16, 0xFFFF0000);
    const Image rendered = Read(surface);
    EXPECT_EQ(rendered.width, 32u);
    EXPECT_TRUE(Matches(
        rendered,
        [](uint32_t x, uint32_t y) { return x < 16 && y < 16 ? 0xFFFF0000u : 0xFF0000FFu; }, 0));

    ASSERT_EQ(device_->SetRenderTarget(0, back), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    SelectTexture(device_, target);
    DrawRect(device_, 0, 0, kSize, kSize, 0xFFFFFFFF);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(),
        [](uint32_t x, uint32_t y) { return Quadrants(x, y, 0xFFFF0000, 0xFF0000FF); }, 0));
    surface->Release();
    back->Release();
}

// The driver's copy of the back buffer into a camera texture keeps the orientation too.
TEST_F(TextureTest, StretchRectCopiesTheBackBufferIntoATexture) {
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                     D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    owned_.push_back(target);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    const D3DRECT corner = {0, 0, 32, 32};
    device_->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* surface = nullptr;
    device_->GetRenderTarget(0, &back);
    target->GetSurfaceLevel(0, &surface);
    const RECT area = {0, 0, 48, 48};
    ASSERT_EQ(device_->StretchRect(back, &area, surface, &area, D3DTEXF_POINT), D3D_OK);
    const Image copied = Read(surface);
    EXPECT_EQ(copied.At(5, 5) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(copied.At(40, 5) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(copied.At(5, 40) & 0xFFFFFF, 0x00FF00u);
    surface->Release();
    back->Release();
}

// An 8 x 8 DXT1 texture of four blocks: three solid colours and one in three-colour mode
// whose texels are transparent black.
std::vector<uint8_t> DxtBlocks() {
    const auto block = [](uint16_t c0, uint16_t c1, uint32_t indices) {
        return std::vector<uint8_t>{static_cast<uint8_t>(c0),
                                    static_cast<uint8_t>(c0 >> 8),
                                    static_cast<uint8_t>(c1),
                                    static_cast<uint8_t>(c1 >> 8),
                                    static_cast<uint8_t>(indices),
                                    static_cast<uint8_t>(indices >> 8),
                                    static_cast<uint8_t>(indices >> 16),
                                    static_cast<uint8_t>(indices >> 24)};
    };
    std::vector<uint8_t> bytes;
    for (const auto& b : {block(0xF800, 0x0000, 0), block(0x07E0, 0x0000, 0),
                          block(0x001F, 0x0000, 0), block(0x0000, 0xFFFF, 0xFFFFFFFF)})
        bytes.insert(bytes.end(), b.begin(), b.end());
    return bytes;
}

constexpr uint32_t kDxtColours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};

TEST_F(TextureTest, SamplesDxt1Blocks) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    owned_.push_back(texture);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    ASSERT_EQ(locked.Pitch, 16);
    const std::vector<uint8_t> blocks = DxtBlocks();
    std::memcpy(locked.pBits, blocks.data(), blocks.size());
    texture->UnlockRect(0);
    Unlit();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080, 1.0f, 0);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SelectTexture(device_, texture);
    DrawRect(device_, 0, 0, kSize, kSize, 0xFFFFFFFF);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(),
        [](uint32_t x, uint32_t y) {
            const uint32_t texel = kDxtColours[(y / 32) * 2 + x / 32];
            return texel == 0 ? 0xFF808080u : texel;
        },
        0));
}

// The processor decoding used without S3TC gives the colours the GL sampling gave.
TEST(GlFormatTest, DecodesDxt1OnTheProcessor) {
    const std::vector<uint8_t> blocks = DxtBlocks();
    std::vector<uint8_t> rgba(8 * 8 * 4);
    GlFormat_DecodeDxt(D3DFMT_DXT1, blocks.data(), 16, 8, 8, rgba.data());
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 8; ++x) {
            const uint8_t* p = &rgba[(y * 8 + x) * 4];
            EXPECT_EQ(Argb(p[3], p[0], p[1], p[2]), kDxtColours[(y / 4) * 2 + x / 4]) << x << y;
        }
    }
}

// Texture coordinates from the eye-space normal through the stage's texture matrix: a
// normal facing the viewer (0, 0, -1) picks texel (0, 1) of a 2 x 2 texture, one facing
// away would pick (1, 1).
TEST_F(TextureTest, GeneratesCoordinatesFromNormalsThroughTheTextureMatrix) {
    IDirect3DTexture9* texture =
        MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ASSERT_NE(texture, nullptr);
    Unlit();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    SelectTexture(device_, texture);
    device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    device_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    D3DMATRIX matrix{};
    matrix.m[2][0] = -0.25f;  // u = -nz / 4
    matrix.m[3][1] = 0.75f;   // v = 3 / 4
    device_->SetTransform(D3DTS_TEXTURE0, &matrix);
    struct Vertex {
        float x, y, z, nx, ny, nz;
    };
    const Vertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1},
                            {1, 1, 0.5f, 0, 0, -1},
                            {-1, -1, 0.5f, 0, 0, -1},
                            {1, -1, 0.5f, 0, 0, -1}};
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(), [](uint32_t, uint32_t) { return 0xFF0000FFu; }, 0));
}

// A cube map read with the eye-space reflection vector: a surface facing the viewer
// reflects the view straight back, into the -z face.
TEST_F(TextureTest, ReflectsIntoACubeMap) {
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device_->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr),
              D3D_OK);
    owned_.push_back(cube);
    const uint32_t faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                               0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF};
    for (uint32_t face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(cube->GetCubeMapSurface(face, 0, &surface), D3D_OK);
        D3DLOCKED_RECT locked{};
        surface->LockRect(&locked, nullptr, 0);
        std::memcpy(locked.pBits, &faces[face], 4);
        surface->UnlockRect();
        surface->Release();
    }
    Unlit();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    SelectTexture(device_, cube);
    device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    struct Vertex {
        float x, y, z, nx, ny, nz;
    };
    const Vertex quad[4] = {{-1, 1, 0.5f, 0, 0, -1},
                            {1, 1, 0.5f, 0, 0, -1},
                            {-1, -1, 0.5f, 0, 0, -1},
                            {1, -1, 0.5f, 0, 0, -1}};
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    device_->SetRenderState(D3DRS_LOCALVIEWER, 0);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(), [&](uint32_t, uint32_t) { return faces[5]; }, 0));

    // A local viewer reflects each vertex's own view direction: the corners
    // look out sideways, the middle straight back. Per-vertex reflections
    // interpolate to (0.667x, 0.667y, -0.333), whose major axis is x where
    // |x| > 0.5 and |x| > |y|; pixels near those borders are left out.
    device_->SetRenderState(D3DRS_LOCALVIEWER, 1);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
    const Image image = ReadBackBuffer();
    uint32_t checked = 0;
    for (uint32_t py = 0; py < kSize; ++py) {
        for (uint32_t px = 0; px < kSize; ++px) {
            const float x = (float(px) + 0.5f) / (kSize * 0.5f) - 1.0f;
            const float y = 1.0f - (float(py) + 0.5f) / (kSize * 0.5f);
            const float ax = std::fabs(x), ay = std::fabs(y);
            if (std::fabs(ax - 0.5f) < 0.08f || std::fabs(ay - 0.5f) < 0.08f ||
                std::fabs(ax - ay) < 0.08f)
                continue;
            uint32_t expected = faces[5];
            if (ax > 0.5f && ax > ay) expected = x > 0 ? faces[0] : faces[1];
            if (ay > 0.5f && ay > ax) expected = y > 0 ? faces[2] : faces[3];
            EXPECT_EQ(image.At(px, py), expected) << px << ", " << py;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000u);
}

// A 16-pixel sprite centred at (32, 32) shows its texture the right way up.
TEST_F(TextureTest, DrawsPointSpritesWithTheirTexture) {
    IDirect3DTexture9* texture =
        MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ASSERT_NE(texture, nullptr);
    Unlit();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    SelectTexture(device_, texture);
    float size = 16.0f;
    uint32_t bits;
    std::memcpy(&bits, &size, sizeof bits);
    device_->SetRenderState(D3DRS_POINTSIZE, bits);
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, 1);
    struct Vertex {
        float x, y, z;
    };
    const Vertex point = {0.0f, 0.0f, 0.5f};
    device_->SetFVF(D3DFVF_XYZ);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(),
        [](uint32_t x, uint32_t y) {
            if (x < 24 || x >= 40 || y < 24 || y >= 40) return 0xFF000000u;
            if (x == 24 || x == 32 || x == 39 || y == 24 || y == 32 || y == 39) return kAny;
            return std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                         0xFFFFFFFF}[(y >= 32) * 2 + (x >= 32)];
        },
        0));
}

// A texture squeezed 16 texels a pixel across and two down, without mip levels: the
// software renderer would average the pixel's whole footprint (without bound: on a
// floor seen edge-on, a minute a frame), so the anisotropic filter is left off there
// and samples as the linear one does.
TEST_F(TextureTest, AnAnisotropicFilterWithoutMipLevelsSamplesAsTheLinearOne) {
    constexpr uint32_t kWide = 16 * kSize;
    constexpr uint32_t kHigh = 2 * kSize;
    std::vector<uint32_t> stripes(size_t{kWide} * kHigh);
    for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = i % 16 == 0 ? 0xFFFFFFFF : 0xFF000000;
    IDirect3DTexture9* texture = MakeTexture(kWide, kHigh, stripes);
    ASSERT_NE(texture, nullptr);
    Unlit();
    SelectTexture(device_, texture);
    device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device_->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 16);
    Image drawn[2];
    for (const uint32_t filter : {D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC}) {
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
        DrawRect(device_, 0, 0, kSize, kSize, 0xFFFFFFFF);
        drawn[filter == D3DTEXF_ANISOTROPIC] = ReadBackBuffer();
    }
    EXPECT_TRUE(Matches(
        drawn[1], [&](uint32_t x, uint32_t y) { return drawn[0].At(x, y); }, 0));
}

}  // namespace
}  // namespace gl_test
