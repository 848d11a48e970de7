// Material effects drawn through their pipelines on the recording backend:
// the passes each effect takes by what the device offers, checked in the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/kernel.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_codecs.h"
#include "engine/d3d9/vertex_layout.h"
#include "engine/world/mesh_set.h"
#include "engine/world/world_sector.h"

#include "tests/engine/plugins/device_render/mat_effect_render_fixture.h"

namespace d3d9_driver_test {
namespace {

// Takes the steps of StartEffects one at a time, so that the log and the count of live objects can
// be read after the engine opens, after it starts and after it stops.
TEST_F(MatEffectRenderTest, PixelShadersExistExactlyWhileThePipelinesDo) {
    Caps().PixelShaderVersion = kPs11;
    ASSERT_TRUE(Init() && RpWorld_AttachPlugin() && RpMatEffect_PluginAttach());
    ASSERT_TRUE(Open());
    EXPECT_EQ(Count("CreatePixelShader"), 0u);
    // Taken between open and start, so whatever opening creates is not mistaken for a leak when
    // the count is compared again after the stop.
    const uint32_t opened = Recording().liveObjects;
    ASSERT_TRUE(RwKernel_Start());
    EXPECT_EQ(Count("CreatePixelShader"), 6u) << Log();
    for (IDirect3DPixelShader9* shader : RpMatEffect_GetDevice()->shaders)
        EXPECT_NE(shader, nullptr);
    EXPECT_NE(RpMatEffect_GetDrawablePipeline(), nullptr);
    EXPECT_NE(RpMatEffect_GetSectorPipeline(), nullptr);
    ASSERT_TRUE(RwKernel_Stop());
    // The getters return null again here, so a pipeline fetched while the engine ran must not be
    // kept across a stop.
    EXPECT_EQ(RpMatEffect_GetDrawablePipeline(), nullptr);
    EXPECT_EQ(Recording().liveObjects, opened) << "every device object released at stop";
}

// kPs10 is the version just below kPs11, which makes this the boundary case. The bump effect still
// draws, but needs two passes where the shader route of the device reset test needs one.
TEST_F(MatEffectRenderTest, NoPixelShadersBelowVersionOneOneAndBumpsTakeTwoPasses) {
    Caps().PixelShaderVersion = kPs10;
    ASSERT_TRUE(StartEffects());
    EXPECT_EQ(Count("CreatePixelShader"), 0u);
    EXPECT_FALSE(RpMatEffect_GetDevice()->pixelShaders);
    Model(RP_MATFX_BUMP, RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
    RwTex* texture = Texture(true);
    RpSurfaceMat_SetTexture(material, texture);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Draws(), 2u) << Log();
    // In Direct3D's vertex format bits 0x252 is position 0x002, normal 0x010, diffuse 0x040 and
    // two coordinate sets 0x200, the same 44 bytes as BumpVertexBytes below. The pass therefore
    // draws from rewritten vertices, although this model's own format has no normals.
    EXPECT_TRUE(Logged("SetFVF 0x252")) << Log();
}

// Runs the fixed-function routes of the environment map. The coefficient, the presence of a base
// texture and the multiply-add cap together decide between one pass and two, and each case is
// recognised by one state line of its route.
TEST_F(MatEffectRenderTest, EnvironmentPassesByCoefficientAndDevice) {
    struct Case {
        const char* name;
        float coefficient;
        bool base;
        uint32_t textureOps;
        size_t draws;
        const char* expected;  // a line the pass must log
    };
    // State 60 is the texture factor, which carries the coefficient as a byte in all four
    // channels: 0.4 * 255 = 102 = 0x66. At full strength no factor is needed, and stage 0 gets
    // colour operation 7, a plain add.
    const Case cases[] = {
        {"1.0 untextured: stage 0 adds", 1.0f, false, 0, 1, "SetTextureStageState 0 1 7"},
        {"0.4 over a base: multiply-add by the factor", 0.4f, true, kOpMultiplyAdd, 1,
         "SetRenderState 60 0x66666666"},
        {"0.4 over a base without multiply-add: two passes", 0.4f, true, 0, 2,
         "SetRenderState 60 0x66666666"},
        {"1.5 is full strength, not a wrapped byte", 1.5f, false, 0, 1,
         "SetTextureStageState 0 1 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(CapsProfileId::hw_vs2);
        // The caps have to be changed before StartEffects, because the plug-in picks its routes
        // from what the device reports as the engine comes up.
        Caps().PixelShaderVersion = kPs10;
        Caps().TextureOpCaps = c.textureOps;
        ASSERT_TRUE(StartEffects());
        Model(RP_MATFX_ENV, RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
        if (c.base) RpSurfaceMat_SetTexture(material, Texture(false));
        ASSERT_NE(RpMatEffect_SetEnvMap(material, Texture(false), nullptr, 0, c.coefficient),
                  nullptr);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Draws(), c.draws) << Log();
        EXPECT_TRUE(Logged(c.expected)) << Log();
        // A coefficient of 1.5 gives 1.5 * 255 = 382.5, which rounds to 383 = 0x17F. Cut to a byte
        // that would be 0x7F, about half strength, so this line in the log would betray a missing
        // clamp.
        EXPECT_FALSE(Logged("SetRenderState 60 0x7F7F7F7F")) << Log();
        // Called by hand so that every case gets an engine of its own. The framework calls it once
        // more after the loop, which is why the fixture clears its material pointer after
        // releasing it.
        TearDown();
    }
}

// What the device holds once the queued states are sent.
std::vector<uint32_t> DeviceStates() {
    // Render states are queued by the engine, so without the flush the device would still answer
    // with older values.
    RwDxStates_Flush();
    IDirect3DDevice9* device = RwDxDevice_GetUncached();
    std::vector<uint32_t> out;
    // Each value is written straight into a new element. The address is used only within that
    // call, so it does not matter that the vector may move its storage on the next turn.
    for (D3DRENDERSTATETYPE state :
         {D3DRS_TEXTUREFACTOR, D3DRS_LIGHTING, D3DRS_ZWRITEENABLE, D3DRS_FOGCOLOR, D3DRS_SRCBLEND,
          D3DRS_DESTBLEND, D3DRS_ALPHABLENDENABLE})
        device->GetRenderState(state, &out.emplace_back());
    for (D3DTEXTURESTAGESTATETYPE type :
         {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1,
          D3DTSS_ALPHAARG2, D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS})
        device->GetTextureStageState(0, type, &out.emplace_back());
    // The bound raster comes from the engine's own record rather than from the device. The pointer
    // is cut to 32 bits, which is enough here because the results are only compared for equality.
    out.push_back(uint32_t(reinterpret_cast<uintptr_t>(RwDxStates_GetStageRaster(0))));
    return out;
}

// Draws the same model twice, first with a coefficient of zero for reference and then with the
// map's second pass. A state the second pass changed and did not put back would spoil the next
// plain draw.
TEST_F(MatEffectRenderTest, TheMapsPassOverTheBaseLeavesTheStatesOfThePlainDraw) {
    for (const float coefficient : {0.4f, 1.0f}) {
        SCOPED_TRACE(coefficient);
        Caps().PixelShaderVersion = kPs10;
        Caps().TextureOpCaps = 0;
        Recording().script.validate = {D3D_OK, 2};  // full strength takes two passes too
        ASSERT_TRUE(StartEffects());
        Model(RP_MATFX_ENV, RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
        RpSurfaceMat_SetTexture(material, Texture(false));
        RwTex* map = Texture(false);
        // A coefficient of 0 makes the map contribute nothing, so its pass is skipped and the
        // frame shows the states of the base draw alone.
        ASSERT_NE(RpMatEffect_SetEnvMap(material, map, nullptr, 0, 0.0f), nullptr);
        ASSERT_TRUE(Frame());
        ASSERT_EQ(Draws(), 1u) << "plain";
        const std::vector<uint32_t> plain = DeviceStates();
        // Written straight into the slot, so that the material, base and map stay the same and the
        // coefficient is the only difference between the two frames.
        RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV)->env.coefficient = coefficient;
        ASSERT_TRUE(Frame());
        ASSERT_EQ(Draws(), 2u) << Log();
        EXPECT_EQ(DeviceStates(), plain) << Log();
        TearDown();
    }
}

// The single-pass set-up for full strength is used only if the device validates it in one pass.
// The answer is kept in fullEnvUsable, so later frames go directly to two passes.
TEST_F(MatEffectRenderTest, AFailedValidationIsRememberedAndTheSetUpNotTriedAgain) {
    Caps().PixelShaderVersion = kPs10;
    Caps().TextureOpCaps = 0;
    Recording().script.validate = {D3D_OK, 2};
    ASSERT_TRUE(StartEffects());
    Model(RP_MATFX_ENV, RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
    RpSurfaceMat_SetTexture(material, Texture(false));
    RpMatEffect_SetEnvMap(material, Texture(false), nullptr, 0, 1.0f);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Draws(), 2u) << "two passes once the single pass fails";
    EXPECT_FALSE(RpMatEffect_GetDevice()->fullEnvUsable);
    // The device would now accept the single pass. Two draws in the next frame can therefore only
    // mean that it was not asked again.
    Recording().script.validate = {D3D_OK, 1};
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Draws(), 2u) << "not validated again";
}

// The first pair multiplies the two textures, src * dst + 0, which a texture stage can do in one
// pass. The second gives src * (1 - dst) + dst and is left to the frame buffer's blending in a
// second pass.
TEST_F(MatEffectRenderTest, DualPairsTakeOneOrTwoPasses) {
    struct Case {
        uint32_t src, dst;
        size_t draws;
    };
    for (const Case c : {Case{D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 1},
                         Case{D3DBLEND_INVDESTCOLOR, D3DBLEND_ONE, 2}}) {
        SCOPED_TRACE(std::to_string(c.src) + " " + std::to_string(c.dst));
        Script(CapsProfileId::hw_vs2);
        // Both pairs get the same ample stages and textures, so the number of passes depends on
        // the blend pair alone.
        Caps().MaxTextureBlendStages = 3;
        Caps().MaxSimultaneousTextures = 3;
        ASSERT_TRUE(StartEffects());
        Model(RP_MATFX_DUAL, RP_GEOM_PRELIT | RP_GEOM_TEXCOORDS1);
        RpSurfaceMat_SetTexture(material, Texture(false));
        SetDualTexture(Texture(false));
        RpMatEffect_SetDualBlend(material, c.src, c.dst);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(Draws(), c.draws) << Log();
        TearDown();
    }
}

// Mirrors the vertices that RpMatEffect_WriteBumpVertices writes: the unmoved coordinates in base,
// and in shifted those moved by the light for the second height lookup.
struct BumpVertexBytes {
    float position[3], normal[3];
    uint32_t colour;
    float base[2], shifted[2];
};
// 24 bytes of position and normal, 4 of colour and 16 of coordinates. Padding would make the
// arrays below step at a different stride from the writer's.
static_assert(sizeof(BumpVertexBytes) == 44);

// The quad faces -z with u along +x and v along +y, so the surface's axes
// are x and y and the shift is the light direction's x and y, scaled.
TEST_F(MatEffectRenderTest, BumpVerticesShiftTowardsTheLightAlongTheSurface) {
    // Below version 1.1 the instance has no tangent stream, so the writer must derive the
    // surface's axes from positions and coordinates. The next test covers the other source.
    Caps().PixelShaderVersion = kPs10;
    ASSERT_TRUE(StartEffects());
    RpMatEffectSlot* slot = BumpModel();
    RwXform* xform = RwXform_Create();
    slot->bump.frame = xform;
    // The texel step times the held coefficient set by GiveBumpMap: 0.125 * -0.5 = -0.0625.
    const float scale = -0.0625f;
    // A frame has to be drawn first, since the instance set used below is reached through the
    // geometry's cache entry.
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Logged("SetFVF 0x252")) << Log();
    EXPECT_EQ(Draws(), 2u);

