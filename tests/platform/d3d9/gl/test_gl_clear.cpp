// Clears, viewports and resets of the OpenGL device, read back through
// GetRenderTargetData.
#include "platform/d3d9/gl/gl_direct3d.h"
#include "tests/platform/d3d9/gl/gl_fixture.h"

namespace gl_test {
namespace {

using ClearTest = GlDeviceTest;

// The four colour bytes all differ, so a swap of red and blue between the clear and the readback
// would fail the comparison.
TEST_F(ClearTest, FillsTheBackBufferWithTheClearColour) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0),
              D3D_OK);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(), [](uint32_t, uint32_t) { return 0xFF336699u; }, 0));
}

TEST_F(ClearTest, ClearsOnlyRectanglesInsideTheViewportTopRowFirst) {
    // This black clear has to come before SetViewport: clears stay inside the viewport, so later
    // the pixels outside it could no longer be set to a known colour.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const D3DVIEWPORT9 view = {8, 4, 40, 50, 0.0f, 1.0f};
    ASSERT_EQ(device_->SetViewport(&view), D3D_OK);
    const D3DRECT rects[] = {{0, 0, 16, 16}, {30, 40, 64, 64}};
    ASSERT_EQ(device_->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    // Half-open test: left and top belong to the rectangle, right and bottom do not. The casts
    // keep the comparison between signed values.
    const auto inside = [](uint32_t x, uint32_t y, int32_t l, int32_t t, int32_t r, int32_t b) {
        return static_cast<int32_t>(x) >= l && static_cast<int32_t>(x) < r &&
               static_cast<int32_t>(y) >= t && static_cast<int32_t>(y) < b;
    };
    EXPECT_TRUE(Matches(
        ReadBackBuffer(),
        [&](uint32_t x, uint32_t y) {
            // The viewport spans x 8..47 and y 4..53. It cuts the first rectangle (0, 0, 16, 16)
            // to (8, 4, 16, 16) and the second (30, 40, 64, 64) to (30, 40, 48, 54). Rows count
            // from the top, so a vertical flip would move both areas.
            const bool red = inside(x, y, 8, 4, 16, 16) || inside(x, y, 30, 40, 48, 54);
            return red ? 0xFFFF0000u : 0xFF000000u;
        },
        0));
}

// A clear writes depth whatever the depth-write state; the state holds again for the
// draws after it.
TEST_F(ClearTest, KeepsTheDepthWriteStateForLaterDraws) {
    struct Vertex {
        float x, y, z, rhw;
        uint32_t color;
    };
    // Direct3D 9 puts pixel centres at whole coordinates, so corners at -0.5 and 63.5 cover pixels
    // 0 to 63 completely.
    const auto quad = [&](float z, uint32_t color) {
        const Vertex v[4] = {{-0.5f, -0.5f, z, 1, color},
                             {63.5f, -0.5f, z, 1, color},
                             {-0.5f, 63.5f, z, 1, color},
                             {63.5f, 63.5f, z, 1, color}};
        return device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    };
    Unlit();
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device_->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    // This draw takes place with depth writes off, so the clear that follows has to write depth in
    // spite of a state already used by a draw.
    ASSERT_EQ(quad(0.5f, 0xFF000000), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    // Red passes against the cleared depth 1.0 and must not store its own 0.5. Green at 0.7 then
    // passes too; had the clear left depth writes on, 0.7 would fail against 0.5 and red would
    // stay.
    ASSERT_EQ(quad(0.5f, 0xFFFF0000), D3D_OK);
    ASSERT_EQ(quad(0.7f, 0xFF00FF00), D3D_OK);
    EXPECT_TRUE(Matches(
        ReadBackBuffer(), [](uint32_t, uint32_t) { return 0xFF00FF00u; }, 0));
}

TEST_F(ClearTest, ResetGivesANewBackBufferAndKeepsResources) {
    IDirect3DTexture9* texture = MakeTexture(1, 1, {0xFF00FF00});
    ASSERT_NE(texture, nullptr);
    // Unequal sides, so that a mix-up of width and height in the new back buffer shows.
    D3DPRESENT_PARAMETERS params = WindowedParams(32, 48);
    ASSERT_EQ(device_->Reset(&params), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &back), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    // GetRenderTarget added a reference, which is given back here; desc is a copy and stays valid.
    back->Release();
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 48u);
    // BeginScene fails while a scene is open, so success here also shows that Reset left none
    // open.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    const Image image = ReadBackBuffer();
    EXPECT_EQ(image.width, 32u);
    EXPECT_TRUE(Matches(
        image, [](uint32_t, uint32_t) { return 0xFF0000FFu; }, 0));
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

}  // namespace
}  // namespace gl_test
