/*
 * Drives the recording device through its script: results queued for a call are used up first, and
 * after them the device's own rules answer. The tests set the script after Open, make the calls
 * and then compare results, object counts and log text. A logged call that fails carries its
 * HRESULT after an arrow, so forced failures and ordinary refusals look alike in the log. The
 * later tests cover how Reset, swap chains and render target bindings act on each other.
 */
#include <gtest/gtest.h>

#include "recording_fixture.h"

namespace d3d9_test {
namespace {

TEST_F(RecordingTest, QueuedResultsAnswerInOrderThenTheDeviceAnswers) {
    Open();
    RecordingScript& script = Recording().script;
    // The last argument repeats the result, so this one entry answers two calls. The next entry
    // for the same call waits behind it, while Present has a queue of its own.
    script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICELOST, 2);
    script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
    script.Queue(ScriptedCall::Present, D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // An odd value shows that the device returns the scripted number without rounding it.
    script.availableTextureMem = 0x800001;
    EXPECT_EQ(device->GetAvailableTextureMem(), 0x800001u);
    // The text is compared whole, so it also shows that the cooperative level and texture memory
    // queries leave no line. 0x88760868 is D3DERR_DEVICELOST.
    EXPECT_EQ(Log(), "Present -> 0x88760868\nPresent\n");
}

// A forced failure must create nothing, hand back null and use up no name: the first texture that
// succeeds is still tex1.
TEST_F(RecordingTest, QueuedCreationFailuresLeaveNothingAndKeepNumbering) {
    Open();
    Recording().script.Queue(ScriptedCall::CreateTexture, D3DERR_OUTOFVIDEOMEMORY);
    Recording().script.Queue(ScriptedCall::CreateDepthStencilSurface, D3DERR_OUTOFVIDEOMEMORY);
    // Stays queued through the creations below and is used up by the first buffer lock.
    Recording().script.Queue(ScriptedCall::LockBuffer, D3DERR_INVALIDCALL);
    const uint32_t live = Recording().liveObjects;
    // A pointer that is not null to begin with, so the check below proves that the failing call
    // wrote null. The same is done for data further down.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(
        device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(texture, nullptr);
    IDirect3DSurface9* depth = nullptr;
    EXPECT_EQ(device->CreateDepthStencilSurface(8, 8, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 0,
                                                &depth, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Recording().liveObjects, live);
    Ref<IDirect3DTexture9> made = Texture(8, 8, 1, D3DFMT_A8R8G8B8);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);  // a lock that yields no pointer
    EXPECT_EQ(data, nullptr);
    buffer->Release();
    // A failed creation logs null where the name would stand. The numbers 21 and 75 are the
    // A8R8G8B8 and D24S8 formats. The lock was asked for with size 0 and is logged with the 16
    // bytes it covers.
    EXPECT_EQ(Log(),
              "CreateTexture null 8 8 1 0x0 21 1 -> 0x8876017C\n"
              "CreateDepthStencilSurface null 8 8 75 0 0 0 -> 0x8876017C\n"
              "CreateTexture tex1 8 8 1 0x0 21 1\n"
              "CreateVertexBuffer vb1 16 0x0 0x0 1\n"
              "Lock vb1 0 16 0x0 -> 0x8876086C\n");
}

// Without a script the answer is success in one pass. A scripted outcome replaces both the result
// and the pass count, yet a null pointer is still refused. None of these calls is logged.
TEST_F(RecordingTest, ValidateDeviceAnswersTheScriptedOutcome) {
    Open();
    uint32_t passes = 0;
    EXPECT_EQ(device->ValidateDevice(&passes), D3D_OK);
    EXPECT_EQ(passes, 1u);
    Recording().script.validate = {D3D_OK, 2};
    EXPECT_EQ(device->ValidateDevice(&passes), D3D_OK);
    EXPECT_EQ(passes, 2u);
    Recording().script.validate = {D3DERR_TOOMANYOPERATIONS, 0};
    EXPECT_EQ(device->ValidateDevice(&passes), D3DERR_TOOMANYOPERATIONS);
    EXPECT_EQ(device->ValidateDevice(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(Log(), "");
}

TEST_F(RecordingTest, ResetNeedsTheDefaultPoolReleasedAndWritesTheSizeBack) {
    Open();
    // Stands in for the window's client area. Reset takes its back buffer size from here and
    // writes 400 x 300 into the caller's parameters.
    Recording().script.defaultClientWidth = 400;
    Recording().script.defaultClientHeight = 300;
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    Ref<IDirect3DTexture9> managed = Texture(16, 16, 1, D3DFMT_X8R8G8B8);  // survives resets
    device->SetTexture(0, managed.get());
    device->BeginScene();
    D3DPRESENT_PARAMETERS reset = WindowedParams();
    // The default pool texture is still held, which blocks the reset. The managed one does not, as
    // the successful reset below shows.
    EXPECT_EQ(device->Reset(&reset), D3DERR_INVALIDCALL);
    EXPECT_EQ(target->Release(), 0u);
    // Queued after the refusal above, so that this result meets a reset which would otherwise
    // succeed.
    Recording().script.Queue(ScriptedCall::Reset, D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&reset), D3DERR_DEVICELOST);
    ASSERT_EQ(device->Reset(&reset), D3D_OK);
    EXPECT_EQ(reset.BackBufferWidth, 400u);
    EXPECT_EQ(reset.BackBufferHeight, 300u);

    // The reset ended the scene, unbound the texture and resized the device's surfaces.
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    device->EndScene();
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    D3DSURFACE_DESC desc;
    depth->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 400u);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    back->Release();
    depth->Release();
    const std::string log = Log();
    EXPECT_NE(log.find("Reset 400 300 21 1 3 1 1 75 0 0x80000000 -> 0x8876086C\n"),
              std::string::npos);
    // The line break directly after the last field matches the successful reset, because a failed
    // one has an arrow there.
    EXPECT_NE(log.find("Reset 400 300 21 1 3 1 1 75 0 0x80000000\n"), std::string::npos);
}

TEST_F(RecordingTest, AdditionalSwapChainsHaveTheirOwnBackBuffer) {
    Open();
    // The query reports 0 x 90 and the chain raises the width to 1, leaving the height alone. The
    // corrected size is written back to chainParams.
    Recording().script.clientSizeQuery = [](HWND, uint32_t* width, uint32_t* height) {
        *width = 0;  // a collapsed window still gets a 1 x 1 back buffer
        *height = 90;
        return true;
    };
    D3DPRESENT_PARAMETERS chainParams = params;
    chainParams.BackBufferWidth = 0;
    chainParams.BackBufferHeight = 0;
    chainParams.EnableAutoDepthStencil = 0;
    chainParams.hDeviceWindow = reinterpret_cast<HWND>(0x20);
    IDirect3DSwapChain9* chain = nullptr;
    ASSERT_EQ(device->CreateAdditionalSwapChain(&chainParams, &chain), D3D_OK);
    EXPECT_EQ(chainParams.BackBufferWidth, 1u);
    EXPECT_EQ(chainParams.BackBufferHeight, 90u);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    EXPECT_EQ(device->SetRenderTarget(0, back), D3D_OK);
    // The chain has one back buffer, at index 0. This refusal has to leave back as it was, since
    // the next line releases through it.
    EXPECT_EQ(chain->GetBackBuffer(1, D3DBACKBUFFER_TYPE_MONO, &back), D3DERR_INVALIDCALL);
    // The surface counts on its chain, so what remains is the reference held by chain. The render
    // target binding does not show in the number.
    EXPECT_EQ(back->Release(), 1u);
    EXPECT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
    EXPECT_EQ(chain->Release(), 0u);  // still bound as render target 0
    D3DPRESENT_PARAMETERS reset = params;
    EXPECT_EQ(device->Reset(&reset), D3D_OK);  // the reset unbinds and so frees it
    EXPECT_TRUE(Recording().log.Contains("SetRenderTarget 0 chain1.bb"));
    EXPECT_TRUE(Recording().log.Contains("Present chain1"));
}

TEST_F(RecordingTest, RenderTargetsAndViewports) {
    Open();
    Ref<IDirect3DTexture9> plain = Texture(16, 16, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT);
    Ref<IDirect3DTexture9> target =
        Texture(32, 16, 1, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    Ref<IDirect3DSurface9> plainLevel = Level(plain.get(), 0), targetLevel = Level(target.get(), 0);
    EXPECT_EQ(device->SetRenderTarget(0, plainLevel.get()), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderTarget(4, targetLevel.get()), D3DERR_INVALIDCALL);
    // Null empties a slot other than 0, but slot 0 must hold a target. The call above with slot 4
    // is out of range, whatever the surface.
    EXPECT_EQ(device->SetRenderTarget(1, nullptr), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, targetLevel.get()), D3D_OK);
    // The target is 32 wide: 16 + 16 just fits, while 17 + 16 = 33 crosses the right edge.
    const D3DVIEWPORT9 inside = {16, 0, 16, 16, 0.0f, 1.0f}, outside = {17, 0, 16, 16, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&inside), D3D_OK);
    EXPECT_EQ(device->SetViewport(&outside), D3DERR_INVALIDCALL);
    // A colour surface cannot serve as the depth buffer.
    EXPECT_EQ(device->SetDepthStencilSurface(targetLevel.get()), D3DERR_INVALIDCALL);
    device->SetRenderTarget(0, nullptr);  // refused: render target 0 stays
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &back), D3D_OK);
    EXPECT_EQ(back, targetLevel.get());
    back->Release();
    // A refused viewport is logged too, with its arguments and 0x8876086C, which is
    // D3DERR_INVALIDCALL.
    EXPECT_TRUE(Recording().log.Contains("SetViewport 17 0 16 16 0 1 -> 0x8876086C"));
}

}  // namespace
}  // namespace d3d9_test