    RwDxInstanceSet* instance = RwDxInstanceSet_Of(drawable->geometry->cacheEntry);
    const RpMatEffectMesh m{instance,    RwDxInstanceSet_Meshes(instance),
                            drawable,    RW_DX_OBJECT_DRAWABLE,
                            kBumpFormat, RP_MATFX_BUMP,
                            false};
    BumpVertexBytes out[4];
    // lightOf gives the expected unit direction from a vertex towards the light, in the quad's own
    // space. As the surface's axes are x and y, its x and y times the scale are the shifts in u
    // and v.
    auto expectShift = [&](const char* name, auto lightOf) {
        SCOPED_TRACE(name);
        RpMatEffect_WriteBumpVertices(m, slot, out);
        for (int v = 0; v < 4; ++v) {
            const BumpVertexBytes& b = out[v];
            const RwVec3 p = {b.position[0], b.position[1], b.position[2]};
            const RwVec3 l = lightOf(p);
            EXPECT_EQ(b.colour, 0xFFFFFFFFu);
            EXPECT_NEAR(b.shifted[0], b.base[0] + scale * l.x, 1e-6f) << v;
            EXPECT_NEAR(b.shifted[1], b.base[1] + scale * l.y, 1e-6f) << v;
        }
    };
    auto unit = [](RwVec3 v) { return RwVec3_Scale(v, 1.0f / RwVec3_Length(&v)); };

