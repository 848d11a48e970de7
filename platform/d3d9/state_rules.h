// What the interface refuses when states, bindings and constants are set. Each answers
// D3D_OK or D3DERR_INVALIDCALL; the backend keeps what is accepted its own way.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"

namespace d3d9 {

HRESULT StateRules_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
HRESULT StateRules_Material(const D3DMATERIAL9* material);
HRESULT StateRules_Light(const D3DLIGHT9* light);
HRESULT StateRules_RenderState(D3DRENDERSTATETYPE state);
HRESULT StateRules_StageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type);
HRESULT StateRules_SamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type);
HRESULT StateRules_Texture(uint32_t stage);
HRESULT StateRules_PaletteEntries(uint32_t palette, const PALETTEENTRY* entries);
HRESULT StateRules_CurrentPalette(uint32_t palette);
// A stream the caps have, with an offset only where the caps allow offsets.
HRESULT StateRules_StreamSource(const D3DCAPS9& caps, uint32_t stream, uint32_t offset);
// Registers start .. start + count - 1 exist: the caps' count under hardware vertex
// processing, the software processor's otherwise.
HRESULT StateRules_VertexConstants(const D3DCAPS9& caps, bool hardwareProcessing, uint32_t start,
                                   const float* data, uint32_t count);
HRESULT StateRules_PixelConstants(const D3DCAPS9& caps, uint32_t start, const float* data,
                                  uint32_t count);

}  // namespace d3d9
