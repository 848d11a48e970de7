#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/cpu_transforms.h"
#include "engine/core/xform.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/skin_blend.h"
#include "engine/plugins/skin_palette.h"
#include "engine/world/drawable.h"
#include "tests/engine/plugins/anim_test.h"

namespace {

// Each case must list exactly this many vertices: the position, normal and output arrays have this
// size, and the blend is told to process this many.
constexpr int32_t kVertices = 6;
constexpr uint32_t kBones = 4;

// Bone b: a turn of 0.3 b about an axis, a scale and a move, so that no two
// entries agree and a wrong entry or layout shows.
RwXformMatrix BoneMatrix(uint32_t b) {
    // Bone 0 already turns by 0.3, so entry 0 is not the identity and a fallback to it can be told
    // apart. Bone 2 turns by 0.9 radians with a scale of 1.5.
    const float a = 0.3f * float(b + 1), s = 1.0f + 0.25f * float(b);
    RwXformMatrix m = RwXformMatrix_Identity();
    m.right = {s * std::cos(a), s * std::sin(a), 0.0f};
    m.up = {-s * std::sin(a), s * std::cos(a), 0.1f * float(b)};
    m.at = {0.2f, 0.0f, s};
    m.pos = {float(b), -2.0f * float(b), 0.5f};
    // The matrix began as the identity, so its flags are cleared to keep them from describing axes
    // that have since changed.
    m.flags = 0;
    return m;
}

// Treats v as a row vector. With point 1 the translation is added, for positions; with 0 it drops
// out, for normals, which are not renormalised.
RwVec3 Apply(const RwXformMatrix& m, const RwVec3& v, float point) {
    return {v.x * m.right.x + v.y * m.up.x + v.z * m.at.x + point * m.pos.x,
            v.x * m.right.y + v.y * m.up.y + v.z * m.at.y + point * m.pos.y,
            v.x * m.right.z + v.y * m.up.z + v.z * m.at.z + point * m.pos.z};
}

struct Vertex {
    uint8_t bones[4];
    float weights[4];
};

struct BlendCase {
    const char* name;
    // How many of the four slots the blend looks at; weights beyond it are ignored.
    uint32_t maxWeights;
    uint32_t usedCount;
    std::vector<Vertex> vertices;
};

// Per vertex: the weighted sum of each named bone's transform (bones past the
// palette read entry 0), or the first bone alone from a weight of 1.0 up.
void Reference(const BlendCase& c, const RwVec3* p, const RwVec3* n, RwVec3* outP, RwVec3* outN) {
    for (size_t k = 0; k < c.vertices.size(); ++k) {
        const Vertex& v = c.vertices[k];
        RwVec3 sp{}, sn{};
        const uint32_t slots = c.usedCount == 1 && c.maxWeights == 1 ? 1 : c.maxWeights;
        for (uint32_t j = 0; j < slots; ++j) {
            // A first weight of 1.0 or more counts as exactly 1: {1.2, 0, 0, 0} gives the bone's
            // plain transform, not 1.2 times it. With a single slot the stored weight is not
            // consulted.
            const float w = (j == 0 && (v.weights[0] >= 1.0f || slots == 1)) ? 1.0f : v.weights[j];
            if (w <= 0.0f && j >= 2) break;  // no third weight: no fourth either
            // A zero in the second slot only skips that slot, and the third is still read.
            // Skipping also keeps a junk bone index from mattering.
            if (w <= 0.0f) continue;
            // Bone 200 or 99 lies past the four entries and reads entry 0.
            const uint32_t bone = v.bones[j] < kBones ? v.bones[j] : 0;
            const RwXformMatrix m = BoneMatrix(bone);
            const RwVec3 tp = Apply(m, p[k], 1.0f), tn = Apply(m, n[k], 0.0f);
            sp = {sp.x + w * tp.x, sp.y + w * tp.y, sp.z + w * tp.z};
            sn = {sn.x + w * tn.x, sn.y + w * tn.y, sn.z + w * tn.z};
            if (v.weights[0] >= 1.0f || slots == 1) break;
        }
        outP[k] = sp;
        outN[k] = sn;
    }
}

class SkinBlendTest : public test::AnimTest {
protected:
    void TearDown() override {
        for (RpBoneSkin* s : skins) RpBoneSkin_Release(s);
        RwCpu_SetCpuId(nullptr);
        RwCpu_QueryFeatures();
        test::AnimTest::TearDown();
    }

