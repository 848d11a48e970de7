// The recording backend's device: resources with real storage in system memory, every
// state change, binding, constant upload, copy and draw appended to the rig's log, and
// the results the test queued answered in place of the device's own. What is drawn is
// filled into the render target when the target is read (recording_raster.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/d3d9/active_lights.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/device_bindings.h"
#include "platform/d3d9/device_overrides.h"
#include "platform/d3d9/device_states.h"
#include "platform/d3d9/direct3d_object.h"
#include "platform/d3d9/memory_surface.h"
#include "platform/d3d9/recording/recording.h"
#include "platform/d3d9/recording/recording_facts.h"
#include "platform/d3d9/recording/recording_raster.h"
#include "platform/d3d9/resource_host.h"

namespace d3d9 {

struct DeviceRequest {
    uint32_t adapter;
    D3DDEVTYPE type;
    HWND focusWindow;
    uint32_t behavior;
};

class RecordingDevice final : public IDirect3DDevice9, public ResourceHost {
public:
    // Settles params (written back) and makes the device; the device holds `direct3d`.
    static HRESULT Create(Direct3DObject& direct3d, RecordingRig& rig, const DeviceRequest& request,
                          D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

    uint32_t AddRef() override { return AddPublic(); }
    uint32_t Release() override { return ReleasePublic(); }

    HRESULT TestCooperativeLevel() override;
    uint32_t GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override;
    D3D9_DEVICE_OVERRIDES

    HRESULT BufferLocking(const ResourceTag& buffer, uint32_t offset, uint32_t size,
                          uint32_t flags) override;
    void SurfaceLocking(const MemSurface& surface, const RECT* rect, uint32_t flags) override;
    void ResourceMade(const ResourceTag& resource) override;
    void ResourceFreed(const ResourceTag& resource) override;
    void ResourceReleased(Lifetime& resource) override { raster_.Released(resource); }

    RecordingRig& Rig() const { return rig_; }

private:
    RecordingDevice(Direct3DObject& direct3d, RecordingRig& rig, const DeviceRequest& request,
                    const D3DPRESENT_PARAMETERS& params);
    ~RecordingDevice() override;
    void LastPublicReleased() override;

    // Back buffer and automatic depth surface for params_; false when storage fails.
    bool BuildSurfaces();
    // Render target 0 the back buffer, depth the automatic surface, viewport all of it,
    // the states at their defaults.
    void BindDefaults();
    // The number the next resource of `kind` gets; Numbered() takes it once it is made.
    uint32_t NextId(ResourceKind kind) const { return nextIds_[static_cast<size_t>(kind)]; }
    void Numbered(ResourceKind kind) { ++nextIds_[static_cast<size_t>(kind)]; }
    // The end of every Create call: a made resource takes its number and goes out.
    template <class Made, class Out>
    HRESULT HandOut(HRESULT hr, Made* created, ResourceKind kind, Out** out);
    void Log(LogLine& line) { rig_.log.Append(line.Take()); }
    void LogProgram(const std::vector<uint32_t>& tokens);
    bool HardwareProcessing() const;
    void ClearRect(const RECT& area, uint32_t flags, uint32_t color, float z, uint32_t stencil);
    // Keeps a successful draw for the fill: vertices from stream 0 from `first` on, for
    // an indexed draw the bound indices from `startIndex` on, `indexBase` naming `first`.
    void KeepStreamDraw(D3DPRIMITIVETYPE type, uint32_t primitives, uint32_t first,
                        uint32_t vertexCount, std::optional<uint32_t> startIndex,
                        uint32_t indexBase);

    Direct3DObject& direct3d_;
    RecordingRig& rig_;
    DeviceRequest request_;
    RecordingFacts facts_;
    D3DCAPS9 caps_;
    D3DPRESENT_PARAMETERS params_;
    std::unique_ptr<MemSurface> backBuffer_;
    std::unique_ptr<MemSurface> autoDepth_;
    DeviceBindings bindings_;
    DeviceStates states_;
    RecordingRaster raster_;
    bool inScene_ = false;
    ActiveLights activeLights_;
    uint32_t defaultPoolResources_ = 0;  // what must be released before a reset
    std::array<uint32_t, 9> nextIds_;
};

}  // namespace d3d9
