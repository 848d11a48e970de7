#pragma once
// Vertex-element codecs: the engine's float vertex data written into, and
// read back from, any of the device's declaration types. Writers take an
// element type and a strided run of vertices and answer the element size;
// integer fields are rounded and keep only their low bits (no clamping).

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/vector.h"

struct RpPackedNormal;
struct RwDxInstanceSet;

uint32_t RwDxVertexCodec_ElementSize(uint32_t type);

uint32_t RwDxVertexCodec_WriteVec3(uint32_t type, void* destination, const RwVec3* vectors,
                                   uint32_t count, uint32_t stride);
uint32_t RwDxVertexCodec_WritePackedNormals(uint32_t type, void* destination,
                                            const RpPackedNormal* normals, uint32_t count,
                                            uint32_t stride);
// A + t x (B - A).
uint32_t RwDxVertexCodec_WriteMorphedVec3(uint32_t type, void* destination, const RwVec3* a,
                                          const RwVec3* b, float t, uint32_t count,
                                          uint32_t stride);
uint32_t RwDxVertexCodec_WriteTexCoords(uint32_t type, void* destination, const RwVec2* coords,
                                        uint32_t count, uint32_t stride);
// Always D3DCOLOR words; 1 when any alpha is below 255.
uint32_t RwDxVertexCodec_WriteColours(void* destination, const RwColour32* colours, uint32_t count,
                                      uint32_t stride);
// Four weights per vertex; the quantised weights sum to the type's maximum.
// The normalised types take each weight as RwDxVertexCodec_UnitWeight gives it.
uint32_t RwDxVertexCodec_WriteWeights(uint32_t type, void* destination, const float* weights,
                                      uint32_t count, uint32_t stride);
// A blend weight within 0..1: above 1 gives 1, negative and NaN give 0.
float RwDxVertexCodec_UnitWeight(float weight);
// Four bone indices per vertex through the remap table; types 4 to 7 only.
uint32_t RwDxVertexCodec_WriteBoneIndices(uint32_t type, void* destination, const uint8_t* indices,
                                          const uint8_t* remap, uint32_t count, uint32_t stride);
// Per-vertex tangents of the instance's triangles, welded across vertices
// that share position, normal and tangent direction. normals may be null,
// then the packed normals are used.
uint32_t RwDxVertexCodec_WriteTangents(uint32_t type, void* destination, const RwVec3* positions,
                                       const RwVec3* normals, const RpPackedNormal* packed,
                                       const RwVec2* coords, RwDxInstanceSet* instance,
                                       uint32_t stride);

void RwDxVertexCodec_ReadVec3(uint32_t type, RwVec3* out, const void* element);
void RwDxVertexCodec_ReadTexCoords(uint32_t type, RwVec2* out, const void* element);

void RwDxVertexCodec_TexCoordBounds(const RwVec2* coords, uint32_t count, RwVec2* minimum,
                                    RwVec2* maximum);
// The most compact type the device reads that holds the coordinates.
uint32_t RwDxVertexCodec_ChooseTexCoordType(const RwVec2* coords, uint32_t count);

// (maximum - minimum + 1, minimum); an empty run gives (0, 0).
void RwDxVertexCodec_IndexRange(const uint16_t* indices, uint32_t count, uint32_t* range,
                                uint32_t* minimum);
// Sorts a triangle list by its corners, keeping each triangle's winding.
void RwDxVertexCodec_SortTriangles(uint16_t* indices, uint32_t indexCount);

// One packed normal as floats (byte / 128).
RwVec3 RwDxVertexCodec_UnpackNormal(const RpPackedNormal& normal);
