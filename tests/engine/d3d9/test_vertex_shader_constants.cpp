// The constants of the generated shaders: light blocks gathered from the
// world, the object's space, and the material, fog and effect registers
// as the device receives them.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <sstream>

#include "engine/core/angles.h"
#include "engine/d3d9/instance_set.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "engine/d3d9/vertex_shader_constants.h"
#include "engine/world/world_sector.h"
#include "world_render_fixture.h"

namespace d3d9_driver_test {
namespace {

// An absolute tolerance that suits values of ordinary size; the hard spot cone, with terms near
// 1000, is compared with a wider one.
constexpr float kNear = 1e-3f;

// One recorded constant upload. The count is in registers of four floats, so the values should
// number four times as many.
struct Upload {
    uint32_t first = 0;
    uint32_t count = 0;
    std::vector<float> values;
};

class ShaderConstantTest : public WorldRenderTest {
protected:
    bool StartShaders() {
        if (!StartWorld() || !RwDxShaderGen_Init()) return false;
        // The world frame is kept outside the fixture, so it is reset here to make object space
        // equal world space, whatever an earlier test left.
        RwDxShaderConst_SetWorld(nullptr);
        return true;
    }

    // The engine's current world and camera are cleared first, so neither is left pointing at
    // something destroyed. Lights and drawables are detached before the world goes, and the
    // membership check is needed because some tests create objects that they do not add to it.
    void TearDown() override {
        RwEngine->currentWorld = nullptr;
        RwEngine->currentCamera = nullptr;
        if (world) {
            for (RpLight* light : lights)
                if (RpLight_GetWorld(light) == world) RpWorld_RemoveLight(world, light);
            for (RpDrawable* drawable : drawables)
                if (RpDrawable_GetWorld(drawable) == world) RpWorld_RemoveDrawable(world, drawable);
            RpWorld_Destroy(world);
        }
        RwDxShaderGen_ClearCache();
        WorldRenderTest::TearDown();
    }

    // The current world, its lights and drawables added and tied to sectors.
    void MakeWorld(std::initializer_list<RpLight*> worldLights,
                   std::initializer_list<RpDrawable*> worldDrawables = {}) {
        // The upper corner comes first in this type, then the lower one.
        const RwBounds3 box = {{50, 50, 50}, {-50, -50, -50}};
        world = RpWorld_Create(&box);
        for (RpLight* light : worldLights) RpWorld_AddLight(world, light);
        for (RpDrawable* drawable : worldDrawables) RpWorld_AddDrawable(world, drawable);
        // Runs after the adding, because the sync is what ties the new members to sectors, and the
        // collection by reach relies on that.
        RwXform_SyncDirty();
        RwEngine->currentWorld = world;
    }

    // The cone is stored as minus the cosine of its angle, so a quarter pi is kept as about
    // -0.7071 and a wider cone gives a larger value.
    RpLight* Spot(uint8_t kind, float coneAngle, float radius) {
        RpLight* light = Light(kind, kWhite, {0, 0, 1}, radius);
        light->coneValue = -std::cos(coneAngle);
        return light;
    }

    // Collects for the drawable from a key with stale counts.
    RwDxFloat4* Collect(RpDrawable* drawable, RwDxShaderKey* key) {
        *key = RW_DX_KEY_NORMALS | RW_DX_KEY_LIGHT_COUNTS;
        // The result points one past the last register written, so its distance from the start of
        // the array is the number of registers in use. A count that the collector fails to rewrite
        // would show up as 15 in the key.
        return RwDxShaderGen_CollectLights(drawable, RW_DX_OBJECT_DRAWABLE, constants, key);
    }

    // Parses the latest logged upload: the call's name, the first register, the register count and
    // then the floats. With no upload in the log, it returns zeros and no values.
    static Upload LastUpload() {
        Upload upload;
        const std::vector<std::string> lines = LinesOf("SetVertexShaderConstantF");
        if (lines.empty()) return upload;
        std::istringstream in(lines.back());
        std::string call;
        in >> call >> upload.first >> upload.count;
        for (float value; in >> value;) upload.values.push_back(value);
        return upload;
    }

