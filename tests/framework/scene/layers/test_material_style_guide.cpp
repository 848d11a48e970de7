// The material style guide applied to clumps: style words, layers, flags,
// billboard splitting, particle styles and the style element written back.

#include <cmath>
#include <fstream>

#include "engine/core/xform.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/hit_tree.h"
#include "framework/scene/framework_pipeline.h"
#include "framework/scene/material_style_guide.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_context.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/xml_node.h"
#include "layer_fixture.h"
#include "tests/support/file_fixture.h"

namespace layer_test {
namespace {

// Template that LoadGuide completes. The entries cover a material with a style, one without a
// style attribute and one naming a style that isn't there. The "mat" entry writes "probe" while
// the element is called "PROBE", so finding it also depends on ignoring case.
constexpr char kGuide[] = R"(<?xml version="1.0" encoding="Windows-1252"?>
<guide>
  <scene name="shop">
    <material name="mat" style="probe"/>
    <material name="nostyle"/>
    <material name="missing" style="nowhere"/>
    <pfx name="SMOKE" srcBlend="ONE" dstBlend="INVSRCALPHA" layer="Layer_X1"/>
  </scene>
  <style name="PROBE"/>
</guide>)";

// Writes a guide file for each case, loads it, applies it to freshly made atomics and reads the
// outcome from their style word, flags, layer, summary word and frame. LoadGuide has to run before
// a test uses the scene pointer, and every further call replaces that pointer with the scene
// element of the guide just loaded. Materials are matched by a user tag that Name attaches,
// particle systems by the name of their frame.
class StyleGuideTest : public LayerTest {
protected:
    void TearDown() override {
        SceneContext_Reset();
        LayerTest::TearDown();
    }

    // The guide with the probe style's attributes.
    void LoadGuide(const std::string& probe) {
        std::string text = kGuide;
        // 21 is the length of the empty style element being replaced; change both together, or the
        // XML breaks. Each call starts from a new copy of the template, so attributes of an
        // earlier case don't pile up.
        text.replace(text.find("<style name=\"PROBE\"/>"), 21,
                     "<style name=\"PROBE\" " + probe + "/>");
        const std::string path = tree.path("materialstyleguide.xml").string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Load reads it.
        std::ofstream(path) << text;
        ASSERT_NE(MaterialStyleGuide::Load(path.c_str()), nullptr);
        // A path with folder and extension has to find the scene called "shop".
        scene = MaterialStyleGuide::FindScene("Scenes\\shop.rws");
        ASSERT_NE(scene, nullptr);
    }

    static void Name(RpSurfaceMat* material, const char* name) {
        // The guide knows a material by its user tag called "name". Adding the tag returns its
        // index, which fetches the tag again so that its single string can be set.
        RpUserTag_SetString(
            RpUserTag_GetOnSurfaceMat(
                material, RpUserTag_AddOnSurfaceMat(material, "name", RP_USER_TAG_STRING, 1)),
            0, name);
    }

    RpDrawable* Named(const char* name) {
        RpDrawable* atomic = MakeAtomic(LAYER_W0, 5.0f);
        Name(MaterialOf(atomic), name);
        return atomic;
    }

    // The atomic's geometry becomes quads of two triangles each, four
    // corners a quad, on its material.
    static void SetQuads(RpDrawable* atomic, const std::vector<RwVec3>& corners) {
        const int32_t quads = int32_t(corners.size() / 4);
        RpGeomData* g = RpGeomData_Create(4 * quads, 2 * quads, 0);
        // Read before SetGeometry below, since the material is reached through the geometry that
        // is about to be replaced.
        RpSurfaceMat* material = MaterialOf(atomic);
        for (int32_t i = 0; i < 4 * quads; ++i)
            g->shapeTargets[0].positions[i] = corners[size_t(i)];
        // Both triangles of a quad share the diagonal from its first to its third corner: quad 1
        // uses vertices 4, 5, 6 and 4, 6, 7. Quads share no vertices, so each one is an island by
        // itself.
        for (int32_t q = 0; q < quads; ++q) {
            const auto v = uint16_t(4 * q);
            RpGeomData_SetTriangleVertices(g, 2 * q, v, uint16_t(v + 1), uint16_t(v + 2));
            RpGeomData_SetTriangleVertices(g, 2 * q + 1, v, uint16_t(v + 2), uint16_t(v + 3));
            RpGeomData_SetTriangleMaterial(g, 2 * q, material);
            RpGeomData_SetTriangleMaterial(g, 2 * q + 1, material);
        }
        RpDrawable_SetGeometry(atomic, g, 0);
        // Gives up the creation reference; the atomic keeps the geometry alive from here on.
        RpGeomData_Destroy(g);
    }

