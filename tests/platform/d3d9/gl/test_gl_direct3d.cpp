// The OpenGL backend's Direct3D object and device creation: what it offers, and a
// device presenting into an SDL window.
#include <SDL.h>

#include "platform/win32/sdl_window.h"
#include "tests/platform/d3d9/gl/gl_fixture.h"

namespace gl_test {
namespace {

// Gives each test its own Direct3D object. TearDown expects the last Release to return 0, so a
// test must first release everything that holds a reference to the object, such as a device.
class Direct3DTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(d3d_ = CreateDirect3D(), nullptr); }
    void TearDown() override { EXPECT_EQ(d3d_->Release(), 0u); }

    // Asks whether a texture format works with an X8R8G8B8 display mode. A usage of 0 asks for
    // plain sampling; D3DUSAGE_RENDERTARGET asks for drawing into the texture.
    HRESULT Texture(D3DFORMAT format, uint32_t usage = 0) {
        return d3d_->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage,
                                       D3DRTYPE_TEXTURE, format);
    }

    IDirect3D9* d3d_ = nullptr;
};

TEST_F(Direct3DTest, OffersTheFormatsItCanDraw) {
    EXPECT_EQ(Texture(D3DFMT_DXT1), D3D_OK);
    EXPECT_EQ(Texture(D3DFMT_L8), D3D_OK);
    EXPECT_EQ(Texture(D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET), D3D_OK);
    // No palettes here: the driver turns palettised textures into true-colour ones.
    EXPECT_LT(Texture(D3DFMT_P8), 0);
    // Refusals are checked only as negative HRESULTs, so the exact error code is left open.
    EXPECT_LT(Texture(D3DFMT_V8U8), 0);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    // The low word holds the major version in its high byte and the minor in its low byte, so
    // 0x101 is pixel shader 1.1. The mask drops the marker in the upper word.
    EXPECT_EQ(caps.PixelShaderVersion & 0xFFFF, 0x101u);
    EXPECT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS(D3DTOP_MULTIPLYADD));
    EXPECT_TRUE(caps.TextureOpCaps & D3DTEXOPCAPS(D3DTOP_MODULATE2X));
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(d3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop), D3D_OK);
    // Modes are listed per format, so the count is asked for in the desktop's own format.
    EXPECT_GT(d3d_->GetAdapterModeCount(D3DADAPTER_DEFAULT, desktop.Format), 0u);
}

// A windowed device on an SDL window takes the window's client size when asked for 0,
// writes it back, presents into the window, and has no extra swap chains.
TEST_F(Direct3DTest, PresentsIntoAnSdlWindow) {
    // The window is declared before the device and destroyed at the end of the scope, after the
    // device's Release below, so the device never outlives the window it presents into.
    std::unique_ptr<win32::SdlWindow> window =
        win32::SdlWindow::Create("gl", 48, 40, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    D3DPRESENT_PARAMETERS params = WindowedParams(0, 0);
    params.hDeviceWindow = window.get();
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window.get(),
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3D_OK);
    EXPECT_EQ(params.BackBufferWidth, 48u);
    EXPECT_EQ(params.BackBufferHeight, 40u);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // A copy, so that the swap chain request starts from the sizes CreateDevice filled in and
    // cannot alter params.
    D3DPRESENT_PARAMETERS chainParams = params;
    IDirect3DSwapChain9* chain = nullptr;
    EXPECT_LT(device->CreateAdditionalSwapChain(&chainParams, &chain), 0);
    EXPECT_EQ(chain, nullptr);
    // A count of 0 shows that neither Present nor the refused swap chain kept a reference. The
    // device must also be gone before TearDown counts the references on d3d_.
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(Direct3DTest, RefusesParametersItCannotMeet) {
    D3DPRESENT_PARAMETERS params = WindowedParams();
    // A8R8G8B8 is a colour format and cannot serve as a depth-stencil buffer.
    params.AutoDepthStencilFormat = D3DFMT_A8R8G8B8;
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3DERR_INVALIDCALL);
    // Starts again from good parameters, so that the second refusal comes from the full-screen
    // size alone and not from the depth format above.
    params = WindowedParams();
    params.Windowed = 0;
    // A full-screen back buffer has to match a display mode, and no mode is expected to be this
    // wide.
    params.BackBufferWidth = 12345;
    EXPECT_EQ(d3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                 D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
              D3DERR_INVALIDCALL);
    // Checked after both calls: neither failure may leave a device pointer behind.
    EXPECT_EQ(device, nullptr);
}

}  // namespace
}  // namespace gl_test
