/*
 * Tests how a bone tree turns the keys of an animation into node matrices, passes them on to the
 * frames it is attached to, and survives streaming and cloning. The fixture builds a chain of four
 * frames and an animation for two nodes; MakeTree creates a tree, sets it on R, attaches its nodes
 * to frames by id and then gives its player the animation. The tests run RpBoneTree_UpdateMatrices
 * and compare the result with matrices worked out separately. The last part builds frame lists
 * byte by byte, so that the reader can be fed trees whose counts and sizes do not fit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/xform.h"
#include "engine/core/xform_stream.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/key_player.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "tests/engine/plugins/anim_test.h"
#include "tests/support/byte_builder.h"

namespace {

using test::N;
// A quaternion holds the sine and cosine of half the angle; for 90 degrees both are sqrt(0.5),
// about 0.7071, hence the same value in z and w.
const float kH = std::sqrt(0.5f);
const RtRotQuat kQuarterZ{0, 0, kH, kH};  // 90 degrees about z
const RtRotQuat kNone{0, 0, 0, 1};

// A grandparent G (moved after the build, so the hierarchy is dirty), a
// parent P, the tree's root R (node 10) and its child C (node 20); the
// animation holds node 0 at a quarter turn about z and (1, 0, 0), node 1 at
// (0, 2, 0).
class BoneTreeTest : public test::AnimTest {
protected:
    void SetUp() override {
        test::AnimTest::SetUp();
        for (RwXform*& f : frames) f = RwXform_Create();
        RwXform_AddChild(g, p);
        RwXform_AddChild(p, r);
        RwXform_AddChild(r, c);
        RpBoneTree_SetXformNodeId(r, 10);
        RpBoneTree_SetXformNodeId(c, 20);
        // P stays at x = 5 and G is later moved to z = 3, which together give the parent position
        // (5, 0, 3) that the matrix test expects.
        const RwVec3 right{5, 0, 0};
        RwXform_Translate(p, &right, RW_COMBINE_REPLACE);
        // The keys at time 1 repeat those at time 0, so the sampled pose does not depend on the
        // player's time.
        anim = MakeAnim({Key(N, 0, {1, 0, 0}, kQuarterZ), Key(N, 0, {0, 2, 0}),
                         Key(0, 1, {1, 0, 0}, kQuarterZ), Key(1, 1, {0, 2, 0})},
                        1.0f);
    }
    // Destroying G takes P, R and C along, so a test that detaches one of them has to link it back
    // before it ends.
    void TearDown() override {
        RwXform_DestroyTree(g);
        RtKeyAnim_Destroy(anim);
        test::AnimTest::TearDown();
    }

    // The ids 10 and 20 match those SetUp put on R and C, which is how the attach finds a frame
    // for each node. Setting the tree on R comes first, as that gives it its root frame. Node 0
    // needs no push: a node without flags simply becomes the parent of the next one.
    RpBoneTree* MakeTree(uint32_t flags) {
        const int32_t ids[] = {10, 20};
        const uint32_t nodeFlags[] = {0, RP_BONE_POP};
        RpBoneTree* tree = RpBoneTree_Create(2, nodeFlags, ids, flags, sizeof(RtRotTransSlot));
        EXPECT_NE(tree, nullptr);
        RpBoneTree_SetOfXform(r, tree);
        RpBoneTree_AttachToXforms(tree);
        EXPECT_EQ(RtKeyPlayer_SetAnim(tree->player, anim), 1);
        return tree;
    }

    RwXform* frames[4] = {};
    // The four names are references into the array, so the loop in SetUp fills them all.
    RwXform*& g = frames[0];
    RwXform*& p = frames[1];
    RwXform*& r = frames[2];
    RwXform*& c = frames[3];
    RtKeyAnim* anim = nullptr;
};

TEST_F(BoneTreeTest, MatrixUpdateFollowsTheTreeFlags) {
    const RwXformMatrix local0 = QuatMatrix(kQuarterZ, {1, 0, 0});
    const RwXformMatrix local1 = QuatMatrix(kNone, {0, 2, 0});
    RwXformMatrix parentWorld = RwXformMatrix_Identity();
    parentWorld.pos = {5, 0, 3};
    const RwXformMatrix identity = RwXformMatrix_Identity();
    // RP_BONE_ROOT_RELATIVE has no effect once RP_BONE_NO_MATRICES is set: the last case combines
    // them and still expects the chain to start from P's world matrix.
    const struct {
        uint32_t flags;
        bool relative;  // node matrices start from identity
    } cases[] = {
        {0, false},
        {RP_BONE_LOCAL_TO_XFORMS, false},
        {RP_BONE_WORLD_TO_XFORMS, false},
        {RP_BONE_LOCAL_TO_XFORMS | RP_BONE_WORLD_TO_XFORMS, false},
        {RP_BONE_ROOT_RELATIVE, true},
        {RP_BONE_ROOT_RELATIVE | RP_BONE_WORLD_TO_XFORMS, true},
        {RP_BONE_NO_MATRICES | RP_BONE_WORLD_TO_XFORMS, false},
        {RP_BONE_NO_MATRICES | RP_BONE_ROOT_RELATIVE | RP_BONE_WORLD_TO_XFORMS, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.flags);
        // An earlier case may have written these modelling matrices. The world matrix of G is then
        // fetched to settle the hierarchy, so that moving G marks it dirty anew in each round.
        RwXform_SetIdentity(r);
        RwXform_SetIdentity(c);
        (void)RwXform_GetWorldMatrix(g);
        const RwVec3 up{0, 0, 3};
        RwXform_Translate(g, &up, RW_COMBINE_REPLACE);  // dirty again
        // Identity serves as a marker here: a case without RP_BONE_WORLD_TO_XFORMS must leave C's
        // world matrix as it is.
        r->world = c->world = identity;
        RpBoneTree* tree = MakeTree(k.flags);
        // Cleared after MakeTree, so that the flags checked below can come from the update alone.
        r->privateFlags = c->privateFlags = 0;
        EXPECT_EQ(RpBoneTree_UpdateMatrices(tree), 1);

        // Node 0 at (1, 0, 0) ends at (6, 0, 3) when the chain starts from P's world matrix, and
        // stays at (1, 0, 0) when it starts from identity.
        const RwXformMatrix first = k.relative ? identity : parentWorld;
        const RwXformMatrix node0 = Mul(local0, first);
        const RwXformMatrix node1 = Mul(local1, node0);
        if (tree->matrices) {
            ExpectMatrixNear(tree->matrices[0], node0, "node 0");
            ExpectMatrixNear(tree->matrices[1], node1, "node 1");
        }
        const bool local = k.flags & RP_BONE_LOCAL_TO_XFORMS;
        ExpectMatrixNear(r->modelling, local ? local0 : identity, "R modelling");
        ExpectMatrixNear(c->modelling, local ? local1 : identity, "C modelling");
        if (k.flags & RP_BONE_WORLD_TO_XFORMS) {
            // Root-relative node matrices lack P's part, so it has to be multiplied in for the
            // frames; both kinds of tree therefore leave R and C at the same world place.
            const bool toWorld = k.relative;
            ExpectMatrixNear(r->world, toWorld ? Mul(node0, parentWorld) : node0, "R world");
            ExpectMatrixNear(c->world, toWorld ? Mul(node1, parentWorld) : node1, "C world");
            // Comparing the masked pair checks two things at once: the world matrix counts as
            // current, while the objects on the frame still have to hear of the move.
            EXPECT_EQ(c->privateFlags & (RW_XFORM_MATRIX_DIRTY | RW_XFORM_OBJECTS_DIRTY),
                      RW_XFORM_OBJECTS_DIRTY);
            EXPECT_TRUE(g->privateFlags & RW_XFORM_HIERARCHY_SYNC);
        } else {
            ExpectMatrixNear(c->world, identity, "C world untouched");
            // A new modelling matrix makes the old world matrix stale, so C is dirty exactly when
            // the local matrices were written.
            EXPECT_EQ(bool(c->privateFlags & RW_XFORM_MATRIX_DIRTY), local);
        }
        // The parent's world came from the modelling chain: the frame
        // module was not asked to recompute the hierarchy.
        EXPECT_TRUE(g->privateFlags & RW_XFORM_HIERARCHY_DIRTY);
    }
}

TEST_F(BoneTreeTest, StackRestoresTheParentAfterAPop) {
    // Four nodes: push, 0, pop; the node after the pop gets node 0's parent.
    RtKeyAnim* steps = MakeAnim(
        {Key(N, 0, {1, 0, 0}), Key(N, 0, {0, 1, 0}), Key(N, 0, {0, 0, 1}), Key(N, 0, {2, 0, 0}),
         Key(0, 1, {1, 0, 0}), Key(1, 1, {0, 1, 0}), Key(2, 1, {0, 0, 1}), Key(3, 1, {2, 0, 0})},
        1.0f);
    // One push meets two pops, so node 3 pops an empty stack; no node follows that would use the
    // result.
    const uint32_t nodeFlags[] = {RP_BONE_PUSH, 0, RP_BONE_POP, RP_BONE_POP};
    RpBoneTree* tree = RpBoneTree_Create(4, nodeFlags, nullptr, 0, sizeof(RtRotTransSlot));
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(RtKeyPlayer_SetAnim(tree->player, steps), 1);
    RpBoneTree_UpdateMatrices(tree);  // no root frame: identity first parent
    // Node 1 adds (0, 1, 0) to node 0's (1, 0, 0), and node 2 adds (0, 0, 1) to that. Its pop
    // brings back the identity saved at node 0, so node 3 keeps its own (2, 0, 0).
    const RwVec3 expected[] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(tree->matrices[i].pos.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(tree->matrices[i].pos.y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(tree->matrices[i].pos.z, expected[i].z) << i;
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(tree->matrices) % 16, 0u);
    // This tree was not set on a frame, so the test destroys it itself, before the animation its
    // player uses.
    RpBoneTree_Destroy(tree);
    RtKeyAnim_Destroy(steps);
}

TEST_F(BoneTreeTest, CreationRefusesTooDeepStacksAndUpdatesWaitForAnAnimation) {
    uint32_t pushes[33];
    std::fill(std::begin(pushes), std::end(pushes), uint32_t(RP_BONE_PUSH));
    // With a push on each node the stack grows by one per node: 31 levels are accepted and 32
    // refused.
    EXPECT_EQ(RpBoneTree_Create(32, pushes, nullptr, 0, 36), nullptr);
    RpBoneTree* deep = RpBoneTree_Create(31, pushes, nullptr, 0, 36);
    ASSERT_NE(deep, nullptr);
    RpBoneTree_Destroy(deep);

    const uint32_t popFirst[] = {RP_BONE_POP, 0};
    RpBoneTree* tree = RpBoneTree_Create(2, popFirst, nullptr, 0, 36);
    ASSERT_NE(tree, nullptr);
    RpBoneTree_SetOfXform(r, tree);
    // A marker value that the update would overwrite if it computed anything; without an animation
    // it still returns 1.
    tree->matrices[0].pos = {7, 7, 7};
    EXPECT_EQ(RpBoneTree_UpdateMatrices(tree), 1);
    EXPECT_EQ(tree->matrices[0].pos.x, 7.0f) << "nothing before an animation is set";
    ASSERT_EQ(RtKeyPlayer_SetAnim(tree->player, anim), 1);
    RpBoneTree_UpdateMatrices(tree);  // a pop of the empty stack keeps the parent
    // Node 1 at (0, 2, 0) keeps y = 2 under P's world matrix. Under node 0, a quarter turn about
    // z, the offset would point along x and y would be 0.
    EXPECT_NEAR(tree->matrices[1].pos.y, 2.0f, 1e-5f);
}

TEST_F(BoneTreeTest, SchemeOneFlipsOnceBlendsNearlyEqualLinearlyAndSubtractUndoesAdd) {
    // The second rotation is the first one negated: the same turn, but with a dot product of -1,
    // so one of the two must change sign before they are mixed.
    RtRotTransKey keys[2] = {
        Key(N, 0, {0, 0, 0}, kQuarterZ),
        Key(0, 2, {2, 0, 0}, {-kQuarterZ.x, -kQuarterZ.y, -kQuarterZ.z, -kQuarterZ.w})};
    RtRotTransSlot slot{};
    RtRotTrans_Interpolate(&slot, &keys[0], &keys[1], 1.0f, nullptr);
    EXPECT_FLOAT_EQ(keys[1].rotation.w, kH) << "keyframe 2 flipped where it is stored";
    EXPECT_NEAR(slot.rotation.w, kH, 1e-6f);
    EXPECT_FLOAT_EQ(slot.translation.x, 1.0f);
    RtRotTrans_Interpolate(&slot, &keys[0], &keys[1], 1.0f, nullptr);
    EXPECT_FLOAT_EQ(keys[1].rotation.w, kH) << "the second interpolation sees a positive dot";

    // The dot product is 0.9998, close enough to 1 for a plain weighted sum without normalising: x
    // = 0.25 * 0.02 = 0.005 and translation 0.25 * 4 = 1.
    RtRotTransSlot a{{}, {0, 0, 0, 1}, {0, 0, 0}};
    RtRotTransSlot b{{}, {0.02f, 0, 0, 0.9998f}, {4, 0, 0}};
    RtRotTransSlot out{};
    RtRotTrans_Blend(&out, &a, &b, 0.25f);
    EXPECT_FLOAT_EQ(out.rotation.x, 0.005f);
    EXPECT_FLOAT_EQ(out.rotation.w, 0.75f + 0.25f * 0.9998f);
    EXPECT_FLOAT_EQ(out.translation.x, 1.0f);

    RtRotTransSlot sum{{}, {0, 0.6f, 0, 0.8f}, {1, 2, 3}};
    const RtRotTransSlot start = sum;
    const RtRotTransSlot delta{{}, {0, 0, kH, kH}, {4, 5, 6}};
    // The sum is both input and output, so the addition has to work in place.
    RtRotTrans_Add(&sum, const_cast<RtRotTransSlot*>(&delta), &sum);
    RtRotTrans_Subtract(&sum, const_cast<RtRotTransSlot*>(&delta));
    // Walks seven floats from rotation.x: four of rotation, then three of translation, which must
    // follow without a gap.
    const float* got = &sum.rotation.x;
    const float* want = &start.rotation.x;
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
}

TEST_F(BoneTreeTest, ClumpStreamKeepsNodesAndClonesBindOnAttach) {
    const uint32_t flags = RP_BONE_WORLD_TO_XFORMS | RP_BONE_ROOT_RELATIVE;
    MakeTree(flags);
    RpBoneTree_SetXformNodeId(p, 30);  // a node without a tree: 12 bytes
    // A chunk header takes 12 bytes. A bare id needs three words, 12 bytes; a tree needs five
    // words, 20 bytes, plus 12 for each of its two nodes. G has no id and writes nothing.
    EXPECT_EQ(RwExtensionTable_GetStreamSize(RwXform_ExtensionTable(), p), 12 + 12);
    EXPECT_EQ(RwExtensionTable_GetStreamSize(RwXform_ExtensionTable(), r), 12 + 20 + 24);
    EXPECT_EQ(RwExtensionTable_GetStreamSize(RwXform_ExtensionTable(), g), 0);

    RpClump* clump = RpClump_Create();
    // P becomes the top of the clump's own hierarchy, so G stays out of the stream.
    RwXform_Detach(p);
    clump->xform = p;
    const test::Bytes bytes = Write([&](RwByteStream* s) { return RpClump_StreamWrite(clump, s); });
    RpClump* read = Read(bytes, RW_CHUNK_CLUMP, RpClump_StreamRead);
    ASSERT_NE(read, nullptr);
    RwXform* readRoot = read->xform->firstChild;
    EXPECT_EQ(RpBoneTree_GetXformNodeId(read->xform), 30);
    EXPECT_EQ(RpBoneTree_GetXformNodeId(readRoot), 10);
    const RpBoneTree* tree = RpBoneTree_GetOfXform(readRoot);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->flags, flags);
    EXPECT_EQ(tree->player->maxSlotSize, 36);
    EXPECT_EQ(tree->rootFrame, readRoot);
    ASSERT_EQ(tree->nodeCount, 2);
    EXPECT_EQ(tree->nodes[1].id, 20);
    EXPECT_EQ(tree->nodes[1].index, 1);
    EXPECT_EQ(tree->nodes[1].flags, uint32_t(RP_BONE_POP));
    // Reading restores ids and flags but binds no node to a frame; that is left to
    // RpBoneTree_AttachToXforms.
    EXPECT_EQ(tree->nodes[1].frame, nullptr);

    RpClump* clone = RpClump_Clone(read);
    ASSERT_NE(clone, nullptr);
    RwXform* cloneRoot = clone->xform->firstChild;
    RpBoneTree* cloned = RpBoneTree_GetOfXform(cloneRoot);
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, tree);
    EXPECT_EQ(cloned->nodes[1].frame, nullptr);
    RpBoneTree_AttachToXforms(cloned);
    // The clone's nodes must find the clone's frames, not those of the clump it was copied from.
    EXPECT_EQ(cloned->nodes[0].frame, cloneRoot);
    EXPECT_EQ(cloned->nodes[1].frame, cloneRoot->firstChild);
    RpClump_Destroy(clone);
    RpClump_Destroy(read);
    // Takes P away from the clump before the clump is destroyed, then links it under G again for
    // TearDown.
    clump->xform = nullptr;
    RpClump_Destroy(clump);
    RwXform_AddChild(g, p);

    ExpectTruncationsFail(bytes, RW_CHUNK_CLUMP, RpClump_StreamRead);
}

// The tree's sub-chunk inside a frame list of one frame.
test::Bytes FrameList(const test::ByteBuilder& body) {
    test::ByteBuilder list;
    test::ByteBuilder record;
    // One frame: an identity matrix (three axes, then a zero position) and a parent index of -1,
    // as a single frame has no parent.
    record.u32(1).f32(1).zeros(12).f32(1).zeros(12).f32(1).zeros(12).i32(-1).u32(3);
    list.chunk(RW_CHUNK_STRUCT, record);
    test::ByteBuilder sub;
    sub.chunk(RP_OWNER_BONE_TREE, body);
    list.chunk(RW_CHUNK_EXTENSION, sub);
    test::ByteBuilder chunk;
    chunk.chunk(RW_CHUNK_FRAME_LIST, list);
    return chunk.bytes();
}

RwXformList* ReadList(RwByteStream* stream) {
    // Static, so that the returned pointer outlives the call; the list must be released before the
    // next read fills it again.
    static RwXformList list;
    return RwXformList_ReadChunk(stream, &list);
}

TEST_F(BoneTreeTest, FrameListReaderRefusesBadTrees) {
    // The count written and the number of nodes stored are separate, so a body can claim more than
    // it holds.
    const auto tree = [](int32_t count, int32_t stored, uint32_t nodeFlags, int32_t slot = 36) {
        test::ByteBuilder body;
        body.u32(0x100).i32(5).i32(count).u32(0).i32(slot);
        for (int32_t i = 0; i < stored; ++i) body.i32(i).i32(i).u32(nodeFlags);
        return body;
    };
    const int64_t before = live;
    // At 12 bytes a node, 0x10000000 nodes would take 0xC0000000 bytes, a product that turns
    // negative in a signed 32-bit integer.
    const struct {
        test::ByteBuilder body;
        bool reads;
    } cases[] = {
        {tree(2, 2, 0), true},
        {tree(31, 31, RP_BONE_PUSH), true},
        {tree(32, 32, RP_BONE_PUSH), false},  // more than 31 parents
        {tree(3, 2, 0), false},               // more nodes than the chunk holds
        {tree(0x10000000, 2, 0), false},
        {tree(2, 2, 0, 0x7FFFFFFF), false},  // a slot size no scheme has
        {tree(2, 2, 0, 4), false},
        {test::ByteBuilder().u32(0x101).i32(5).i32(0), false},
    };
    for (const auto& k : cases) {
        RwXformList* list = Read(FrameList(k.body), RW_CHUNK_FRAME_LIST, ReadList);
        EXPECT_EQ(list != nullptr, k.reads);
        if (list) {
            EXPECT_NE(RpBoneTree_GetOfXform(list->frames[0]), nullptr);
            // The frames go first, since the list that leads to them is released next.
            RwXform_DestroyTree(list->frames[0]);
            RwXformList_Release(list);
        }
        // Refused or not, a read must leave no allocation behind.
        EXPECT_EQ(live, before);
        TakeFault();
    }
    ExpectTruncationsFail(FrameList(tree(2, 2, 0)), RW_CHUNK_FRAME_LIST, ReadList);
}

}  // namespace
