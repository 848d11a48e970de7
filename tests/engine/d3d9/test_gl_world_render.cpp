// End to end on the OpenGL device: a texture dictionary, a world and a lit,
// textured clump are written with the engine's writers into one memory
// stream, destroyed, read back, and drawn off-screen through the default
// pipelines; the camera raster's pixels are then compared with the picture
// the scene must give.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/chunk.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/image/texture_set_stream.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/light.h"
#include "engine/world/material.h"
#include "engine/world/mesh_set.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "engine/world/world_stream.h"
#include "tests/support/gl/gl_engine.h"

namespace d3d9_driver_test {
namespace {

constexpr int32_t kSize = 64;
constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr uint32_t kAny = test::kAnyPixel;  // a pixel on an edge, not compared

// Nearest texel, clamped in U and V: every pixel of a cell shows its texel.
constexpr uint32_t kPointClamp = 0x3301;
constexpr uint32_t kTexture8888 = 0x0500 | RW_SURFACE_TEXTURE;

constexpr RwColour32 kClear = {32, 48, 64, 255};
constexpr RwColour32 kFloor = {96, 160, 48, 255};
// A 2 x 2 checker of four colours (top row first), so that a mirrored or
// flipped mapping shows.
constexpr uint32_t kTexels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
// An ambient 0.25 and a head-on directional 0.5 light the white material.
constexpr float kLitShade = 0.75f;

uint32_t Rgb(const RwColour32& c) {
    return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

uint32_t Scaled(uint32_t rgb, float factor) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= uint32_t(std::lround(float(rgb >> shift & 0xFF) * factor)) << shift;
    return out;
}

template <typename T>
T* Array(int32_t count) {
    return static_cast<T*>(RwKernel_Calloc(size_t(count), sizeof(T), RW_HINT_OBJECT | 9));
}

class GlWorldRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.Start());
        camera = gl.camera;
        RwCamera_SetFarClip(camera, 50.0f);
    }

    void TearDown() override {
        DestroyScene();
        gl.Stop();
    }

    // A named 2 x 2 checker in a new dictionary.
    static RwTexSet* CheckerSet() {
        RwSurface* raster = RwSurface_Create(2, 2, 0, kTexture8888);
        uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_WRITE);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 2; ++x)
                for (int32_t byte = 0; byte < 4; ++byte)  // B, G, R, A
                    pixels[y * raster->stride + x * 4 + byte] =
                        uint8_t(kTexels[y * 2 + x] >> (8 * byte));
        RwSurface_Unlock(raster);
        RwTex* texture = RwTex_Create(raster);
        RwTex_SetName(texture, "checker");
        texture->filterAddressing = kPointClamp;
        RwTexSet* set = RwTexSet_Create();
        RwTexSet_AddTex(set, texture);
        return set;
    }

    // One sector holding a prelit floor at y = -2 from z = 2 to 20.
    static RpWorld* FloorWorld() {
        const RwBounds3 box = {{30, 30, 30}, {-30, -30, -30}};
        RpWorld* world = RpWorld_Create(&box);
        world->format = RP_GEOM_PRELIT;
        RpSurfaceMat* material = RpSurfaceMat_Create();
        RpSurfaceMatList_Append(&world->matList, material);
        RpSurfaceMat_Destroy(material);
        RpWorldSector* sector = RpSectorNode_Sector(world->root);
        static const RwVec3 kCorners[4] = {{-10, -2, 2}, {10, -2, 2}, {10, -2, 20}, {-10, -2, 20}};
        sector->positions = Array<RwVec3>(4);
        sector->prelit = Array<RwColour32>(4);
        for (int v = 0; v < 4; ++v) {
            sector->positions[v] = kCorners[v];
            sector->prelit[v] = kFloor;
        }
        sector->triangles = Array<RpTriFace>(2);
        // Counter-clockwise seen from above: front faces are kept.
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

    // A lit unit quad facing the camera at z = 4 with the checker across it,
    // and the ambient and directional lights on the clump's frame.
    static RpClump* CheckerClump(RwTex* checker) {
        RpGeomData* quad =
            RpGeomData_Create(4, 2, RP_GEOM_LIGHT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1);
        RpShapeTarget& target = quad->shapeTargets[0];
        static const RwVec3 kCorners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        for (int v = 0; v < 4; ++v) {
            target.positions[v] = kCorners[v];
            target.normals[v] = {0, 0, -1};
            quad->texCoords[0][v] = {kCorners[v].x > 0 ? 1.0f : 0.0f,
                                     kCorners[v].y > 0 ? 1.0f : 0.0f};
        }
        RpShapeTarget_CalcBoundingSphere(&target, &target.sphere);
        RpSurfaceMat* material = RpSurfaceMat_Create();
        RpSurfaceMat_SetTexture(material, checker);
        RpGeomData_SetTriangleVertices(quad, 0, 0, 2, 1);  // counter-clockwise seen from -z
        RpGeomData_SetTriangleVertices(quad, 1, 0, 3, 2);
        RpGeomData_SetTriangleMaterial(quad, 0, material);
        RpGeomData_SetTriangleMaterial(quad, 1, material);
        RpSurfaceMat_Destroy(material);
        RpGeomData_BuildMeshSet(quad);

        RpClump* clump = RpClump_Create();
        clump->xform = RwXform_Create();
        const RwVec3 position = {0, 0, 4};
        RwXform_Translate(clump->xform, &position, RW_COMBINE_REPLACE);
        RpDrawable* drawable = RpDrawable_Create();
        RpDrawable_SetGeometry(drawable, quad, 0);
        RpGeomData_Destroy(quad);
        RpDrawable_SetXform(drawable, clump->xform);
        RpClump_AddDrawable(clump, drawable);
        const RwColourF ambient = {0.25f, 0.25f, 0.25f, 1};
        const RwColourF directional = {0.5f, 0.5f, 0.5f, 1};  // along +z, onto the quad's face
        for (const auto& [kind, colour] :
             {std::pair{RP_LIGHT_AMBIENT, ambient}, std::pair{RP_LIGHT_DIRECTIONAL, directional}}) {
            RpLight* light = RpLight_Create(kind);
            RpLight_SetColour(light, &colour);
            RwAttachable_SetXform(&light->object, clump->xform);
            RpClump_AddLight(clump, light);
        }
        return clump;
    }

    static std::vector<uint8_t> WriteScene(RwTexSet* set, RpWorld* world, RpClump* clump) {
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
        const bool written = RwTexSet_Write(set, stream) && RpWorld_StreamWrite(world, stream) &&
                             RpClump_StreamWrite(clump, stream);
        RwStreamMemory memory{};
        RwByteStream_Close(stream, &memory);
        std::vector<uint8_t> bytes(memory.buffer, memory.buffer + memory.size);
        RwKernel_Free(memory.buffer);
        EXPECT_TRUE(written);
        return bytes;
    }

    // The dictionary is made current before the clump's material looks its
    // texture up by name.
    void ReadScene(std::vector<uint8_t>& bytes) {
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        if (RwByteStream_FindChunk(stream, RW_CHUNK_TEXTURE_SET, nullptr, nullptr))
            set = RwTexSet_ReadChunk(stream);
        if (set) RwTexSet_MakeCurrent(set);
        if (RwByteStream_FindChunk(stream, RW_CHUNK_WORLD, nullptr, nullptr))
            world = RpWorld_StreamRead(stream);
        if (RwByteStream_FindChunk(stream, RW_CHUNK_CLUMP, nullptr, nullptr))
            clump = RpClump_StreamRead(stream);
        RwByteStream_Close(stream, nullptr);
    }

    void DestroyScene() {
        if (world && clump) RpWorld_RemoveClump(world, clump);
        if (world) RpWorld_RemoveCamera(world, camera);
        if (clump) RpClump_Destroy(clump);
        if (world) RpWorld_Destroy(world);
        if (set) RwTexSet_Destroy(set);
        clump = nullptr;
        world = nullptr;
        set = nullptr;
    }

    // What the pixel shows, from its centre's position on the view window
    // (x to the right, y up; the view window is 1 at distance 1): the quad
    // spans +-1/4 at z = 4, the floor lies below the horizon of its far edge
    // (y = -2/20) between the lines |x| = 5|y| its side edges converge on.
    // Pixels within a pixel and a half of an edge are not compared.
    static uint32_t Expected(int32_t px, int32_t py) {
        const float m = 1.5f * 2.0f / kSize;
        const float x = (px + 0.5f) * 2.0f / kSize - 1.0f;
        const float y = 1.0f - (py + 0.5f) * 2.0f / kSize;
        const float ax = std::fabs(x), ay = std::fabs(y);
        if (ax < 0.25f + m && ay < 0.25f + m) {
            if (ax > 0.25f - m || ay > 0.25f - m || ax < m || ay < m) return kAny;
            // The device mirrors the camera's x: the quad's u = 1 side is on
            // the left; v = 1 (texel row 1) is up.
            const int column = x < 0 ? 1 : 0;
            const int row = y > 0 ? 1 : 0;
            return Scaled(kTexels[row * 2 + column] & kRgbMask, kLitShade);
        }
        const float sides = 5.0f * -y;
        if (y < -0.1f - m && ax < sides - 6 * m) return Rgb(kFloor);
        if (y > -0.1f + m || ax > sides + 6 * m) return Rgb(kClear);
        return kAny;
    }

    test::GlEngine gl{kSize};
    RwCamera* camera = nullptr;
    RwTexSet* set = nullptr;
    RpWorld* world = nullptr;
    RpClump* clump = nullptr;
};

