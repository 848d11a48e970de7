// Seeds of the world readers: a dictionary, a world and a lit, textured clump
// as a level stores them, their parts alone, and the inputs that once made
// the readers take gigabytes.

#include <cstring>
#include <string>

#include "engine/core/chunk.h"
#include "engine/core/extension.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/kernel.h"
#include "engine/core/little_endian.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/native_geometry.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/d3d9/vertex_buffers.h"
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
#include "engine/world/shape_morph.h"
#include "engine/world/world.h"
#include "engine/world/world_sector.h"
#include "engine/world/world_stream.h"
#include "harness.h"
#include "seeds.h"

namespace seeds {

namespace {

// The arrays become the sector's own: nothing here frees them after they are assigned, and the
// world is later destroyed as a whole.
template <typename T>
T* array(int32_t count) {
    return static_cast<T*>(RwKernel_Calloc(size_t(count), sizeof(T), RW_HINT_OBJECT | 9));
}

// One sector holding a prelit, lit hexagonal floor: a fan of six triangles
// around its centre.
RpWorld* floorWorld() {
    constexpr int32_t kRim = 6;
    // The upper corner comes first and the lower second, the order the sector's geometryBox below
    // follows too.
    const RwBounds3 box = {{30, 30, 30}, {-30, -30, -30}};
    RpWorld* world = RpWorld_Create(&box);
    world->format = RP_GEOM_PRELIT | RP_GEOM_NORMALS;
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpSurfaceMatList_Append(&world->matList, material);
    // This drops only the creating reference; the world's list still holds the material.
    RpSurfaceMat_Destroy(material);
    RpWorldSector* sector = RpSectorNode_Sector(world->root);
    sector->numVertices = kRim + 1;
    sector->numTriangles = kRim;
    sector->positions = array<RwVec3>(kRim + 1);
    sector->normals = array<RpPackedNormal>(kRim + 1);
    sector->prelit = array<RwColour32>(kRim + 1);
    sector->triangles = array<RpTriFace>(kRim);
    static const float kRimX[kRim] = {10, 5, -5, -10, -5, 5};
    static const float kRimZ[kRim] = {11, 20, 20, 11, 2, 2};
    sector->positions[0] = {0, -2, 11};
    // Vertex 0 is the centre, set above, so rim vertex v reads entry v - 1 of the tables. The
    // first colour byte climbs by 40 a vertex and ends at 240, still within a byte.
    for (int32_t v = 0; v <= kRim; ++v) {
        if (v > 0) sector->positions[v] = {kRimX[v - 1], -2, kRimZ[v - 1]};
        sector->normals[v] = {0, 127, 0, 0};
        sector->prelit[v] = {uint8_t(40 * v), 160, 48, 255};
    }
    // Each triangle joins the centre to two neighbouring rim vertices. The remainder closes the
    // fan: triangle 0 is 0, 1, 2 and triangle 5 is 0, 6, 1 instead of reaching for a vertex 7.
    for (int32_t t = 0; t < kRim; ++t)
        sector->triangles[t] = {{0, uint16_t(t % kRim + 1), uint16_t((t + 1) % kRim + 1)}, 0};
    // These are the exact extents of the vertices above: x from -10 to 10, z from 2 to 20, and y
    // flat at -2. Moving a vertex means changing this box as well.
    sector->geometryBox = {{10, -2, 20}, {-10, -2, 2}};
    // The sector's existing mesh set is released and its pointer cleared before the build, which
    // then works from the triangles just filled in and not from a stale set.
    RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = nullptr;
    RpWorld_BuildSectorMeshes(world);
    return world;
}

// A unit quad of two morph targets, lit, with normals and texture coordinates.
RpGeomData* quad(RwTex* texture) {
    RpGeomData* geometry = RpGeomData_Create(
        4, 2, RP_GEOM_LIGHT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1 | RP_GEOM_PRELIT);
    // A new geometry has one target already, so adding one makes the two that the loop below
    // fills.
    RpGeomData_AddShapeTargets(geometry, 1);
    static const RwVec3 kCorners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int32_t t = 0; t < 2; ++t) {
        RpShapeTarget& target = geometry->shapeTargets[t];
        for (int v = 0; v < 4; ++v) {
            // The second target is the first at twice the size: corner (1, 1, 0) becomes (2, 2,
            // 0). Each target therefore needs its own bounding sphere, computed once its positions
            // are in place.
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
    // Two morph steps, from one target to the other and back.
    RpShapeMorphSteps* steps = RpGeomData_GetShapeMorphSteps(geometry);
    steps->steps = static_cast<RpShapeMorphStep*>(
        RwKernel_Calloc(2, sizeof(RpShapeMorphStep), RW_HINT_OBJECT | RP_OWNER_SHAPE_MORPH));
    steps->numSteps = 2;
    // The steps form a chain through their last field: step 0 points to step 1, whose null ends
    // it. The fifth value is one over the fourth, 0.5 for 2 and 0.25 for 4, so the two must be
    // changed together.
    steps->steps[0] = {0, 0, 1, 2.0f, 0.5f, &steps->steps[1]};
    steps->steps[1] = {0, 1, 0, 4.0f, 0.25f, nullptr};
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpSurfaceMat_SetTexture(material, texture);
    RpUserTag_AddOnSurfaceMat(material, "kind", RP_USER_TAG_INT, 1);
    // The winding 0, 2, 1 gives a face normal along -z, matching the vertex normals set above; 0,
    // 3, 2 does the same.
    RpGeomData_SetTriangleVertices(geometry, 0, 0, 2, 1);
    RpGeomData_SetTriangleVertices(geometry, 1, 0, 3, 2);
    RpGeomData_SetTriangleMaterial(geometry, 0, material);
    RpGeomData_SetTriangleMaterial(geometry, 1, material);
    RpSurfaceMat_Destroy(material);
    // Built last, because the meshes are made from the triangles' vertices and materials. The mesh
    // set seed later streams this result.
    RpGeomData_BuildMeshSet(geometry);
    return geometry;
}

// Clump, drawable and lights all hang on one transform, so the single translation places them
// together. The texture is borrowed from the caller's dictionary, which has to outlive the clump's
// use of it.
RpClump* lampClump(RwTex* texture) {
    RpGeomData* geometry = quad(texture);
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    const RwVec3 position = {0, 0, 4};
    RwXform_Translate(clump->xform, &position, RW_COMBINE_REPLACE);
    RpDrawable* drawable = RpDrawable_Create();
    RpDrawable_SetGeometry(drawable, geometry, 0);
    // The drawable holds the geometry from here on, so the local reference can go.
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

// The set takes over the texture, which is why no release follows; destroying the set ends both.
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

// Saves the whole geometry, then damaged copies of it, then smaller seeds cut out of the same
// bytes for the readers of its parts.
void writeGeometry(RpGeomData* geometry) {
    const Bytes bytes =
        Written([&](RwByteStream* s) { return RpGeomData_StreamWrite(geometry, s) != nullptr; });
    Save("geometry", "quad", bytes);
    // Struct: format, triangles, vertices, targets; its length claims the
    // most a chunk can, and the file ends long before.
    const size_t body = BodyOf(bytes, RW_CHUNK_STRUCT);
    // A chunk's header is three words, type, length and stamp, so body - 8 is the length. Raising
    // it keeps the false counts from being refused merely for not fitting in the chunk.
    Save("geometry", "regress-triangles-without-vertices",
         patched(bytes, {{body - 8, 0xFFFFFF00u}, {body + 4, 0x0FFFFFFFu}, {body + 8, 0}}));
    Save("geometry", "regress-morph-targets",
         patched(bytes, {{body - 8, 0xFFFFFF00u}, {body + 12, 0x00FFFFFFu}}));
    // The format word is replaced as a whole: only the native and normals flags remain, and the
    // vertex count becomes 65535, the most 16 bits hold.
    Save("geometry", "regress-native-morph-targets",
         patched(bytes, {{body - 8, 0xFFFFFF00u},
                         {body, RP_GEOM_NATIVE | RP_GEOM_NORMALS},
                         {body + 8, 65535},
                         {body + 12, 0x00FFFFFFu}}));

    // A morph step count of 2^26 in a sub-chunk and extension claiming 2^31 bytes.
    const size_t steps = BodyOf(bytes, RP_OWNER_SHAPE_MORPH);
    // Materials have extensions too, so the last one starting before the morph steps is taken as
    // the one around them. This relies on the bodies being listed in file order.
    size_t extension = 0;
    for (size_t chunkBody : BodiesOf(bytes, RW_CHUNK_EXTENSION))
        if (chunkBody < steps) extension = chunkBody;
    // Both lengths have to grow, and the outer claim stays above the inner one (0x7FFFFFF0 against
    // 0x7FFFFF00), so the sub-chunk still seems to fit in its extension.
    Save("geometry", "regress-morph-step-count",
         patched(bytes,
                 {{extension - 8, 0x7FFFFFF0u}, {steps - 8, 0x7FFFFF00u}, {steps, 0x04000000u}}));

    // Stepping back over the header makes the cut start at the chunk itself. It runs to the end of
    // the file, so what followed the material list in the geometry trails behind it.
    const size_t list = BodyOf(bytes, RW_CHUNK_MATERIAL_LIST) - RW_CHUNK_HEADER_BYTES;
    const Bytes materials(bytes.begin() + std::ptrdiff_t(list), bytes.end());
    Save("material_list", "one-material", materials);
    // Offsets are looked up again in the shorter copy, since those found in the geometry's bytes
    // no longer apply. The struct's first word is the count, here made 2^28.
    const size_t count = BodyOf(materials, RW_CHUNK_STRUCT);
    Save("material_list", "regress-huge-count",
         patched(materials, {{count - 8, 0xFFFFFF00u}, {count, 0x10000000u}}));
    const size_t material = BodyOf(materials, RW_CHUNK_MATERIAL) - RW_CHUNK_HEADER_BYTES;
    Save("material", "textured-tagged",
         Bytes(materials.begin() + std::ptrdiff_t(material), materials.end()));

    // The seed is one zero byte followed by the written mesh set; that byte is not part of what
    // the stream writer produced.
    Save("mesh_set", "quad", [&] {
        Bytes set = {0};
        const Bytes chunkBody = Written([&](RwByteStream* s) {
            return RpMeshSet_StreamWrite(geometry->meshSet, s, &geometry->matList, false) !=
                   nullptr;
        });
        set.insert(set.end(), chunkBody.begin(), chunkBody.end());
        return set;
    }());
}

// Shared by the geometry and the stream callback, whose vertex counts must agree.
constexpr uint32_t kNativeVertices = 8;

// Two pooled streams: positions, and colours with texture coordinates.
int nativeStream(void*, RwDxInstanceSet* instance, int32_t) {
    using namespace d3d9;
    // Each stream's elements must add up to its stride below: three floats make 12 bytes, and a
    // 4-byte colour with two floats makes 12 as well.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          {1, 4, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END};
    if (!RwDxDevice_GetVertexDecl(elements, &instance->declaration)) return 0;
    instance->vertexCount = kNativeVertices;
    const uint32_t strides[2] = {12, 12};
    for (uint32_t s = 0; s < 2; ++s) {
        RwDxStream& stream = instance->streams[s];
        const uint32_t bytes = strides[s] * kNativeVertices;
        // The record is reset before the allocation, which then fills in the buffer and offset;
        // the other way round would wipe them.
        stream = {nullptr, 0, strides[s], uint16_t(s ? 0x6 : 0x1), 1, 0};
        void* data = nullptr;
        if (!RwDxBuffers_AllocStatic(strides[s], bytes, &stream.buffer, &stream.offset) ||
            FAILED(stream.buffer->Lock(stream.offset, bytes, &data, 0)) || !data)
            return 0;
        // Filling with one repeated byte still gives finite floats, about 0.011 for 0x3C and 0.046
        // for 0x3D. Only this stream's 96 bytes at its offset are locked, as the buffer is pooled.
        std::memset(data, 0x3C + int(s), bytes);
        stream.buffer->Unlock();
    }
    return 1;
}

// A native geometry of one mesh of four listed triangles, and the same with
// a primitive type the device does not draw.
void writeNativeGeometry() {
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpGeomData* geometry = RpGeomData_Create(int32_t(kNativeVertices), 4, RP_GEOM_NATIVE);
    RpSurfaceMatList_Append(&geometry->matList, material);
    RpMeshSet* set = RpMeshSet_Allocate(1, 12);
    // The index pointer set up by the allocation is read back into the new value, as assigning the
    // mesh without it would lose the array.
    set->meshes[0] = {set->meshes[0].indices, 12, material};
    // Twelve indices over eight vertices wrap round: the triangles are 0 1 2, 3 4 5, 6 7 0 and 1 2
    // 3, all within the vertex count.
    for (uint16_t i = 0; i < 12; ++i) set->meshes[0].indices[i] = uint16_t(i % kNativeVertices);
    if (geometry->meshSet) RpMeshSet_Destroy(geometry->meshSet);
    geometry->meshSet = set;
    // The instance must exist before the geometry is written, because its streams are the only
    // vertex data filled in here. A zero from the callback ends up in this failure.
    if (!RwDxInstance_Create(geometry, geometry, 0, &geometry->cacheEntry, set, nativeStream, 1))
        fuzz::Fail("no native geometry");
    const Bytes bytes =
        Written([&](RwByteStream* s) { return RpGeomData_StreamWrite(geometry, s) != nullptr; });
    Save("geometry", "native", bytes);
    // The record after the platform and record size: serial, meshes, flags, primitive type.
    const size_t record = BodyOf(bytes, RW_DX_NATIVE_OWNER) + RW_CHUNK_HEADER_BYTES + 8;
    // The primitive type is the record's fourth word, hence 12 bytes in. Direct3D 9 defines types
    // 1 to 6, far below 0x99.
    Save("geometry", "regress-native-primitive-type", patched(bytes, {{record + 12, 0x99}}));
    RpGeomData_Destroy(geometry);
    RpSurfaceMat_Destroy(material);
}

void writeHitTree() {
    RpGeomData* geometry = RpGeomData_Create(200, 200, 0);
    RpHitTree* tree = RpHitTree_Allocate(RP_HIT_TREE_REMAP, 1, 200);
    tree->box = {{1, 1, 1}, {-1, -1, -1}};
    // The two halves share out the 200 remap entries, 100 from entry 0 and 100 from entry 100.
    // Changing the triangle count means changing these ranges too.
    tree->splits[0] = {{RP_HIT_HALF_LEFT, 100, 0, 0.5f}, {0, 100, 100, -0.5f}};
    // The reversed order names each triangle once while differing from the plain order: entry 0
    // holds 199 and entry 199 holds 0.
    for (uint16_t i = 0; i < 200; ++i) tree->remap[i] = uint16_t(199 - i);
    *reinterpret_cast<RpHitTree**>(reinterpret_cast<uint8_t*>(geometry) +
                                   RpHitTree_GetGeomOffset()) = tree;
    // Only the geometry's extension chunk is written; the table's writer reaches the tree through
    // the slot filled just above.
    Save("hit_tree", "one-split", Written([&](RwByteStream* s) {
             return RwExtensionTable_WriteChunk(RpGeomData_ExtensionTable(), s, geometry) !=
                    nullptr;
         }));
    RpGeomData_Destroy(geometry);
}

}  // namespace

void WriteWorld() {
    RwTexSet* set = checkerSet();
    // The set keeps ownership of this texture, so the set is destroyed last of the shared objects,
    // after the geometry and clump that use it.
    RwTex* checker = RwTexSet_FindTex(set, "checker");
    RpWorld* world = floorWorld();
    RpClump* clump = lampClump(checker);
    const Bytes worldBytes =
        Written([&](RwByteStream* s) { return RpWorld_StreamWrite(world, s) != nullptr; });
    const Bytes clumpBytes =
        Written([&](RwByteStream* s) { return RpClump_StreamWrite(clump, s) != nullptr; });
    Save("world", "floor", worldBytes);
    // Totals of 2^26 vertices and triangles in a file of a few hundred bytes.
    const size_t totals = BodyOf(worldBytes, RW_CHUNK_STRUCT) + 16;
    Save("world", "regress-huge-totals",
         patched(worldBytes, {{totals, 0x04000000u}, {totals + 4, 0x04000000u}}));
    // A native world (no triangle array) whose sector is stamped by a writer
    // that stored triangles in the older order, which were then reordered.
    const uint32_t format = RwLE_GetU32(worldBytes.data() + totals + 20);
    // The format is read back first so that the native flag joins the flags already there. The
    // stamp is the last word of the sector's header, just before its body.
    Save("world", "regress-native-old-sector",
         patched(worldBytes, {{totals + 20, format | RP_GEOM_NATIVE},
                              {BodyOf(worldBytes, RW_CHUNK_ATOMIC_SECTOR) - 4,
                               RwChunkHead_PackStamp(RW_STREAM_OLDEST_VERSION, 0)}}));
    Save("clump", "lit-quad", clumpBytes);
    // The dictionary, world and clump follow each other in one stream, and the first write to fail
    // ends the chain and makes the whole result false.
    Save("render", "level", Written([&](RwByteStream* s) {
             return RwTexSet_Write(set, s) && RpWorld_StreamWrite(world, s) &&
                    RpClump_StreamWrite(clump, s);
         }));
    // The spot light is covered only here, as the clump above carries the other three kinds.
    for (uint8_t kind : {RP_LIGHT_AMBIENT, RP_LIGHT_DIRECTIONAL, RP_LIGHT_POINT, RP_LIGHT_SPOT}) {
        RpLight* light = RpLight_Create(kind);
        RpLight_SetRadius(light, 3.0f);
        Save("light", ("kind-" + std::to_string(kind)).c_str(),
             Written([&](RwByteStream* s) { return RpLight_StreamWrite(light, s) != nullptr; }));
        RpLight_Destroy(light);
    }
    // A fresh quad, because the clump's builder gave up its own reference to the one it made.
    RpGeomData* geometry = quad(checker);
    writeGeometry(geometry);
    RpGeomData_Destroy(geometry);
    RpClump_Destroy(clump);
    RpWorld_Destroy(world);
    RwTexSet_Destroy(set);
    writeHitTree();
    writeNativeGeometry();
}

}  // namespace seeds
