#pragma once
// What immediate-mode 2D and 3D share: engine primitive types in device
// terms, and the fixed texture stage 0 they draw with.

#include <cstdint>

#include "platform/d3d9/d3d9.h"

// Engine primitive types 1-6 (line list, polyline, triangle list, strip,
// fan, point list); 0 for any other.
d3d9::D3DPRIMITIVETYPE RwDxImmediate_DeviceType(int32_t type);
// Primitives drawn from count vertices (or indices) of an engine type; 0 when
// count makes none.
uint32_t RwDxImmediate_PrimitiveCount(int32_t type, uint32_t count);
// Appends count indices to an index buffer of capacity indices after the
// used ones (no-overwrite), or writes them from its start (discard) when they
// no longer fit; start receives the first one's position.
bool RwDxImmediate_AppendIndices(d3d9::IDirect3DIndexBuffer9* buffer, uint32_t capacity,
                                 uint32_t* used, const uint16_t* indices, uint32_t count,
                                 uint32_t* start);
// Stage 0 modulates texture and diffuse when textured, else passes diffuse through.
void RwDxImmediate_SetStage0(bool textured);
