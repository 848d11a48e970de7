// Laying out and reading back instance vertex declarations.

#include "engine/d3d9/vertex_layout.h"

#include <algorithm>

#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/vertex_codecs.h"

using namespace d3d9;

// The element starts at the stream's present stride, which then grows by its size, so call order
// fixes the offsets: a 12-byte FLOAT3 followed by a 4-byte D3DCOLOR gets offsets 0 and 12 and
// leaves a stride of 16.
void RwDxVertexLayout_Add(RwDxVertexLayout* layout, uint32_t stream, uint8_t type, uint8_t usage,
                          uint8_t usageIndex, uint16_t maskBit) {
    // A full layout or a stream above 1 drops the element without telling the caller.
    if (layout->count >= RW_DX_LAYOUT_MAX_ELEMENTS || stream > 1) return;
    layout->elements[layout->count++] = D3DVERTEXELEMENT9{
        uint16_t(stream), uint16_t(layout->strides[stream]), type, D3DDECLMETHOD_DEFAULT, usage,
        usageIndex};
    layout->strides[stream] += RwDxVertexCodec_ElementSize(type);
    layout->masks[stream] |= maskBit;
}

int RwDxVertexLayout_Finish(RwDxVertexLayout* layout, IDirect3DVertexDeclaration9** declaration) {
    D3DVERTEXELEMENT9* elements = layout->elements;
    // The cache compares element lists byte by byte, so sorting lets interleaved additions to both
    // streams share one declaration.
    std::stable_sort(elements, elements + layout->count,
                     [](const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b) {
                         return a.Stream != b.Stream ? a.Stream < b.Stream : a.Offset < b.Offset;
                     });
    // The marker is not counted, but the cache finds the end of the list by it.
    elements[layout->count] = D3DDECL_END;
    return RwDxDevice_GetVertexDecl(elements, declaration);
}

int RwDxVertexLayout_Read(RwDxVertexLayout* layout, IDirect3DVertexDeclaration9* declaration) {
    *layout = RwDxVertexLayout{};
    uint32_t count = 0;
    // With a null array the call only reports the element count, end marker included.
    if (!declaration || FAILED(declaration->GetDeclaration(nullptr, &count))) return 0;
    if (count == 0 || count > RW_DX_LAYOUT_MAX_ELEMENTS + 1) return 0;
    if (FAILED(declaration->GetDeclaration(layout->elements, &count))) return 0;
    layout->count = count - 1;
    for (uint32_t i = 0; i < layout->count; ++i) {
        const D3DVERTEXELEMENT9& e = layout->elements[i];
        if (e.Stream > 1) return 0;
        // The stride is the furthest element end, whatever the element order; padding after the
        // last element cannot be seen here.
        layout->strides[e.Stream] =
            std::max(layout->strides[e.Stream], e.Offset + RwDxVertexCodec_ElementSize(e.Type));
    }
    return 1;
}

uint8_t RwDxVertexLayout_NormalType() {
    return (RwDx.caps.DeclTypes & D3DDTCAPS_DEC3N) ? D3DDECLTYPE_DEC3N : D3DDECLTYPE_FLOAT3;
}
