#pragma once
// Stored forms of the vertex and triangle arrays of geometry and world
// sectors: every value little-endian; a little-endian host copies the
// arrays whole, others convert them in short runs. Reads fail
// with 0x8000001A and null when the stream holds fewer elements.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/vector.h"

struct RwByteStream;
struct RpPackedNormal;
struct RpTriFace;
struct RpTriFaceExtremes;

// Three f32 per vector.
RwByteStream* RpVertexStream_Read(RwByteStream* stream, RwVec3* values, uint32_t count);
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RwVec3* values, uint32_t count);
// Two f32 per texture coordinate.
RwByteStream* RpVertexStream_Read(RwByteStream* stream, RwVec2* values, uint32_t count);
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RwVec2* values, uint32_t count);
// Red, green, blue, alpha bytes.
RwByteStream* RpVertexStream_Read(RwByteStream* stream, RwColour32* values, uint32_t count);
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RwColour32* values, uint32_t count);
// x, y, z signed bytes and the unread fourth byte.
RwByteStream* RpVertexStream_Read(RwByteStream* stream, RpPackedNormal* values, uint32_t count);
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RpPackedNormal* values,
                                   uint32_t count);
// Triangle reads also answer the largest vertex and material indices read,
// so a reader checks them without another pass.
// Sector form: vertex 1, vertex 2, vertex 3, material as four u16.
RwByteStream* RpVertexStream_Read(RwByteStream* stream, RpTriFace* values, uint32_t count,
                                  RpTriFaceExtremes* most);
RwByteStream* RpVertexStream_Write(RwByteStream* stream, const RpTriFace* values, uint32_t count);
// Geometry form: two u32 words, vertex 1 x 65536 + vertex 2 and
// vertex 3 x 65536 + material.
RwByteStream* RpVertexStream_ReadWordTriangles(RwByteStream* stream, RpTriFace* values,
                                               uint32_t count, RpTriFaceExtremes* most);
RwByteStream* RpVertexStream_WriteWordTriangles(RwByteStream* stream, const RpTriFace* values,
                                                uint32_t count);
