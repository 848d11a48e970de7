// What the interface refuses at scene brackets and draws: draws only inside a scene,
// with a vertex format set and every stream it reads bound and long enough, indices
// within the bound index buffer. Each answers D3D_OK or D3DERR_INVALIDCALL.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/device_bindings.h"

namespace d3d9 {

// BeginScene inside a scene, or EndScene outside one, fails; either way the scene
// state becomes what was asked.
HRESULT DrawRules_BeginScene(bool* inScene);
HRESULT DrawRules_EndScene(bool* inScene);

HRESULT DrawRules_DrawPrimitive(bool inScene, const DeviceBindings& bindings, D3DPRIMITIVETYPE type,
                                uint32_t startVertex, uint32_t primitiveCount);
HRESULT DrawRules_DrawIndexed(bool inScene, const DeviceBindings& bindings, D3DPRIMITIVETYPE type,
                              int32_t baseVertexIndex, uint32_t minIndex, uint32_t numVertices,
                              uint32_t startIndex, uint32_t primitiveCount);
HRESULT DrawRules_DrawUser(bool inScene, const DeviceBindings& bindings, D3DPRIMITIVETYPE type,
                           const void* vertices, uint32_t stride);
HRESULT DrawRules_DrawIndexedUser(bool inScene, const DeviceBindings& bindings,
                                  D3DPRIMITIVETYPE type, const void* indices, D3DFORMAT indexFormat,
                                  const void* vertices, uint32_t stride);

}  // namespace d3d9
