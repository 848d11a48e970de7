// The default drawable and sector pipelines: what the node bodies and the
// default render callback send to the device, and a small world drawn whole.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/render_pipe.h"
#include "engine/d3d9/default_pipes.h"
#include "engine/d3d9/device_lights.h"
#include "engine/d3d9/render_states.h"
#include "engine/world/clump.h"
#include "engine/world/mesh_set.h"
#include "world_render_fixture.h"

namespace d3d9_driver_test {
namespace {

// Draws small quads and one complete world through the default pipelines and checks the device
// calls and render states that result. Draw wraps one drawable in a camera update and empties the
// log after the update has begun, so each call to it starts a fresh count. The world member stays
// null unless a test makes one, and Draw passes it on as the engine's current world, which is how
// lighting comes in. Logged tells what was sent during the draw, while RenderState tells what is
// in force afterwards; the tests use both, because a state that does not change is not sent again.
class DefaultPipeTest : public WorldRenderTest {
protected:
    void TearDown() override {
        // The world goes while the engine still runs, ahead of the base class's TearDown. The
        // lights leave it first, because destroying the world does not go through the fixture's
        // own list of them.
        RwEngine->currentWorld = nullptr;
        if (world) {
            for (RpLight* light : lights) RpWorld_RemoveLight(world, light);
            RpWorld_Destroy(world);
        }
        WorldRenderTest::TearDown();
    }

    // Draws the drawable between a camera's begin and end update; the log
    // holds only what the draw sent.
    bool Draw(RpDrawable* drawable) {
        if (RwCamera_BeginUpdate(camera) != camera) return false;
        RwEngine->currentWorld = world;
        ClearLog();
        // The result is kept until after the end update, so a failed draw does not leave the
        // camera inside an update.
        const bool drawn = RpDrawable_Render(drawable) == drawable;
        RwCamera_EndUpdate(camera);
        return drawn;
    }

    // A current world lit by one ambient light.
    void LitWorld() {
        // The box is given with its upper corner first, then the lower one.
        const RwBounds3 box = {{50, 50, 50}, {-50, -50, -50}};
        world = RpWorld_Create(&box);
        RpWorld_AddLight(world, Light(RP_LIGHT_AMBIENT, {0.5f, 0.5f, 0.5f, 1}));
    }

    static bool Logged(const std::string& line) { return Recording().log.Contains(line); }

    // Asks the driver for the state instead of searching the log, so it also answers for states
    // the last draw had no need to send.
    static uint32_t RenderState(D3DRENDERSTATETYPE state) {
        uint32_t value = 0;
        RwDxStates_GetRender(state, &value);
        return value;
    }