    test::TempTree tree;
    XmlNode* scene = nullptr;
};

TEST_F(StyleGuideTest, StyleAttributesSetTheirFieldsOnly) {
    const uint32_t base = FW_DEFAULT_MATERIAL_STYLE;
    // Each row gives the whole expected word, so a changed bit outside the named field fails too.
    // Blend names are compared exactly: "srcalpha" changes nothing. For zTest, "0" clears bit 23
    // and adds a flag, while "2" only clears the bit. A reference of 300 keeps its low eight bits,
    // 300 - 256 = 44. A layer name that isn't known leaves the layer alone.
    const struct {
        const char* probe;
        uint32_t word;
        uint16_t addedFlags;
        uint8_t layer;
    } cases[] = {
        {"srcBlend=\"SRCALPHA\"", (base & ~(0xFu << 3)) | 5u << 3, 0, LAYER_W0},
        {"srcBlend=\"srcalpha\"", base, 0, LAYER_W0},
        {"zTest=\"0\"", base & ~(1u << 23), FW_ATOMIC_NO_DEPTH_TEST, LAYER_W0},
        {"zTest=\"1\"", base | 1u << 23, 0, LAYER_W0},
        {"zTest=\"2\"", base & ~(1u << 23), 0, LAYER_W0},
        {"aRef=\"300\"", (base & ~(0xFFu << 15)) | 44u << 15, 0, LAYER_W0},
        {"layer=\"Layer_3DX\"", base, 0, LAYER_3DX},
        {"layer=\"Layer_Glow\"", base, 0, LAYER_W0},
        {"cullBackAlpha=\"0\"", base, 0, LAYER_W0},
        {"cullBackAlpha=\"1\" UVtangent=\"step\" Light=\"1\"",
         base | 1u << 27 | 2u << 25 | 1u << 28, 0, LAYER_W0},
        {"cullMode=\"FRONT\" aRefFunc=\"LESS\" dstBlend=\"ONE\" zWrite=\"0\"",
         (base & ~(0x7u | 0xFu << 7 | 0xFu << 11 | 1u << 24)) | 3u | 2u << 7 | 2u << 11, 0,
         LAYER_W0},
        {"trueClip=\"1\"", base, FW_ATOMIC_TRUE_CLIP, LAYER_W0},
        {"pipe=\"EnvMapAlpha\"", base, 0, LAYER_W0},  // no environment map: no pipe
    };
    for (const auto& c : cases) {
        LoadGuide(c.probe);
        // A new atomic for every case: word, flags and layer are changed in place, and a leftover
        // would spoil the next row.
        RpDrawable* atomic = Named("MAT");  // names match ignoring case
        RpDrawable* styled = atomic;
        MaterialStyleGuide::ApplyToMaterial(scene, MaterialOf(atomic), styled);
        // Reads the atomic that was made, not the variable handed to the call, so the check holds
        // even if that variable is given another value.
        EXPECT_EQ(FwMaterialStyle_Of(MaterialOf(atomic))->word, c.word) << c.probe;
        EXPECT_EQ(FwAtomicData_Of(atomic)->flags, c.addedFlags) << c.probe;
        EXPECT_EQ(FwAtomicData_Of(atomic)->layerIndex, c.layer) << c.probe;
        EXPECT_EQ(atomic->pipeline, nullptr) << c.probe;
    }
}

TEST_F(StyleGuideTest, NoSceneElementOrStyleLeavesWordAndLayer) {
    // The layer is the telltale: if one of the names below reached this style by mistake, its
    // atomic would move from W0 to X0.
    LoadGuide("srcBlend=\"ONE\" layer=\"Layer_X0\"");
    EXPECT_EQ(MaterialStyleGuide::FindScene("other.rws"), nullptr);
    // Three ways to end up without a style: an entry with no style attribute, an entry whose style
    // doesn't exist, and no entry at all.
    for (const char* name : {"nostyle", "missing", "unknown"}) {
        RpDrawable* atomic = Named(name);
        MaterialStyleGuide::ApplyToMaterial(scene, MaterialOf(atomic), atomic);
        EXPECT_EQ(FwMaterialStyle_Of(MaterialOf(atomic))->word, FW_DEFAULT_MATERIAL_STYLE) << name;
        EXPECT_EQ(FwAtomicData_Of(atomic)->layerIndex, LAYER_W0) << name;
    }
    // This name does have an entry, so here the null scene alone must keep the style away.
    RpDrawable* atomic = Named("mat");
    MaterialStyleGuide::ApplyToMaterial(nullptr, MaterialOf(atomic), atomic);
    EXPECT_EQ(FwMaterialStyle_Of(MaterialOf(atomic))->word, FW_DEFAULT_MATERIAL_STYLE);
}

TEST_F(StyleGuideTest, ClumpLayersFlagsAndSummaryBits) {
    LoadGuide("");
    // Outside a world an atomic goes to D0, inside one to W0, unless FW_ATOMIC_LAYER_3 sends it to
    // D0 all the same. Prelit geometry adds 0x20 to the second word. No guide entry exists for
    // "plain", so no style interferes.
    const struct {
        bool world;
        uint16_t flags;
        uint32_t format;
        uint8_t layer;
        uint16_t second;
    } cases[] = {{false, 0, 0, LAYER_D0, 0},
                 {true, 0, 0, LAYER_W0, 0},
                 {true, FW_ATOMIC_LAYER_3, 0, LAYER_D0, 0},
                 {false, 0, RP_GEOM_PRELIT, LAYER_D0, 0x20}};
    for (const auto& c : cases) {
        RpDrawable* atomic = Named("plain");
        atomic->geometry->format |= c.format;
        // Assigned rather than added, so nothing left from set-up can take part in the choice of
        // layer or in the flag check below.
        FwAtomicData_Of(atomic)->flags = c.flags;
        MaterialStyleGuide::ApplyToClump(scene, atomic->clump, "shop", c.world);
        EXPECT_EQ(FwAtomicData_Of(atomic)->layerIndex, c.layer);
        EXPECT_EQ(FwAtomicData_Of(atomic)->secondWord, c.second);
        // Clumps applied as part of a world also gain the excluded flag; others must not.
        EXPECT_EQ(FwAtomicData_Of(atomic)->flags & FW_ATOMIC_EXCLUDED,
                  c.world ? FW_ATOMIC_EXCLUDED : 0);
    }
}

// An environment-mapped material on the "EnvMapAlpha" pipe draws through
// the framework pipeline; effect types give their summary bits.
TEST_F(StyleGuideTest, EffectTypesGiveSummaryBitsAndTheEnvMapPipeTakesThePipeline) {
    LoadGuide("pipe=\"EnvMapAlpha\"");
    // The summary bits combine: type 4 gives 0x4, type 5 gives 0x8, and type 6 gives both, 0xC.
    // Type 1 has no bit.
    const struct {
        uint32_t type;
        uint16_t summary;
    } cases[] = {{2, 0x2}, {4, 0x4}, {5, 0x8}, {6, 0xC}, {1, 0}};
    for (const auto& c : cases) {
        RpDrawable* atomic = Named("mat");
        RpSurfaceMat* material = MaterialOf(atomic);
        ASSERT_NE(RpMatEffect_SetMaterialType(material, c.type), nullptr) << c.type;
        MaterialStyleGuide::ApplyToClump(scene, atomic->clump, "shop", false);
        EXPECT_EQ(FwAtomicData_Of(atomic)->secondWord, c.summary) << c.type;
        // The style asks for the pipe in every row, but only the environment-mapped material gets
        // it. The others stay on the default pipe although the attribute is there.
        const bool piped = c.type == RP_MATFX_ENV;
        EXPECT_EQ(GetMaterialPipe(material), piped ? FW_PIPE_ENV_MAP_ALPHA : FW_PIPE_DEFAULT)
            << c.type;
        if (piped) {
            EXPECT_EQ(atomic->pipeline, GetFrameworkPipeline());
        }
    }
}

TEST_F(StyleGuideTest, TheWrittenStyleElementNamesTheDefaultWord) {
    LoadGuide("");
    RpDrawable* atomic = Named("plain");
    // Set by hand, with no style applied, so the element must be read back from the atomic's own
    // data and the default word.
    FwAtomicData_Of(atomic)->layerIndex = LAYER_X0;
    XmlNode* style = MaterialStyleGuide::BuildStyleElement(atomic);
    const std::map<std::string, std::string> expected = {
        {"aRef", "128"},        {"aRefFunc", "ALWAYS"}, {"cullMode", "BACK"}, {"dstBlend", "ZERO"},
        {"faceme", "0"},        {"layer", "Layer_X0"},  {"pipe", "default"},  {"srcBlend", "ONE"},
        {"UVtangent", "param"}, {"zTest", "1"},         {"zWrite", "1"}};
    EXPECT_EQ(style->GetName(), "style");
    // Compared as a whole map, so a missing or extra attribute fails as much as a wrong value.
    EXPECT_EQ(style->GetAttributes(), expected);
    // The element belongs to the caller.
    delete style;
}

TEST_F(StyleGuideTest, LayerNamesAreComparedLowerCased) {
    EXPECT_EQ(LayerIndexFromName("Layer_SkyBox"), LAYER_SKY_BOX);
    EXPECT_EQ(LayerIndexFromName("LAYER_2D"), LAYER_2D);
    EXPECT_EQ(LayerIndexFromName("Layer_3DOverlay"), LAYER_3D_OVERLAY);
    // An unknown name gives FW_NO_LAYER, which lets a style with a misspelt layer leave the atomic
    // where it was.
    EXPECT_EQ(LayerIndexFromName("Layer_Glow"), FW_NO_LAYER);
}

TEST_F(StyleGuideTest, PfxNamesLoseTrailingDigitsAndCase) {
    LoadGuide("");
    // "Smoke02" loses its digits and becomes "Smoke", which matches "SMOKE" because case is
    // ignored in this part of the lookup.
    EXPECT_NE(MaterialStyleGuide::FindPfx("shop", "Smoke02"), nullptr);
    EXPECT_EQ(MaterialStyleGuide::FindPfx("Shop", "Smoke02"), nullptr);  // scene names are exact
    EXPECT_EQ(MaterialStyleGuide::FindPfx("shop", "Fire"), nullptr);
}

// Skinned geometry lands in layer 3 even in a world, with summary 0x1 and
// no effect bits; a geometry without materials gets its layer and prelit
// bit, then styling stops; an atomic styled into the sky box loses its
// geometry's collision tree.
TEST_F(StyleGuideTest, SkinnedMaterialLessAndSkyBoxAtomics) {
    LoadGuide("layer=\"Layer_SkyBox\"");
    RpDrawable* skinned = Named("plain");
    RpBoneSkin* skin = RpBoneSkin_Take();
    ASSERT_TRUE(RpBoneSkin_AllocData(skin, 1, 1, 3, nullptr, nullptr, nullptr, nullptr));
    RpBoneSkin_SetOfGeom(skinned->geometry, skin);
    // Put there on purpose: without the skin this effect would add 0x2, so the exact 0x1 below
    // shows that effect bits are left out.
    ASSERT_NE(RpMatEffect_SetMaterialType(MaterialOf(skinned), RP_MATFX_ENV), nullptr);
    // Applied as part of a world, where an atomic without a skin would go to W0.
    MaterialStyleGuide::ApplyToClump(scene, skinned->clump, "shop", true);
    EXPECT_EQ(FwAtomicData_Of(skinned)->layerIndex, LAYER_D0);
    EXPECT_EQ(FwAtomicData_Of(skinned)->secondWord, 0x1);

    RpDrawable* bare = Named("mat");
    RpGeomData* noMaterials = RpGeomData_Create(3, 1, RP_GEOM_PRELIT);
    // The name tag goes with the old geometry's material, so the sky box style can't be found for
    // this atomic and it stays in D0.
    RpDrawable_SetGeometry(bare, noMaterials, 0);
    RpGeomData_Destroy(noMaterials);
    MaterialStyleGuide::ApplyToClump(scene, bare->clump, "shop", false);
    EXPECT_EQ(FwAtomicData_Of(bare)->layerIndex, LAYER_D0);
    EXPECT_EQ(FwAtomicData_Of(bare)->secondWord, 0x20);

    RpDrawable* sky = Named("mat");
    // The geometry holds its collision tree in a pointer slot at a registered offset; the tree is
    // attached by writing that slot directly.
    auto** hitTree = reinterpret_cast<RpHitTree**>(reinterpret_cast<uint8_t*>(sky->geometry) +
                                                   RpHitTree_GetGeomOffset());
    *hitTree = RpHitTree_Allocate(0, 0, 1);
    // Confirms that the tree can be read back first, otherwise the null check after styling would
    // pass for the wrong reason.
    ASSERT_NE(RpHitTree_OfGeom(sky->geometry), nullptr);
    MaterialStyleGuide::ApplyToClump(scene, sky->clump, "shop", false);
    EXPECT_EQ(FwAtomicData_Of(sky)->layerIndex, LAYER_SKY_BOX);
    EXPECT_EQ(RpHitTree_OfGeom(sky->geometry), nullptr);
}

// One quad of two coplanar triangles stays one atomic: "faceme_rotate"
// alone makes a billboard spinning the other way about the quad's centre;
// with "faceme_pivot" its frame sits at the old frame's origin instead.
TEST_F(StyleGuideTest, OneQuadRotatedOrPivotedGivesOneBillboard) {
    const struct {
        const char* probe;
        float spin;
        bool pivot;
    } cases[] = {{"faceme_rotate=\"90\"", -90.0f, false}, {"faceme_pivot=\"1\"", 0.0f, true}};
    for (const auto& c : cases) {
        LoadGuide(c.probe);
        RpDrawable* atomic = Named("mat");
        SetQuads(atomic, {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}});
        // Kept now, because a billboard replaces the atomic and the clump is the way to reach the
        // new one.
        RpClump* clump = atomic->clump;
        // Copied by value, since the old frame goes away with the split.
        const RwVec3 origin = RwXform_GetWorldMatrix(atomic->object.xform)->pos;
        MaterialStyleGuide::ApplyToClump(scene, clump, "shop", false);
        const std::vector<RpDrawable*> atomics = CollectClumpAtomics(clump);
        ASSERT_EQ(atomics.size(), 1u) << c.probe;
        const FwAtomicData* a = FwAtomicData_Of(atomics[0]);
        // The mask includes the Y lock to show that neither attribute turns it on by itself.
        EXPECT_EQ(a->flags & (FW_ATOMIC_BILLBOARD | FW_ATOMIC_BILLBOARD_LOCK_Y),
                  FW_ATOMIC_BILLBOARD)
            << c.probe;
        EXPECT_EQ(a->spin, c.spin) << c.probe;
        // The quad runs from 1 to 3 on both axes, so its centre is (2, 2) and each corner lies
        // sqrt(1 + 1) away. The radius is the same for the pivoted billboard although its frame
        // sits elsewhere.
        EXPECT_NEAR(a->cullRadius, std::sqrt(2.0f), 1e-5f) << c.probe;
        const RwVec3 at = RwXform_GetWorldMatrix(atomics[0]->object.xform)->pos;
        // Without a pivot the frame moves to the quad's centre, 2 along x and 2 along y from the
        // old origin.
        const RwVec3 expected = c.pivot ? origin : RwVec3{origin.x + 2, origin.y + 2, origin.z};
        EXPECT_NEAR(at.x, expected.x, 1e-4f) << c.probe;
        EXPECT_NEAR(at.y, expected.y, 1e-4f) << c.probe;
        EXPECT_NEAR(at.z, expected.z, 1e-4f) << c.probe;
    }
}

