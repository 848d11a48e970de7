/*
 * Gives an additional swap chain one back buffer in system memory and a scripted Present. Create
 * hands out a chain only once its buffer exists; Present ignores its arguments and moves no
 * pixels, it just takes the next queued result and logs it.
 */
#include "platform/d3d9/recording/recording_swap_chain.h"

#include <new>

#include "platform/d3d9/recording/recording_device.h"

namespace d3d9 {

RecordingSwapChain::RecordingSwapChain(RecordingDevice& device, uint32_t id)
    : HostedResource(device, {ResourceKind::SwapChain, id, D3DPOOL_DEFAULT}), rig_(device.Rig()) {}

HRESULT RecordingSwapChain::Create(RecordingDevice& device, uint32_t id,
                                   const D3DPRESENT_PARAMETERS& params,
                                   RecordingSwapChain** chain) {
    RecordingSwapChain* created = new (std::nothrow) RecordingSwapChain(device, id);
    if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    const SurfaceShape shape = {params.BackBufferFormat, params.BackBufferWidth,
                                params.BackBufferHeight, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT};
    created->backBuffer_.reset(
        MemSurface::Create(device, shape, id, created, SurfaceRole::ChainBackBuffer));
    if (created->backBuffer_ == nullptr) {
        // Construction has already held the device and announced the chain, so it is let go
        // through its reference count; `chain` stays unwritten.
        created->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *chain = created;
    return D3D_OK;
}

HRESULT RecordingSwapChain::Present(const RECT*, const RECT*, HWND, const void*, uint32_t) {
    // Taken before the line is built, so that failures are logged with their result too.
    const HRESULT hr = rig_.script.Take(ScriptedCall::Present);
    LogLine line("Present");
    line.Object(&Tag()).Result(hr);
    rig_.log.Append(line.Take());
    return hr;
}

HRESULT RecordingSwapChain::GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type,
                                          IDirect3DSurface9** surface) {
    if (surface == nullptr || index != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and must release it.
    backBuffer_->AddRef();
    *surface = backBuffer_.get();
    return D3D_OK;
}

}  // namespace d3d9
