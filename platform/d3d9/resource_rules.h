// What the interface refuses when a device makes a resource: sizes, pools and formats
// against the device's caps and its adapter's format answers. Each answers D3D_OK or
// D3DERR_INVALIDCALL; the backend then makes the resource its own way.
#pragma once

#include <cstdint>

#include "platform/d3d9/adapter_facts.h"
#include "platform/d3d9/d3d9.h"

namespace d3d9 {

// Textures (type TEXTURE) and cube textures (type CUBETEXTURE, width the edge): size,
// powers of two and squareness as the caps say, pool and usage, the format for the
// usage; `levels` becomes the count the texture gets.
HRESULT ResourceRules_Texture(const D3DCAPS9& caps, const AdapterFacts& facts, uint32_t width,
                              uint32_t height, uint32_t* levels, uint32_t usage, D3DFORMAT format,
                              D3DPOOL pool, D3DRESOURCETYPE type);
HRESULT ResourceRules_Buffer(D3DPOOL pool);
HRESULT ResourceRules_DepthSurface(const AdapterFacts& facts, uint32_t width, uint32_t height,
                                   D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample);
HRESULT ResourceRules_PlainSurface(const AdapterFacts& facts, uint32_t width, uint32_t height,
                                   D3DFORMAT format, D3DPOOL pool);
// A declaration has elements, and under hardware vertex processing only types the caps
// list.
HRESULT ResourceRules_Declaration(const D3DCAPS9& caps, bool hardwareProcessing,
                                  const D3DVERTEXELEMENT9* elements);
HRESULT ResourceRules_VertexShader(const D3DCAPS9& caps, bool hardwareProcessing);
HRESULT ResourceRules_PixelShader(const D3DCAPS9& caps);

}  // namespace d3d9