// A rotation that is no finite number counts as 0: alone it makes no
// billboard, beside "faceme" a billboard that does not spin.
TEST_F(StyleGuideTest, ARotationThatIsNoFiniteNumberIsNone) {
    // 1e39 is an ordinary number as text but lies beyond the range of a float, so it counts as not
    // finite as well.
    const struct {
        const char* probe;
        bool billboard;
    } cases[] = {{"faceme_rotate=\"nan\"", false},
                 {"faceme_rotate=\"-inf\"", false},
                 {"faceme_rotate=\"1e39\"", false},
                 {"faceme=\"1\" faceme_rotate=\"nan\"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.probe);
        LoadGuide(c.probe);
        RpDrawable* atomic = Named("mat");
        SetQuads(atomic, {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}});
        RpClump* clump = atomic->clump;  // a billboard replaces the atomic
        MaterialStyleGuide::ApplyToClump(scene, clump, "shop", false);
        const std::vector<RpDrawable*> atomics = CollectClumpAtomics(clump);
        ASSERT_EQ(atomics.size(), 1u);
        const FwAtomicData* a = FwAtomicData_Of(atomics[0]);
        EXPECT_EQ(a->flags & FW_ATOMIC_BILLBOARD, c.billboard ? FW_ATOMIC_BILLBOARD : 0);
        // Checked for every row: a NaN stored here would fail the comparison, as it equals
        // nothing.
        EXPECT_EQ(a->spin, 0.0f);
    }
}