    // Builds a skin from the case and keeps it in the list for TearDown to release. AllocData gets
    // null for its source arrays, so indices, weights and the weight limit are written here
    // afterwards.
    RpBoneSkin* Skin(const BlendCase& c) {
        RpBoneSkin* skin = RpBoneSkin_Take();
        EXPECT_TRUE(RpBoneSkin_AllocData(skin, kBones, int32_t(c.usedCount), kVertices, nullptr,
                                         nullptr, nullptr, nullptr));
        skins.push_back(skin);
        skin->maxWeights = c.maxWeights;
        for (size_t k = 0; k < c.vertices.size(); ++k) {
            const Vertex& v = c.vertices[k];
            // Slot 0 goes into the lowest byte: bones {0, 1, 2, 3} become 0x03020100. The last one
            // is widened first, because a byte of 128 or more shifted by 24 would not fit a signed
            // int.
            skin->vertexIndices[k] =
                v.bones[0] | v.bones[1] << 8 | v.bones[2] << 16 | uint32_t(v.bones[3]) << 24;
            for (int j = 0; j < 4; ++j) skin->vertexWeights[4 * k + j] = v.weights[j];
        }
        // For the single-bone case this names bone 2, the one its vertices use.
        skin->usedBones[0] = c.vertices[0].bones[0];
        return skin;
    }