    RpWorld* world = nullptr;
};

TEST_F(DefaultPipeTest, AnEmptyMeshSetDrawsNothing) {
    ASSERT_TRUE(StartWorld());
    RpGeomData* g = Quad(0);
    // The quad's own mesh set is freed before the pointer is overwritten with a set of no meshes.
    RpMeshSet_Destroy(g->meshSet);
    g->meshSet = RpMeshSet_Allocate(0, 0);
    EXPECT_TRUE(Draw(Place(g, {0, 0, 5})));
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 0u);
    // Drawing still succeeds, but nothing may be instanced for geometry without meshes, so no
    // cache entry appears.
    EXPECT_EQ(g->cacheEntry, nullptr);
}

TEST_F(DefaultPipeTest, UnlitUncolouredGeometryDrawsBlack) {
    ASSERT_TRUE(StartWorld());
    RpDrawable* drawable = Place(Quad(0), {0, 0, 5});
    ASSERT_TRUE(Draw(drawable));
    EXPECT_TRUE(Logged("SetRenderState 60 0xFF000000"));
    EXPECT_TRUE(Logged("SetRenderState 9 1"));          // flat
    EXPECT_TRUE(Logged("SetRenderState 26 0"));         // no dithering
    EXPECT_TRUE(Logged("SetTextureStageState 0 3 3"));  // colour from the texture factor
    EXPECT_EQ(Count("DrawIndexedPrimitive"), 1u);
    EXPECT_EQ(RenderState(D3DRS_SHADEMODE), 2u);  // restored for the next draw
    // The dither capability is bit 0 of the raster caps, so masking with 1 gives the very value
    // the state should have: 1 on a device that can dither, otherwise 0.
    EXPECT_EQ(RenderState(D3DRS_DITHERENABLE), RwDx.caps.RasterCaps & 1);
}

TEST_F(DefaultPipeTest, BlackKeepsTheAlphaOfAnAlphaTexture) {
    ASSERT_TRUE(StartWorld());
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpSurfaceMat_SetTexture(material, Texture(true));
    RpDrawable* drawable = Place(Quad(RP_GEOM_TEXCOORDS1, material), {0, 0, 5});
    // Gives up the test's own hold on the material; the geometry keeps it for the draw that
    // follows.
    RpSurfaceMat_Destroy(material);
    ASSERT_TRUE(Draw(drawable));
    EXPECT_TRUE(Logged("SetTextureStageState 0 4 4"));  // alpha: texture x factor
    EXPECT_TRUE(Logged("SetRenderState 60 0xFF000000"));
    EXPECT_EQ(Count("SetTexture"), 1u);
}

TEST_F(DefaultPipeTest, UnlitPrelitModulatesByTheMaterialColour) {
    ASSERT_TRUE(StartWorld());
    RpSurfaceMat* red = RpSurfaceMat_Create();
    red->colour = {255, 0, 0, 255};
    RpDrawable* tinted = Place(Quad(RP_GEOM_PRELIT | RP_GEOM_MODULATE, red), {0, 0, 5});
    RpSurfaceMat_Destroy(red);
    ASSERT_TRUE(Draw(tinted));
    // The material's RGBA {255, 0, 0, 255} goes out as the ARGB word 0xFFFF0000.
    EXPECT_TRUE(Logged("SetRenderState 60 0xFFFF0000"));
    EXPECT_TRUE(Logged("SetTextureStageState 0 1 4"));  // modulate
    EXPECT_TRUE(Logged("SetTextureStageState 0 3 3"));  // by the texture factor

    // No material is passed, so the quad has the default white one, and multiplying by white would
    // change nothing.
    RpDrawable* white = Place(Quad(RP_GEOM_PRELIT | RP_GEOM_MODULATE), {0, 0, 5});
    ASSERT_TRUE(Draw(white));
    EXPECT_EQ(Count("SetRenderState 60"), 0u);
    // The red of the previous draw is still in force, which is harmless as long as the second draw
    // does not use the factor.
    EXPECT_EQ(RenderState(D3DRS_TEXTUREFACTOR), 0xFFFF0000u);  // untouched since
}

TEST_F(DefaultPipeTest, ScaledFramesRenormaliseNormalsWhenLit) {
    ASSERT_TRUE(StartWorld());
    LitWorld();
    const uint32_t format = RP_GEOM_LIGHT | RP_GEOM_NORMALS;
    // A frame scaled by 2 stretches the normals, and the device has to bring them back to unit
    // length before lighting.
    ASSERT_TRUE(Draw(Place(Quad(format), {0, 0, 5}, 2.0f)));
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(RenderState(D3DRS_NORMALIZENORMALS), 1u);
    // A scale of 1.04 counts as near enough to 1. Drawing it second also shows that the state is
    // switched off again, not just left unset.
    ASSERT_TRUE(Draw(Place(Quad(format), {0, 0, 5}, 1.04f)));
    EXPECT_EQ(RenderState(D3DRS_NORMALIZENORMALS), 0u);
}

TEST_F(DefaultPipeTest, UnlockingBringsBackTheDefaultCallbacks) {
    ASSERT_TRUE(StartWorld());
    RwRenderPipe* pipe = RwRenderPipe_Create();
    ASSERT_TRUE(RwRenderPipe_Lock(pipe));
    ASSERT_TRUE(RwRenderPipe_AddNodes(pipe, nullptr, RwDxDefaultPipes_GetAtomicNodeDef(), nullptr));
    ASSERT_TRUE(RwRenderPipe_Unlock(pipe));
    RwPipeNode* node = RwRenderPipe_FindNode(pipe, RW_DX_ATOMIC_NODE, nullptr, nullptr);
    ASSERT_NE(node, nullptr);
    // Puts in a render callback that draws nothing and takes the lighting callback away, so that
    // both differ from the defaults before the pipeline is locked again.
    RwDxDefaultPipes_SetRenderCallback(node, [](RwResEntry*, void*, int32_t, uint32_t) {});
    RwDxDefaultPipes_SetLightingCallback(node, nullptr);
    ASSERT_TRUE(RwRenderPipe_Lock(pipe));
    ASSERT_TRUE(RwRenderPipe_Unlock(pipe));
    // The node is looked up again because locking and unlocking may build the nodes anew, which
    // would leave the earlier pointer stale.
    node = RwRenderPipe_FindNode(pipe, RW_DX_ATOMIC_NODE, nullptr, nullptr);
    const auto* callbacks = static_cast<const RwDxPipeCallbacks*>(node->privateData);
    EXPECT_EQ(callbacks->render, RwDxDefaultPipes_Render);
    EXPECT_EQ(callbacks->lighting, RwDxDefaultPipes_LightDrawable);
    RwRenderPipe_Destroy(pipe);
}

TEST_F(DefaultPipeTest, AChangedMeshSetIsInstancedAgain) {
    ASSERT_TRUE(StartWorld());
    RpGeomData* g = Quad(0);
    RpDrawable* drawable = Place(g, {0, 0, 5});
    ASSERT_TRUE(Draw(drawable));
    ASSERT_TRUE(Draw(drawable));
    // Draw empties the log each time, so this covers the second draw alone; the buffers made by
    // the first are not counted.
    EXPECT_EQ(Count("CreateIndexBuffer"), 0u);  // the cached instance
    RpGeomData_Lock(g, RP_GEOM_LOCK_TRIANGLES);
    // The triangles are the same as before. It is the new mesh set that makes the cached instance
    // out of date, and the next draw must build one index buffer for it.
    RpGeomData_BuildMeshSet(g);
    ASSERT_TRUE(Draw(drawable));
    EXPECT_EQ(Count("CreateIndexBuffer"), 1u);
}

// A world of one textured sector quad, a textured clump, an ambient and a
// point light, drawn through a camera: the frame's device calls in order.
TEST_F(DefaultPipeTest, AWorldAndItsClumpRenderThroughTheDefaultPipelines) {
    ASSERT_TRUE(StartWorld());
    const RwBounds3 box = {{20, 20, 20}, {-20, -20, -20}};
    world = RpWorld_Create(&box);
    world->format = RP_GEOM_LIGHT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1;
    RpSurfaceMat* floorMaterial = RpSurfaceMat_Create();
    RpSurfaceMat_SetTexture(floorMaterial, Texture(false));
    RpSurfaceMatList_Append(&world->matList, floorMaterial);
    RpSurfaceMat_Destroy(floorMaterial);
    RpWorldSector* sector = RpSectorNode_Sector(world->root);
    // A floor two units below the camera, reaching from z = 2 to z = 20 and ten units to either
    // side.
    const RwVec3 corners[4] = {{-10, -2, 2}, {10, -2, 2}, {10, -2, 20}, {-10, -2, 20}};
    // The arrays come from the engine's allocator and pass to the sector; the test frees none of
    // them itself.
    sector->positions = static_cast<RwVec3*>(RwKernel_Malloc(sizeof(corners), 0));
    std::copy(corners, corners + 4, sector->positions);
    sector->normals = static_cast<RpPackedNormal*>(RwKernel_Calloc(4, sizeof(RpPackedNormal), 0));
    sector->texCoords[0] = static_cast<RwVec2*>(RwKernel_Calloc(4, sizeof(RwVec2), 0));
    sector->triangles = static_cast<RpTriFace*>(RwKernel_Malloc(2 * sizeof(RpTriFace), 0));
    // Two triangles split the quad along the diagonal from corner 0 to corner 2. The trailing 0 is
    // the material index, the floor material appended to the world's list above.
    sector->triangles[0] = {{0, 1, 2}, 0};
    sector->triangles[1] = {{0, 2, 3}, 0};
    sector->numVertices = 4;
    sector->numTriangles = 2;
    sector->geometryBox = {{10, -2, 20}, {-10, -2, 2}};
    // The sector's existing mesh set is freed and the pointer cleared before the meshes are built
    // from the new triangles.
    RpMeshSet_Destroy(sector->meshSet);
    sector->meshSet = nullptr;
    ASSERT_TRUE(RpWorld_BuildSectorMeshes(world));

    RpSurfaceMat* crate = RpSurfaceMat_Create();
    RpSurfaceMat_SetTexture(crate, Texture(false));
    RpDrawable* drawable =
        Place(Quad(RP_GEOM_LIGHT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1, crate), {0, 0, 8});
    RpSurfaceMat_Destroy(crate);
    RpClump* clump = RpClump_Create();
    RpClump_AddDrawable(clump, drawable);
    RpWorld_AddClump(world, clump);
    RpWorld_AddLight(world, Light(RP_LIGHT_AMBIENT, {0.2f, 0.2f, 0.2f, 1}));
    // From z = 4 with radius 10 the light reaches the crate at z = 8 as well as part of the floor.
    RpWorld_AddLight(world, Light(RP_LIGHT_POINT, kWhite, {0, 0, 4}, 10.0f));
    RpWorld_AddCamera(world, camera);

    ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
    // Cleared after the begin update, so the camera's own transforms and viewport stay out of the
    // lists compared below.
    ClearLog();
    ASSERT_EQ(RpWorld_Render(world), world);
    RwCamera_EndUpdate(camera);

    // The sector first (world space, identity already current), then the
    // crate, whose vertices follow the floor's in the shared stride-24 buffer.
    EXPECT_EQ(LinesOf("DrawIndexedPrimitive"),
              (std::vector<std::string>{"DrawIndexedPrimitive 4 0 0 4 0 2",
                                        "DrawIndexedPrimitive 4 4 0 4 0 2"}));
    // Each instance has its own index buffer, although the two share one vertex buffer.
    EXPECT_EQ(LinesOf("SetIndices"),
              (std::vector<std::string>{"SetIndices ib3", "SetIndices ib4"}));
    // The stream is set once for both draws, and the base vertex 4 of the second draw selects the
    // crate's vertices. The stride is 12 bytes of position, 4 of packed normal and 8 of texture
    // coordinates: 24.
    EXPECT_EQ(LinesOf("SetStreamSource 0"),
              (std::vector<std::string>{"SetStreamSource 0 vb5 0 24"}));
    EXPECT_EQ(LinesOf("SetTexture "),
              (std::vector<std::string>{"SetTexture 0 tex1", "SetTexture 0 tex2"}));
    // Just the crate sends a world matrix, a translation by 8 along z in its last row.
    EXPECT_EQ(LinesOf("SetTransform"),
              (std::vector<std::string>{"SetTransform 256 1 0 0 0 0 1 0 0 0 0 1 0 0 0 8 1"}));
    // The ambient light takes up no device light, so the point light is the one enabled, at index
    // 0.
    EXPECT_EQ(LinesOf("LightEnable"), (std::vector<std::string>{"LightEnable 0 1"}));
    EXPECT_TRUE(
        LinesOf("SetLight ")[0].starts_with("SetLight 0 1 1 1 1 1"));  // a white point light
    EXPECT_TRUE(Logged("SetRenderState 137 1"));                       // lit
    EXPECT_TRUE(Logged("SetTextureStageState 0 1 4"));                 // texture x diffuse
    const std::vector<std::string> lines = Lines();
    const auto firstDraw =
        std::find(lines.begin(), lines.end(), "DrawIndexedPrimitive 4 0 0 4 0 2");
    // The search stops at the first draw and returns that position when nothing is found, so a
    // difference proves that the line came before the draw.
    EXPECT_NE(std::find(lines.begin(), firstDraw, "SetVertexDeclaration decl5"), firstDraw);
    EXPECT_NE(std::find(lines.begin(), firstDraw, "SetRenderState 136 1"), firstDraw);  // clipped
    EXPECT_TRUE(Logged("SetRenderState 136 0"));  // the crate lies inside the frustum

    RpWorld_RemoveCamera(world, camera);
    RpWorld_RemoveClump(world, clump);
    // The drawable leaves the clump before the clump is destroyed, because what Place returns is
    // left to the fixture, as in the other tests.
    RpClump_RemoveDrawable(clump, drawable);
    RpClump_Destroy(clump);
}

}  // namespace
}  // namespace d3d9_driver_test