    static void ExpectRegister(const RwDxFloat4& r, float x, float y, float z, float w) {
        EXPECT_NEAR(r.x, x, kNear);
        EXPECT_NEAR(r.y, y, kNear);
        EXPECT_NEAR(r.z, z, kNear);
        EXPECT_NEAR(r.w, w, kNear);
    }

    // The size check is an ASSERT because the loop below indexes the uploaded values by the length
    // of the expected list.
    static void ExpectUploaded(uint32_t first, std::initializer_list<float> values) {
        const Upload upload = LastUpload();
        EXPECT_EQ(upload.first, first);
        EXPECT_EQ(upload.count * 4, values.size());
        ASSERT_EQ(upload.values.size(), values.size());
        size_t i = 0;
        for (float value : values) EXPECT_NEAR(upload.values[i++], value, kNear) << i;
    }

    RpWorld* world = nullptr;
    // Register 0 of this array is the ambient colour, and the light blocks follow it: directional,
    // then point, then spot.
    RwDxFloat4 constants[RW_DX_LIGHT_CONSTANTS] = {};
};

TEST_F(ShaderConstantTest, WithoutNormalsOnlyTheAmbientSumIsCollected) {
    ASSERT_TRUE(StartShaders());
    MakeWorld({Light(RP_LIGHT_AMBIENT, {0.25f, 0.5f, 0.75f, 1}),
               Light(RP_LIGHT_AMBIENT, {0.25f, 0, 0, 1}), Light(RP_LIGHT_DIRECTIONAL, kWhite)});
    // The quad has no normals, so the directional light is skipped and its count becomes 0, while
    // the ambient lights add up: red is 0.25 + 0.25 = 0.5. The w of this register is 0 for prelit
    // geometry and 1 for the quads here without prelit colours.
    RwDxShaderKey key = 0;
    RpDrawable* prelit = Place(Quad(RP_GEOM_LIGHT | RP_GEOM_PRELIT), {0, 0, 0});
    EXPECT_EQ(Collect(prelit, &key), constants + 1);
    EXPECT_EQ(key, uint32_t{RW_DX_KEY_NORMALS});
    ExpectRegister(constants[0], 0.5f, 0.5f, 0.75f, 0.0f);

    // Unlit geometry takes not even the ambient lights.
    RpDrawable* unlit = Place(Quad(RP_GEOM_NORMALS), {0, 0, 0});
    EXPECT_EQ(Collect(unlit, &key), constants + 1);
    ExpectRegister(constants[0], 0, 0, 0, 1);
}

TEST_F(ShaderConstantTest, SixteenDirectionalLightsMakeFifteenBlocks) {
    ASSERT_TRUE(StartShaders());
    MakeWorld({});
    // The count field has four bits, so the sixteenth light has to be left out; a 16 would carry
    // into the count of point lights. Each block is a direction and a colour, which makes 1 + 15 x
    // 2 = 31 registers.
    for (int i = 0; i < 16; ++i)
        RpWorld_AddLight(world, Light(RP_LIGHT_DIRECTIONAL, {0.5f, 0, 0, 1}));
    RwDxShaderKey key = 0;
    RpDrawable* drawable = Place(Quad(RP_GEOM_LIGHT | RP_GEOM_NORMALS), {0, 0, 0});
    EXPECT_EQ(Collect(drawable, &key), constants + 1 + 30);
    EXPECT_EQ(key, RW_DX_KEY_NORMALS | 15u);
    ExpectRegister(constants[1], 0, 0, 1, 0);  // the light frame's at
    ExpectRegister(constants[30], 0.5f, 0, 0, 0);
}

TEST_F(ShaderConstantTest, PointLightsShareGroupRegistersOfReciprocalRadii) {
    ASSERT_TRUE(StartShaders());
    RpDrawable* drawable = Place(Quad(RP_GEOM_LIGHT | RP_GEOM_NORMALS), {0, 0, 0});
    MakeWorld(
        {Light(RP_LIGHT_POINT, kWhite, {1, 0, 0}, 10), Light(RP_LIGHT_POINT, kWhite, {2, 0, 0}, 10),
         Light(RP_LIGHT_POINT, kWhite, {3, 0, 0}, 10), Light(RP_LIGHT_POINT, kWhite, {4, 0, 0}, 10),
         Light(RP_LIGHT_POINT, kWhite, {5, 0, 0}, 10),
         Light(RP_LIGHT_POINT, kWhite, {40, 40, 40}, 10),  // out of reach
         Light(RP_LIGHT_POINT, kWhite, {0, 0, 0}, 0)},     // no reach at all
        {drawable});
    RwDxShaderKey key = 0;
    // Every four point lights share one register of reciprocal radii, placed ahead of their
    // positions and colours. Four lights take 1 + 4 x 2 = 9 registers, and the fifth opens a new
    // group of 1 + 2 = 3, whose unused slots are 0. A radius of 0 has no reciprocal, so that light
    // must be turned away before this point.
    EXPECT_EQ(Collect(drawable, &key), constants + 1 + 9 + 3);
    EXPECT_EQ(key, RW_DX_KEY_NORMALS | 5u << 4);
    ExpectRegister(constants[1], 0.1f, 0.1f, 0.1f, 0.1f);
    ExpectRegister(constants[10], 0.1f, 0, 0, 0);
    EXPECT_EQ(constants[2].w, 0.0f);
    ExpectRegister(constants[12], 1, 1, 1, 0);
    // A second collection in the same frame takes the same lights.
    EXPECT_EQ(Collect(drawable, &key), constants + 13);
}

TEST_F(ShaderConstantTest, SpotConesAreHardOrSoft) {
    ASSERT_TRUE(StartShaders());
    RpDrawable* drawable = Place(Quad(RP_GEOM_LIGHT | RP_GEOM_NORMALS), {0, 0, 0});
    RpLight* spot = Spot(RP_LIGHT_SPOT, kQuarterPi, 4);
    MakeWorld({spot}, {drawable});
    RwDxShaderKey key = 0;
    // One ambient register and a spot block of five: the group's reciprocal radius, position,
    // direction, cone and colour.
    EXPECT_EQ(Collect(drawable, &key), constants + 6);
    EXPECT_EQ(key, RW_DX_KEY_NORMALS | 1u << 8);
    ExpectRegister(constants[1], 0.25f, 0, 0, 0);
    ExpectRegister(constants[2], 0, 0, 1, 0);  // position
    ExpectRegister(constants[3], 0, 0, 1, 0);  // direction
    // With c as the cosine of the angle off the axis, x times c plus y is 0 at the edge of the
    // cone. The factor near 1000 takes it to 1 when c is only 0.001 inside, which makes the edge
    // hard.
    EXPECT_FLOAT_EQ(constants[4].x, 999.99994f);
    EXPECT_NEAR(constants[4].y, -0.70710677f * 999.99994f, 0.01f);
    EXPECT_EQ(constants[4].z, 0.5f);

    spot->object.subtype = RP_LIGHT_SOFT_SPOT;
    spot->coneValue = -0.5f;  // 60 degrees
    Collect(drawable, &key);
    // For the soft cone x is 1 / (1 - 0.5) = 2 and y is -0.5 x 2 = -1. The same expression then
    // rises evenly from 0 at 60 degrees to 1 on the axis.
    ExpectRegister(constants[4], 2, -1, 0.5f, 0);
}

TEST_F(ShaderConstantTest, SectorsTakeTheirLightsWithoutReachTests) {
    ASSERT_TRUE(StartShaders());
    RpLight* sun = Light(RP_LIGHT_DIRECTIONAL, kWhite);
    RpLight* drawablesOnly = Light(RP_LIGHT_DIRECTIONAL, kWhite);
    // Assigning the flags, rather than adding one, removes the light's effect on sectors, so it
    // must not be counted below.
    drawablesOnly->object.flags = RP_LIGHT_LIGHTS_DRAWABLES;
    RpLight* far = Light(RP_LIGHT_POINT, kWhite, {45, 45, 45}, 1);
    MakeWorld({sun, drawablesOnly, far});
    // Sectors take their lighting flag from the world's format; without it only an empty ambient
    // register would be expected, as for unlit geometry.
    world->format |= RP_GEOM_LIGHT;
    RpWorldSector* sector = nullptr;
    // The callback overwrites the result at each visit, so the last sector visited remains.
    RpWorld_ForAllSectors(
        world, [](RpWorldSector* s, void* out) { return *static_cast<RpWorldSector**>(out) = s; },
        &sector);
    ASSERT_NE(sector, nullptr);
    RwDxShaderKey key = 0;
    // The far light reaches only 1 unit from (45, 45, 45) and is collected all the same. That
    // gives one ambient register, two for the sun and three for the point light with its group
    // register.
    EXPECT_EQ(RwDxShaderGen_CollectLights(sector, RW_DX_OBJECT_SECTOR, constants, &key),
              constants + 1 + 2 + 3);
    EXPECT_EQ(key, 1u | 1u << 4);
}

TEST_F(ShaderConstantTest, ScaledColoursFollowTheKeysLayout) {
    ASSERT_TRUE(StartShaders());
    RpDrawable* drawable = Place(Quad(RP_GEOM_LIGHT | RP_GEOM_NORMALS), {0, 0, 0});
    MakeWorld({Light(RP_LIGHT_AMBIENT, {0.5f, 0.5f, 0.5f, 1}), Light(RP_LIGHT_DIRECTIONAL, kWhite),
               Light(RP_LIGHT_POINT, kWhite, {1, 0, 0}, 10), Spot(RP_LIGHT_SPOT, 0.5f, 10)},
              {drawable});
    RwDxShaderKey key = 0;
    Collect(drawable, &key);
    ClearLog();
    // c4 | dir, colour | group, position, colour | group, position, direction, cone, colour
    EXPECT_EQ(RwDxShaderConst_ScaleColours(constants, key, 0.5f, 2.0f), 1);
    ExpectRegister(constants[0], 0.25f, 0.25f, 0.25f, 1);
    ExpectRegister(constants[2], 2, 2, 2, 0);
    ExpectRegister(constants[3], 0.1f, 0, 0, 0);
    ExpectRegister(constants[5], 2, 2, 2, 0);
    ExpectRegister(constants[10], 2, 2, 2, 0);
    EXPECT_EQ(LastUpload().first, 4u);
    EXPECT_EQ(LastUpload().count, 11u);

    // A key that lost its spot for the register budget uploads less.
    ASSERT_EQ(RwDxShaderKey_DropOne(&key), 1);
    // Scaling works in place, so factors build up over repeated calls: the point light's colour
    // was 2 and is now 2 x 0.5 = 1. Dropping the spot takes its five registers out of the walk,
    // leaving 6 to upload and the colour in register 10 at its old value.
    EXPECT_EQ(RwDxShaderConst_ScaleColours(constants, key, 1.0f, 0.5f), 1);
    ExpectRegister(constants[5], 1, 1, 1, 0);
    ExpectRegister(constants[10], 2, 2, 2, 0);
    EXPECT_EQ(LastUpload().count, 6u);
}

TEST_F(ShaderConstantTest, WithoutAWorldObjectSpaceIsWorldSpace) {
    ASSERT_TRUE(StartShaders());
    const RwXformMatrix identity = RwXformMatrix_Identity();
    // The cast gives both entries one pointer type, without which the braced list has no deducible
    // element type. A null frame and an explicit identity must act alike, and the exact
    // comparisons require values to pass through without rounding.
    for (const RwXformMatrix* worldFrame :
         {static_cast<const RwXformMatrix*>(nullptr), &identity}) {
        RwDxShaderConst_SetWorld(worldFrame);
        const RwVec3 point = {1, 2, 3};
        RwVec3 out;
        RwDxShaderConst_ToObjectPosition(&point, &out);
        EXPECT_EQ(out.z, 3.0f);
        RwDxShaderConst_ToObjectDirection(&point, &out);
        EXPECT_EQ(out.y, 2.0f);
        float radius = 0;
        RwDxShaderConst_ToObjectRadius(7.0f, &radius);
        EXPECT_EQ(radius, 7.0f);
    }
}

TEST_F(ShaderConstantTest, ObjectSpaceUndoesTheWorld) {
    ASSERT_TRUE(StartShaders());
    // Scaled by 2 and moved: positions and radii shrink, directions stay unit.
    const RwXformMatrix scaled = {{2, 0, 0}, 0, {0, 2, 0}, 0, {0, 0, 2}, 0, {1, 2, 3}, 0};
    RwDxShaderConst_SetWorld(&scaled);
    RwVec3 out;
    const RwVec3 point = {3, 2, 3};
    // The move is undone before the scale: (3 - 1) / 2 = 1 and (2 - 2) / 2 = 0. This matrix
    // carries no orthonormal flag, so the scale may not be ignored.
    RwDxShaderConst_ToObjectPosition(&point, &out);
    EXPECT_NEAR(out.x, 1, kNear);
    EXPECT_NEAR(out.y, 0, kNear);
    const RwVec3 up = {0, 0, 1};
    RwDxShaderConst_ToObjectDirection(&up, &out);
    EXPECT_NEAR(out.z, 1, kNear);
    float radius = 0;
    RwDxShaderConst_ToObjectRadius(10.0f, &radius);
    EXPECT_NEAR(radius, 5.0f, 0.01f);

    // A quarter turn about z, moved along x.
    const RwXformMatrix turned = {
        {0, 1, 0}, RW_MATRIX_ORTHONORMAL, {-1, 0, 0}, 0, {0, 0, 1}, 0, {5, 0, 0}, 0};
    RwDxShaderConst_SetWorld(&turned);
    const RwVec3 worldPoint = {5, 1, 0};
    // Taking away the move leaves (0, 1, 0), which is the frame's own first axis, hence x = 1. An
    // orthonormal frame keeps lengths, so the radius below must come back exactly.
    RwDxShaderConst_ToObjectPosition(&worldPoint, &out);
    EXPECT_NEAR(out.x, 1, kNear);
    EXPECT_NEAR(out.y, 0, kNear);
    const RwVec3 worldY = {0, 1, 0};
    RwDxShaderConst_ToObjectDirection(&worldY, &out);
    EXPECT_NEAR(out.x, 1, kNear);
    RwDxShaderConst_ToObjectRadius(10.0f, &radius);
    EXPECT_EQ(radius, 10.0f);
}

TEST_F(ShaderConstantTest, WorldViewProjectionIsTransposedAndTheProductCached) {
    ASSERT_TRUE(StartShaders());
    D3DMATRIX view = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}}};
    const D3DMATRIX projection = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}}};
    RwDxDevice_SetTransform(D3DTS_VIEW, &view);
    RwDxDevice_SetTransform(D3DTS_PROJECTION, &projection);
    // The product of view and projection is kept between calls, so one left from earlier would be
    // used if it were not dropped after setting new transforms.
    RwDxShaderConst_ForgetViewProj();
    D3DMATRIX out;
    RwDxShaderConst_GetWorldViewProj(&out);
    // Direct3D matrices put the translation in the fourth row; after transposing it is in the
    // fourth column, so that each shader register holds one output component's terms.
    EXPECT_EQ(out.m[3][3], 10.0f);  // w = view z
    EXPECT_EQ(out.m[0][0], 2.0f);

    const RwXformMatrix moved = {
        {1, 0, 0}, RW_MATRIX_ORTHONORMAL, {0, 1, 0}, 0, {0, 0, 1}, 0, {1, 0, 5}, 0};
    // A new world takes effect at once, without forgetting the cached product: x moves by 1 x 2 =
    // 2, and w becomes 5 + 10 = 15.
    RwDxShaderConst_SetWorld(&moved);
    RwDxShaderConst_GetWorldViewProj(&out);
    EXPECT_EQ(out.m[0][3], 2.0f);
    EXPECT_EQ(out.m[3][3], 15.0f);

    view.m[3][2] = 20;
    RwDxDevice_SetTransform(D3DTS_VIEW, &view);
    RwDxShaderConst_GetWorldViewProj(&out);
    EXPECT_EQ(out.m[3][3], 15.0f);  // until the next camera update
    RwDxShaderConst_ForgetViewProj();
    RwDxShaderConst_GetWorldViewProj(&out);
    // With the cache dropped, the new view counts: 5 from the world plus 20.
    EXPECT_EQ(out.m[3][3], 25.0f);
}