// The billboard's new frame hangs where the old one hung: under its parent,
// or under the clump's frame when it had none; the old frame goes.
TEST_F(StyleGuideTest, BillboardFramesHangFromTheOldFramesParentOrTheClumpFrame) {
    LoadGuide("faceme=\"1\"");
    for (const bool underMiddle : {true, false}) {
        RpDrawable* atomic = Named("mat");
        SetQuads(atomic, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        RpClump* clump = atomic->clump;
        // Only its address is used after styling, since the frame itself may be gone by then.
        RwXform* old = atomic->object.xform;
        RwXform* parent = clump->xform;
        // Detached in both rounds. In the second it stays without a parent, which is the case that
        // has to fall back to the clump's frame.
        RwXform_Detach(old);
        if (underMiddle) {
            parent = RwXform_Create();
            RwXform_AddChild(clump->xform, parent);
            RwXform_AddChild(parent, old);
        }
        MaterialStyleGuide::ApplyToClump(scene, clump, "shop", false);
        const std::vector<RpDrawable*> atomics = CollectClumpAtomics(clump);
        ASSERT_EQ(atomics.size(), 1u) << underMiddle;
        EXPECT_EQ(atomics[0]->object.xform->parent, parent) << underMiddle;
        EXPECT_NE(atomics[0]->object.xform, old) << underMiddle;
    }
}

// A billboard the scene file stored is not split again and keeps its spin
// while its style has a billboard attribute; a style without one clears
// it; without a style it stays.
TEST_F(StyleGuideTest, AStoredBillboardIsNotSplitAgain) {
    // The three rows are a style with a billboard attribute, a style without one, and a material
    // with no entry in the guide.
    const struct {
        const char* material;
        const char* probe;
        bool billboard;
    } cases[] = {
        {"mat", "faceme=\"1\"", true}, {"mat", "srcBlend=\"ONE\"", false}, {"unknown", "", true}};
    for (const auto& c : cases) {
        LoadGuide(c.probe);
        RpDrawable* atomic = Named(c.material);
        // Two separate quads, so splitting this atomic again would show up as two atomics.
        SetQuads(atomic, {{0, 0, 0},
                          {1, 0, 0},
                          {1, 1, 0},
                          {0, 1, 0},
                          {3, 0, 0},
                          {4, 0, 0},
                          {4, 1, 0},
                          {3, 1, 0}});
        FwAtomicData_Of(atomic)->flags |= FW_ATOMIC_BILLBOARD;
        FwAtomicData_Of(atomic)->spin = 33.0f;
        MaterialStyleGuide::ApplyToClump(scene, atomic->clump, "shop", false);
        // The same pointer must come back: the atomic is neither split nor replaced by a new one.
        EXPECT_EQ(CollectClumpAtomics(atomic->clump), std::vector<RpDrawable*>{atomic}) << c.probe;
        EXPECT_EQ(FwAtomicData_Of(atomic)->flags & FW_ATOMIC_BILLBOARD,
                  c.billboard ? FW_ATOMIC_BILLBOARD : 0)
            << c.probe;
        // The spin survives even where the billboard flag is cleared.
        EXPECT_EQ(FwAtomicData_Of(atomic)->spin, 33.0f) << c.probe;
    }
}

// A particle system of the standard classes on a frame of that name in a
// clump of its own; its batch is not built yet.
RpDrawable* ParticleAtomic(std::vector<RpClump*>& clumps, const char* frameName) {
    // The classes are fetched with a reference, released again once the particle system has been
    // given them.
    RpEmitterClass* emitterClass = RpEmitterClass_GetStandard(0x33);
    RpParticleClass* particleClass = RpParticleClass_GetStandard(0x55);
    RpDrawable* atomic = RpEmitter_Create(emitterClass, 0);
    RpEmitterClass_Release(emitterClass);
    RpEmitter_SetParticleClass(RpParticleSys_GetOfDrawable(atomic), particleClass, 16);
    RpParticleClass_Release(particleClass);
    RpStdEmitterProps* props = RpEmitter_GetStandard(RpParticleSys_GetOfDrawable(atomic));
    props->maxParticles = 16;
    // With four particles set to be emitted, an update that didn't hold emission off could leave
    // some behind, which the empty-batch check below would catch.
    props->emitCount = 4;
    props->life = 1.0f;
    RpClump* clump = RpClump_Create();
    clump->xform = RwXform_Create();
    // Hands the clump over to the fixture's list, as the caller gets only the atomic.
    clumps.push_back(clump);
    RwXform* frame = RwXform_Create();
    // The guide entry is looked up by this frame name; no material name is involved.
    SetXformName(frame, frameName);
    RwXform_AddChild(clump->xform, frame);
    RpDrawable_SetXform(atomic, frame);
    RpClump_AddDrawable(clump, atomic);
    return atomic;
}

// "Smoke02" finds the "SMOKE" entry: its batch is made by one update of no
// time with emission held off, then takes the entry's blends and layer.
// A system without an entry keeps the particle layer and gets no batch.
TEST_F(StyleGuideTest, APfxEntryStylesARealParticleSystemsBatch) {
    LoadGuide("");
    RpDrawable* smoke = ParticleAtomic(clumps, "Smoke02");
    RpDrawable* fire = ParticleAtomic(clumps, "Fire01");
    RpEmitter* emitter = RpParticleSys_GetOfDrawable(smoke);
    // Remembers both flags so that the check after styling can tell whether they were put back.
    // They must not be zero, or that comparison would prove nothing.
    const uint32_t emitting = emitter->flags & (rpEMITTEREMIT | rpEMITTERUPDATEHOOKS);
    ASSERT_NE(emitting, 0u);
    // FindPfx finds nothing for the spelling "Shop", yet the smoke entry must be reached here, so
    // ApplyToClump can't hand the name on to an exact comparison as it stands.
    for (RpDrawable* atomic : {smoke, fire})
        MaterialStyleGuide::ApplyToClump(scene, atomic->clump, "Shop", false);

    EXPECT_EQ(FwAtomicData_Of(smoke)->layerIndex, LAYER_X1);
    EXPECT_EQ(emitter->flags & (rpEMITTEREMIT | rpEMITTERUPDATEHOOKS), emitting);
    // The update that makes the batch must not move the system's clock.
    EXPECT_EQ(RpEmitter_GetStandard(emitter)->time, 0.0f);
    RpParticleBatch* batch = RpParticleBatch_Get(RpEmitter_GetBatchDrawable(emitter));
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->data.srcBlend, 2);   // ONE
    EXPECT_EQ(batch->data.destBlend, 6);  // INVSRCALPHA
    EXPECT_EQ(batch->data.vertexAlpha, 1);
    // The change has to be flagged along with the new blend values, not just stored.
    EXPECT_TRUE(batch->changedFlags & rpBATCHBLENDCHANGED);
    // Nothing was emitted: every live batch (a ring ending at the last) is empty.
    if (RpEmitterBatch* last = emitter->liveBatches) {
        // Starts at the last batch and steps before it looks, so the walk begins with the first
        // and ends after checking the last. A ring of one batch is visited exactly once.
        RpEmitterBatch* batchOfParticles = last;
        do {
            batchOfParticles = batchOfParticles->next;
            EXPECT_EQ(batchOfParticles->count, 0);
        } while (batchOfParticles != last);
    }

    EXPECT_EQ(FwAtomicData_Of(fire)->layerIndex, 6);
    // No entry means no update was forced, so there is no batch yet.
    EXPECT_EQ(RpEmitter_GetBatchDrawable(RpParticleSys_GetOfDrawable(fire)), nullptr);
}

