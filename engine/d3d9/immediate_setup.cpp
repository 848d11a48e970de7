/*
 * Turns an immediate-mode batch into what the device needs to draw it: a primitive kind, a
 * primitive count, indices in a shared buffer and the settings of texture stage 0. Nothing is kept
 * here between calls; the caller holds the index buffer and its used count and passes both to each
 * append. An engine type outside 1 to 6 gives 0 as kind and as count.
 */
#include "engine/d3d9/immediate_setup.h"

#include <cstring>

#include "engine/d3d9/render_states.h"

using namespace d3d9;

namespace {

enum : int32_t {
    kLineList = 1,
    kPolyline = 2,
    kTriangleList = 3,
    kTriangleStrip = 4,
    kTriangleFan = 5,
    kPointList = 6,
};

}  // namespace

D3DPRIMITIVETYPE RwDxImmediate_DeviceType(int32_t type) {
    switch (type) {
        case kLineList:
            return D3DPT_LINELIST;
        case kPolyline:
            return D3DPT_LINESTRIP;
        case kTriangleList:
            return D3DPT_TRIANGLELIST;
        case kTriangleStrip:
            return D3DPT_TRIANGLESTRIP;
        case kTriangleFan:
            return D3DPT_TRIANGLEFAN;
        case kPointList:
            return D3DPT_POINTLIST;
        default:
            return 0;
    }
}

// Leftover vertices are dropped: 7 make 3 lines or 2 triangles of a list, while a strip of 5 makes
// 3. The tests on count keep small counts from wrapping below zero.
uint32_t RwDxImmediate_PrimitiveCount(int32_t type, uint32_t count) {
    switch (type) {
        case kLineList:
            return count / 2;
        case kPolyline:
            return count > 1 ? count - 1 : 0;
        case kTriangleList:
            return count / 3;
        case kTriangleStrip:
        case kTriangleFan:
            return count > 2 ? count - 2 : 0;
        case kPointList:
            return count;
        default:
            return 0;
    }
}

bool RwDxImmediate_AppendIndices(IDirect3DIndexBuffer9* buffer, uint32_t capacity, uint32_t* used,
                                 const uint16_t* indices, uint32_t count, uint32_t* start) {
    const bool fits = *used + count <= capacity;
    const uint32_t first = fits ? *used : 0;
    // No-overwrite promises the device that indices of earlier draws stay untouched; discard
    // starts again in fresh memory. With capacity 1000 and 900 used, 100 more go at 900, but 150
    // go at 0 and leave 150 used.
    const uint32_t flags = D3DLOCK_NOSYSLOCK | (fits ? D3DLOCK_NOOVERWRITE : D3DLOCK_DISCARD);
    void* data = nullptr;
    if (FAILED(buffer->Lock(first * 2, count * 2, &data, flags))) return false;
    std::memcpy(data, indices, count * sizeof(uint16_t));
    buffer->Unlock();
    *used = first + count;
    *start = first;
    return true;
}

void RwDxImmediate_SetStage0(bool textured) {
    if (textured) {
        RwDxStates_SetStage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        RwDxStates_SetStage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        RwDxStates_SetStage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        RwDxStates_SetStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        RwDxStates_SetStage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    } else {
        // Selecting the second argument ignores the first, so the first arguments need no setting
        // here.
        RwDxStates_SetStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        RwDxStates_SetStage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        RwDxStates_SetStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    }
    RwDxStates_SetStage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}
