#pragma once
// The vertex declaration of an instance while it is laid out: elements
// appended stream by stream at each stream's growing stride, then sorted and
// ended for the declaration cache; or read back from a declaration.

#include <cstdint>

#include "platform/d3d9/d3d9.h"

inline constexpr uint32_t RW_DX_LAYOUT_MAX_ELEMENTS = 16;

struct RwDxVertexLayout {
    d3d9::D3DVERTEXELEMENT9 elements[RW_DX_LAYOUT_MAX_ELEMENTS + 1];  // room for the end marker
    uint32_t count;                                                   // without the end marker
    uint32_t strides[2];
    uint16_t masks[2];
};

// Appends an element at the stream's stride; maskBit may be 0.
void RwDxVertexLayout_Add(RwDxVertexLayout* layout, uint32_t stream, uint8_t type, uint8_t usage,
                          uint8_t usageIndex, uint16_t maskBit);
// Sorts by stream and offset, appends the end marker and takes the
// declaration from the cache; 0 when the device refuses it.
int RwDxVertexLayout_Finish(RwDxVertexLayout* layout,
                            d3d9::IDirect3DVertexDeclaration9** declaration);
// The elements of a declaration (without the end marker); 0 when they
// cannot be read.
int RwDxVertexLayout_Read(RwDxVertexLayout* layout, d3d9::IDirect3DVertexDeclaration9* declaration);
// DEC3N when the device reads it, else FLOAT3: normals and tangents.
uint8_t RwDxVertexLayout_NormalType();
