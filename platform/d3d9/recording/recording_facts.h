// The facts of one scripted adapter: the profile's caps (none where the script says the
// adapter has none), the adapter's modes and desktop, and the script's format answers.
#pragma once

#include <cstdint>

#include "platform/d3d9/adapter_facts.h"
#include "platform/d3d9/recording/recording_script.h"

namespace d3d9 {

class RecordingFacts final : public AdapterFacts {
public:
    RecordingFacts(const RecordingScript& script, uint32_t adapter)
        : script_(script), adapter_(adapter) {}

    const D3DCAPS9* Caps() const override;
    const D3DDISPLAYMODE& DesktopMode() const override { return Adapter().desktop; }
    std::span<const D3DDISPLAYMODE> Modes() const override { return Adapter().modes; }
    bool IsDisplayFormat(D3DFORMAT format) const override;
    HRESULT CheckDeviceType(D3DFORMAT display, D3DFORMAT backBuffer) const override {
        return script_.CheckDeviceType(display, backBuffer);
    }
    HRESULT CheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type,
                              D3DFORMAT format) const override {
        return script_.CheckDeviceFormat(usage, type, format);
    }
    HRESULT CheckDepthStencilMatch(D3DFORMAT target, D3DFORMAT depth) const override {
        return script_.CheckDepthStencilMatch(target, depth);
    }
    void ClientSize(HWND window, uint32_t* width, uint32_t* height) const override {
        script_.ClientSize(window, width, height);
    }

private:
    const RecordingAdapter& Adapter() const { return script_.adapters[adapter_]; }

    const RecordingScript& script_;
    uint32_t adapter_;  // one the script has
};

}  // namespace d3d9
