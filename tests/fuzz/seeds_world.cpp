// Seeds of the world readers: a dictionary, a world and a lit, textured clump
// as a level stores them, their parts alone, and the inputs that once made
// the readers take gigabytes.

#include <string>

#include "engine/core/chunk.h"
#include "engine/core/extension.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/geometry_stream.h"
#include "engine/world/hit_tree.h"
#include "engine/world/light.h"
#include "engine/world/light_stream.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"
#include "engine/world/material_list_stream.h"
#include "engine/world/material_stream.h"
#include "engine/world/mesh_set.h"
#include "engine/world/mesh_set_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_sector.h"
#include "engine/world/world_stream.h"
#include "seeds.h"

namespace seeds {

namespace {

template <typename T>
T* array(int32_t count) {
    return static_cast<T*>(RwKernel_Calloc(size_t(count), sizeof(T), RW_HINT_OBJECT | 9));
}

// One sector holding a prelit floor of two triangles.
RpWorld* floorWorld() {
    const RwBounds3 box = {{30, 30, 30}, {-30, -30, -30}};
    RpWorld* world = RpWorld_Create(&box);
    world->format = RP_GEOM_PRELIT;
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpSurfaceMatList_Append(&world->matList, material);
    RpSurfaceMat_Destroy(material);
    RpWorldSector* sector = RpSectorNode_Sector(world->root);
    static const RwVec3 kCorners[4] = {{-10, -2, 2}, {10, -2, 2}, {10, -2, 20}, {-10, -2, 20}};
    sector->positions = array<RwVec3>(4);
    sector->prelit = array<RwColour32>(4);
    for (int v = 0; v < 4; ++v) {
        sector->positions[v] = kCorners[v];
        sector->prelit[v] = {96, 160, 48, 255};
    }
    sector->triangles = array<RpTriFace>(2);
    sector->triangles[0] = {{0, 2, 1}, 0};
    sector->triangles[1] = {{0, 3, 2}, 0};
    sector->numVertices = 4;
    sector->numTriangles = 2;
    sector->geometryBox = {{10, -2, 20}, {-10, -2, 2}};
    RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = nullptr;
    RpWorld_BuildSectorMeshes(world);
    return world;
}

// A unit quad of two morph targets, lit, with normals and texture coordinates.
RpGeomData* quad(RwTex* texture) {
    RpGeomData* geometry = RpGeomData_Create(
        4, 2, RP_GEOM_LIGHT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1 | RP_GEOM_PRELIT);
    RpGeomData_AddShapeTargets(geometry, 1);
    static const RwVec3 kCorners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int32_t t = 0; t < 2; ++t) {
        RpShapeTarget& target = geometry->shapeTargets[t];
        for (int v = 0; v < 4; ++v) {
            target.positions[v] = RwVec3_Scale(kCorners[v], float(t + 1));
            target.normals[v] = {0, 0, -1};
        }
        RpShapeTarget_CalcBoundingSphere(&target, &target.sphere);
    }
    for (int v = 0; v < 4; ++v) {
        geometry->prelit[v] = {255, 255, 255, 255};
        geometry->texCoords[0][v] = {kCorners[v].x > 0 ? 1.0f : 0.0f,
                                     kCorners[v].y > 0 ? 1.0f : 0.0f};
    }
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpSurfaceMat_SetTexture(material, texture);
    RpUserTag_AddOnSurfaceMat(material, "kind", RP_USER_TAG_INT, 1);
    RpGeomData_SetTriangleVertices(geometry, 0, 0, 2, 1);
    RpGeomData_SetTriangleVertices(geometry, 1, 0, 3, 2);
    RpGeomData_SetTriangleMaterial(geometry, 0, material);
    RpGeomData_SetTriangleMaterial(geometry, 1, material);
    RpSurfaceMat_Destroy(material);
    RpGeomData_BuildMeshSet(geometry);
    return geometry;
}

RpClump* lampClump(RwTex* texture) {
    RpGeomData* geometry = quad(texture);
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    const RwVec3 position = {0, 0, 4};
    RwXform_Translate(clump->xform, &position, RW_COMBINE_REPLACE);
    RpDrawable* drawable = RpDrawable_Create();
    RpDrawable_SetGeometry(drawable, geometry, 0);
    RpGeomData_Destroy(geometry);
    RpDrawable_SetXform(drawable, clump->xform);
    RpClump_AddDrawable(clump, drawable);
    const RwColourF colour = {0.5f, 0.5f, 0.5f, 1};
    for (uint8_t kind : {RP_LIGHT_AMBIENT, RP_LIGHT_DIRECTIONAL, RP_LIGHT_POINT}) {
        RpLight* light = RpLight_Create(kind);
        RpLight_SetColour(light, &colour);
        if (kind == RP_LIGHT_POINT) RpLight_SetRadius(light, 5.0f);
        RwAttachable_SetXform(&light->object, clump->xform);
        RpClump_AddLight(clump, light);
    }
    return clump;
}

RwTexSet* checkerSet() {
    RwSurface* raster = RwSurface_Create(2, 2, 0, uint32_t(RW_FORMAT_8888) | RW_SURFACE_TEXTURE);
    RwTex* texture = RwTex_Create(raster);
    RwTex_SetName(texture, "checker");
    RwTexSet* set = RwTexSet_Create();
    RwTexSet_AddTex(set, texture);
    return set;
}

// A copy with the words at the offsets replaced.
Bytes patched(Bytes bytes, std::initializer_list<std::pair<size_t, uint32_t>> words) {
    for (const auto& [offset, value] : words) PutU32(&bytes, offset, value);
    return bytes;
}

void writeGeometry(RpGeomData* geometry) {
    const Bytes bytes =
        Written([&](RwByteStream* s) { return RpGeomData_StreamWrite(geometry, s) != nullptr; });
    Save("geometry", "quad", bytes);
    // Struct: format, triangles, vertices, targets; its length claims the
    // most a chunk can, and the file ends long before.
    const size_t body = BodyOf(bytes, RW_CHUNK_STRUCT);
    Save("geometry", "regress-triangles-without-vertices",
         patched(bytes, {{body - 8, 0xFFFFFF00u}, {body + 4, 0x0FFFFFFFu}, {body + 8, 0}}));
    Save("geometry", "regress-morph-targets",
         patched(bytes, {{body - 8, 0xFFFFFF00u}, {body + 12, 0x00FFFFFFu}}));
    Save("geometry", "regress-native-morph-targets",
         patched(bytes, {{body - 8, 0xFFFFFF00u},
                         {body, RP_GEOM_NATIVE | RP_GEOM_NORMALS},
                         {body + 8, 65535},
                         {body + 12, 0x00FFFFFFu}}));

    const size_t list = BodyOf(bytes, RW_CHUNK_MATERIAL_LIST) - RW_CHUNK_HEADER_BYTES;
    const Bytes materials(bytes.begin() + std::ptrdiff_t(list), bytes.end());
    Save("material_list", "one-material", materials);
    const size_t count = BodyOf(materials, RW_CHUNK_STRUCT);
    Save("material_list", "regress-huge-count",
         patched(materials, {{count - 8, 0xFFFFFF00u}, {count, 0x10000000u}}));
    const size_t material = BodyOf(materials, RW_CHUNK_MATERIAL) - RW_CHUNK_HEADER_BYTES;
    Save("material", "textured-tagged", Bytes(materials.begin() + std::ptrdiff_t(material),
                                              materials.end()));

    Save("mesh_set", "quad", [&] {
        Bytes set = {0};
        const Bytes body = Written([&](RwByteStream* s) {
            return RpMeshSet_StreamWrite(geometry->meshSet, s, &geometry->matList, false) != nullptr;
        });
        set.insert(set.end(), body.begin(), body.end());
        return set;
    }());
}

void writeHitTree() {
    RpGeomData* geometry = RpGeomData_Create(200, 200, 0);
    RpHitTree* tree = RpHitTree_Allocate(RP_HIT_TREE_REMAP, 1, 200);
    tree->box = {{1, 1, 1}, {-1, -1, -1}};
    tree->splits[0] = {{RP_HIT_HALF_LEFT, 100, 0, 0.5f}, {0, 100, 100, -0.5f}};
    for (uint16_t i = 0; i < 200; ++i) tree->remap[i] = uint16_t(199 - i);
    *reinterpret_cast<RpHitTree**>(reinterpret_cast<uint8_t*>(geometry) +
                                   RpHitTree_GetGeomOffset()) = tree;
    Save("hit_tree", "one-split", Written([&](RwByteStream* s) {
             return RwExtensionTable_WriteChunk(RpGeomData_ExtensionTable(), s, geometry) !=
                    nullptr;
         }));
    RpGeomData_Destroy(geometry);
}

}  // namespace

