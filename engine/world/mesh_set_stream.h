#pragma once
// Stream form of mesh sets, carried as extension data 0x50E of geometry and
// world sectors so that files can hold them ready made: a header (flags,
// mesh count, total index count), per mesh its index count and the index of
// its material in the owner's list, then, unless the owner holds native
// device data, every index as a 32-bit value.

#include <cstdint>

struct RpMeshSet;
struct RpSurfaceMatList;
struct RwByteStream;

// Bytes the set writes.
int32_t RpMeshSet_StreamSize(const RpMeshSet* set, bool native);
const RpMeshSet* RpMeshSet_StreamWrite(const RpMeshSet* set, RwByteStream* stream,
                                       const RpSurfaceMatList* materials, bool native);
// Reads a set of at most `length` bytes for an owner with this material list
// and vertex count. Null when the stream is short, when the meshes' counts do
// not add up to the total, or when a material or vertex index is out of range.
RpMeshSet* RpMeshSet_StreamRead(RwByteStream* stream, int32_t length,
                                const RpSurfaceMatList* materials, int32_t vertexCount,
                                bool native);

// The extension callbacks on geometry; a read replaces the geometry's set.
RwByteStream* RpGeomData_MeshSetStreamRead(RwByteStream* stream, int32_t length, void* geometry,
                                           int32_t offset, int32_t size);
RwByteStream* RpGeomData_MeshSetStreamWrite(RwByteStream* stream, int32_t length, void* geometry,
                                            int32_t offset, int32_t size);
int32_t RpGeomData_MeshSetStreamSize(const void* geometry, int32_t offset, int32_t size);
