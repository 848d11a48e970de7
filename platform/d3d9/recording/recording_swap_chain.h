// An additional swap chain of the recording device: a back buffer in system memory for
// another window; Present is logged and answers the queued Present results.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/memory_surface.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

class RecordingDevice;

class RecordingSwapChain final : public IDirect3DSwapChain9, public HostedResource {
public:
    // params are settled already.
    static HRESULT Create(RecordingDevice& device, uint32_t id, const D3DPRESENT_PARAMETERS& params,
                          RecordingSwapChain** chain);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty,
                    uint32_t flags) override;
    HRESULT GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;

private:
    RecordingSwapChain(RecordingDevice& device, uint32_t id);
    ~RecordingSwapChain() override = default;

    RecordingRig& rig_;
    std::unique_ptr<MemSurface> backBuffer_;
};

}  // namespace d3d9