TEST_F(ShaderConstantTest, FogRegisters) {
    ASSERT_TRUE(StartShaders());
    // Whether the device fogs from w is settled in Init, so a change to the caps needs another
    // Init before it has any effect.
    RwDx.caps.RasterCaps &= ~D3DPRASTERCAPS_WFOG;
    ASSERT_TRUE(RwDxShaderGen_Init());
    RwCamera_SetFarClip(camera, 10);
    camera->fogDistance = 5;
    RwEngine->currentCamera = camera;
    RwDxShaderInfo info;
    const RwDxShaderKey linear = 1u << RW_DX_KEY_FOG_SHIFT;
    RwDxShaderGen_GetShader(linear, &info);
    ASSERT_EQ(info.fog, 5);
    RwDxShaderConst_SetFog(linear, &info);
    // Linear fog is (far - z) / (far - start), written as one multiply and one add: -1 / (10 - 5)
    // = -0.2 and 10 / 5 = 2. The last two values, 0 and 1, are the limits for clamping.
    ExpectUploaded(5, {-0.2f, 2, 0, 1});

    const float density = 0.5f;
    // Render states are 32-bit words, so the density is stored as the bits of the float and not
    // converted to an integer.
    RwDxStates_SetRender(D3DRS_FOGDENSITY, std::bit_cast<uint32_t>(density));
    RwDxShaderConst_SetFog(3u << RW_DX_KEY_FOG_SHIFT, &info);
    // The density is divided by the natural logarithm of 2, 0.5 / 0.693147 = 0.7213475, which lets
    // a base 2 exponential give the same curve as one in base e.
    ExpectUploaded(5, {0.7213475f, 0, 0, 1});

    // The device that fogs from w needs nothing.
    RwDx.caps.RasterCaps |= D3DPRASTERCAPS_WFOG;
    ASSERT_TRUE(RwDxShaderGen_Init());
    ClearLog();
    RwDxShaderConst_SetFog(linear, &info);
    EXPECT_EQ(Count("SetVertexShaderConstantF"), 0u);
}

