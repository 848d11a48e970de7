#pragma once
// RpGeomData: the shareable, reference-counted mesh that drawables place in
// the scene: vertices with optional prelit colours and texture-coordinate
// sets, triangles with a material index each, one or more morph targets
// (positions, normals, bounding sphere), a material list and the
// per-material mesh set built from the triangles.

#include <cstdint>

#include "engine/core/camera.h"
#include "engine/core/colour.h"
#include "engine/core/extension.h"
#include "engine/core/vector.h"
#include "engine/world/material_list.h"
#include "engine/world/mesh_set.h"

struct RpSurfaceMat;
struct RwResEntry;

inline constexpr uint8_t RP_OBJECT_GEOMETRY = 8;
inline constexpr int32_t RP_GEOM_MAX_TEX_SETS = 8;
inline constexpr int32_t RP_GEOM_MAX_VERTICES = 65535;
inline constexpr uint16_t RP_NO_MATERIAL = 0xFFFF;

// Format flags (shared with worlds).
enum : uint32_t {
    RP_GEOM_TRISTRIP = 0x01,
    RP_GEOM_TEXCOORDS1 = 0x04,
    RP_GEOM_PRELIT = 0x08,
    RP_GEOM_NORMALS = 0x10,
    RP_GEOM_LIGHT = 0x20,
    RP_GEOM_MODULATE = 0x40,
    RP_GEOM_TEXCOORDS2 = 0x80,
    RP_GEOM_NATIVE = 0x1000000,  // device data only: no vertex or triangle arrays
    RP_GEOM_INSTANCE_ONLY = 0x2000000,
};

// Lock flags: the parts changed since the device instance was built.
enum : uint16_t {
    RP_GEOM_LOCK_TRIANGLES = 0x01,
    RP_GEOM_LOCK_TEXCOORDS0 = 0x10,  // << n for set n
    RP_GEOM_LOCK_ALL = 0xFFF,
};

struct RpTriFace {
    uint16_t vertex[3];
    uint16_t material;  // index in the geometry's list, or RP_NO_MATERIAL
};

struct RpGeomData;

struct RpShapeTarget {
    RpGeomData* geometry;
    RwSphere sphere;
    RwVec3* positions;  // null for native geometry or no vertices
    RwVec3* normals;    // with RP_GEOM_NORMALS
};

// One allocation: the record with its extension blocks, then the prelit
// colours, texture-coordinate sets and triangles.
struct RpGeomData {
    uint8_t type;  // RP_OBJECT_GEOMETRY
    uint8_t subtype;
    uint8_t flags;
    uint8_t privateFlags;
    uint32_t format;
    uint16_t lockFlags;
    int16_t refCount;
    int32_t numTriangles;
    int32_t numVertices;
    int32_t numShapeTargets;
    int32_t numTexSets;
    RpSurfaceMatList matList;
    RpTriFace* triangles;
    RwColour32* prelit;
    RwVec2* texCoords[RP_GEOM_MAX_TEX_SETS];
    RpMeshSet* meshSet;      // null until built
    RwResEntry* cacheEntry;  // the device instance in the resource arena
    RpShapeTarget* shapeTargets;
    // extension blocks follow
};

using RpSurfaceMatCallback = RpSurfaceMat* (*)(RpSurfaceMat* material, void* data);

RwExtensionTable* RpGeomData_ExtensionTable();

// Format bits 16-23 when non-zero, else 2 with RP_GEOM_TEXCOORDS2, else 1
// with RP_GEOM_TEXCOORDS1, else 0.
int32_t RpGeomData_TexSetCount(uint32_t format);

// Null for negative counts, {2, 6} for more than 65535 vertices, 0x80000003
// for more than 8 texture-coordinate sets. Every triangle starts without a
// material; one morph target with a null sphere is added.
RpGeomData* RpGeomData_Create(int32_t numVertices, int32_t numTriangles, uint32_t format);
// As Create, but the prelit colours, texture coordinates, triangles and the
// first target's positions and normals are left unset: stream readers fill
// every one of them (or fail and destroy the geometry).
RpGeomData* RpGeomData_CreateUnfilled(int32_t numVertices, int32_t numTriangles, uint32_t format);
// No vertices or triangles; the first target's sphere is the origin with the
// radius; the (empty) mesh set is built.
RpGeomData* RpGeomData_CreateForRadius(float radius);
RpGeomData* RpGeomData_AddRef(RpGeomData* geometry);
// Drops one reference; the last one frees everything. Answers 1.
int RpGeomData_Destroy(RpGeomData* geometry);

// Index of the first new target, or -1 (0x80000013). Earlier targets keep
// their positions and normals; new ones start zeroed.
int32_t RpGeomData_AddShapeTargets(RpGeomData* geometry, int32_t count);
// Centre: the middle of the box of the positions; radius: the largest
// distance from it to a vertex, times 1.001.
RpShapeTarget* RpShapeTarget_CalcBoundingSphere(RpShapeTarget* target, RwSphere* sphere);

RpGeomData* RpGeomData_SetTriangleVertices(RpGeomData* geometry, int32_t triangle, uint16_t v1,
                                           uint16_t v2, uint16_t v3);
// Each output may be null.
RpGeomData* RpGeomData_GetTriangleVertices(RpGeomData* geometry, int32_t triangle, uint16_t* v1,
                                           uint16_t* v2, uint16_t* v3);
// Stores the material's index in the list (the last equal entry), appending
// it when absent; null stores RP_NO_MATERIAL. Null when it cannot be added.
RpGeomData* RpGeomData_SetTriangleMaterial(RpGeomData* geometry, int32_t triangle,
                                           RpSurfaceMat* material);

// Adds the flags to the lock flags; locking the triangles drops the mesh set.
RpGeomData* RpGeomData_Lock(RpGeomData* geometry, uint16_t flags);
// Whether every triangle's vertices are below the vertex count and, when the
// list has materials, every material index is below the list's count.
// Readers refuse geometry that fails this before a mesh set is built.
struct RpTriFaceExtremes {
    uint16_t vertex;  // the largest vertex index of the triangles
    uint16_t material;
};
RpTriFaceExtremes RpTriFace_Extremes(const RpTriFace* triangles, uint32_t count);
bool RpGeomData_CheckTriangles(const RpGeomData* geometry);
// The same check on the extremes of the geometry's triangles, as a reader
// found them while decoding.
bool RpGeomData_TrianglesFit(const RpGeomData* geometry, RpTriFaceExtremes most);
// Builds the mesh set once (strips with RP_GEOM_TRISTRIP); null when the
// triangles fail the check above (0x80000003) or memory runs out.
RpGeomData* RpGeomData_BuildMeshSet(RpGeomData* geometry);
// The same for triangles that have just passed the check.
RpGeomData* RpGeomData_BuildCheckedMeshSet(RpGeomData* geometry);

// Both stop at the first callback answering null; ForAllMeshes answers null
// when there is no mesh set.
RpGeomData* RpGeomData_ForAllSurfaceMats(RpGeomData* geometry, RpSurfaceMatCallback callback,
                                         void* data);
RpGeomData* RpGeomData_ForAllMeshes(RpGeomData* geometry, RpMeshCallback callback, void* data);

int32_t RpGeomData_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                     RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RpGeomData_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                      RwExtSizeFn size);
