// A recording device for tests: a fresh script and log for a profile, a windowed device
// on a 640 x 480 client area, and a check at the end that every object went away.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/support/recording_backend.h"

namespace d3d9_test {

using namespace d3d9;

// A test calls one of the Open functions, drives the device and compares the log or the pixels
// with what it expects. Opening selects the profile, creates the Direct3D object and then, except
// in OpenDirect3D, the device. The helpers hand out Ref handles that must be gone before TearDown
// counts references, so keep them as locals of the test body: fixture members would still be alive
// then.
constexpr uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// Gives back the one reference a Ref took over; nothing adds a reference on wrapping, so a
// borrowed pointer must not be wrapped. unique_ptr skips the deleter for null, so a failed
// creation is harmless here.
struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using Ref = std::unique_ptr<T, Releaser>;

// Width and height stay 0, which for a windowed device means the size of the client area.
inline D3DPRESENT_PARAMETERS WindowedParams() {
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = 1;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_COPY;
    params.BackBufferFormat = D3DFMT_A8R8G8B8;
    params.EnableAutoDepthStencil = 1;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

class RecordingTest : public ::testing::Test {
protected:
    // A Direct3D object for the profile, without device.
    void OpenDirect3D(CapsProfileId profile = CapsProfileId::hw_vs2) {
        test::RecordingBackend_Use(profile);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
    }

    // Direct3D object and a device made with params; the log starts empty afterwards.
    void Open(CapsProfileId profile = CapsProfileId::hw_vs2,
              D3DPRESENT_PARAMETERS presentParams = WindowedParams(),
              uint32_t behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING) {
        OpenDirect3D(profile);
        // Kept in a member because CreateDevice takes a non-const pointer and may write back the
        // values it settled on, which a test can then read.
        this->params = presentParams;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, behavior, &this->params, &device),
                  D3D_OK);
        Recording().log.Clear();
    }

    // The device goes first because a Direct3D 9 device holds a reference to its IDirect3D9
    // object. A count other than 0 means something still holds a reference. The null checks cover
    // tests that opened only part of this.
    void TearDown() override {
        if (device != nullptr) {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d != nullptr) {
            EXPECT_EQ(d3d->Release(), 0u);
        }
        EXPECT_EQ(Recording().liveObjects, 0u);
    }

    // A failure is recorded without stopping the test, since gtest's ASSERT macros need a void
    // function; the Ref is then whatever pointer came back.
    Ref<IDirect3DTexture9> Texture(uint32_t width, uint32_t height, uint32_t levels,
                                   D3DFORMAT format, D3DPOOL pool = D3DPOOL_MANAGED,
                                   uint32_t usage = 0) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(
            device->CreateTexture(width, height, levels, usage, format, pool, &texture, nullptr),
            D3D_OK);
        return Ref<IDirect3DTexture9>(texture);
    }

    // GetSurfaceLevel adds a reference, which the returned Ref drops.
    Ref<IDirect3DSurface9> Level(IDirect3DTexture9* texture, uint32_t level) {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(texture->GetSurfaceLevel(level, &surface), D3D_OK);
        return Ref<IDirect3DSurface9>(surface);
    }

    Ref<IDirect3DSurface9> Offscreen(uint32_t width, uint32_t height, D3DFORMAT format,
                                     D3DPOOL pool = D3DPOOL_SYSTEMMEM) {
        IDirect3DSurface9* surface = nullptr;
        EXPECT_EQ(
            device->CreateOffscreenPlainSurface(width, height, format, pool, &surface, nullptr),
            D3D_OK);
        return Ref<IDirect3DSurface9>(surface);
    }

    // A device on an 8 x 8 back buffer.
    void OpenSmall(D3DFORMAT depth = D3DFMT_D24S8) {
        // The explicit size replaces the client area's, leaving just 64 pixels to compare.
        D3DPRESENT_PARAMETERS small = WindowedParams();
        small.BackBufferWidth = 8;
        small.BackBufferHeight = 8;
        small.AutoDepthStencilFormat = depth;
        Open(CapsProfileId::hw_vs2, small);
    }

    // Reads render target 0, so this is the back buffer only until the test sets another target.
    Ref<IDirect3DSurface9> BackBuffer() {
        IDirect3DSurface9* back = nullptr;
        EXPECT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
        return Ref<IDirect3DSurface9>(back);
    }

    // The 32-bit pixels of a render target, read back through a system-memory copy.
    std::vector<uint32_t> Pixels(IDirect3DSurface9* target) {
        // Assumes four bytes a pixel whatever the format says. The result is packed row by row
        // from the top: on an 8 x 8 target, pixel (3, 2) is element 2 * 8 + 3 = 19.
        D3DSURFACE_DESC desc;
        target->GetDesc(&desc);
        // GetRenderTargetData needs a system-memory surface of the same size and format.
        Ref<IDirect3DSurface9> copy = Offscreen(desc.Width, desc.Height, desc.Format);
        EXPECT_EQ(device->GetRenderTargetData(target, copy.get()), D3D_OK);
        D3DLOCKED_RECT locked;
        EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint32_t> pixels;
        for (uint32_t y = 0; y < desc.Height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch;
            for (uint32_t x = 0; x < desc.Width; ++x) {
                uint32_t pixel = 0;
                std::memcpy(&pixel, row + x * 4, 4);
                pixels.push_back(pixel);
            }
        }
        copy->UnlockRect();
        return pixels;
    }

    std::string Log() const { return Recording().log.Text(); }

    // Both are owned by the fixture and released in TearDown, so a test must not release them
    // itself.
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS params{};
};

}  // namespace d3d9_test
