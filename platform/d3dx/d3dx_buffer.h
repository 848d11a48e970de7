// The byte buffer D3DX calls hand back (assembled programs, error texts), and the
// general results those calls answer.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"

namespace d3dx {

using d3d9::HRESULT;

constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

class ID3DXBuffer : public d3d9::IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual uint32_t GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};

// A zero-filled buffer of size bytes with one reference. D3DERR_INVALIDCALL for a null
// out pointer, E_OUTOFMEMORY when it cannot be allocated.
HRESULT D3DXCreateBuffer(uint32_t size, ID3DXBuffer** buffer);

}  // namespace d3dx
