// Vertex input of a draw: the vertex declaration (or the fixed-function vertex format,
// turned into one) reduced to what GL needs, and the GL attribute format of each
// declaration type: D3DCOLOR as BGRA bytes, DEC3N and UDEC3 as packed 2-10-10-10
// values, the byte and short types normalised or not as the platform reads them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/d3d9/d3d9.h"

namespace d3d9 {

struct GlVertexElement {
    uint16_t offset;
    uint8_t stream;
    uint8_t type;
    uint8_t usage;
    uint8_t usageIndex;
};

struct GlVertexLayout {
    std::array<GlVertexElement, MAXD3DDECLLENGTH> elements{};
    uint32_t count = 0;
    uint32_t streams = 0;  // bit n: stream n is read

    // The element of a usage, or null.
    const GlVertexElement* Find(uint8_t usage, uint8_t usageIndex) const;
};

// The layout of a declaration's elements (end marker excluded).
GlVertexLayout GlVertexLayout_FromDeclaration(const D3DVERTEXELEMENT9* elements, uint32_t count);
// The layout of a fixed-function vertex format, all in stream 0; false for a format
// without XYZ or XYZRHW position.
bool GlVertexLayout_FromFvf(uint32_t fvf, GlVertexLayout* layout);

struct GlAttribFormat {
    int32_t size;  // components, or GL_BGRA
    uint32_t type;
    bool normalized;
    bool packed;  // a 2-10-10-10 value whose fourth component the platform reads as 1
};

GlAttribFormat GlAttrib_Format(uint8_t declType);

}  // namespace d3d9