void WriteWorld() {
    RwTexSet* set = checkerSet();
    RwTex* checker = RwTexSet_FindTex(set, "checker");
    RpWorld* world = floorWorld();
    RpClump* clump = lampClump(checker);
    const Bytes worldBytes =
        Written([&](RwByteStream* s) { return RpWorld_StreamWrite(world, s) != nullptr; });
    const Bytes clumpBytes =
        Written([&](RwByteStream* s) { return RpClump_StreamWrite(clump, s) != nullptr; });
    Save("world", "floor", worldBytes);
    Save("clump", "lit-quad", clumpBytes);
    Save("render", "level", Written([&](RwByteStream* s) {
             return RwTexSet_Write(set, s) && RpWorld_StreamWrite(world, s) &&
                    RpClump_StreamWrite(clump, s);
         }));
    for (uint8_t kind : {RP_LIGHT_AMBIENT, RP_LIGHT_DIRECTIONAL, RP_LIGHT_POINT, RP_LIGHT_SPOT}) {
        RpLight* light = RpLight_Create(kind);
        RpLight_SetRadius(light, 3.0f);
        Save("light", ("kind-" + std::to_string(kind)).c_str(),
             Written([&](RwByteStream* s) { return RpLight_StreamWrite(light, s) != nullptr; }));
        RpLight_Destroy(light);
    }
    RpGeomData* geometry = quad(checker);
    writeGeometry(geometry);
    RpGeomData_Destroy(geometry);
    RpClump_Destroy(clump);
    RpWorld_Destroy(world);
    RwTexSet_Destroy(set);
    writeHitTree();
}

}  // namespace seeds
