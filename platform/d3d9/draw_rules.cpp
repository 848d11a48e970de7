/*
 * Validates scene and draw calls without drawing anything. Each draw check first tests the scene
 * flag and primitive type through CheckDraw, then the data the draw would read. Draws from bound
 * buffers go through CheckStreams to compare vertex ranges with buffer lengths, while draws from
 * user memory check only pointers, stride and formats, since a bare pointer carries no length.
 * Sizes are computed in 64 bits so that large 32-bit arguments cannot wrap into a passing result.
 */
#include "platform/d3d9/draw_rules.h"

#include "platform/d3d9/memory_buffer.h"
#include "platform/d3d9/primitive_info.h"
#include "platform/d3d9/vertex_declaration.h"

namespace d3d9 {

namespace {

// The range test relies on the primitive types being consecutive values from D3DPT_POINTLIST to
// D3DPT_TRIANGLEFAN.
HRESULT CheckDraw(bool inScene, D3DPRIMITIVETYPE type) {
    return inScene && type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN ? D3D_OK
                                                                           : D3DERR_INVALIDCALL;
}

// The streams the vertex format reads: those of the declaration, else stream 0 for an
// FVF; none when neither is set.
uint32_t InputStreams(const DeviceBindings& bindings) {
    // A declaration takes precedence, so the FVF is consulted only when no declaration is bound.
    // Bit i of the result stands for stream i.
    const MemVertexDeclaration* declaration = bindings.Declaration();
    if (declaration != nullptr) return declaration->StreamMask();
    return bindings.Fvf() != 0 ? 1u : 0u;
}

// Every stream the vertex format reads holds vertices first .. first + count - 1.
HRESULT CheckStreams(const DeviceBindings& bindings, int64_t first, uint64_t count) {
    const uint32_t streams = InputStreams(bindings);
    // `first` is signed because a negative base vertex index can put the start before the buffer.
    if (streams == 0 || first < 0) return D3DERR_INVALIDCALL;
    for (uint32_t i = 0; i < kStreamCount; ++i) {
        if (!(streams & (1u << i))) continue;
        const StreamSource& source = bindings.Stream(i);
        // A stream that the format reads must be bound even when the draw covers no vertices, so
        // this test comes before the skip below.
        if (source.buffer == nullptr) return D3DERR_INVALIDCALL;
        // With no vertices or a zero stride there is no range to measure, and the skip also keeps
        // the division below from dividing by zero.
        if (count == 0 || source.stride == 0) continue;
        const uint64_t vertices = static_cast<uint64_t>(first) + count;
        const uint64_t length = source.buffer->Storage().Length();
        // The offset test must come first, or the unsigned subtraction would wrap. With length
        // 100, offset 20 and stride 16, 80 / 16 leaves room for 5 vertices: first 2 with count 3
        // passes, count 4 fails.
        if (source.offset > length || vertices > (length - source.offset) / source.stride)
            return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

}  // namespace

HRESULT DrawRules_BeginScene(bool* inScene) {
    // The result is taken from the old flag before the flag is overwritten.
    const HRESULT hr = *inScene ? D3DERR_INVALIDCALL : D3D_OK;
    *inScene = true;
    return hr;
}

HRESULT DrawRules_EndScene(bool* inScene) {
    const HRESULT hr = *inScene ? D3D_OK : D3DERR_INVALIDCALL;
    *inScene = false;
    return hr;
}

HRESULT DrawRules_DrawPrimitive(bool inScene, const DeviceBindings& bindings, D3DPRIMITIVETYPE type,
                                uint32_t startVertex, uint32_t primitiveCount) {
    const HRESULT hr = CheckDraw(inScene, type);
    return FAILED(hr)
               ? hr
               : CheckStreams(bindings, startVertex, Primitive_VertexCount(type, primitiveCount));
}

HRESULT DrawRules_DrawIndexed(bool inScene, const DeviceBindings& bindings, D3DPRIMITIVETYPE type,
                              int32_t baseVertexIndex, uint32_t minIndex, uint32_t numVertices,
                              uint32_t startIndex, uint32_t primitiveCount) {
    const MemIndexBuffer* indices = bindings.Indices();
    if (FAILED(CheckDraw(inScene, type)) || indices == nullptr) return D3DERR_INVALIDCALL;
    // The end of the index range in bytes, with one operand widened first. Start index 6 with 6
    // indices of 2 bytes each ends at byte 24, which a 24-byte buffer just satisfies.
    const uint64_t end = (uint64_t{startIndex} + Primitive_VertexCount(type, primitiveCount)) *
                         indices->IndexBytes();
    if (end > indices->Storage().Length()) return D3DERR_INVALIDCALL;
    // The vertex range comes from the caller's minIndex and numVertices; the index values
    // themselves are not read. A negative base is accepted if the sum is not: base -10 with
    // minIndex 12 starts at vertex 2.
    return CheckStreams(bindings, int64_t{baseVertexIndex} + minIndex, numVertices);
}

// The vertices come from the caller's memory, so no stream needs a bound buffer, but a vertex
// format must still be set. Their extent cannot be checked here.
HRESULT DrawRules_DrawUser(bool inScene, const DeviceBindings& bindings, D3DPRIMITIVETYPE type,
                           const void* vertices, uint32_t stride) {
    if (FAILED(CheckDraw(inScene, type)) || vertices == nullptr || stride == 0 ||
        InputStreams(bindings) == 0)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT DrawRules_DrawIndexedUser(bool inScene, const DeviceBindings& bindings,
                                  D3DPRIMITIVETYPE type, const void* indices, D3DFORMAT indexFormat,
                                  const void* vertices, uint32_t stride) {
    // Reuses the checks of the non-indexed user draw, then requires 16-bit or 32-bit indices, as
    // no index buffer is involved that would fix their size.
    if (FAILED(DrawRules_DrawUser(inScene, bindings, type, vertices, stride)) ||
        indices == nullptr || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

}  // namespace d3d9
