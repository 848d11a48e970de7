// The shader cache on the recording device: sorted filling, eviction of the
// entry used longest ago, what is remembered of failures, the start-up
// choices, and drawing a mesh with a cached shader.

#include <gtest/gtest.h>

#include "engine/d3d9/render_states.h"
#include "engine/d3d9/vertex_shader_cache.h"
#include "engine/d3d9/vertex_shader_draw.h"
#include "engine/world/material.h"
#include "world_render_fixture.h"

namespace d3d9_driver_test {
namespace {

// Light counts sit in bit fields of the key: directional lights in the low four bits, point lights
// from bit 4 and spot lights from bit 8. The tests below build their keys by setting these fields
// directly.
constexpr RwDxShaderKey kLit = RW_DX_KEY_NORMALS | 0x01;  // one directional light
// A key that cannot be assembled. It lets the tests reach the failure path without scripting an
// error, since no device call is made for it.
constexpr RwDxShaderKey kTooManyWeights = 5 << RW_DX_KEY_WEIGHTS_SHIFT;

class ShaderCacheTest : public DriverTest {
protected:
    // The profile must be scripted before Start creates the device, and the generator's Init comes
    // last because it picks its target from the started device's caps.
    bool StartShaders(CapsProfileId profile = CapsProfileId::hw_vs2) {
        Script(profile);
        return Start() && RwDxShaderGen_Init();
    }

    // The cache outlives a test, so it is emptied here, before the base fixture tears down, to
    // release its shaders and keep them out of the next test.
    void TearDown() override {
        RwDxShaderGen_ClearCache();
        DriverTest::TearDown();
    }

    // Returns a copy, so a test can keep a snapshot while later requests insert, move or drop
    // entries. The shader pointers in it are not extra references.
    static std::vector<RwDxShaderCacheEntry> Entries() {
        uint32_t count = 0;
        const RwDxShaderCacheEntry* entries = RwDxShaderGen_GetEntries(&count);
        return {entries, entries + count};
    }

    // The comparison is strict, so two entries with the same key fail as well as two in the wrong
    // order. Empty and single-entry tables pass.
    static bool Sorted(const std::vector<RwDxShaderCacheEntry>& entries) {
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i - 1].key >= entries[i].key) return false;
        return true;
    }

    // Looks at keys only, so a remembered failure, whose shader is null, also counts as cached.
    static bool Cached(RwDxShaderKey key) {
        for (const RwDxShaderCacheEntry& entry : Entries())
            if (entry.key == key) return true;
        return false;
    }

    // Gets the shader in the given frame.
    static IDirect3DVertexShader9* Get(RwDxShaderKey key, uint16_t frame) {
        // Entries are stamped with this counter, so setting it first is how the tests decide the
        // age of an entry.
        RwEngine->renderFrameCounter = frame;
        RwDxShaderInfo info;
        return RwDxShaderGen_GetShader(key, &info);
    }

    // 256 keys in a scrambled order, key (i x 37) mod 256 in frame i + 1.
    static void Fill() {
        // 37 is odd and so shares no factor with 256, which means that the products visit each
        // value from 0 to 255 once. Key 0 is made in frame 1 and key 37 in frame 2, so each entry
        // has its own age.
        for (uint32_t i = 0; i < RW_DX_SHADER_CACHE_SIZE; ++i)
            ASSERT_NE(Get(RW_DX_KEY_NORMALS | (i * 37 % 256), uint16_t(i + 1)), nullptr);
    }
};

TEST_F(ShaderCacheTest, FillsInKeyOrderAndHitsWithoutGenerating) {
    ASSERT_TRUE(StartShaders());
    Fill();
    const std::vector<RwDxShaderCacheEntry> entries = Entries();
    ASSERT_EQ(entries.size(), RW_DX_SHADER_CACHE_SIZE);
    EXPECT_TRUE(Sorted(entries));
    EXPECT_EQ(Count("CreateVertexShader"), RW_DX_SHADER_CACHE_SIZE);

    ClearLog();
    RwDxShaderInfo info;
    // After Fill the keys cover 0 to 255 without gaps, so entry i holds key i. The list repeats
    // 200 to ask for the same key twice running, and 255 and 0 are the two ends of the sorted
    // table.
    for (uint32_t i : {200u, 200u, 3u, 255u, 0u}) {
        RwEngine->renderFrameCounter = 900;
        IDirect3DVertexShader9* shader = RwDxShaderGen_GetShader(RW_DX_KEY_NORMALS | i, &info);
        EXPECT_EQ(shader, entries[i].shader);
        EXPECT_EQ(info.materialColour, entries[i].info.materialColour);
        // Reads the table afresh, because the snapshot above still has the stamps from filling. A
        // hit must renew the stamp, or a shader in constant use would look old and be evicted.
        EXPECT_EQ(Entries()[i].stamp, 900u);
    }
    EXPECT_EQ(Count("CreateVertexShader"), 0u);
}