    // A frame without a light: a point at (0, 0, -10), the quad's frame at z 5.
    const RwVec3 at = {0, 0, -10};
    RwXform_Translate(xform, &at, RW_COMBINE_REPLACE);
    // World z -10 is -15 in the quad's space. A vertex at (-1, -1, 0) sees the light along (1, 1,
    // -15), of length about 15.07, so both its coordinates move by about -0.0625 * 0.066 = -0.004.
    expectShift("point", [&](RwVec3 p) { return unit(RwVec3_Sub({0, 0, -15}, p)); });

    // A directional light on the frame turned to face +x: towards -x.
    RpLight* light = RpLight_Create(RP_LIGHT_DIRECTIONAL);
    // The slot still refers only to the frame. Attaching a directional light to that frame is what
    // switches the writer from a point to one direction for all vertices.
    RwAttachable_SetXform(&light->object, xform);
    const RwVec3 yAxis = {0, 1, 0};
    // Replacing drops the earlier translation as well. The direction -x gives a u shift of -0.0625
    // * -1 = 0.0625 and leaves v alone.
    RwXform_Rotate(xform, &yAxis, 90.0f, RW_COMBINE_REPLACE);
    expectShift("directional", [](RwVec3) { return RwVec3{-1, 0, 0}; });
    // The frame is used again below without a light, so it has to be let go before the light is
    // destroyed.
    RwAttachable_DetachXform(&light->object);
    RpLight_Destroy(light);

