// A 64 x 64 OpenGL device drawing off-screen (SDL's offscreen video driver, EGL on Mesa's
// software renderer), with helpers to read the back buffer and compare it with images
// the tests compute themselves.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace gl_test {

using namespace d3d9;

constexpr uint32_t kSize = 64;

// SDL's offscreen driver and the software renderer, whatever the environment says, so
// that renders are the same on every machine running the same Mesa.
IDirect3D9* CreateDirect3D();

D3DPRESENT_PARAMETERS WindowedParams(uint32_t width = kSize, uint32_t height = kSize);

struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;  // A8R8G8B8, top row first

    uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b);
// Channels of two colours within `tolerance` of each other.
bool Near(uint32_t a, uint32_t b, uint32_t tolerance);

using Reference = std::function<uint32_t(uint32_t x, uint32_t y)>;
// A reference value for pixels not compared (edges where rasterisers may differ).
constexpr uint32_t kAny = 0x00C0FFEE;
// Every pixel within `tolerance` per channel of the reference; names the first misses.
::testing::AssertionResult Matches(const Image& image, const Reference& expected,
                                   uint32_t tolerance);

// Screen position of a clip-space point under a full 64 x 64 viewport: the device's pixel
// centres are at whole coordinates, rows counted down from the top.
inline float ScreenX(float ndcX) { return (ndcX + 1.0f) * 0.5f * kSize; }
inline float ScreenY(float ndcY) { return (1.0f - ndcY) * 0.5f * kSize; }

// Barycentric weights of point (x, y) in the triangle a, b, c (screen positions).
struct Weights {
    float a, b, c;
    bool Inside() const { return a >= 0.0f && b >= 0.0f && c >= 0.0f; }
};
Weights Barycentric(const float a[2], const float b[2], const float c[2], float x, float y);

// Colour channels as floats 0..1, and back with rounding and clamping.
struct Colour {
    float r, g, b, a;
};
Colour Unpack(uint32_t argb);
uint32_t Pack(const Colour& c);
Colour Mix(const Colour& x, const Colour& y, const Colour& z, const Weights& w);

// Pre-transformed vertices covering pixels [l, r) x [t, b) with texture coordinates 0..1.
void DrawRect(IDirect3DDevice9* device, float l, float t, float r, float b, uint32_t color);
// Stage 0 shows the texture's colour and alpha as they are.
void SelectTexture(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture);

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The render target's pixels through GetRenderTargetData.
    Image Read(IDirect3DSurface9* target);
    Image ReadBackBuffer();
    // An A8R8G8B8 texture with these texels (top row first).
    IDirect3DTexture9* MakeTexture(uint32_t width, uint32_t height,
                                   const std::vector<uint32_t>& texels);
    IDirect3DVertexDeclaration9* MakeDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements);
    // Lighting off, no culling: vertex colours as given.
    void Unlit();

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    std::vector<IUnknown*> owned_;  // released at the end of the test
};

}  // namespace gl_test
