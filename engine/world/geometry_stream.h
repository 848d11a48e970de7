#pragma once
// The geometry chunk (type 15): a struct (format with the texture-coordinate
// set count in bits 16-23, triangle, vertex and morph-target counts, the
// vertex arrays and triangles, then each target's sphere, positions and
// normals), the material-list chunk and the geometry's extension chunk.

#include <cstdint>

struct RpGeomData;
struct RwByteStream;

// The stream stands after the type-15 header. A new geometry (one
// reference) with its mesh set, or null. Triangles naming a vertex or
// material beyond the geometry's are refused with 0x80000003.
RpGeomData* RpGeomData_StreamRead(RwByteStream* stream);
// Writes the whole chunk, header first.
RpGeomData* RpGeomData_StreamWrite(RpGeomData* geometry, RwByteStream* stream);
// Body length of the geometry's chunk.
uint32_t RpGeomData_GetStreamSize(const RpGeomData* geometry);