TEST_F(ShaderConstantTest, MaterialColourAndTextureTransform) {
    ASSERT_TRUE(StartShaders());
    // An info without registers stands for a shader that does not use these constants, so the
    // first call must send nothing.
    RwDxShaderInfo info = RwDxShaderInfo_None();
    const RwColour32 colour = {255, 0, 51, 255};
    RwDxShaderConst_SetMaterialColour(&colour, &info);
    EXPECT_EQ(Count("SetVertexShaderConstantF"), 0u);
    info.materialColour = 9;
    RwDxShaderConst_SetMaterialColour(&colour, &info);
    // Bytes are divided by 255, so 51 becomes 0.2.
    ExpectUploaded(9, {1, 0, 0.2f, 1});

    info.effect = 12;
    const RwXformMatrix m = {{1, 2, 3}, 0, {4, 5, 6}, 0, {7, 8, 9}, 0, {10, 11, 12}, 0};
    RwDxShaderGen_UploadTexTransform(&m, &info);
    // Two registers are sent, one for each output coordinate: the x parts of the four rows, then
    // the y parts. The z parts 3, 6, 9 and 12 are left out, since a two-dimensional coordinate has
    // no use for them.
    ExpectUploaded(12, {1, 4, 7, 10, 2, 5, 8, 11});
}

