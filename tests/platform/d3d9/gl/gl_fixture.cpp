/*
 * Gives the OpenGL device tests something to draw on, turns what they drew into plain images and
 * does the arithmetic for the expected ones. Set-up creates the Direct3D object and a windowed
 * device and opens a scene; a test then draws, reads the target back through a system memory copy
 * and compares it with a function that answers the expected colour of each pixel. Colours travel
 * as packed ARGB words and become floats only for mixing by barycentric weights. Objects made by
 * the fixture's helpers belong to it and are released before the device, whose last release must
 * answer zero.
 */
#include "tests/platform/d3d9/gl/gl_fixture.h"

#include <SDL.h>

#include <cstring>
#include <sstream>

#include "platform/d3d9/gl/gl_direct3d.h"
#include "tests/support/offscreen_video.h"

namespace gl_test {

IDirect3D9* CreateDirect3D() {
    // Loading EGL for each device would be slow: video starts once per run.
    return test::StartOffscreenVideo() ? Gl_CreateDirect3D() : nullptr;
}

D3DPRESENT_PARAMETERS WindowedParams(uint32_t width, uint32_t height) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    // A back buffer with alpha lets the read-backs check that channel as well.
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.Windowed = 1;
    params.EnableAutoDepthStencil = 1;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

// The channels are not masked, so each must be at most 255 or it would spill into the next one.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

bool Near(uint32_t a, uint32_t b, uint32_t tolerance) {
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        // Channels are compared one at a time and as signed values: 0x00FF and 0x0100 are
        // neighbours as numbers but differ by 255 in the lowest channel, and a negative difference
        // must not wrap before std::abs.
        const int32_t ca = static_cast<int32_t>(a >> shift & 0xFF);
        const int32_t cb = static_cast<int32_t>(b >> shift & 0xFF);
        if (static_cast<uint32_t>(std::abs(ca - cb)) > tolerance) return false;
    }
    return true;
}

::testing::AssertionResult Matches(const Image& image, const Reference& expected,
                                   uint32_t tolerance) {
    std::ostringstream misses;
    uint32_t count = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t want = expected(x, y);
            // The marker for uncompared pixels is tested first, so a reference cannot use that
            // value as a real colour.
            if (want == kAny || Near(image.At(x, y), want, tolerance)) continue;
            // All misses are counted, but only the first eight are written out, to keep the
            // message readable.
            if (++count <= 8)
                misses << " (" << x << ", " << y << "): 0x" << std::hex << image.At(x, y)
                       << " not 0x" << want << std::dec;
        }
    }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " pixels differ:" << misses.str();
}

// Each weight is the signed area of the triangle opposite its corner over the signed area of the
// whole, so points inside get positive weights for either winding. With corners (0,0), (8,0),
// (0,8) and the point (2,2) the weights are 32/64, 16/64 and the remaining 0.25. The triangle must
// have an area other than zero.
Weights Barycentric(const float a[2], const float b[2], const float c[2], float x, float y) {
    const float area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
    const float wa = ((b[0] - x) * (c[1] - y) - (c[0] - x) * (b[1] - y)) / area;
    const float wb = ((c[0] - x) * (a[1] - y) - (a[0] - x) * (c[1] - y)) / area;
    return {wa, wb, 1.0f - wa - wb};
}

Colour Unpack(uint32_t argb) {
    return {(argb >> 16 & 0xFF) / 255.0f, (argb >> 8 & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
            (argb >> 24) / 255.0f};
}

uint32_t Pack(const Colour& c) {
    const auto channel = [](float v) {
        // Clamping comes before the conversion so that a channel cannot overflow its byte; adding
        // a half then rounds, so 0.5 becomes 128.
        const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
    };
    return Argb(channel(c.a), channel(c.r), channel(c.g), channel(c.b));
}

Colour Mix(const Colour& x, const Colour& y, const Colour& z, const Weights& w) {
    return {x.r * w.a + y.r * w.b + z.r * w.c, x.g * w.a + y.g * w.b + z.g * w.c,
            x.b * w.a + y.b * w.b + z.b * w.c, x.a * w.a + y.a * w.b + z.a * w.c};
}

void DrawRect(IDirect3DDevice9* device, float l, float t, float r, float b, uint32_t color) {
    struct Vertex2D {
        float x, y, z, rhw;
        uint32_t color;
        float u, v;
    };
    // Direct3D 9 has its pixel centres at whole coordinates, so the edges move back by half a
    // pixel: a rectangle from 0 to 8 spans -0.5 to 7.5 and covers the centres 0 to 7.
    const Vertex2D quad[] = {{l - 0.5f, t - 0.5f, 0.5f, 1.0f, color, 0.0f, 0.0f},
                             {r - 0.5f, t - 0.5f, 0.5f, 1.0f, color, 1.0f, 0.0f},
                             {l - 0.5f, b - 0.5f, 0.5f, 1.0f, color, 0.0f, 1.0f},
                             {r - 0.5f, b - 0.5f, 0.5f, 1.0f, color, 1.0f, 1.0f}};
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex2D));
}

