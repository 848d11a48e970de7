// Vertices (or indices) that a draw of n primitives reads.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9 {

// 0 for an unknown primitive type; a count that would not fit answers 0xFFFFFFFF.
uint32_t Primitive_VertexCount(D3DPRIMITIVETYPE type, uint32_t primitives);

}  // namespace d3d9
