#pragma once
// Per-material meshes: the triangles of a geometry or world sector regrouped
// into one index list per material, as a triangle list or one long strip,
// with transparent materials last and like textures together. Mesh sets are
// built from a mesh builder, the collection of an owner's triangles.

#include <cstdint>

struct RpSurfaceMat;

// Flags: the primitive kind in the low byte, then RP_MESH_UNINDEXED.
enum : uint32_t {
    RP_MESH_TRI_LIST = 0x00,
    RP_MESH_TRI_STRIP = 0x01,
    RP_MESH_TRI_FAN = 0x02,
    RP_MESH_LINE_LIST = 0x04,
    RP_MESH_POLYLINE = 0x08,
    RP_MESH_POINT_LIST = 0x10,
    RP_MESH_KIND_MASK = 0xFF,
    RP_MESH_UNINDEXED = 0x100,  // the device draws the vertices in order
};

struct RpMeshSlice {
    uint16_t* indices;  // null in sets read for owners with native device data
    uint32_t numIndices;
    RpSurfaceMat* material;
};

// One allocation: the header, the slices, then all indices.
struct RpMeshSet {
    uint32_t flags;
    uint16_t numMeshes;
    uint16_t serial;  // new for every set built or read; device instances compare it
    uint32_t totalIndices;
    uint32_t firstMeshOffset;  // always 0: the slices follow the header
    RpMeshSlice* meshes;
};

struct RpMeshBuilderTri {
    uint16_t vertex[3];
    RpSurfaceMat* material;
    uint16_t materialIndex;  // in the owner's material list
    // Positions of the material's texture, the texture's surface and the
    // material's pipeline among the distinct values of the owner's triangles.
    uint16_t textureSlot;
    uint16_t surfaceSlot;
    uint16_t pipelineSlot;
};

struct RpMeshBuilder {
    int32_t capacity;
    int32_t count;
    RpMeshBuilderTri* triangles;
};

using RpMeshCallback = RpMeshSlice* (*)(RpMeshSlice* mesh, RpMeshSet* set, void* data);
using RpMeshStripMethod = RpMeshSet* (*)(RpMeshBuilder* builder, void* parameter);

// The mesh module (engine block 0x502): builder pool and serial counter.
bool RpMeshSet_AttachModule();

RpMeshBuilder* RpMeshBuilder_Create(int32_t triangleCount);
int RpMeshBuilder_Destroy(RpMeshBuilder* builder);
RpMeshBuilder* RpMeshBuilder_AddTriangle(RpMeshBuilder* builder, RpSurfaceMat* material,
                                         uint16_t v1, uint16_t v2, uint16_t v3,
                                         uint16_t materialIndex, uint16_t textureSlot,
                                         uint16_t surfaceSlot, uint16_t pipelineSlot);

// Strips with flags bit 0, else a triangle list. Consumes the builder when a
// set is made; on failure (null) the caller still owns it. An empty builder
// gives the shared empty set.
RpMeshSet* RpMeshSet_Build(RpMeshBuilder* builder, uint32_t flags);
// The shared empty set is left alone. Answers 1.
int RpMeshSet_Destroy(RpMeshSet* set);
// Stops at the first callback answering null.
RpMeshSet* RpMeshSet_ForAllMeshes(RpMeshSet* set, RpMeshCallback callback, void* data);
int RpMeshSet_GetStripMethod(RpMeshStripMethod* method, void** parameter);
RpMeshSet* RpMeshSet_DefaultStripMethod(RpMeshBuilder* builder, void* parameter);

// A set of `meshes` empty slices and room for `indices` indices after them,
// with a new serial. Null with 0x80000013, or 0x80000003 beyond 65535 meshes.
RpMeshSet* RpMeshSet_Allocate(uint32_t meshes, uint32_t indices);

// Engine primitive types (1 line list, 2 polyline, 3 triangle list, 4 strip,
// 5 fan, 6 point list) and mesh kinds, both ways; 0 for anything else.
uint32_t RpMeshSet_PrimTypeFromFlags(uint32_t flags);
uint32_t RpMeshSet_FlagsFromPrimType(uint32_t primType);
