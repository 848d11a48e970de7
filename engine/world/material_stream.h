#pragma once
// The material chunk (type 7): a 28-byte struct (colour, whether textured,
// ambient, second surface and diffuse coefficients), the texture chunk when
// textured, and the material's extension chunk.

#include <cstdint>

struct RpSurfaceMat;
struct RwByteStream;

// The stream stands after the type-7 header. A new material (one reference),
// or null. A texture that cannot be read leaves the material untextured.
RpSurfaceMat* RpSurfaceMat_StreamRead(RwByteStream* stream);
// Writes the whole chunk, header first.
RpSurfaceMat* RpSurfaceMat_StreamWrite(RpSurfaceMat* material, RwByteStream* stream);
// Body length of the material's chunk.
uint32_t RpSurfaceMat_GetStreamSize(const RpSurfaceMat* material);