    std::vector<RpBoneSkin*> skins;
};

// The origin is among the positions; it comes out as the weighted translation alone, which exposes
// a lost move.
const RwVec3 kPositions[kVertices] = {{1, 2, 3},  {-1, 0.5f, 2},       {0, 0, 0},
                                      {4, -3, 1}, {0.5f, 0.5f, -0.5f}, {-2, -2, 7}};
const RwVec3 kNormals[kVertices] = {{0, 1, 0},       {1, 0, 0},       {0, 0, 1},
                                    {0.6f, 0.8f, 0}, {0, 0.6f, 0.8f}, {0.8f, 0, 0.6f}};

// Runs the four weight counts over both palette layouts. Junk indices, weights above 1 and a
// nonzero weight behind a zero one are mixed in, so the shortcuts in the routines must agree with
// the reference in those cases too.
TEST_F(SkinBlendTest, EveryRoutineAndLayoutMatchesTheWeightedSum) {
    const std::vector<BlendCase> cases = {
        {"single bone", 1, 1, std::vector<Vertex>(kVertices, Vertex{{2, 0, 0, 0}, {1, 0, 0, 0}})},
        {"one weight",
         1,
         3,
         {{{1}, {1}}, {{3}, {1}}, {{0}, {1}}, {{2}, {1}}, {{200}, {1}}, {{1}, {1}}}},
        {"two weights",
         2,
         4,
         {{{1, 2}, {0.75f, 0.25f}},
          {{3, 0}, {1.0f, 0}},
          {{0, 3}, {0.5f, 0.5f}},
          {{2, 1}, {0.6f, 0.4f}},
          {{2, 99}, {1.0f, 0}},  // a junk bone in a zero-weight slot
          {{3, 250}, {0.5f, 0.5f}}}},
        {"four weights",
         4,
         4,
         {{{0, 1, 2, 3}, {0.4f, 0.3f, 0.2f, 0.1f}},
          {{3, 2, 1, 0}, {0.5f, 0.3f, 0.2f, 0}},
          {{1, 2, 77, 66}, {0.7f, 0.3f, 0, 0.5f}},  // w3 ignored after w2 = 0
          {{2, 0, 0, 0}, {1.2f, 0, 0, 0}},
          {{0, 1, 2, 3}, {0.25f, 0.25f, 0.25f, 0.25f}},
          {{1, 3, 255, 2}, {0.5f, 0.25f, 0.125f, 0.125f}}}},
    };
    // Aligned to 16 bytes, as aligned SSE loads require.
    alignas(16) float entries[kBones * RP_SKIN_PALETTE_FLOATS];
    for (const BlendCase& c : cases) {
        RwVec3 wantP[kVertices], wantN[kVertices];
        Reference(c, kPositions, kNormals, wantP, wantN);
        const RpBoneSkin* skin = Skin(c);
        for (RpSkinPaletteLayout layout : {RP_SKIN_PALETTE_ROWS, RP_SKIN_PALETTE_MATRIX}) {
            RpSkinPalette palette{entries, kBones, layout};
            for (uint32_t b = 0; b < kBones; ++b) {
                const RwXformMatrix m = BoneMatrix(b);
                RpSkinPalette_SetEntry(&palette, b, &m);
            }
            // Interleaved position and normal at a 32-byte stride, as in a stream.
            std::vector<float> out(8 * kVertices, -1.0f);
            auto* base = reinterpret_cast<uint8_t*>(out.data());
            // The normal starts 12 bytes after the position and vertices are 32 bytes apart, which
            // leaves floats 6 and 7 of each vertex unused.
            const RpSkinBlendOut target{base, base + 12, 32};
            RpBoneSkin_Blend(skin, &palette, kPositions, kNormals, kVertices, &target);
            for (int32_t k = 0; k < kVertices; ++k) {
                const float* v = &out[8 * k];
                const RwVec3 wp = wantP[k], wn = wantN[k];
                for (const auto& [got, want] : {std::pair{v[0], wp.x},
                                                {v[1], wp.y},
                                                {v[2], wp.z},
                                                {v[3], wn.x},
                                                {v[4], wn.y},
                                                {v[5], wn.z}})
                    EXPECT_NEAR(got, want, 1e-4f) << c.name << " layout " << layout << " v" << k;
                // Float 6 still holds the -1 it was filled with unless a routine stored four
                // floats where three belong.
                EXPECT_EQ(v[6], -1.0f) << "wrote past the normal";
            }
        }
    }
}

// Compares with EXPECT_EQ, without tolerance, so blending in the other slots or scaling by the
// weight with a rounding error would fail. The slots behind the first name real bones with weight
// 0.
TEST_F(SkinBlendTest, FullWeightOnOneBoneIsExactlyItsRigidTransform) {
    const BlendCase c{"rigid", 4, 4,
                      std::vector<Vertex>(kVertices, Vertex{{3, 1, 2, 0}, {1, 0, 0, 0}})};
    const RpBoneSkin* skin = Skin(c);
    alignas(16) float entries[kBones * RP_SKIN_PALETTE_FLOATS];
    RpSkinPalette palette{entries, kBones, RP_SKIN_PALETTE_ROWS};
    for (uint32_t b = 0; b < kBones; ++b) {
        const RwXformMatrix m = BoneMatrix(b);
        RpSkinPalette_SetEntry(&palette, b, &m);
    }
    RwVec3 out[kVertices];
    // A null normal target asks for positions alone, although normals are still passed as input.
    const RpSkinBlendOut target{reinterpret_cast<uint8_t*>(out), nullptr, sizeof(RwVec3)};
    RpBoneSkin_Blend(skin, &palette, kPositions, kNormals, kVertices, &target);
    const RwXformMatrix m = BoneMatrix(3);
    for (int32_t k = 0; k < kVertices; ++k) {
        const RwVec3& p = kPositions[k];
        // The order of the sum matters: floating-point addition is not associative, and another
        // grouping could differ in the last bit.
        EXPECT_EQ(out[k].x, m.right.x * p.x + m.up.x * p.y + m.at.x * p.z + m.pos.x) << k;
        EXPECT_EQ(out[k].y, m.right.y * p.x + m.up.y * p.y + m.at.y * p.z + m.pos.y) << k;
        EXPECT_EQ(out[k].z, m.right.z * p.x + m.up.z * p.y + m.at.z * p.z + m.pos.z) << k;
    }
}

// Processor features through a stand-in CPUID: SSE or nothing.
bool gSse = false;
// Answers leaf 1 only, with EDX bit 25, the SSE flag, following gSse. Other leaves return 0, and
// the remaining registers are not written.
int FakeCpuId(uint32_t leaf, uint32_t*, uint32_t*, uint32_t*, uint32_t* edx) {
    *edx = leaf == 1 && gSse ? 1u << 25 : 0u;
    return leaf == 1;
}

class SkinPaletteTest : public SkinBlendTest {
protected:
    void SetUp() override {
        SkinBlendTest::SetUp();
        // Three nodes against the skin's four bones: the counts differ on purpose, so that the
        // palette must settle on the smaller.
        const uint32_t flags[3] = {RP_BONE_PUSH, RP_BONE_POP, RP_BONE_POP};
        tree = RpBoneTree_Create(3, flags, nullptr, 0, sizeof(RtRotTransSlot));
        ASSERT_NE(tree, nullptr);
        for (int32_t i = 0; i < 3; ++i) tree->matrices[i] = BoneMatrix(uint32_t(i));
        frame = RwXform_Create();
        other = RwXform_Create();
        drawable = RpDrawable_Create();
        RpDrawable_SetXform(drawable, frame);
        const RwVec3 up{0, 0, 5};  // W moves by (0, 0, -5)
        RwXform_Translate(frame, &up, RW_COMBINE_REPLACE);
        const BlendCase c{"palette", 2, 2,
                          std::vector<Vertex>(kVertices, Vertex{{0, 1}, {0.5f, 0.5f}})};
        skin = Skin(c);
        second = Skin(c);
        for (uint32_t b = 0; b < kBones; ++b) skin->inverseMatrices[b] = RwXformMatrix_Identity();
        // Bone 1 gets a move, so the order of the products shows in its entry. Its flags are
        // changed along with it, since the matrix is no longer the identity but its axes are still
        // orthonormal.
        skin->inverseMatrices[1].pos = {0, -1, 0};
        skin->inverseMatrices[1].flags = RW_MATRIX_ORTHONORMAL;
    }
    // The drawable lets go of its frame before the frames are destroyed, and the base fixture,
    // which releases the skins, comes last.
    void TearDown() override {
        RpDrawable_SetXform(drawable, nullptr);
        RpDrawable_Destroy(drawable);
        RwXform_Destroy(frame);
        RwXform_Destroy(other);
        RpBoneTree_Destroy(tree);
        SkinBlendTest::TearDown();
    }

