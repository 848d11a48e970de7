#pragma once
// The framework's own state kept inside engine objects: one extension block
// per object class under the vendor prefix 0xFE33, reached through the offset
// its registration returned. Blocks holding pointers take their host size;
// the stored sizes are fixed by the stream layouts.

#include <cstdint>
#include <initializer_list>

#include "engine/core/bounds.h"
#include "engine/core/camera.h"
#include "engine/core/colour.h"
#include "engine/core/matrix.h"
#include "engine/world/drawable.h"
#include "engine/world/material_list.h"

class MaterialRegistry;
class SceneModel;
struct RpClump;
struct RpGeomData;
struct RpSurfaceMat;
struct RpWorld;
struct RwSurface;
struct RwTex;
struct RwXform;

enum : uint32_t {
    FW_ID_WORLD = 0xFE3301,
    FW_ID_CLUMP = 0xFE3310,
    FW_ID_ATOMIC = 0xFE3320,
    FW_ID_GEOMETRY = 0xFE3330,
    FW_ID_MATERIAL = 0xFE3340,
    FW_ID_CAMERA = 0xFE3350,
    FW_ID_XFORM = 0xFE33A0,
    FW_ID_RASTER = 0xFE33FE,
};

// Flag bits of FwAtomicData::flags.
enum : uint16_t {
    FW_ATOMIC_NEEDS_CLIP = 0x1,
    FW_ATOMIC_BILLBOARD = 0x2,
    FW_ATOMIC_BILLBOARD_LOCK_Y = 0x4,
    FW_ATOMIC_NO_DEPTH_TEST = 0x10,
    FW_ATOMIC_TRUE_CLIP = 0x20,
    FW_ATOMIC_COLOUR_OVERRIDE = 0x40,
    FW_ATOMIC_STYLE_OVERRIDE = 0x80,
    FW_ATOMIC_TEXTURE_OVERRIDE = 0x100,
    FW_ATOMIC_UV_TIME_OVERRIDE = 0x200,
    FW_ATOMIC_DRAWN_ALONE = 0x400,
    FW_ATOMIC_EXCLUDED = 0x1000,
    FW_ATOMIC_BOX_COMPUTED = 0x2000,
    FW_ATOMIC_PARTICLES = 0x4000,
    FW_ATOMIC_LAYER_3 = 0x8000,
};

inline constexpr uint32_t FW_DEFAULT_MATERIAL_STYLE = 0x1C04092;
inline constexpr uint16_t FW_NO_NEIGHBOUR = 0xFFFF;

struct FwWorldData {
    RpClump* clump;
    int16_t glow;
    int16_t burnin;
    uint8_t enable;
    uint8_t hotspots;
    uint8_t alpha;
};

struct FwClumpData {
    RpSurfaceMatList sharedMaterials;
    MaterialRegistry* registryLink;
    RwSphere* boundingSphere;
    SceneModel* owner;
    uint8_t envMapFlag;
};

struct FwAtomicData {
    float spin;
    float cullRadius;
    uint16_t flags;
    uint16_t secondWord;
    uint8_t layerIndex;
    uint8_t spareByte;
    RwColour32 colourOverride;
    RwTex* textureOverride;
    int32_t frameStamp;
    int32_t frameNumber;
    uint32_t styleOverride;
    float distance;        // from the frame camera, by the sort layers
    RpDrawable* sortNext;  // their bucket chain; not copied
    RpDrawableRenderFn savedRender;
    RwBounds3 localBox;
    float uvTimeOverride;
};

struct FwGeometryData {
    int32_t sharedMaterialIndex;
    int32_t registryIndex;
    RpGeomData* secondGeometry;
    uint16_t* neighbourTriangles;
    uint16_t* neighbourEdges;
    uint8_t borrowed;
};

struct FwMaterialStyle {
    uint32_t word;
};

struct FwCameraData {
    RwCameraUpdateFn beginUpdate;
    RwCameraUpdateFn endUpdate;
    int32_t word;
};

struct FwXformData {
    RwXformMatrix matrix;
};

// Offsets of the registered blocks; -1 until registered.
struct FwRecordOffsets {
    int32_t world = -1;
    int32_t clump = -1;
    int32_t atomic = -1;
    int32_t geometry = -1;
    int32_t material = -1;
    int32_t camera = -1;
    int32_t xform = -1;
};
extern FwRecordOffsets gFwOffsets;

template <typename Record>
Record* FwRecordAt(const void* object, int32_t offset) {
    return reinterpret_cast<Record*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(object)) +
                                     offset);
}

inline FwWorldData* FwWorldData_Of(const RpWorld* world) {
    return FwRecordAt<FwWorldData>(world, gFwOffsets.world);
}
inline FwClumpData* FwClumpData_Of(const RpClump* clump) {
    return FwRecordAt<FwClumpData>(clump, gFwOffsets.clump);
}
inline FwAtomicData* FwAtomicData_Of(const RpDrawable* atomic) {
    return FwRecordAt<FwAtomicData>(atomic, gFwOffsets.atomic);
}
inline FwGeometryData* FwGeometryData_Of(const RpGeomData* geometry) {
    return FwRecordAt<FwGeometryData>(geometry, gFwOffsets.geometry);
}
inline FwMaterialStyle* FwMaterialStyle_Of(const RpSurfaceMat* material) {
    return FwRecordAt<FwMaterialStyle>(material, gFwOffsets.material);
}
inline FwCameraData* FwCameraData_Of(const RwCamera* camera) {
    return FwRecordAt<FwCameraData>(camera, gFwOffsets.camera);
}
inline FwXformData* FwXformData_Of(const RwXform* frame) {
    return FwRecordAt<FwXformData>(frame, gFwOffsets.xform);
}

// Registers the records named in the list, in list order, up to a 0; 1, or 0
// at the first failed registration. Runs before the engine is opened.
int RegisterFrameworkPlugins(std::initializer_list<uint32_t> ids);

// Compares cull, blend, alpha-test and the other style fields in order;
// a minus b of the first that differs, 0 when all agree.
int32_t CompareMaterialStyles(uint32_t a, uint32_t b);

void CaptureXformMatrix(RwXform* frame);

// Called with the camera by the camera record's destructor; null: nothing.
using FwCameraDestroyFn = void (*)(RwCamera* camera);
void SetCameraDestroyCallback(FwCameraDestroyFn callback);

// Fills the two neighbour arrays once; nothing when they exist or there are
// no triangles. Slots are triangle x 3 + edge. False, with neither array and
// the out-of-memory code raised, when they cannot be allocated.
bool BuildEdgeAdjacency(RpGeomData* geometry);
void GetEdgeNeighbour(const RpGeomData* geometry, uint16_t slot, uint16_t* triangle,
                      uint16_t* edge);
void SetEdgeNeighbour(RpGeomData* geometry, uint16_t slot, uint16_t triangle, uint16_t edge);

// The raster record's module list: {raster, serial} per live raster.
struct FwRasterEntry {
    RwSurface* raster;
    uint32_t serial;
};
int32_t FwRasterRegistry_Count();
const FwRasterEntry* FwRasterRegistry_Entries();