    // At the light itself there is no direction: no shift rather than NaN.
    const RwVec3 corner = {-1, -1, 5};
    // Vertex 0 is at this world position, so its vector to the light has length zero and cannot be
    // normalised. The comparisons that follow are exact because the coordinates must come through
    // untouched.
    RwXform_Translate(xform, &corner, RW_COMBINE_REPLACE);
    RpMatEffect_WriteBumpVertices(m, slot, out);
    EXPECT_EQ(out[0].shifted[0], out[0].base[0]);
    EXPECT_EQ(out[0].shifted[1], out[0].base[1]);
    // Cleared before the frame is destroyed, so that the slot is not left pointing at it when the
    // material is torn down.
    slot->bump.frame = nullptr;
    RwXform_Destroy(xform);
}

// With pixel shaders the instance carries tangents, and the shift follows
// them: tangents rewritten in the stream turn the shift from u to v.
TEST_F(MatEffectRenderTest, BumpVerticesShiftAlongTheTangentStream) {
    Caps().PixelShaderVersion = kPs11;
    ASSERT_TRUE(StartEffects());
    RpMatEffectSlot* slot = BumpModel();
    const float scale = -0.0625f;
    // A directional light turned to face +x: towards it is -x.
    RpLight* light = Light(RP_LIGHT_DIRECTIONAL, {1, 1, 1, 1});
    const RwVec3 yAxis = {0, 1, 0};
    RwXform_Rotate(light->object.xform, &yAxis, 90.0f, RW_COMBINE_REPLACE);
    slot->bump.frame = light->object.xform;
    ASSERT_TRUE(Frame());

    RwDxInstanceSet* instance = RwDxInstanceSet_Of(drawable->geometry->cacheEntry);
    RwDxVertexLayout layout;
    // The tangent's stream, offset and type are looked up in the vertex declaration rather than
    // assumed, since the driver chooses the layout.
    ASSERT_TRUE(RwDxVertexLayout_Read(&layout, instance->declaration));
    const D3DVERTEXELEMENT9* tangent = nullptr;
    for (uint32_t e = 0; e < layout.count; ++e)
        if (layout.elements[e].Usage == D3DDECLUSAGE_TANGENT) tangent = &layout.elements[e];
    ASSERT_NE(tangent, nullptr) << "pixel shaders give bump meshes tangents";

    const RpMatEffectMesh m{instance,    RwDxInstanceSet_Meshes(instance),
                            drawable,    RW_DX_OBJECT_DRAWABLE,
                            kBumpFormat, RP_MATFX_BUMP,
                            false};
    auto expectShift = [&](float du, float dv) {
        BumpVertexBytes out[4];
        RpMatEffect_WriteBumpVertices(m, slot, out);
        for (const BumpVertexBytes& b : out) {
            EXPECT_NEAR(b.shifted[0], b.base[0] + du, 1e-5f);
            EXPECT_NEAR(b.shifted[1], b.base[1] + dv, 1e-5f);
        }
    };
    {
        SCOPED_TRACE("as instanced: u runs along +x, the light along -x");
        // The light's direction dotted with the tangent +x is -1, so u moves by -1 * -0.0625 =
        // 0.0625. The binormal is +y, at right angles to the light, so v stays.
        expectShift(-scale, 0.0f);
    }
    const RwDxStream& stream = instance->streams[tangent->Stream];
    void* data = nullptr;
    ASSERT_EQ(stream.buffer->Lock(stream.offset, 4 * stream.stride, &data, 0), D3D_OK);
    const RwVec3 up[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    // Writes in the element's own encoding and steps by the stream's stride, so that other
    // elements interleaved in the same buffer are left as they were.
    RwDxVertexCodec_WriteVec3(tangent->Type, static_cast<uint8_t*>(data) + tangent->Offset, up, 4,
                              stream.stride);
    stream.buffer->Unlock();
    {
        // The binormal, tangent x normal, is then -x: towards the light.
        SCOPED_TRACE("tangents turned to +y");
        // Now the tangent is at right angles to the light and the binormal points at it, so the
        // whole shift of -0.0625 falls on v.
        expectShift(0.0f, scale);
    }
    slot->bump.frame = nullptr;
}

// Vertex 2 lies inside the mesh's range but no triangle uses it: it has no
// tangent, derived or in the stream, and keeps its coordinates.
TEST_F(MatEffectRenderTest, AVertexNoTriangleUsesKeepsItsCoordinates) {
    for (const uint32_t version : {kPs10, kPs11}) {
        SCOPED_TRACE(version == kPs11 ? "tangent stream" : "derived tangents");
        Script(CapsProfileId::hw_vs2);
        Caps().PixelShaderVersion = version;
        ASSERT_TRUE(StartEffects());
        material = RpSurfaceMat_Create();
        RpMatEffect_SetMaterialType(material, RP_MATFX_BUMP);
        RpGeomData* g = RpGeomData_Create(5, 2, kBumpFormat);
        geometries.push_back(g);
        // The stray vertex sits between used ones on purpose. Were it first or last, the mesh's
        // vertex range could leave it out and the writer would never meet it.
        const RwVec3 corners[5] = {{-1, -1, 0}, {1, -1, 0}, {9, 9, 0}, {1, 1, 0}, {-1, 1, 0}};
        for (int v = 0; v < 5; ++v) {
            g->shapeTargets[0].positions[v] = corners[v];
            g->shapeTargets[0].normals[v] = {0, 0, -1};
            g->prelit[v] = {255, 255, 255, 255};
            g->texCoords[0][v] = {corners[v].x, corners[v].y};
        }
        RpShapeTarget_CalcBoundingSphere(&g->shapeTargets[0], &g->shapeTargets[0].sphere);
        // The triangles use vertices 0, 1, 3 and 4, so the range runs from 0 to 4 and takes in
        // vertex 2.
        RpGeomData_SetTriangleVertices(g, 0, 0, 1, 3);
        RpGeomData_SetTriangleVertices(g, 1, 0, 3, 4);
        RpGeomData_SetTriangleMaterial(g, 0, material);
        RpGeomData_SetTriangleMaterial(g, 1, material);
        RpGeomData_BuildMeshSet(g);
        drawable = Place(g, {0, 0, 5});
        RpMatEffect_EnableDrawable(drawable);
        RpMatEffectSlot* slot = GiveBumpMap();
        RpLight* light = Light(RP_LIGHT_DIRECTIONAL, {1, 1, 1, 1});
        const RwVec3 yAxis = {0, 1, 0};  // shining along +x, across the surface
        RwXform_Rotate(light->object.xform, &yAxis, 90.0f, RW_COMBINE_REPLACE);
        slot->bump.frame = light->object.xform;
        ASSERT_TRUE(Frame());

        RwDxInstanceSet* instance = RwDxInstanceSet_Of(g->cacheEntry);
        RwDxMeshInstance* mesh = RwDxInstanceSet_Meshes(instance);
        // These two checks hold the test's premise: out[2] is only written, and out has just
        // enough room, if the range is exactly these five vertices.
        ASSERT_EQ(mesh->minVertex, 0u);
        ASSERT_EQ(mesh->vertexCount, 5u);
        const RpMatEffectMesh m{instance,    mesh,          drawable, RW_DX_OBJECT_DRAWABLE,
                                kBumpFormat, RP_MATFX_BUMP, false};
        BumpVertexBytes out[5];
        RpMatEffect_WriteBumpVertices(m, slot, out);
        EXPECT_EQ(out[2].shifted[0], out[2].base[0]);
        EXPECT_EQ(out[2].shifted[1], out[2].base[1]);
        // Without this check the test would also pass if the light moved nothing at all.
        EXPECT_NE(out[0].shifted[0], out[0].base[0]) << "used vertices move";
        slot->bump.frame = nullptr;
        TearDown();
    }
}

// A one-quad world whose sector draws through the sector effects pipeline.
TEST_F(MatEffectRenderTest, SectorsDrawTheirEffectsThroughTheSectorPipeline) {
    struct Case {
        const char* name;
        uint32_t type;
        std::vector<std::string> lines;
    };
    // Stage state 11 chooses the coordinate source, and 0x10000 is Direct3D's camera-space normal,
    // so the map's coordinates are generated and not read from the sector.
    const Case cases[] = {
        {"a full-strength map on an untextured sector: stage 0 adds",
         RP_MATFX_ENV,
         {"SetTextureStageState 0 1 7", "SetTextureStageState 0 11 0x10000"}},
        {"a bump map by pixel shader 1 over the bump vertices",
         RP_MATFX_BUMP,
         {"SetFVF 0x252", "SetPixelShader ps1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(CapsProfileId::hw_vs2);
        Caps().PixelShaderVersion = kPs11;
        ASSERT_TRUE(StartEffects());
        // The upper corner comes first and the lower one second, as in geometryBox below.
        const RwBounds3 box = {{20, 20, 20}, {-20, -20, -20}};
        RpWorld* world = RpWorld_Create(&box);
        // The format has to agree with the arrays filled in by hand below: colours, normals and
        // one set of coordinates.
        world->format = RP_GEOM_PRELIT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1;
        material = RpSurfaceMat_Create();
        RpMatEffect_SetMaterialType(material, c.type);
        if (c.type == RP_MATFX_ENV)
            RpMatEffect_SetEnvMap(material, Texture(false), nullptr, 0, 1.0f);
        else
            RpSurfaceMat_SetTexture(material, Texture(true));  // its alpha is the height
        RpSurfaceMatList_Append(&world->matList, material);

        RpWorldSector* sector = RpSectorNode_Sector(world->root);
        const RwVec3 corners[4] = {{-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}};
        const RwVec2 coords[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // The arrays come from the engine's allocator because they are handed over to the sector;
        // the test frees none of them itself.
        sector->positions = static_cast<RwVec3*>(RwKernel_Malloc(sizeof corners, 0));
        std::copy(corners, corners + 4, sector->positions);
        sector->texCoords[0] = static_cast<RwVec2*>(RwKernel_Malloc(sizeof coords, 0));
        std::copy(coords, coords + 4, sector->texCoords[0]);
        sector->normals =
            static_cast<RpPackedNormal*>(RwKernel_Malloc(4 * sizeof(RpPackedNormal), 0));
        std::fill_n(sector->normals, 4, RpPackedNormal{0, 0, -127, 0});
        sector->prelit = static_cast<RwColour32*>(RwKernel_Malloc(4 * sizeof(RwColour32), 0));
        std::fill_n(sector->prelit, 4, RwColour32{255, 255, 255, 255});
        sector->triangles = static_cast<RpTriFace*>(RwKernel_Malloc(2 * sizeof(RpTriFace), 0));
        sector->triangles[0] = {{0, 1, 2}, 0};
        sector->triangles[1] = {{0, 2, 3}, 0};
        sector->numVertices = 4;
        sector->numTriangles = 2;
        sector->geometryBox = {{1, 1, 5}, {-1, -1, 5}};
        // The sector's existing mesh set is destroyed and its pointer cleared first, so that the
        // build below starts from the new triangles with nothing left over.
        RpMeshSet_Destroy(sector->meshSet);
        sector->meshSet = nullptr;
        ASSERT_TRUE(RpWorld_BuildSectorMeshes(world));
        EXPECT_EQ(RpMatEffect_GiveSectorPipeline(sector), sector);
        EXPECT_EQ(sector->pipeline, RpMatEffect_GetSectorPipeline());

        RpWorld_AddCamera(world, camera);
        ASSERT_EQ(RwCamera_BeginUpdate(camera), camera);
        // Cleared after the update has begun, so the log checked below holds the world's drawing
        // and none of the camera's own set-up.
        ClearLog();
        EXPECT_EQ(RpWorld_Render(world), world);
        RwCamera_EndUpdate(camera);
        EXPECT_EQ(Draws(), 1u) << Log();
        for (const std::string& line : c.lines) EXPECT_TRUE(Logged(line)) << line << Log();
        // The camera belongs to the fixture and outlives this world, so it is taken out before the
        // world is destroyed.
        RpWorld_RemoveCamera(world, camera);
        RpWorld_Destroy(world);
        TearDown();
    }
}

TEST_F(MatEffectRenderTest, ABumpMappedMeshDrawsAgainAfterADeviceReset) {
    Caps().PixelShaderVersion = kPs11;
    ASSERT_TRUE(StartEffects());
    Model(RP_MATFX_BUMP, RP_GEOM_PRELIT | RP_GEOM_NORMALS | RP_GEOM_TEXCOORDS1);
    RpSurfaceMat_SetTexture(material, Texture(true));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(Draws(), 1u) << "shader 1: one pass";
    EXPECT_TRUE(Logged("SetPixelShader ps1")) << Log();
    // The next cooperative-level query reports a device that is ready to be reset. The following
    // frame must reset it and restore what the bump draw needs before it can draw.
    Recording().script.Queue(ScriptedCall::TestCooperativeLevel, D3DERR_DEVICENOTRESET);
    ASSERT_TRUE(Frame());
    // Frame clears the log first, so the single reset and the single draw both belong to the
    // second frame.
    EXPECT_EQ(Count("Reset"), 1u) << Log();
    EXPECT_EQ(Draws(), 1u) << Log();
}

TEST_F(MatEffectRenderTest, AnUnlitMeshWithoutPrelitColoursIsBlack) {
    ASSERT_TRUE(StartEffects());
    // The format has neither prelit colours nor normals, and the effect is given no map, so one
    // plain pass remains. Its colour comes from the texture factor, 0xFF000000, which is black
    // with full alpha.
    Model(RP_MATFX_ENV, RP_GEOM_TEXCOORDS1);
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(Logged("SetRenderState 60 0xFF000000")) << Log();
    EXPECT_EQ(Draws(), 1u);
}

}  // namespace
}  // namespace d3d9_driver_test