    RpBoneTree* tree = nullptr;
    RwXform* frame = nullptr;
    RwXform* other = nullptr;
    RpDrawable* drawable = nullptr;
    RpBoneSkin* skin = nullptr;
    RpBoneSkin* second = nullptr;
};

TEST_F(SkinPaletteTest, EntriesAreInverseThenNodeThenWorldInverse) {
    // Nothing but the processor features changes between the two rounds, so the second must not
    // reuse the first palette: its layout is different.
    for (bool sse : {false, true}) {
        gSse = sse;
        RwCpu_SetCpuId(FakeCpuId);
        RwCpu_QueryFeatures();
        const RpSkinPalette* palette = RpBoneSkin_BuildPalette(drawable, skin, tree);
        ASSERT_NE(palette, nullptr);
        // Three tree nodes but the skin's four bones, or the other way round:
        // never past either.
        EXPECT_EQ(palette->count, 3u);
        EXPECT_EQ(palette->layout, sse ? RP_SKIN_PALETTE_MATRIX : RP_SKIN_PALETTE_ROWS);
        RwXformMatrix worldInverse = RwXformMatrix_Identity();
        worldInverse.pos = {0, 0, -5};
        // For bone 1 the z of the translation works out as 0.5 - 0.1 - 5 = -4.6: the node's move,
        // the inverse's step of -1 along the node's up axis, then the world inverse. Another order
        // would give other numbers.
        const RwXformMatrix want =
            Mul(Mul(skin->inverseMatrices[1], tree->matrices[1]), worldInverse);
        const float* e = palette->entries + RP_SKIN_PALETTE_FLOATS;
        const RwVec3 rows[4] = {want.right, want.up, want.at, want.pos};
        for (int r = 0; r < 4; ++r) {
            // The matrix layout stores each axis in four consecutive floats. The rows layout is
            // its transpose: the x components fill e[0] to e[3], y follows from e[4] and z from
            // e[8], so the translation sits at e[3], e[7] and e[11].
            const float got[3] = {sse ? e[4 * r] : e[r], sse ? e[4 * r + 1] : e[4 + r],
                                  sse ? e[4 * r + 2] : e[8 + r]};
            EXPECT_NEAR(got[0], rows[r].x, 1e-5f) << sse << r;
            EXPECT_NEAR(got[1], rows[r].y, 1e-5f) << sse << r;
            EXPECT_NEAR(got[2], rows[r].z, 1e-5f) << sse << r;
        }
    }
}

TEST_F(SkinPaletteTest, ReusedUntilStampFrameTreeOrSkinChanges) {
    // Overwrites the first float of the scratch palette and builds again. If the marker survives,
    // the palette was reused; the result is true when it was rebuilt. The lambda reads tree by
    // reference, so swapping the member changes what it builds from.
    const auto poisonAndBuild = [&](RpBoneSkin* s) {
        RpBoneSkin_GetScratchPalette()[0] = 1234.0f;
        return RpBoneSkin_BuildPalette(drawable, s, tree)->entries[0] != 1234.0f;
    };
    ASSERT_NE(RpBoneSkin_BuildPalette(drawable, skin, tree), nullptr);
    EXPECT_FALSE(poisonAndBuild(skin)) << "second draw in one update rebuilt";
    // One input changes at a time, so each rebuild has a single possible cause.
    ++RwEngine->renderFrameCounter;
    EXPECT_TRUE(poisonAndBuild(skin)) << "new render stamp";
    EXPECT_FALSE(poisonAndBuild(skin));
    EXPECT_TRUE(poisonAndBuild(second)) << "another skin on the same tree";
    RpDrawable_SetXform(drawable, other);
    EXPECT_TRUE(poisonAndBuild(second)) << "another frame";
    const uint32_t flags[3] = {RP_BONE_PUSH, RP_BONE_POP, RP_BONE_POP};
    RpBoneTree* next = RpBoneTree_Create(3, flags, nullptr, 0, sizeof(RtRotTransSlot));
    // The member is swapped rather than assigned, so that after the swap back TearDown destroys
    // the fixture's tree and the extra one is destroyed here.
    std::swap(tree, next);
    EXPECT_TRUE(poisonAndBuild(second)) << "another tree";
    std::swap(tree, next);
    RpBoneTree_Destroy(next);
}

}  // namespace