TEST_F(GlWorldRenderTest, SceneReadFromStreamDrawsThroughDefaultPipelines) {
    {
        RwTexSet* written = CheckerSet();
        RwTex* checker = RwTexSet_FindTex(written, "checker");
        RpWorld* floor = FloorWorld();
        RpClump* quad = CheckerClump(checker);
        std::vector<uint8_t> bytes = WriteScene(written, floor, quad);
        RpClump_Destroy(quad);
        RpWorld_Destroy(floor);
        RwTexSet_Destroy(written);
        ReadScene(bytes);
    }
    ASSERT_NE(set, nullptr);
    ASSERT_NE(world, nullptr);
    ASSERT_NE(clump, nullptr);
    ASSERT_EQ(RpClump_CountDrawables(clump), 1);
    ASSERT_EQ(RpClump_CountLights(clump), 2);
    RpWorld_AddClump(world, clump);
    RpWorld_AddCamera(world, camera);

    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    ASSERT_EQ(RwCamera_Clear(camera, &kClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH), camera);
    EXPECT_EQ(RpWorld_Render(world), world);
    ASSERT_EQ(RwCamera_EndUpdate(camera), camera);

    const std::vector<uint32_t> frame = gl.ReadFrame();
    ASSERT_EQ(frame.size(), size_t(kSize * kSize));
    EXPECT_EQ(test::CompareFrame(frame, kSize, Expected, 3), 0);
}

}  // namespace
}  // namespace d3d9_driver_test
