// Material styling: the states of a style word, the lock and cache, the
// opacity patch, fog, and atomic overrides.

#include "engine/core/render_state.h"
#include "framework/scene/immediate_layer.h"
#include "framework/scene/material_state.h"
#include "layer_fixture.h"

namespace layer_test {
namespace {

using States = std::vector<RwRenderStateValue>;

// cull | src << 3 | dst << 7 | function << 11 | reference << 15 | depth test << 23 | depth write <<
// 24
constexpr uint32_t Style(uint32_t cull, uint32_t src, uint32_t dst, uint32_t function,
                         uint32_t reference, uint32_t flags = 3u << 23) {
    // Values are not masked, so one too large for its field would spill into the next: cull has 3
    // bits, the blends and the function 4 each, the reference 8. Style(3, 2, 1, 5, 100) gives
    // 0x1B22893, with depth test and depth write on by default.
    return cull | src << 3 | dst << 7 | function << 11 | reference << 15 | flags;
}

// Compares the render states a style sends, in order, with an expected list. Two materials are at
// hand because the last-material cache, the opacity patch and the fog colour all depend on what
// was applied before.
class MaterialStateTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        material = RpSurfaceMat_Create();
        other = RpSurfaceMat_Create();
    }
    void TearDown() override {
        // Patches go first: a patched material gets its alpha written back, so it must still exist
        // at that point.
        ReleaseMaterialPatch(nullptr);
        RpSurfaceMat_Destroy(material);
        RpSurfaceMat_Destroy(other);
        LayerTest::TearDown();
    }
    // Applied in a fresh frame, so the last-material cache is empty.
    States Apply(RpSurfaceMat* m, RpDrawable* atomic = nullptr) {
        LayerManager::BeginFrame(camera);
        // Cleared after BeginFrame and copied out before RenderLayers, so the result holds only
        // what ApplyMaterialStyle sent.
        log->Clear();
        ApplyMaterialStyle(m, atomic);
        States states = log->States();
        LayerManager::RenderLayers();
        return states;
    }
    RpSurfaceMat* material = nullptr;
    RpSurfaceMat* other = nullptr;
};

TEST_F(MaterialStateTest, StyleWordStates) {
    struct Case {
        uint32_t style;
        States expected;
    };
    // The second and third cases both ask for cull mode 1. Bit 27 turns it into 2 in the second,
    // while the third sends it as it stands. Vertex alpha follows the blends: off for source 2
    // with destination 1, on for 5 with 6.
    const Case cases[] = {
        // Opaque: no vertex alpha, the alpha reference sent.
        {Style(3, 2, 1, 5, 100),
         {{RW_STATE_ALPHA_FUNCTION, 5},
          {RW_STATE_ALPHA_REF, 100},
          {RW_STATE_VERTEX_ALPHA, 0},
          {RW_STATE_SRC_BLEND, 2},
          {RW_STATE_DEST_BLEND, 1},
          {RW_STATE_CULL_MODE, 3},
          {RW_STATE_DEPTH_TEST, 1},
          {RW_STATE_DEPTH_WRITE, 1}}},
        // Blended with bit 27: back faces culled; ALWAYS sends no reference.
        {Style(1, 5, 6, 8, 100, 1u << 27 | 1u << 23),
         {{RW_STATE_ALPHA_FUNCTION, 8},
          {RW_STATE_VERTEX_ALPHA, 1},
          {RW_STATE_SRC_BLEND, 5},
          {RW_STATE_DEST_BLEND, 6},
          {RW_STATE_CULL_MODE, 2},
          {RW_STATE_DEPTH_TEST, 1},
          {RW_STATE_DEPTH_WRITE, 0}}},
        {Style(1, 5, 6, 8, 0, 0),
         {{RW_STATE_ALPHA_FUNCTION, 8},
          {RW_STATE_VERTEX_ALPHA, 1},
          {RW_STATE_SRC_BLEND, 5},
          {RW_STATE_DEST_BLEND, 6},
          {RW_STATE_CULL_MODE, 1},
          {RW_STATE_DEPTH_TEST, 0},
          {RW_STATE_DEPTH_WRITE, 0}}},
    };
    for (const Case& c : cases) {
        // The same material is restyled for each case. The cache would skip it as a repeat if
        // Apply didn't open a new frame every time.
        FwMaterialStyle_Of(material)->word = c.style;
        EXPECT_EQ(Apply(material), c.expected) << std::hex << c.style;
    }
}

