/*
 * Builds a flat list of vertex elements from either source the device accepts, a declaration or a
 * fixed-function format code, so that code using a layout need not know which it came from. A
 * declaration carries its own offsets, which are copied; a format code has none, so they are
 * accumulated while its parts are appended in order. The type kept in each element is what the
 * attribute format lookup takes to describe it to GL.
 */
#include "platform/d3d9/gl/gl_vertex_input.h"

#include <epoxy/gl.h>

namespace d3d9 {

namespace {

// Covers all position bits, not just the two accepted kinds, so that positions with blend weights
// or XYZW compare unequal and are refused.
constexpr uint32_t kFvfPositionMask = 0x400E;
constexpr uint32_t kFvfTexCountShift = 8;
constexpr uint32_t kFvfTexSizeShift = 16;
constexpr uint32_t kMostFvfTexSets = 8;

// Declaration type and size in bytes of a texture coordinate set of a vertex format:
// two bits per set give 2, 3, 4 or 1 floats.
uint8_t FvfTexType(uint32_t fvf, uint32_t set) {
    // Set 0 uses bits 16-17, set 1 bits 18-19 and so on; all zero bits mean the common two floats.
    switch (fvf >> (kFvfTexSizeShift + 2 * set) & 3) {
        case 1:
            return D3DDECLTYPE_FLOAT3;
        case 2:
            return D3DDECLTYPE_FLOAT4;
        case 3:
            return D3DDECLTYPE_FLOAT1;
        default:
            return D3DDECLTYPE_FLOAT2;
    }
}

// Valid for the FLOAT1 to FLOAT4 types only, which are numbered 0 to 3: FLOAT3 is 2 and gives 12
// bytes.
uint16_t FloatBytes(uint8_t type) { return static_cast<uint16_t>((type + 1) * 4); }

// Places the element at the running offset, in stream 0, then advances the offset without padding.
// Capacity is not checked: a format code yields at most 13 elements.
void Append(GlVertexLayout* layout, uint16_t* offset, uint8_t type, uint8_t usage,
            uint8_t usageIndex, uint16_t bytes) {
    layout->elements[layout->count++] = {*offset, 0, type, usage, usageIndex};
    *offset = static_cast<uint16_t>(*offset + bytes);
}

}  // namespace

const GlVertexElement* GlVertexLayout::Find(uint8_t usage, uint8_t usageIndex) const {
    for (uint32_t i = 0; i < count; ++i) {
        if (elements[i].usage == usage && elements[i].usageIndex == usageIndex) return &elements[i];
    }
    return nullptr;
}

// Elements beyond the array's capacity are dropped. The end marker must not be counted, as its
// stream number of 255 is far too large for the shift that builds the stream mask.
GlVertexLayout GlVertexLayout_FromDeclaration(const D3DVERTEXELEMENT9* elements, uint32_t count) {
    GlVertexLayout layout;
    for (uint32_t i = 0; i < count && layout.count < layout.elements.size(); ++i) {
        const D3DVERTEXELEMENT9& e = elements[i];
        layout.elements[layout.count++] = {e.Offset, static_cast<uint8_t>(e.Stream), e.Type,
                                           e.Usage, e.UsageIndex};
        layout.streams |= 1u << e.Stream;
    }
    return layout;
}

// The output is cleared first, so a refused format leaves an empty layout.
bool GlVertexLayout_FromFvf(uint32_t fvf, GlVertexLayout* layout) {
    *layout = GlVertexLayout{};
    uint16_t offset = 0;
    switch (fvf & kFvfPositionMask) {
        case D3DFVF_XYZ:
            Append(layout, &offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
            break;
        case D3DFVF_XYZRHW:
            Append(layout, &offset, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16);
            break;
        default:
            return false;
    }
    // The order of these tests is the order of the parts in memory, so it decides every offset:
    // XYZ, normal and one texture set lie at 0, 12 and 24.
    if (fvf & D3DFVF_NORMAL)
        Append(layout, &offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE) Append(layout, &offset, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE)
        Append(layout, &offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR)
        Append(layout, &offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    // The four-bit count can say up to 15, but the loop stops at the eight sets a format can
    // describe.
    const uint32_t sets = fvf >> kFvfTexCountShift & 0xF;
    for (uint32_t set = 0; set < sets && set < kMostFvfTexSets; ++set) {
        const uint8_t type = FvfTexType(fvf, set);
        Append(layout, &offset, type, D3DDECLUSAGE_TEXCOORD, static_cast<uint8_t>(set),
               FloatBytes(type));
    }
    layout->streams = 1;
    return true;
}

GlAttribFormat GlAttrib_Format(uint8_t declType) {
    switch (declType) {
        case D3DDECLTYPE_FLOAT1:
            return {1, GL_FLOAT, false, false};
        case D3DDECLTYPE_FLOAT2:
            return {2, GL_FLOAT, false, false};
        case D3DDECLTYPE_FLOAT3:
            return {3, GL_FLOAT, false, false};
        case D3DDECLTYPE_FLOAT4:
            return {4, GL_FLOAT, false, false};
        case D3DDECLTYPE_D3DCOLOR:
            // GL_BGRA in place of a count makes GL swap red and blue while fetching; GL allows it
            // with bytes only when they are normalised.
            return {GL_BGRA, GL_UNSIGNED_BYTE, true, false};
        case D3DDECLTYPE_UBYTE4:
            return {4, GL_UNSIGNED_BYTE, false, false};
        case D3DDECLTYPE_SHORT2:
            return {2, GL_SHORT, false, false};
        case D3DDECLTYPE_SHORT4:
            return {4, GL_SHORT, false, false};
        case D3DDECLTYPE_UBYTE4N:
            return {4, GL_UNSIGNED_BYTE, true, false};
        case D3DDECLTYPE_SHORT2N:
            return {2, GL_SHORT, true, false};
        case D3DDECLTYPE_SHORT4N:
            return {4, GL_SHORT, true, false};
        case D3DDECLTYPE_USHORT2N:
            return {2, GL_UNSIGNED_SHORT, true, false};
        case D3DDECLTYPE_USHORT4N:
            return {4, GL_UNSIGNED_SHORT, true, false};
        // GL takes this packed type only with four components, so the two spare bits arrive as a
        // fourth value; the packed flag marks that it must be replaced by 1.
        case D3DDECLTYPE_UDEC3:
            return {4, GL_UNSIGNED_INT_2_10_10_10_REV, false, true};
        case D3DDECLTYPE_DEC3N:
            return {4, GL_INT_2_10_10_10_REV, true, true};
        case D3DDECLTYPE_FLOAT16_2:
            return {2, GL_HALF_FLOAT, false, false};
        default:
            return {4, GL_HALF_FLOAT, false, false};  // FLOAT16_4
    }
}

}  // namespace d3d9