void SelectTexture(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture) {
    device->SetTexture(0, texture);
    // SELECTARG1 shows the texture as long as the stage's first argument keeps its default,
    // D3DTA_TEXTURE.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
}

void GlDeviceTest::SetUp() {
    d3d_ = CreateDirect3D();
    ASSERT_NE(d3d_, nullptr) << SDL_GetError();
    D3DPRESENT_PARAMETERS params = WindowedParams();
    ASSERT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device_),
              D3D_OK);
    // The scene is opened here so that tests can draw straight away.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
}

void GlDeviceTest::TearDown() {
    for (IUnknown* object : owned_) object->Release();
    // Everything the tests made is released: the device and the object go with their
    // last references.
    if (device_ != nullptr) {
        EXPECT_EQ(device_->Release(), 0u);
    }
    if (d3d_ != nullptr) {
        EXPECT_EQ(d3d_->Release(), 0u);
    }
}

Image GlDeviceTest::Read(IDirect3DSurface9* target) {
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    Image image;
    // Read-backs keep the target's format: the 32-bit ones are all these tests read.
    if (device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                             D3DPOOL_SYSTEMMEM, &copy, nullptr) != D3D_OK)
        return image;
    D3DLOCKED_RECT locked{};
    if (device_->GetRenderTargetData(target, copy) == D3D_OK &&
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        image.width = desc.Width;
        image.height = desc.Height;
        image.pixels.resize(size_t{desc.Width} * desc.Height);
        // Rows are copied one by one because the surface's pitch may be larger than the width
        // times four bytes, while the image is packed tightly.
        for (uint32_t y = 0; y < desc.Height; ++y)
            std::memcpy(&image.pixels[size_t{y} * desc.Width],
                        static_cast<const uint8_t*>(locked.pBits) + size_t{y} * locked.Pitch,
                        desc.Width * 4);
        copy->UnlockRect();
    }
    copy->Release();
    return image;
}

Image GlDeviceTest::ReadBackBuffer() {
    IDirect3DSurface9* back = nullptr;
    // GetRenderTarget adds a reference, which is released below. It answers whichever surface is
    // target 0 at the time of the call.
    device_->GetRenderTarget(0, &back);
    Image image = Read(back);
    back->Release();
    return image;
}

IDirect3DTexture9* GlDeviceTest::MakeTexture(uint32_t width, uint32_t height,
                                             const std::vector<uint32_t>& texels) {
    IDirect3DTexture9* texture = nullptr;
    if (device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                               nullptr) != D3D_OK)
        return nullptr;
    // The reference from creation goes to the fixture, so a test must not release the texture
    // itself. `texels` has to hold at least width times height values.
    owned_.push_back(texture);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t{y} * locked.Pitch,
                    &texels[size_t{y} * width], width * 4);
    texture->UnlockRect(0);
    return texture;
}

IDirect3DVertexDeclaration9* GlDeviceTest::MakeDeclaration(
    const std::vector<D3DVERTEXELEMENT9>& elements) {
    std::vector<D3DVERTEXELEMENT9> all = elements;
    // The caller leaves the end marker out; it is added to a copy. A refused declaration comes
    // back as null and is not recorded.
    all.push_back(D3DDECL_END);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (device_->CreateVertexDeclaration(all.data(), &declaration) == D3D_OK)
        owned_.push_back(declaration);
    return declaration;
}

void GlDeviceTest::Unlit() {
    device_->SetRenderState(D3DRS_LIGHTING, 0);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

}  // namespace gl_test