TEST_F(ShaderCacheTest, AFullCacheDropsTheEntryUsedLongestAgo) {
    ASSERT_TRUE(StartShaders());
    Fill();
    // Key 0 came first; using it again leaves key 37 the oldest.
    Get(RW_DX_KEY_NORMALS | 0, 300);
    const uint32_t live = Recording().liveObjects;
    // This key is larger than the 256 in the table, so it belongs at the end while the victim
    // leaves from position 37. The entries between have to move for the order to hold.
    const RwDxShaderKey newcomer = RW_DX_KEY_NORMALS | 0x100;  // one spot light
    ASSERT_NE(Get(newcomer, 301), nullptr);
    EXPECT_EQ(Entries().size(), RW_DX_SHADER_CACHE_SIZE);
    EXPECT_TRUE(Sorted(Entries()));
    EXPECT_TRUE(Cached(newcomer));
    EXPECT_TRUE(Cached(RW_DX_KEY_NORMALS | 0));
    EXPECT_FALSE(Cached(RW_DX_KEY_NORMALS | 37));
    EXPECT_EQ(Recording().liveObjects, live);  // one shader released, one made
}

TEST_F(ShaderCacheTest, EqualStampsDropTheFirstInKeyOrder) {
    ASSERT_TRUE(StartShaders());
    // Filling runs from the highest key down, so key 0 is the last one made. Its loss shows that a
    // tie between stamps is settled by position in the table and not by order of creation.
    // Counting from the size to 1 and using i - 1 keeps the unsigned counter from wrapping.
    for (uint32_t i = RW_DX_SHADER_CACHE_SIZE; i > 0; --i) Get(RW_DX_KEY_NORMALS | (i - 1), 7);
    Get(RW_DX_KEY_NORMALS | 0x100, 8);
    EXPECT_FALSE(Cached(RW_DX_KEY_NORMALS | 0));
    EXPECT_TRUE(Cached(RW_DX_KEY_NORMALS | 1));
}

TEST_F(ShaderCacheTest, AssemblyFailuresAreRememberedDeviceFailuresAreNot) {
    ASSERT_TRUE(StartShaders());
    EXPECT_EQ(Get(kTooManyWeights, 1), nullptr);
    EXPECT_EQ(Get(kTooManyWeights, 2), nullptr);
    // The failure takes up an entry with a null shader, and the second request finds it instead of
    // assembling again.
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].shader, nullptr);

    // The queued error is used up by one call. Running out of video memory can pass, so no entry
    // may be left that would block the retry.
    Recording().script.Queue(ScriptedCall::CreateVertexShader, D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Get(kLit, 3), nullptr);
    EXPECT_FALSE(Cached(kLit));
    EXPECT_NE(Get(kLit, 4), nullptr);  // the next frame tries again
    EXPECT_TRUE(Cached(kLit));
    // One failed and one successful call for kLit; the two requests with too many weights did not
    // reach the device.
    EXPECT_EQ(Count("CreateVertexShader"), 2u);

    // A program the device refuses outright is not asked for again every draw.
    const RwDxShaderKey refused = RW_DX_KEY_NORMALS | 0x02;  // two directional lights
    Recording().script.Queue(ScriptedCall::CreateVertexShader, D3DERR_INVALIDCALL);
    EXPECT_EQ(Get(refused, 5), nullptr);
    EXPECT_TRUE(Cached(refused));
    EXPECT_EQ(Get(refused, 6), nullptr);
    EXPECT_EQ(Count("CreateVertexShader"), 3u);
}

// Asking again for the key that was used last is the telling case: a hit kept from before the
// clearing would hand back a shader that has already been released.
TEST_F(ShaderCacheTest, ClearingForgetsTheLastHit) {
    ASSERT_TRUE(StartShaders());
    IDirect3DVertexShader9* first = Get(kLit, 1);
    ASSERT_NE(first, nullptr);
    const uint32_t live = Recording().liveObjects;
    RwDxShaderGen_ClearCache();
    EXPECT_EQ(Recording().liveObjects, live - 1);
    EXPECT_TRUE(Entries().empty());
    ClearLog();
    EXPECT_NE(Get(kLit, 2), nullptr);
    EXPECT_EQ(Count("CreateVertexShader"), 1u);
}

TEST_F(ShaderCacheTest, Vs11DevicesLoseTheNormalisedDeclarationTypes) {
    Script(CapsProfileId::hw_vs11);
    // The vs_1_1 profile declares only UBYTE4, so normalised types are added here to give Init
    // something to remove. Of these DEC3N alone survives, and Init makes the change in the shared
    // caps themselves.
    Recording().script.profile.caps.DeclTypes |=
        D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_USHORT4N | D3DDTCAPS_DEC3N;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RwDxShaderGen_Init());
    EXPECT_EQ(RwDx.caps.DeclTypes, D3DDTCAPS_UBYTE4 | D3DDTCAPS_DEC3N);
    EXPECT_EQ(RwDxShaderGen_GetTarget().profile, RW_DX_SHADER_VS_1_1);
    EXPECT_EQ(RwDxShaderGen_GetTarget().registers, 96);
    // Shifts bind tighter than |, so this is one directional light and two weights. It shows that
    // the smaller target still yields a shader.
    EXPECT_NE(Get(RW_DX_KEY_NORMALS | 1 | 2 << RW_DX_KEY_WEIGHTS_SHIFT, 1), nullptr);
}

