/*
 * Validates a caller's vertex element array, copies it into a reference-counted object and answers
 * questions about the copy. Creation first counts the elements, which also checks each one, and
 * that count sizes the stored list. Because the list always ends with its marker, later readers
 * can treat the last entry as the end rather than as data.
 */
#include "platform/d3d9/vertex_declaration.h"

#include <cstddef>
#include <new>

namespace d3d9 {

namespace {

constexpr uint32_t kStreamLimit = 16;
constexpr uint8_t kLastMethod = 6;  // D3DDECLMETHOD_LOOKUPPRESAMPLED

// Only stream and type are compared; the marker's other fields are ignored.
bool IsEnd(const D3DVERTEXELEMENT9& element) {
    return element.Stream == D3DDECL_END.Stream && element.Type == D3DDECL_END.Type;
}

bool IsValid(const D3DVERTEXELEMENT9& element) {
    return element.Stream < kStreamLimit && element.Type < D3DDECLTYPE_UNUSED &&
           element.Method <= kLastMethod && element.Usage <= D3DDECLUSAGE_SAMPLE;
}

}  // namespace

uint32_t Declaration_Count(const D3DVERTEXELEMENT9* elements) {
    if (elements == nullptr) return 0;
    // Up to MAXD3DDECLLENGTH + 1 entries are read, leaving room for the marker after a full list.
    // The end test must come before the validity test, which would refuse the marker's type. Two
    // elements and a marker give 3; a lone marker gives 1.
    for (uint32_t i = 0; i <= MAXD3DDECLLENGTH; ++i) {
        if (IsEnd(elements[i])) return i + 1;
        if (!IsValid(elements[i])) return 0;
    }
    return 0;
}

uint32_t Declaration_TypeCaps(uint8_t type) {
    switch (type) {
        case D3DDECLTYPE_UBYTE4:
            return D3DDTCAPS_UBYTE4;
        case D3DDECLTYPE_UBYTE4N:
            return D3DDTCAPS_UBYTE4N;
        case D3DDECLTYPE_SHORT2N:
            return D3DDTCAPS_SHORT2N;
        case D3DDECLTYPE_SHORT4N:
            return D3DDTCAPS_SHORT4N;
        case D3DDECLTYPE_USHORT2N:
            return D3DDTCAPS_USHORT2N;
        case D3DDECLTYPE_USHORT4N:
            return D3DDTCAPS_USHORT4N;
        case D3DDECLTYPE_UDEC3:
            return D3DDTCAPS_UDEC3;
        case D3DDECLTYPE_DEC3N:
            return D3DDTCAPS_DEC3N;
        case D3DDECLTYPE_FLOAT16_2:
            return D3DDTCAPS_FLOAT16_2;
        case D3DDECLTYPE_FLOAT16_4:
            return D3DDTCAPS_FLOAT16_4;
        default:
            return 0;
    }
}

MemVertexDeclaration::MemVertexDeclaration(ResourceHost& host, uint32_t id,
                                           const D3DVERTEXELEMENT9* elements, uint32_t count)
    : HostedResource(host, {ResourceKind::VertexDeclaration, id, D3DPOOL_DEFAULT}),
      elements_(elements, elements + count) {}

HRESULT MemVertexDeclaration::Create(ResourceHost& host, uint32_t id,
                                     const D3DVERTEXELEMENT9* elements,
                                     MemVertexDeclaration** declaration) {
    const uint32_t count = Declaration_Count(elements);
    // On failure the out pointer is left as it was.
    if (count == 0 || declaration == nullptr) return D3DERR_INVALIDCALL;
    MemVertexDeclaration* created =
        new (std::nothrow) MemVertexDeclaration(host, id, elements, count);
    if (created == nullptr) return D3DERR_OUTOFVIDEOMEMORY;
    *declaration = created;
    return D3D_OK;
}

HRESULT MemVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) {
    if (count == nullptr) return D3DERR_INVALIDCALL;
    *count = static_cast<uint32_t>(elements_.size());
    // A null array asks for the count alone. Otherwise the array must have room for that many
    // elements, marker included, since the incoming count is not read as a capacity.
    if (elements != nullptr) {
        for (size_t i = 0; i < elements_.size(); ++i) elements[i] = elements_[i];
    }
    return D3D_OK;
}

uint32_t MemVertexDeclaration::StreamMask() const {
    uint32_t mask = 0;
    // The last entry is skipped because it is the marker, whose stream number is no valid shift.
    // Real streams are below 16, so the shift fits; streams 0, 0 and 2 give 5.
    for (size_t i = 0; i + 1 < elements_.size(); ++i) mask |= 1u << elements_[i].Stream;
    return mask;
}

}  // namespace d3d9
