#pragma once
// World sectors: the leaves of a world's tree of axis-aligned two-way splits,
// each with its own vertices, triangles, mesh set and pipeline, and with the
// ties of the drawables and positional lights that reach it.

#include <cstdint>

#include "engine/core/bounds.h"
#include "engine/core/colour.h"
#include "engine/core/extension.h"
#include "engine/core/kernel.h"
#include "engine/core/vector.h"

struct RpMeshSet;
struct RwByteStream;
struct RpTriFace;
struct RpWorld;
struct RwRenderPipe;
struct RwResEntry;

inline constexpr int32_t RP_SECTOR_TYPE = -1;
inline constexpr int32_t RP_SECTOR_MAX_TEX_SETS = 8;

// Split axes: the byte offset of the coordinate in an RwVec3.
enum : int32_t {
    RP_SPLIT_X = 0,
    RP_SPLIT_Y = 4,
    RP_SPLIT_Z = 8,
};

// First word of every tree node: RP_SECTOR_TYPE for a sector, else the
// split's axis.
struct RpSectorNode {
    int32_t type;
};

struct RpSectorSplit {
    RpSectorNode node;  // axis
    float value;
    RpSectorNode* left;  // below the value
    RpSectorNode* right;
    float leftExtent;   // the largest coordinate the left subtree reaches
    float rightExtent;  // the smallest coordinate the right subtree reaches
};

// Signed 8-bit components in 1/128 units; the fourth byte is not read.
struct RpPackedNormal {
    int8_t x;
    int8_t y;
    int8_t z;
    uint8_t pad;
};

struct RpWorldSector {
    RpSectorNode node;  // RP_SECTOR_TYPE
    RpTriFace* triangles;
    RwVec3* positions;
    RpPackedNormal* normals;
    RwVec2* texCoords[RP_SECTOR_MAX_TEX_SETS];
    RwColour32* prelit;
    RwResEntry* cacheEntry;
    RwLink drawableTies;
    RwLink lightTies;
    RwBounds3 treeBox;      // the region the tree assigns; camera culling uses it
    RwBounds3 geometryBox;  // the box of the vertices; device clipping uses it
    RpMeshSet* meshSet;
    RwRenderPipe* pipeline;  // null: the world's
    uint16_t materialBase;   // added to each triangle's material index
    uint16_t numVertices;
    uint16_t numTriangles;
    // extension blocks follow
};

using RpWorldSectorCallback = RpWorldSector* (*)(RpWorldSector* sector, void* data);
using RpWorldSectorRenderFn = RpWorldSector* (*)(RpWorldSector* sector);

inline bool RpSectorNode_IsSector(const RpSectorNode* node) { return node->type == RP_SECTOR_TYPE; }
inline RpWorldSector* RpSectorNode_Sector(RpSectorNode* node) {
    return reinterpret_cast<RpWorldSector*>(node);
}
inline RpSectorSplit* RpSectorNode_Split(RpSectorNode* node) {
    return reinterpret_cast<RpSectorSplit*>(node);
}
// The coordinate a split axis names; anything but y or z reads x.
inline float RpSplitAxis_Of(const RwVec3& v, int32_t axis) {
    return axis == RP_SPLIT_Y ? v.y : axis == RP_SPLIT_Z ? v.z : v.x;
}
inline float* RpSplitAxis_At(RwVec3* v, int32_t axis) {
    return axis == RP_SPLIT_Y ? &v->y : axis == RP_SPLIT_Z ? &v->z : &v->x;
}

RwExtensionTable* RpWorldSector_ExtensionTable();

// The enlisted world whose tree holds the sector, or null.
RpWorld* RpWorldSector_GetWorld(const RpWorldSector* sector);
// Through the current world's sector render callback.
RpWorldSector* RpWorldSector_Render(RpWorldSector* sector);
// No triangles: done. Otherwise runs the sector's pipeline, else the current
// world's, else the default sector pipeline; null when there is none or the
// run fails.
RpWorldSector* RpWorldSector_DefaultRender(RpWorldSector* sector);

int32_t RpWorldSector_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                        RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RpWorldSector_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                         RwExtSizeFn size);

// The mesh-set extension (0x50E) of sectors: the set indexes the list of the
// sector's world.
RwByteStream* RpWorldSector_MeshSetStreamRead(RwByteStream* stream, int32_t length, void* sector,
                                              int32_t offset, int32_t size);
RwByteStream* RpWorldSector_MeshSetStreamWrite(RwByteStream* stream, int32_t length, void* sector,
                                               int32_t offset, int32_t size);
int32_t RpWorldSector_MeshSetStreamSize(const void* sector, int32_t offset, int32_t size);