// Two quads sharing no edge, each of two coplanar triangles, in a frame
// under the clump frame.
TEST_F(StyleGuideTest, BillboardsSplitIntoOneAtomicPerIsland) {
    LoadGuide("faceme=\"1\" faceme_lockY=\"1\"");
    RpDrawable* atomic = Named("mat");
    // The second quad is the first moved by 3 along x and 1 along z, which gives the two islands
    // different centres.
    const std::vector<RwVec3> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                         {3, 0, 1}, {4, 0, 1}, {4, 1, 1}, {3, 1, 1}};
    SetQuads(atomic, corners);
    RpClump* clump = atomic->clump;
    const RwVec3 move{2, 3, 4};
    RwXform_Translate(atomic->object.xform, &move, RW_COMBINE_PRE);
    RwXform* oldFrame = atomic->object.xform;
    // A copy, because the expected places are worked out after the atomic has left this frame.
    const RwXformMatrix oldWorld = *RwXform_GetWorldMatrix(oldFrame);
    // Maps a point of the original geometry to where it stood in the world before the split.
    auto placed = [&](RwVec3 p) {
        RwVec3 out{};
        RwVec3_TransformPoint(&out, &p, &oldWorld);
        return out;
    };
    RwXform* child = RwXform_Create();
    RwXform_AddChild(oldFrame, child);  // keeps the old frame alive

    MaterialStyleGuide::ApplyToClump(scene, clump, "shop", false);
    const std::vector<RpDrawable*> atomics = CollectClumpAtomics(clump);
    ASSERT_EQ(atomics.size(), 2u);
    // A frame that still has a child must not be destroyed with the atomic's move; the child has
    // to hang there as before.
    EXPECT_EQ(oldFrame->firstChild, child);
    // Centres of the unit quads, carried to the world by the old matrix. For a frame that started
    // at x = 0 the move of 2 puts them at x = 2.5 and 5.5, so the limit of 4 in the loop tells
    // them apart.
    const RwVec3 expectedCentres[2] = {placed({0.5f, 0.5f, 0}), placed({3.5f, 0.5f, 1})};
    for (RpDrawable* a : atomics) {
        // The clump lists the atomics in no promised order: each by its place.
        const size_t i = RwXform_GetWorldMatrix(a->object.xform)->pos.x < 4.0f ? 0 : 1;
        EXPECT_EQ(FwAtomicData_Of(a)->flags & (FW_ATOMIC_BILLBOARD | FW_ATOMIC_BILLBOARD_LOCK_Y),
                  FW_ATOMIC_BILLBOARD | FW_ATOMIC_BILLBOARD_LOCK_Y);
        // Half the diagonal of a unit quad: sqrt(0.25 + 0.25).
        EXPECT_NEAR(FwAtomicData_Of(a)->cullRadius, std::sqrt(0.5f), 1e-5f);
        // The new frame hangs beside the old one under the clump's frame, not below it.
        EXPECT_EQ(a->object.xform->parent, clump->xform);
        const RwXformMatrix* m = RwXform_GetWorldMatrix(a->object.xform);
        EXPECT_NEAR(m->pos.x, expectedCentres[i].x, 1e-4f);
        EXPECT_NEAR(m->pos.y, expectedCentres[i].y, 1e-4f);
        EXPECT_NEAR(m->pos.z, expectedCentres[i].z, 1e-4f);
        ASSERT_EQ(a->geometry->numVertices, 4);
        for (int v = 0; v < 4; ++v) {
            RwVec3 world{};
            // Vertices are now relative to the new centre, and going through the new frame must
            // bring each back to its old place. The comparison relies on the split keeping vertex
            // order: island 1, vertex 2 is corner 1 * 4 + 2 = 6.
            RwVec3_TransformPoint(&world, &a->geometry->shapeTargets[0].positions[v], m);
            const RwVec3 was = placed(corners[i * 4 + size_t(v)]);
            EXPECT_NEAR(world.x, was.x, 1e-4f);
            EXPECT_NEAR(world.y, was.y, 1e-4f);
            EXPECT_NEAR(world.z, was.z, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace layer_test
