/*
 * Checks how bone skins are read, written, derived, refused and shared, and how a skinned clump
 * animates. SkinBody builds a chunk body field by field; the fixture wraps it in an extension
 * chunk and reads it into a geometry, and the tests look at the resulting RpBoneSkin or write it
 * out again and compare bytes. Other tests cover the native form, the old form stored on
 * drawables, and a whole box with its animation. Geometries belong to the fixture, while
 * drawables, clumps and animations are destroyed by the tests that make them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/skin_pipelines.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "tests/engine/plugins/anim_test.h"
#include "tests/support/byte_builder.h"
#include "tests/support/skinned_box.h"

namespace {

// A stored matrix: the axes, flags and padding words, position (x, 0, 0).
void AddMatrix(test::ByteBuilder* b, float x) {
    // zeros() counts bytes, not floats. Each of the four rows is three floats and one word, 16
    // bytes, so a matrix takes 64; the second row, for example, is zeros(4), 1.0f, zeros(8).
    b->f32(1).zeros(12).zeros(4).f32(1).zeros(8).zeros(8).f32(1).zeros(4).f32(x).zeros(12);
}

// A skin chunk body: bones, used list, stored maximum, then per vertex four
// index bytes and four weights, identity-like matrices (bone b's position
// x = b) and the split tables.
struct SkinBody {
    uint8_t bones = 8;
    std::vector<uint8_t> used;
    // With 0 here and an empty used list, the reader works out both from the weights.
    uint8_t maxWeights = 0;
    std::vector<std::array<uint8_t, 4>> indices;
    std::vector<std::array<float, 4>> weights;
    // One remap byte per bone, then a (first run, run count) pair per part and a (first bone, bone
    // count) pair per run. With 4 bones, 2 parts and 3 runs that is 4 + 4 + 6 = 14 bytes.
    std::vector<uint8_t> split;  // remap, parts, runs
    uint32_t boneLimit = 0;
    uint32_t parts = 0;
    uint32_t runs = 0;

    // The body holds no vertex count: the reader takes it from the geometry, so indices and
    // weights need one entry for each of its vertices. The three split counts are written even
    // when they are zero.
    test::ByteBuilder Bytes() const {
        test::ByteBuilder b;
        b.u8(bones).u8(uint8_t(used.size())).u8(maxWeights).u8(0);
        for (uint8_t u : used) b.u8(u);
        for (const auto& i : indices) b.u8(i[0]).u8(i[1]).u8(i[2]).u8(i[3]);
        for (const auto& w : weights) b.f32(w[0]).f32(w[1]).f32(w[2]).f32(w[3]);
        for (uint8_t m = 0; m < bones; ++m) AddMatrix(&b, m);
        b.u32(boneLimit).u32(parts).u32(runs);
        for (uint8_t s : split) b.u8(s);
        return b;
    }
};

class BoneSkinTest : public test::AnimTest {
protected:
    void TearDown() override {
        for (RpGeomData* g : geometries) RpGeomData_Destroy(g);
        test::AnimTest::TearDown();
    }

    // The fixture keeps the pointer and destroys the geometry in TearDown, so a test must not
    // destroy it itself.
    RpGeomData* Geometry(int32_t vertices, uint32_t format = 0) {
        geometries.push_back(RpGeomData_Create(vertices, 0, format));
        return geometries.back();
    }

    static bool ReadSkin(RpGeomData* geometry, const SkinBody& body) {
        return ReadExtensions(RpGeomData_ExtensionTable(), geometry,
                              ExtensionChunk(RP_OWNER_BONE_SKIN, body.Bytes()));
    }

    static test::Bytes WriteExtensions(RpGeomData* geometry) {
        return Write([&](RwByteStream* s) {
            return RwExtensionTable_WriteChunk(RpGeomData_ExtensionTable(), s, geometry) != nullptr;
        });
    }

    std::vector<RpGeomData*> geometries;
};

TEST_F(BoneSkinTest, ReaderSortsWeightsAndDerivesWhatWasNotStored) {
    SkinBody body;
    // Vertex 2 names bone 4 but has no weight at all, and vertex 1 names bone 2 with weight 0;
    // neither bone may reach the derived used list.
    body.indices = {{3, 5, 7, 0}, {}, {4, 0, 0, 0}};
    body.indices[1] = {6, 2, 0, 0};
    body.weights = {{0.2f, 0.7f, 0.1f, 0}, {1.0f, 0, 0, 0}, {0, 0, 0, 0}};
    RpGeomData* geometry = Geometry(3);
    ASSERT_TRUE(ReadSkin(geometry, body));
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(geometry);
    ASSERT_NE(skin, nullptr);
    const float* w = RpBoneSkin_GetVertexWeights(skin);
    EXPECT_EQ(std::vector<float>(w, w + 4), (std::vector<float>{0.7f, 0.2f, 0.1f, 0}));
    // The first index sits in the low byte. Vertex 0 has bones 3, 5, 7 with weights 0.2, 0.7, 0.1;
    // sorting by falling weight gives 5, 3, 7, which packs to 0x00070305. The indices have to move
    // together with their weights.
    EXPECT_EQ(RpBoneSkin_GetVertexIndices(skin)[0], 0x00070305u);
    EXPECT_EQ(RpBoneSkin_GetVertexIndices(skin)[1], 0x00000206u) << "first weight 1: unchanged";
    EXPECT_EQ(skin->maxWeights, 3u);
    // Bones 2 and 4 carry no weight.
    EXPECT_EQ(std::vector<uint8_t>(skin->usedBones, skin->usedBones + skin->usedCount),
              (std::vector<uint8_t>{3, 5, 6, 7}));
    EXPECT_EQ(RpBoneSkin_GetInverseMatrices(skin)[7].pos.x, 7.0f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(RpBoneSkin_GetInverseMatrices(skin)) % 16, 0u);

    // One bone per vertex derives a maximum of 1.
    SkinBody single;
    single.indices = {{1, 0, 0, 0}, {2, 0, 0, 0}};
    single.weights = {{1, 0, 0, 0}, {1, 0, 0, 0}};
    RpGeomData* other = Geometry(2);
    ASSERT_TRUE(ReadSkin(other, single));
    EXPECT_EQ(RpBoneSkin_GetOfGeom(other)->maxWeights, 1u);
}

// The body stores a used count of 0, so room sized from that count could not hold the 40 entries
// derived here. The vertices name the bones from 39 down to 0, yet the list must come out
// ascending. The matrices are compared too, to show that filling the list left them intact.
TEST_F(BoneSkinTest, DerivedUsedListHasRoomForEveryBone) {
    SkinBody body;
    body.bones = 40;
    for (uint8_t v = 0; v < 40; ++v) {
        body.indices.push_back({uint8_t(39 - v), 0, 0, 0});
        body.weights.push_back({1, 0, 0, 0});
    }
    RpGeomData* geometry = Geometry(40);
    ASSERT_TRUE(ReadSkin(geometry, body));
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(geometry);
    ASSERT_EQ(skin->usedCount, 40u);
    for (uint8_t b = 0; b < 40; ++b) EXPECT_EQ(skin->usedBones[b], b);
    for (int b = 0; b < 40; ++b) EXPECT_EQ(skin->inverseMatrices[b].pos.x, float(b));
}

TEST_F(BoneSkinTest, WriterSizesAndRoundTripsSplitTables) {
    SkinBody body;
    body.bones = 20;
    for (uint8_t u = 0; u < 18; ++u) body.used.push_back(u);
    body.indices.assign(100, {1, 0, 0, 0});
    body.weights.assign(100, {1, 0, 0, 0});
    body.maxWeights = 1;
    RpGeomData* geometry = Geometry(100);
    ASSERT_TRUE(ReadSkin(geometry, body));
    test::Bytes bytes = WriteExtensions(geometry);
    // Two 12-byte chunk headers, then the body: 4 count bytes, 18 used bones, 100 * 4 index bytes,
    // 100 * 16 weight bytes, 20 * 64 matrix bytes and 12 bytes of split counts, 3314 in all.
    // Without split tables those last 12 bytes are zero.
    ASSERT_EQ(bytes.size(), 12u + 12u + 3314u);
    EXPECT_EQ(test::Bytes(bytes.end() - 12, bytes.end()), test::Bytes(12, 0));

    // maxWeights is still 1 from the first body although these vertices have two weights each. The
    // bytes come back unchanged, so a stored maximum is kept and not derived again.
    body.bones = 4;
    body.used = {0, 1};
    body.indices.assign(2, {0, 1, 0, 0});
    body.weights.assign(2, {0.5f, 0.5f, 0, 0});
    body.boneLimit = 16;
    body.parts = 2;
    body.runs = 3;
    body.split = {3, 2, 1, 0, 0, 2, 2, 1, 0, 2, 2, 1, 3, 1};
    RpGeomData* split = Geometry(2);
    ASSERT_TRUE(ReadSkin(split, body));
    bytes = WriteExtensions(split);
    EXPECT_EQ(bytes, ExtensionChunk(RP_OWNER_BONE_SKIN, body.Bytes()));
    RpGeomData* copy = Geometry(2);
    // Counted before the first of the two reads, so a skin left behind by the second read would
    // push the total above 3.
    const int64_t before = live;
    ASSERT_TRUE(ReadExtensions(RpGeomData_ExtensionTable(), copy, bytes));
    ASSERT_TRUE(ReadExtensions(RpGeomData_ExtensionTable(), copy, bytes))
        << "a second read replaces";
    EXPECT_EQ(live, before + 3) << "one skin with its data and split blocks";
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(copy);
    // Tables are pairs, so element 2 * 2 is the first bone of the third run, and parts[2] below is
    // the first run of the second part.
    EXPECT_EQ(skin->runs[2 * 2], 3);
    EXPECT_EQ(skin->parts[2], 2);
    EXPECT_EQ(WriteExtensions(copy), bytes);
}

TEST_F(BoneSkinTest, ReaderRefusesWhatPointsOutsideItsArrays) {
    const auto base = [] {
        SkinBody body;
        body.bones = 4;
        body.used = {0, 1};
        body.indices = {{0, 1, 0, 0}};
        body.weights = {{0.5f, 0.5f, 0, 0}};
        return body;
    };
    SkinBody badWeight = base();
    // With 4 bones the highest index is 3, and this slot has weight 0.5. The next case puts 200 in
    // a slot of weight 0, which is accepted because an index without weight is not checked.
    badWeight.indices[0][1] = 4;
    SkinBody zeroWeightIsFine = base();
    zeroWeightIsFine.indices[0][2] = 200;
    SkinBody badUsed = base();
    badUsed.used[1] = 9;
    SkinBody badRun = base();
    badRun.parts = 1;
    badRun.runs = 1;
    // The run starts at bone 3 and covers 2, so it would reach bone 4 of a skeleton that ends at
    // 3.
    badRun.split = {0, 1, 2, 3, 0, 1, 3, 2};
    SkinBody badPart = badRun;
    // The copied counts still say one part and one run. The run (0, 4) now covers exactly the four
    // bones, so the fault left is the part, which claims two runs where there is one.
    badPart.split = {0, 1, 2, 3, 0, 2, 0, 4};
    SkinBody badMax = base();
    // A vertex stores four weights, so 5 can't be a maximum.
    badMax.maxWeights = 5;
    const struct {
        SkinBody body;
        bool reads;
    } cases[] = {{base(), true},  {badWeight, false}, {zeroWeightIsFine, true}, {badUsed, false},
                 {badRun, false}, {badPart, false},   {badMax, false}};
    for (const auto& k : cases) {
        RpGeomData* geometry = Geometry(1);
        const int64_t before = live;
        EXPECT_EQ(ReadSkin(geometry, k.body), k.reads);
        EXPECT_EQ(RpBoneSkin_GetOfGeom(geometry) != nullptr, k.reads);
        if (!k.reads) {
            // A refused read must give back everything it had allocated, not just leave the
            // geometry without a skin.
            EXPECT_EQ(live, before);
        }
        TakeFault();
    }

    // More bones and vertices than the sub-chunk holds.
    SkinBody body = base();
    const test::Bytes bytes = ExtensionChunk(RP_OWNER_BONE_SKIN, body.Bytes());
    // The body is 294 bytes long, while a thousand vertices need 1000 * (4 + 16) = 20000 bytes for
    // indices and weights alone.
    RpGeomData* big = Geometry(1000);
    EXPECT_FALSE(ReadExtensions(RpGeomData_ExtensionTable(), big, bytes));
    TakeFault();
}

TEST_F(BoneSkinTest, NativeFormReadsPlatformNineOnly) {
    // The native body is a struct chunk with its own header, so its stamp can be varied apart from
    // that of the chunk around it. It holds the platform and the bone count, and no vertex data.
    const auto native = [](uint32_t platform, uint32_t stamp) {
        test::ByteBuilder body;
        body.chunk(RW_CHUNK_STRUCT, test::ByteBuilder().u32(platform).u32(12), stamp);
        return body;
    };
    RpGeomData* geometry = Geometry(0, RP_GEOM_NATIVE);
    ASSERT_TRUE(
        ReadExtensions(RpGeomData_ExtensionTable(), geometry,
                       ExtensionChunk(RP_OWNER_BONE_SKIN, native(9, test::ByteBuilder::kStamp))));
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(geometry);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->boneCount, 12u);
    EXPECT_EQ(skin->vertexWeights, nullptr);
    // The 12 bytes are the header of an empty extension chunk.
    EXPECT_EQ(WriteExtensions(geometry).size(), 12u) << "native skins write nothing";

    RpGeomData* other = Geometry(0, RP_GEOM_NATIVE);
    EXPECT_FALSE(
        ReadExtensions(RpGeomData_ExtensionTable(), other,
                       ExtensionChunk(RP_OWNER_BONE_SKIN, native(8, test::ByteBuilder::kStamp))));
    EXPECT_FALSE(ReadExtensions(
        RpGeomData_ExtensionTable(), other,
        ExtensionChunk(RP_OWNER_BONE_SKIN, native(9, RwChunkHead_PackStamp(0x38000, 0)))));
    EXPECT_EQ(TakeFault().code, RW_ERR_BAD_VERSION);
    EXPECT_EQ(RpBoneSkin_GetOfGeom(other), nullptr);
    ExpectCutBodiesFail(RpGeomData_ExtensionTable(), other, RP_OWNER_BONE_SKIN,
                        native(9, test::ByteBuilder::kStamp));
}

TEST_F(BoneSkinTest, OldDrawableFormReadsOnceForItsGeometry) {
    test::ByteBuilder old;
    // The bone count comes first. This form has no used list or maximum, so both are derived:
    // vertex 0 uses bone 2, vertex 1 uses bones 1 and 0, giving {0, 1, 2} and a maximum of 2.
    old.u32(3).u32(0);
    old.u8(2).u8(0).u8(0).u8(0).u8(1).u8(0).u8(0).u8(0);
    old.f32(1).zeros(12).f32(0.25f).f32(0.75f).zeros(8);
    // In this form each matrix has 12 bytes in front of it, which makes 76 bytes per bone.
    for (int b = 0; b < 3; ++b) AddMatrix(&old.zeros(12), float(b));
    RpDrawable* drawable = RpDrawable_Create();
    // The geometry has to be set before the read, since the chunk arrives on the drawable but the
    // skin is stored on its geometry.
    RpDrawable_SetGeometry(drawable, Geometry(2), 0);
    ASSERT_TRUE(ReadExtensions(RpDrawable_ExtensionTable(), drawable,
                               ExtensionChunk(RP_OWNER_BONE_SKIN, old)));
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(drawable->geometry);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->boneCount, 3u);
    EXPECT_EQ(skin->maxWeights, 2u);
    EXPECT_EQ(RpBoneSkin_GetVertexIndices(skin)[1], 0x0100u) << "sorted: 0.75 first";
    EXPECT_EQ(std::vector<uint8_t>(skin->usedBones, skin->usedBones + skin->usedCount),
              (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(skin->inverseMatrices[2].pos.x, 2.0f);
    // A geometry that has a skin skips the chunk.
    ASSERT_TRUE(ReadExtensions(RpDrawable_ExtensionTable(), drawable,
                               ExtensionChunk(RP_OWNER_BONE_SKIN, old)));
    EXPECT_EQ(RpBoneSkin_GetOfGeom(drawable->geometry), skin);
    // The old form writes nothing: what remains is the skinned pipeline's
    // render claim (two words and a chunk header).
    EXPECT_EQ(drawable->pipeline, RpBoneSkin_GetPipeline(0));
    EXPECT_EQ(RwExtensionTable_GetStreamSize(RpDrawable_ExtensionTable(), drawable), 8 + 12);

    RpDrawable* other = RpDrawable_Create();
    // A fresh geometry without a skin is needed: on one that has a skin the chunk is skipped, and
    // a cut body would not be parsed.
    RpDrawable_SetGeometry(other, Geometry(2), 0);
    ExpectCutBodiesFail(RpDrawable_ExtensionTable(), other, RP_OWNER_BONE_SKIN, old);
    RpDrawable_Destroy(other);
    RpDrawable_Destroy(drawable);
}

TEST_F(BoneSkinTest, DrawablesShareTheirTreeWhenCloned) {
    RpDrawable* drawable = RpDrawable_Create();
    auto* tree = reinterpret_cast<RpBoneTree*>(&drawable);  // never followed
    EXPECT_EQ(RpBoneSkin_GetDrawableTree(drawable), nullptr);
    // The clone must receive this same pointer. As it is just an address with no tree behind it,
    // the test also relies on cloning and destroying to leave the tree alone.
    RpBoneSkin_SetDrawableTree(drawable, tree);
    RpDrawable* clone = RpDrawable_Clone(drawable);
    EXPECT_EQ(RpBoneSkin_GetDrawableTree(clone), tree);
    RpDrawable_Destroy(clone);
    RpDrawable_Destroy(drawable);
    EXPECT_EQ(RpBoneSkin_PluginAttach(), 0) << "registrations are refused while open";
}

// Bone 1 turned by the test's own slerp of the quarter turn, under bone 0.
TEST_F(BoneSkinTest, SkinnedBoxReadBackBendsAsItsQuaternionsSay) {
    const test::Bytes bytes = test::skinned_box::Write();
    ASSERT_FALSE(bytes.empty());
    RwStreamMemory memory{const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    // The clump comes before the animation in the stream, so the two are looked for in that order.
    ASSERT_TRUE(RwByteStream_FindChunk(stream, RW_CHUNK_CLUMP, nullptr, nullptr));
    RpClump* clump = RpClump_StreamRead(stream);
    ASSERT_TRUE(RwByteStream_FindChunk(stream, RT_CHUNK_KEY_ANIM, nullptr, nullptr));
    RtKeyAnim* anim = RtKeyAnim_StreamRead(stream);
    RwByteStream_Close(stream, nullptr);
    ASSERT_NE(clump, nullptr);
    ASSERT_NE(anim, nullptr);

    RpBoneTree* tree = RpBoneTree_GetOfXform(clump->xform);
    ASSERT_NE(tree, nullptr);
    RpBoneTree_AttachToXforms(tree);
    RpDrawable* drawable = nullptr;
    // Each visit overwrites the result, so the last drawable visited is the one kept.
    RpClump_ForAllDrawables(
        clump, [](RpDrawable* d, void* out) { return *static_cast<RpDrawable**>(out) = d; },
        &drawable);
    ASSERT_NE(drawable, nullptr);
    const RpBoneSkin* skin = RpBoneSkin_GetOfGeom(drawable->geometry);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->boneCount, 2u);
    // Weights lie four to a vertex, so this is the second weight of vertex 4.
    EXPECT_EQ(skin->vertexWeights[4 * 4 + 1], 0.5f) << "the joint ring shares its weight";
    EXPECT_EQ(RtKeyAnim_CountNodes(anim), tree->nodeCount);

    ASSERT_EQ(RtKeyPlayer_SetAnim(tree->player, anim), 1);
    const RtRotQuat bent = test::skinned_box::BentRotation();
    // The steps add up to times 0.25, 0.75 and 1, so the pose is checked at two points on the way
    // and at the end.
    for (float t : {0.25f, 0.5f, 0.25f}) {
        RtKeyPlayer_AddTime(tree->player, t);
        RpBoneTree_UpdateMatrices(tree);
        const float time = tree->player->time;
        const float theta = std::acos(bent.w);  // between no turn and the quarter turn
        // Slerp from the identity (0, 0, 0, 1), which is why a is multiplied by 0 in x, y, z and
        // by 1 in w. For a quarter turn theta is 45 degrees, half the angle of rotation; at time
        // 0.25 a is about 0.786 and b about 0.276, and at time 1 they are 0 and 1.
        const float a = std::sin((1 - time) * theta) / std::sin(theta);
        const float b = std::sin(time * theta) / std::sin(theta);
        const RtRotQuat q{a * 0 + b * bent.x, a * 0 + b * bent.y, a * 0 + b * bent.z,
                          a * 1 + b * bent.w};
        const RwXformMatrix root = QuatMatrix({0, 0, 0, 1}, {0, 0, 0});
        ExpectMatrixNear(tree->matrices[0], root, "bone 0");
        // Bone 1 sits one unit along y from bone 0, and its own matrix is combined with its
        // parent's to give the expected one.
        ExpectMatrixNear(tree->matrices[1], Mul(QuatMatrix(q, {0, 1, 0}), root), "bone 1");
    }
    EXPECT_NEAR(tree->matrices[1].right.y, 1.0f, 1e-5f) << "a quarter turn at the end";
    RtKeyAnim_Destroy(anim);
    RpClump_Destroy(clump);

    // Cut anywhere, the clump reads nothing and leaves nothing.
    const test::Bytes clumpBytes(bytes.begin(),
                                 bytes.begin() + 12 + std::ptrdiff_t(U32At(bytes, 4)));
    ExpectTruncationsFail(clumpBytes, RW_CHUNK_CLUMP, RpClump_StreamRead);
}

}  // namespace