TEST_F(MaterialStateTest, ParticleAtomicsPassTheAlphaTestWithoutDepthWrites) {
    RpDrawable* atomic = MakeAtomic(LAYER_X0, 1.0f);
    FwAtomicData_Of(atomic)->flags |= FW_ATOMIC_PARTICLES;
    const States expected = {
        {RW_STATE_ALPHA_FUNCTION, 8}, {RW_STATE_DEPTH_TEST, 1}, {RW_STATE_DEPTH_WRITE, 0}};
    // No material is given, so these three states come from the atomic's particle flag alone.
    EXPECT_EQ(Apply(nullptr, atomic), expected);
}

TEST_F(MaterialStateTest, LockAndLastMaterialSendNothing) {
    LayerManager::BeginFrame(camera);
    LayerManager::SetMaterialStateLock(true);
    // A refused call must not enter the cache either: the same material has to go through once the
    // lock is off, as the next call checks.
    EXPECT_FALSE(ApplyMaterialStyle(material, nullptr));
    LayerManager::SetMaterialStateLock(false);
    EXPECT_TRUE(ApplyMaterialStyle(material, nullptr));
    log->Clear();
    EXPECT_FALSE(ApplyMaterialStyle(material, nullptr));
    EXPECT_TRUE(log->Calls().empty());
    // A different material ends the run, so it is styled again although the lock was never
    // touched.
    EXPECT_TRUE(ApplyMaterialStyle(other, nullptr));
    LayerManager::RenderLayers();
}

TEST_F(MaterialStateTest, BlendedOpaqueMaterialsDrawAt254UntilReleased) {
    FwMaterialStyle_Of(material)->word = Style(1, 5, 6, 8, 0);
    FwMaterialStyle_Of(other)->word = Style(1, 5, 6, 8, 0);
    LayerManager::BeginFrame(camera);
    ApplyMaterialStyle(material, nullptr);
    ApplyMaterialStyle(other, nullptr);  // a second patch before the release
    // Source 5 with destination 6 blends, and a fully opaque alpha of 255 is lowered by one for
    // drawing.
    EXPECT_EQ(material->colour.alpha, 254);
    EXPECT_EQ(other->colour.alpha, 254);
    // Naming one material restores both, so a patch made earlier isn't lost when a second one
    // follows it.
    ReleaseMaterialPatch(other);
    EXPECT_EQ(material->colour.alpha, 255);
    EXPECT_EQ(other->colour.alpha, 255);
    // Source ONE keeps its alpha.
    FwMaterialStyle_Of(material)->word = Style(1, 2, 1, 8, 0);
    // The other material was applied last, so this call isn't a repeat that the cache would skip.
    ApplyMaterialStyle(material, nullptr);
    EXPECT_EQ(material->colour.alpha, 255);
    LayerManager::RenderLayers();
}

TEST_F(MaterialStateTest, AdditiveMaterialsFogToBlackAndTheNextRestoresTheColour) {
    const uint8_t rgba[4] = {10, 20, 30, 255};
    LayerManager::SetFogColour(rgba, 100.0f);
    LayerManager::SetFogEnabled(1);
    FwMaterialStyle_Of(material)->word = Style(1, 5, 2, 8, 0);
    FwMaterialStyle_Of(other)->word = Style(1, 5, 6, 8, 0);
    RpSurfaceMat* third = RpSurfaceMat_Create();
    FwMaterialStyle_Of(third)->word = Style(1, 5, 6, 8, 0);
    LayerManager::BeginFrame(camera);
    // Marks the current fog colour as already sent, so that the first send below is a real change.
    LayerManager::SetFogColourInEffect(LayerManager::GetFogColour());
    // Returns the fog colours sent since the last call and clears the log, so each check sees one
    // step only.
    const auto fogSends = [&] {
        std::vector<intptr_t> colours;
        for (const auto& [state, value] : log->States()) {
            if (state == RW_STATE_FOG_COLOUR) colours.push_back(value);
        }
        log->Clear();
        return colours;
    };
    log->Clear();
    ApplyMaterialStyle(material, nullptr);
    // Destination 2 is ONE, which makes the material additive. Fogging towards black, 0, keeps fog
    // from adding light of its own.
    EXPECT_EQ(fogSends(), std::vector<intptr_t>{0});
    ApplyMaterialStyle(other, nullptr);
    // The colour goes out as alpha, red, green, blue: 255, 10, 20, 30 become FF, 0A, 14, 1E.
    EXPECT_EQ(fogSends(), std::vector<intptr_t>{0xFF0A141E});
    // A third material is needed here: applying the second one again would be skipped by the cache
    // and prove nothing about the fog colour.
    ApplyMaterialStyle(third, nullptr);  // unchanged: not sent
    EXPECT_TRUE(fogSends().empty());
    LayerManager::RenderLayers();
    LayerManager::SetFogEnabled(0);
    // The third material is opaque and blended, so it has been patched; its alpha must be put back
    // before it is destroyed.
    ReleaseMaterialPatch(nullptr);
    RpSurfaceMat_Destroy(third);
}

