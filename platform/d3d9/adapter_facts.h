// What the interface's rules are decided over: the facts of one adapter as its backend
// knows them (its caps, its modes and desktop mode, its format answers, the client
// size of a window). Each backend gives its own; the rules are the same for all.
#pragma once

#include <cstdint>
#include <span>

#include "platform/d3d9/d3d9.h"

namespace d3d9 {

class AdapterFacts {
public:
    // Null when the adapter cannot report its caps.
    virtual const D3DCAPS9* Caps() const = 0;
    virtual const D3DDISPLAYMODE& DesktopMode() const = 0;
    virtual std::span<const D3DDISPLAYMODE> Modes() const = 0;
    // Whether the adapter can show `format` (never a format with alpha).
    virtual bool IsDisplayFormat(D3DFORMAT format) const = 0;
    virtual HRESULT CheckDeviceType(D3DFORMAT display, D3DFORMAT backBuffer) const = 0;
    virtual HRESULT CheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type,
                                      D3DFORMAT format) const = 0;
    virtual HRESULT CheckDepthStencilMatch(D3DFORMAT target, D3DFORMAT depth) const = 0;
    // The client size of `window`, 0 x 0 when it has none.
    virtual void ClientSize(HWND window, uint32_t* width, uint32_t* height) const = 0;

protected:
    ~AdapterFacts() = default;
};

}  // namespace d3d9
