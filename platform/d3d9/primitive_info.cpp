/*
 * Turns a primitive count into a vertex count: lists use a fixed number for each primitive, while
 * strips and fans share vertices and add one or two to start.
 */
#include "platform/d3d9/primitive_info.h"

namespace d3d9 {

uint32_t Primitive_VertexCount(D3DPRIMITIVETYPE type, uint32_t primitives) {
    uint64_t count = 0;
    switch (type) {
        case D3DPT_POINTLIST:
            count = primitives;
            break;
        case D3DPT_LINELIST:
            count = uint64_t{primitives} * 2;
            break;
        case D3DPT_LINESTRIP:
            count = uint64_t{primitives} + 1;
            break;
        case D3DPT_TRIANGLELIST:
            count = uint64_t{primitives} * 3;
            break;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            count = uint64_t{primitives} + 2;
            break;
        default:
            return 0;
    }
    // Counting in 64 bits makes overflow visible: 0x60000000 listed triangles need 0x120000000
    // vertices, which is capped.
    return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
}

}  // namespace d3d9