namespace {

TEST_F(SkinPaletteTest, DevicePaletteIsPackedRowsAndNeverTakenForTheProcessorOne) {
    gSse = false;
    RwCpu_SetCpuId(FakeCpuId);
    RwCpu_QueryFeatures();
    std::vector<float> rows;
    const RpSkinPalette* processor = RpBoneSkin_BuildPalette(drawable, skin, tree);
    // Copied out because both kinds of palette use the same scratch memory, and the device build
    // overwrites it.
    rows.assign(processor->entries, processor->entries + 3 * RP_SKIN_PALETTE_FLOATS);

    const RpSkinPalette* device = RpBoneSkin_BuildDevicePalette(drawable, skin, tree);
    ASSERT_EQ(device->layout, RP_SKIN_PALETTE_DEVICE);
    ASSERT_EQ(device->count, 3u);
    // A device entry is the leading floats of the processor's rows entry, packed at a smaller
    // step, so the two strides differ.
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t f = 0; f < RP_SKIN_DEVICE_PALETTE_FLOATS; ++f)
            EXPECT_EQ(device->entries[RP_SKIN_DEVICE_PALETTE_FLOATS * i + f],
                      rows[RP_SKIN_PALETTE_FLOATS * i + f])
                << i << " " << f;

    RpBoneSkin_GetScratchPalette()[0] = 1234.0f;
    EXPECT_EQ(RpBoneSkin_BuildDevicePalette(drawable, skin, tree)->entries[0], 1234.0f)
        << "reused within one update";
    // Drawable, skin, tree and render stamp all match the device palette just built, so the layout
    // alone must force the rebuild. Taking it as it is would read packed entries at the wrong
    // step.
    EXPECT_NE(RpBoneSkin_BuildPalette(drawable, skin, tree)->entries[0], 1234.0f)
        << "the processor palette took the device one";
}

}  // namespace
