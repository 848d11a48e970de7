// The environment-map-through-alpha pipeline on the recording device: the
// switch of atomics, the vertex layout and the states around its draw.

#include <string>

#include "engine/core/image/texture.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/render_states.h"
#include "framework/scene/framework_pipeline.h"
#include "layer_fixture.h"

namespace layer_test {
namespace {

// Renders one-triangle atomics whose material asks for the framework pipe and checks what reaches
// the recording Direct3D 9 device. Triangle builds the geometry and switches the atomic over, Draw
// renders it inside a plain camera update, and StrideOf then reads the vertex layout from the
// instanced data. Instancing happens during the draw, so StrideOf has something to read only after
// Draw. States are compared through the RwDxStates getters, while the order of the calls is taken
// from the device log.
class PipelineTest : public LayerTest {
protected:
    // One triangle at z = 5 in a geometry of the given format, its material
    // on the framework pipe.
    RpDrawable* Triangle(uint32_t format) {
        RpDrawable* atomic = MakeAtomic(LAYER_W0, 5.0f);
        RpGeomData* g = RpGeomData_Create(3, 1, format);
        const RwVec3 corners[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
        for (int i = 0; i < 3; ++i) g->shapeTargets[0].positions[i] = corners[i];
        // The sphere is computed from the positions, so this has to follow the loop that writes
        // them.
        RpShapeTarget_CalcBoundingSphere(&g->shapeTargets[0], &g->shapeTargets[0].sphere);
        RpGeomData_SetTriangleVertices(g, 0, 0, 1, 2);
        RpSurfaceMat* material = RpSurfaceMat_Create();
        // The pipe number must be on the material before UseFrameworkPipeline runs below, because
        // that call decides by it.
        SetMaterialPipe(material, FW_PIPE_ENV_MAP_ALPHA);
        RpGeomData_SetTriangleMaterial(g, 0, material);
        RpSurfaceMat_Destroy(material);
        // Meshes group the triangles by material, so the set is built once both the indices and
        // the material are in place.
        RpGeomData_BuildMeshSet(g);
        RpDrawable_SetGeometry(atomic, g, 0);
        RpGeomData_Destroy(g);
        // Passes on the result of the switch, which is null when the atomic's material does not
        // ask for the pipe.
        return UseFrameworkPipeline(atomic);
    }

    // Draws outside the layers: the hooks are off around the update.
    void Draw(RpDrawable* atomic) {
        LayerManager::SetHooksEnabled(false);
        ASSERT_NE(RwCamera_BeginUpdate(camera), nullptr);
        RpDrawable_Render(atomic);
        RwCamera_EndUpdate(camera);
        LayerManager::SetHooksEnabled(true);
    }

    // Instanced data may hang on the atomic or on its geometry; the atomic's own entry is
    // preferred. The result is 0 while neither has one.
    static uint32_t StrideOf(const RpDrawable* atomic) {
        RwResEntry* entry = atomic->cacheEntry ? atomic->cacheEntry : atomic->geometry->cacheEntry;
        return entry ? RwDxInstanceSet_Of(entry)->streams[0].stride : 0;
    }
};

TEST_F(PipelineTest, TheFirstMaterialsPipeSwitchesTheAtomic) {
    RpDrawable* atomic = Triangle(0);
    ASSERT_NE(atomic, nullptr);
    EXPECT_EQ(atomic->pipeline, GetFrameworkPipeline());
    EXPECT_NE(GetFrameworkPipeline(), nullptr);
    RpDrawable* plain = MakeAtomic(LAYER_W0, 5.0f);
    // An atomic whose material still has its default style is refused, and its pipeline pointer
    // stays untouched.
    EXPECT_EQ(UseFrameworkPipeline(plain), nullptr);
    EXPECT_EQ(plain->pipeline, nullptr);
    SetMaterialPipe(MaterialOf(plain), 3);
    EXPECT_EQ(GetMaterialPipe(MaterialOf(plain)), 3u);
    // The pipe number sits in the top three bits of the style word, so pipe 3 adds 0x60000000 and
    // the default bits below it stay as they were.
    EXPECT_EQ(FwMaterialStyle_Of(MaterialOf(plain))->word, FW_DEFAULT_MATERIAL_STYLE | 3u << 29);
}

TEST_F(PipelineTest, VerticesHoldOnlyTheElementsTheGeometryHas) {
    // A position takes 12 bytes, a normal 12, a packed colour 4 and a pair of texture coordinates
    // 8. All four together give 12 + 12 + 4 + 8 = 36, and a position with texture coordinates
    // alone gives 20.
    const struct {
        uint32_t format;
        uint32_t stride;
    } cases[] = {{0, 12},
                 {RP_GEOM_NORMALS, 24},
                 {RP_GEOM_NORMALS | RP_GEOM_PRELIT, 28},
                 {RP_GEOM_NORMALS | RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1, 36},
                 {RP_GEOM_TEXCOORDS1, 20}};
    for (const auto& c : cases) {
        RpDrawable* atomic = Triangle(c.format);
        Draw(atomic);
        EXPECT_EQ(StrideOf(atomic), c.stride) << c.format;
    }
}

TEST_F(PipelineTest, TheDrawSetsItsStatesAndPutsEveryOneBack) {
    RpDrawable* atomic = Triangle(RP_GEOM_TEXCOORDS1 | RP_GEOM_PRELIT);
    RwTex* texture =
        RwTex_Create(RwSurface_Create(4, 4, 0, uint32_t(RW_FORMAT_8888) | RW_SURFACE_TEXTURE));
    RpSurfaceMat_SetTexture(MaterialOf(atomic), texture);
    // The material goes on using the texture, so only the creator's reference is dropped here.
    RwTex_Release(texture);
    using namespace d3d9;
    const struct {
        uint32_t stage;
        D3DTEXTURESTAGESTATETYPE type;
    } stages[] = {{1, D3DTSS_COLOROP},       {1, D3DTSS_COLORARG1},
                  {1, D3DTSS_COLORARG2},     {1, D3DTSS_ALPHAOP},
                  {1, D3DTSS_ALPHAARG1},     {1, D3DTSS_ALPHAARG2},
                  {1, D3DTSS_TEXCOORDINDEX}, {1, D3DTSS_TEXTURETRANSFORMFLAGS},
                  {2, D3DTSS_COLOROP},       {2, D3DTSS_COLORARG1},
                  {2, D3DTSS_COLORARG2},     {2, D3DTSS_ALPHAOP},
                  {2, D3DTSS_ALPHAARG2},     {0, D3DTSS_COLOROP},
                  {0, D3DTSS_COLORARG1},     {0, D3DTSS_ALPHAOP},
                  {0, D3DTSS_ALPHAARG1},     {0, D3DTSS_TEXCOORDINDEX}};
    // The values before the draw are stored in the order of stages, so the comparison at the end
    // can use the same index.
    uint32_t before[std::size(stages)];
    for (size_t i = 0; i < std::size(stages); ++i)
        RwDxStates_GetStage(stages[i].stage, stages[i].type, &before[i]);
    const D3DRENDERSTATETYPE renders[] = {D3DRS_COLORVERTEX, D3DRS_LOCALVIEWER,
                                          D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE};
    uint32_t renderBefore[4];
    for (size_t i = 0; i < 4; ++i) RwDxStates_GetRender(renders[i], &renderBefore[i]);
    // Clears the lines logged while the atomic was set up, so the first draw call found below
    // belongs to this draw.
    d3d9::Recording().log.Clear();
    Draw(atomic);

    // During the draw (the shadow flushes them before the draw call).
    const auto& lines = d3d9::Recording().log.Lines();
    size_t drawAt = 0;
    while (drawAt < lines.size() && lines[drawAt].rfind("DrawIndexedPrimitive", 0) != 0) ++drawAt;
    ASSERT_LT(drawAt, lines.size()) << d3d9::Recording().log.Text();
    // Looks for an exact line ahead of the draw call. It shows that the state was sent, not that
    // the value was the last one sent.
    auto setBefore = [&](const std::string& line) {
        for (size_t i = 0; i < drawAt; ++i)
            if (lines[i] == line) return true;
        return false;
    };
    // A texture stage line holds stage, state and value in Direct3D 9's own numbers: the first one
    // sets COLOROP of stage 1 and the third its TEXTURETRANSFORMFLAGS.
    for (const char* line : {"SetTextureStageState 1 1 16", "SetTextureStageState 1 11 0x30001",
                             "SetTextureStageState 1 24 3", "SetTextureStageState 2 1 4",
                             "SetTextureStageState 0 1 2", "SetRenderState 142 1"}) {
        EXPECT_TRUE(setBefore(line)) << line << "\n" << d3d9::Recording().log.Text();
    }
    // Blending and testing stay off although the base texture has alpha.
    for (const std::string state : {"SetRenderState 27 ", "SetRenderState 15 "}) {
        // Starts from off, since a state that already has its value need not appear in the log.
        // Otherwise the last line before the draw decides, so a state switched on and off again
        // still passes.
        std::string last = state + "0";
        for (size_t i = 0; i < drawAt; ++i)
            if (lines[i].rfind(state, 0) == 0) last = lines[i];
        EXPECT_EQ(last, state + "0");
    }
    // Afterwards every state is back and neither stage holds a texture.
    for (size_t i = 0; i < std::size(stages); ++i) {
        uint32_t now = 0;
        RwDxStates_GetStage(stages[i].stage, stages[i].type, &now);
        EXPECT_EQ(now, before[i]) << "stage " << stages[i].stage << " state " << stages[i].type;
    }
    for (size_t i = 0; i < 4; ++i) {
        uint32_t now = 0;
        RwDxStates_GetRender(renders[i], &now);
        EXPECT_EQ(now, renderBefore[i]) << renders[i];
    }
    EXPECT_EQ(RwDxStates_GetStageRaster(0), nullptr);
    EXPECT_EQ(RwDxStates_GetStageRaster(1), nullptr);
}

TEST_F(PipelineTest, AFailedVertexBufferLeavesTheGeometryUninstanced) {
    RpDrawable* atomic = Triangle(RP_GEOM_NORMALS);
    // Scripts the device to refuse vertex buffers, so instancing fails in the middle of the draw.
    d3d9::Recording().script.Queue(d3d9::ScriptedCall::CreateVertexBuffer,
                                   d3d9::D3DERR_OUTOFVIDEOMEMORY, 64);
    Draw(atomic);
    // Both places where StrideOf would look for instanced data must be empty, or a later draw
    // could take up a half-built entry.
    EXPECT_EQ(atomic->cacheEntry, nullptr);
    EXPECT_EQ(atomic->geometry->cacheEntry, nullptr);
}

TEST_F(PipelineTest, RegistrationIsRefusedOnceTheEngineIsOpen) {
    // The fixture has already opened the engine when a test body runs, so the call comes too late
    // and must report failure.
    EXPECT_FALSE(RegisterFrameworkPipelines());
}

}  // namespace
}  // namespace layer_test