TEST_F(MaterialStateTest, RecordedStylesAreCommandsOfTheLayer) {
    FwMaterialStyle_Of(material)->word = Style(3, 2, 1, 5, 100);
    auto* layer = static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D));
    // The lock stops styles applied directly. A recorded one must still come out while the lock is
    // held, because it is a command of the layer.
    LayerManager::SetMaterialStateLock(true);
    Frame([&] {
        RecordMaterialStyle(layer, material, nullptr);
        layer->AllocVertices(3, 3, 25, nullptr);
        // Drops what was sent while recording, leaving the states sent when the layers are drawn.
        log->Clear();
    });
    LayerManager::SetMaterialStateLock(false);
    const States states = log->States();
    const States expected = {{RW_STATE_ALPHA_FUNCTION, 5}, {RW_STATE_ALPHA_REF, 100},
                             {RW_STATE_VERTEX_ALPHA, 0},   {RW_STATE_SRC_BLEND, 2},
                             {RW_STATE_DEST_BLEND, 1},     {RW_STATE_CULL_MODE, 3},
                             {RW_STATE_DEPTH_TEST, 1},     {RW_STATE_DEPTH_WRITE, 1}};
    // After the depth set-up, the layer's PreRender, then the commands.
    ASSERT_GE(states.size(), 4 + 7 + expected.size());
    // The check above demands at least 4 + 7 + 8 = 19 states, so this slice, from 11 up to 19,
    // can't run past the end.
    EXPECT_EQ(States(states.begin() + 11, states.begin() + 11 + long(expected.size())), expected);
    EXPECT_EQ(material->colour.alpha, 255);
}

TEST_F(MaterialStateTest, OverridesArePutBackAfterDrawing) {
    RpDrawable* atomic = MakeAtomic(LAYER_W0, 1.0f);
    RpSurfaceMat* own = MaterialOf(atomic);
    FwAtomicData* data = FwAtomicData_Of(atomic);
    data->flags |=
        FW_ATOMIC_COLOUR_OVERRIDE | FW_ATOMIC_STYLE_OVERRIDE | FW_ATOMIC_TEXTURE_OVERRIDE;
    data->colourOverride = {1, 2, 3, 4};
    data->styleOverride = 0x1234;
    RwTex* texture = reinterpret_cast<RwTex*>(0x1000);  // never dereferenced: not drawn
    data->textureOverride = texture;
    const uint32_t style = FwMaterialStyle_Of(own)->word;
    // Filled by the call with true and read by the call with false, so both must be given the same
    // struct.
    AtomicOverrideSave saved{};
    // Overrides are written into the material itself, which other atomics may share. That is why
    // the original values have to come back after the draw.
    ApplyAtomicOverrides(true, atomic, &saved);
    EXPECT_EQ(own->colour.red, 1);
    EXPECT_EQ(FwMaterialStyle_Of(own)->word, 0x1234u);
    EXPECT_EQ(own->texture, texture);
    ApplyAtomicOverrides(false, atomic, &saved);
    EXPECT_EQ(own->colour.red, 255);
    EXPECT_EQ(own->colour.alpha, 255);
    EXPECT_EQ(FwMaterialStyle_Of(own)->word, style);
    EXPECT_EQ(own->texture, nullptr);
}

}  // namespace
}  // namespace layer_test