// Init succeeds without shader hardware; the lack shows in the target's profile. Requests then
// return null without a call to the device, so callers have to be ready for a null shader.
TEST_F(ShaderCacheTest, NoShadersWithoutVertexShaderHardware) {
    ASSERT_TRUE(StartShaders(CapsProfileId::no_tnl));
    EXPECT_EQ(RwDxShaderGen_GetTarget().profile, RW_DX_SHADER_NONE);
    EXPECT_EQ(Get(kLit, 1), nullptr);
    EXPECT_EQ(Count("CreateVertexShader"), 0u);
}

// Materials need the world plug-in.
class ShaderDrawTest : public WorldRenderTest {
protected:
    // Keeps the mesh directly behind the set.
    struct Instance {
        RwDxInstanceSet set;
        RwDxMeshInstance mesh;
    };

    bool StartShaders() { return StartWorld() && RwDxShaderGen_Init(); }

    void TearDown() override {
        RwDxShaderGen_ClearCache();
        WorldRenderTest::TearDown();
    }

    // The set has no index buffer, so the mesh goes out through DrawPrimitive. The initialiser is
    // positional and depends on the order of the fields; its 4 and 2 come back as the start vertex
    // and triangle count in the recorded "DrawPrimitive 4 4 2", where the first 4 is the triangle
    // list type.
    static Instance Unindexed(RpSurfaceMat* material) {
        Instance instance = {};
        instance.set.meshCount = 1;
        instance.set.primitiveType = D3DPT_TRIANGLELIST;
        instance.mesh = {6, 0, material, 0, nullptr, 4, 6, 0, 2};
        return instance;
    }

    static uint32_t Stage(D3DTEXTURESTAGESTATETYPE type) {
        uint32_t value = 0;
        RwDxStates_GetStage(0, type, &value);
        return value;
    }
};

TEST_F(ShaderDrawTest, DrawsTheMeshWithTheKeysShader) {
    ASSERT_TRUE(StartShaders());
    Instance instance = Unindexed(nullptr);
    RwDxShaderGen_DrawMeshes(&instance.set, &instance.mesh, kLit);
    ASSERT_NE(instance.mesh.vertexShader, nullptr);
    RwDxShaderInfo info;
    EXPECT_EQ(instance.mesh.vertexShader, RwDxShaderGen_GetShader(kLit, &info));
    EXPECT_EQ(Count("SetVertexShader"), 1u);
    const std::vector<std::string> draws = LinesOf("DrawPrimitive 4 4 2");
    EXPECT_EQ(draws.size(), 1u);
    // Without a texture there is nothing to modulate, so both operations pass on the second
    // argument, the diffuse colour.
    EXPECT_EQ(Stage(D3DTSS_COLOROP), D3DTOP_SELECTARG2);
    EXPECT_EQ(Stage(D3DTSS_ALPHAOP), D3DTOP_SELECTARG2);
    EXPECT_EQ(Stage(D3DTSS_ALPHAARG2), D3DTA_DIFFUSE);
}

TEST_F(ShaderDrawTest, TexturedMaterialsModulateAndKeysWithoutShaderDrawNothing) {
    ASSERT_TRUE(StartShaders());
    RwTex* texture = Texture(true);
    RpSurfaceMat* material = RpSurfaceMat_Create();
    RpSurfaceMat_SetTexture(material, texture);
    Instance instance = Unindexed(material);
    // The failing key splits the work in two: the stage states are set for the texture, yet the
    // mesh keeps a null shader and no draw is issued.
    RwDxShaderGen_DrawMeshes(&instance.set, &instance.mesh, kTooManyWeights);
    EXPECT_EQ(Stage(D3DTSS_COLOROP), D3DTOP_MODULATE);
    EXPECT_EQ(Stage(D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(Stage(D3DTSS_ALPHAOP), D3DTOP_MODULATE);
    EXPECT_EQ(RwDxStates_GetStageRaster(0), texture->surface);
    EXPECT_EQ(instance.mesh.vertexShader, nullptr);
    EXPECT_EQ(Count("DrawPrimitive"), 0u);
    // Stage 0 still refers to the texture's surface, so the binding is dropped before the material
    // goes.
    RwDxStates_SetStageTexture(nullptr, 0);
    RpSurfaceMat_Destroy(material);
}

}  // namespace
}  // namespace d3d9_driver_test