TEST_F(ShaderConstantTest, ProjectionRowsAreTheFramesAxesScaled) {
    ASSERT_TRUE(StartShaders());
    RwXform* light = RwXform_Create();
    const RwVec3 z = {0, 0, 1};
    // A quarter turn about z takes the first axis to (0, 1, 0) and the second to (-1, 0, 0).
    // Scaled by 2 these are the two rows expected below.
    RwXform_Rotate(light, &z, 90, RW_COMBINE_REPLACE);
    RwDxShaderInfo info = RwDxShaderInfo_None();
    info.effect = 20;
    RwDxShaderConst_SetProjection(light, 2.0f, &info);
    ExpectUploaded(20, {0, 2, 0, 0, -2, 0, 0, 0});
    RwXform_Destroy(light);
}

TEST_F(ShaderConstantTest, EnvironmentRegistersByEffectMode) {
    ASSERT_TRUE(StartShaders());
    RwXform* xform = RwXform_Create();
    RwDxShaderInfo info = RwDxShaderInfo_None();
    info.effect = 30;
    const RwDxShaderKey sphere = 2u << RW_DX_KEY_EFFECT_SHIFT;
    RwDxShaderConst_SetEnvironment(xform, &info, sphere);
    // Maps a direction's -1 to 1 onto texture coordinates 0 to 1, with v turned over: y = 1 gives
    // -0.5 + 0.5 = 0, the top of the texture.
    ExpectUploaded(30, {0.5f, 0, 0, 0.5f, 0, -0.5f, 0, 0.5f});
    RwDxShaderConst_SetEnvironment(xform, &info, 3u << RW_DX_KEY_EFFECT_SHIFT);
    // This mode starts its upload two registers after info.effect, so the effect's register alone
    // does not tell where the environment rows go.
    EXPECT_EQ(LastUpload().first, 32u);
    RwXform_Destroy(xform);

    // Reflections: the camera in object space, then the world's axes.
    const RwVec3 back = {0, 0, -5};
    RwXform_Translate(camera->object.xform, &back, RW_COMBINE_REPLACE);
    RwEngine->currentCamera = camera;
    const RwXformMatrix moved = {
        {1, 0, 0}, RW_MATRIX_ORTHONORMAL, {0, 1, 0}, 0, {0, 0, 1}, 0, {1, 0, 0}, 0};
    RwDxShaderConst_SetWorld(&moved);
    RwDxShaderConst_SetEnvironment(nullptr, &info, 10u << RW_DX_KEY_EFFECT_SHIFT);
    // The camera at (0, 0, -5) becomes (-1, 0, -5) once the object's move of 1 along x is undone.
    // The three rows after it are the transposed world matrix, and the 1 ending the first of them
    // is that same move.
    ExpectUploaded(30, {-1, 0, -5, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0});
    RwDxShaderConst_SetEnvironment(nullptr, &info, 11u << RW_DX_KEY_EFFECT_SHIFT);
    EXPECT_EQ(LastUpload().first, 32u);
}

}  // namespace
}  // namespace d3d9_driver_test
