/*
 * Checks how hit trees are read, converted, written and walked. TreeBytes describes a tree and
 * serialises it, ExtensionChunk wraps the body as a geometry's extension, and Read runs it through
 * the geometry extension table, so the tree ends up attached to its owner. The tests then inspect
 * the tree through RpHitTree_OfGeom or collect the leaves that a line or box walk returns. Leaves
 * are ranges of positions in the tree's triangle order, which a remap table may translate into
 * triangle numbers.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/chunk.h"
#include "engine/core/stream.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_tree.h"
#include "engine/world/hit_tree_stream.h"
#include "engine/world/hit_walk.h"
#include "tests/engine/world/world_builder.h"
#include "tests/engine/world/world_test.h"
#include "tests/support/byte_builder.h"

namespace {

using Range = std::pair<int32_t, int32_t>;  // first position, count
using Ranges = std::vector<Range>;

// A child's kind byte is either this marker or, for a leaf, its number of triangles. The index
// then means a split number or the leaf's first position.
constexpr uint8_t kSplit = RP_HIT_CHILD_SPLIT;

// The left half covers the space up to leftExtent and the right half the space from rightExtent
// on, so the two may overlap or leave a gap. Only the left half's type carries RP_HIT_HALF_LEFT
// beside the axis.
RpHitSplit Split(int32_t axis, uint8_t leftKind, uint16_t leftIndex, float leftExtent,
                 uint8_t rightKind, uint16_t rightIndex, float rightExtent) {
    return RpHitSplit{{uint8_t(axis | RP_HIT_HALF_LEFT), leftKind, leftIndex, leftExtent},
                      {uint8_t(axis), rightKind, rightIndex, rightExtent}};
}

// A tree in the current stream form.
struct TreeBytes {
    int32_t flags = 0;
    RwBounds3 box = test::Cube(-10, 10);
    int32_t triangles = 0;
    std::vector<RpHitSplit> splits;
    std::vector<uint16_t> remap;

    // The extension body: version word, then chunk 0x2C holding the struct.
    test::ByteBuilder Body() const {
        test::ByteBuilder s;
        // The fixed part is 36 bytes: flags, six box floats, the triangle count and the split
        // count. Each split then takes 16 bytes and each remap entry 2, and the tests below
        // compute sizes and offsets from this order.
        s.i32(flags)
            .f32(box.minimum.x)
            .f32(box.minimum.y)
            .f32(box.minimum.z)
            .f32(box.maximum.x)
            .f32(box.maximum.y)
            .f32(box.maximum.z)
            .i32(triangles)
            .i32(int32_t(splits.size()));
        for (const RpHitSplit& split : splits)
            for (const RpHitHalf& h : {split.left, split.right})
                s.u8(h.type).u8(h.kind).u16(h.index).f32(h.extent);
        for (uint16_t r : remap) s.u16(r);
        test::ByteBuilder c;
        c.chunk(RW_CHUNK_STRUCT, s);
        test::ByteBuilder b;
        b.u32(0x37002).chunk(RP_CHUNK_HIT_TREE, c);
        return b;
    }
};

// One split on x: the left leaf (2 triangles) reaches x = 0.5, the right
// leaf (2 triangles) starts at x = -0.5.
TreeBytes TwoLeaves() {
    TreeBytes t;
    t.triangles = 4;
    // The leaves take positions 0 to 1 and 2 to 3. Between x = -0.5 and x = 0.5 they overlap, so a
    // line there belongs to both.
    t.splits = {Split(RP_SPLIT_X, 2, 0, 0.5f, 2, 2, -0.5f)};
    return t;
}

// Two levels: x splits at 0, each side then splits on y at 0; one triangle per leaf.
TreeBytes FourLeaves() {
    TreeBytes t;
    t.triangles = 4;
    t.flags = RP_HIT_TREE_REMAP;
    t.splits = {Split(RP_SPLIT_X, kSplit, 1, 0, kSplit, 2, 0), Split(RP_SPLIT_Y, 1, 0, 0, 1, 1, 0),
                Split(RP_SPLIT_Y, 1, 2, 0, 1, 3, 0)};
    // Reversed on purpose, so that a position and its triangle number differ: position 0 stands
    // for triangle 3.
    t.remap = {3, 2, 1, 0};
    return t;
}

// A chain of splits down the right side: every left child is a leaf of one
// triangle, the last split has two.
TreeBytes Chain(int depth) {
    TreeBytes t;
    t.triangles = depth + 1;
    for (int i = 0; i < depth; ++i) {
        // Split i points to split i + 1, except the last, whose right child is a leaf at position
        // depth. Chain(3) has splits 0 to 2 and leaves at positions 0, 1, 2 and 3.
        const bool last = i == depth - 1;
        t.splits.push_back(Split(RP_SPLIT_Z, 1, uint16_t(i), 0, last ? uint8_t(1) : kSplit,
                                 uint16_t(last ? depth : i + 1), 0));
    }
    return t;
}

class HitTreeTest : public test::WorldTest {
protected:
    // The tests reach a tree through the geometry that owns it, which needs the plugin attached.
    void AttachExtra() override { ASSERT_TRUE(RpHitTree_AttachPlugin()); }
    void TearDown() override {
        for (RpGeomData* g : geometries) RpGeomData_Destroy(g);
        test::WorldTest::TearDown();
    }

    // Three vertices and no flags are enough, since the tests need little more than the triangle
    // count that a tree is checked against. The fixture keeps ownership.
    RpGeomData* Geometry(int32_t triangles) {
        RpGeomData* g = RpGeomData_Create(3, triangles, 0);
        geometries.push_back(g);
        return g;
    }

    static std::vector<uint8_t> ExtensionChunk(const test::ByteBuilder& body) {
        test::ByteBuilder sub;
        sub.chunk(RP_OWNER_HIT_TREE, body);
        test::ByteBuilder chunk;
        chunk.chunk(RW_CHUNK_EXTENSION, sub);
        return chunk.bytes();
    }

    // Reads the geometry's extension chunk holding this tree body; false when
    // the read fails.
    static bool Read(RpGeomData* geometry, std::vector<uint8_t> bytes) {
        // The stream reads from this buffer in place, so bytes is taken by value and outlives the
        // stream. Closing with a null second argument asks for no buffer back.
        RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
        RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
        const bool read =
            RwExtensionTable_ReadChunk(RpGeomData_ExtensionTable(), stream, geometry) != nullptr;
        RwByteStream_Close(stream, nullptr);
        return read;
    }

    // The returned tree belongs to its geometry and lasts until TearDown. A negative
    // ownerTriangles gives the owner as many triangles as the tree.
    const RpHitTree* TreeOf(const TreeBytes& bytes, int32_t ownerTriangles = -1) {
        RpGeomData* g = Geometry(ownerTriangles < 0 ? bytes.triangles : ownerTriangles);
        EXPECT_TRUE(Read(g, ExtensionChunk(bytes.Body())));
        return RpHitTree_OfGeom(g);
    }

    static Ranges LineLeaves(const RpHitTree* tree, RwVec3 start, RwVec3 end) {
        RpHitLineWalk walk;
        const RwLine line{start, end};
        RpHitTree_BeginLineWalk(&walk, tree, &line, nullptr);
        Ranges ranges;
        int32_t first = 0, count = 0;
        // Each call on a stack that is not empty must return a leaf, so a test that expects no
        // ranges also shows that the walk began with an empty stack. Once the stack is empty, a
        // further call returns 0.
        while (walk.top != walk.stack) {
            EXPECT_EQ(RpHitTree_NextLineLeaf(&walk, &first, &count), 1);
            ranges.emplace_back(first, count);
        }
        EXPECT_EQ(RpHitTree_NextLineLeaf(&walk, &first, &count), 0);
        return ranges;
    }

    static std::vector<std::pair<Range, int32_t>> BoxLeaves(const RpHitTree* tree, RwBounds3 box,
                                                            RwBounds3 containment) {
        RpHitBoxWalk walk;
        RpHitTree_BeginBoxWalk(&walk, tree, &box, &containment);
        std::vector<std::pair<Range, int32_t>> leaves;
        int32_t first = 0, count = 0, mask = 0;
        // The mask of each range tells which faces of the containment box still have to be checked
        // for its triangles. Mask 0 means that the range is wholly contained.
        while (walk.top != walk.stack) {
            EXPECT_EQ(RpHitTree_NextBoxLeaf(&walk, &first, &count, &mask), 1);
            leaves.push_back({{first, count}, mask});
        }
        return leaves;
    }

    std::vector<RpGeomData*> geometries;
};

TEST_F(HitTreeTest, TreeSurvivesAStreamRoundTrip) {
    const TreeBytes bytes = FourLeaves();
    const RpHitTree* tree = TreeOf(bytes);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->numSplits, 3);
    EXPECT_EQ(tree->numTriangles, 4);
    EXPECT_EQ(tree->box.minimum.x, -10.0f);
    EXPECT_EQ(tree->box.maximum.z, 10.0f);
    // The split array must start on a 16-byte boundary, which is also the size of one split.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(tree->splits) % 16, 0u);
    EXPECT_EQ(tree->splits[2].right.index, 3);
    ASSERT_NE(tree->remap, nullptr);
    EXPECT_EQ(tree->remap[0], 3);

    RpGeomData* owner = geometries.back();
    const test::ByteBuilder body = bytes.Body();
    EXPECT_EQ(RpHitTree_StreamSize(owner, RpHitTree_GetGeomOffset(), 8), int32_t(body.size()));
    // 64 bytes come before the splits: the version word, two chunk headers of 12 bytes and the
    // 36-byte fixed part. With three splits and four remap entries that makes 120.
    EXPECT_EQ(body.size(), 16u * 3 + 64 + 2 * 4);
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    EXPECT_EQ(RpHitTree_StreamWrite(stream, 0, owner, RpHitTree_GetGeomOffset(), 8), stream);
    RwStreamMemory written{};
    // Closing hands the written buffer to the caller, who frees it below once the bytes are
    // compared.
    RwByteStream_Close(stream, &written);
    EXPECT_EQ(std::vector<uint8_t>(written.buffer, written.buffer + written.size), body.bytes());
    RwKernel_Free(written.buffer);

    // Destroying the tree leaves the geometry alive but without a tree, so there is nothing left
    // to write and the size becomes 0.
    EXPECT_EQ(RpHitTree_DestroyForGeom(owner), owner);
    EXPECT_EQ(RpHitTree_OfGeom(owner), nullptr);
    EXPECT_EQ(RpHitTree_StreamSize(owner, RpHitTree_GetGeomOffset(), 8), 0);
}

// Old trees: the first word is the number of splits plus one, leaves follow
// the splits depth first, and every tree gets a remap table.
TEST_F(HitTreeTest, OldTreeFormatIsConverted) {
    RpGeomData* g = Geometry(3);
    // The old form stores no box, so the tree takes it from the owner's sphere, which has to be
    // set before the read. Centre (1, 2, 3) and radius 2 give a box from (-1, 0, 1) to (3, 4, 5).
    g->shapeTargets[0].sphere = RwSphere{{1, 2, 3}, 2};
    test::ByteBuilder old;
    old.u32(3).u32(3);  // two splits, three triangles
    // Split 0 on y: the left child is split 1, the right a leaf.
    old.u32((4u << 16) | (2u << 8) | 1u).u32(1u << 16).f32(2.5f).f32(1.5f);
    // Split 1 on z: two leaves.
    old.u32((8u << 16) | (1u << 8) | 1u).u32(0).f32(3.0f).f32(2.0f);
    // The high half is the triangle count and the low half the first position. Split 0 goes left
    // into split 1 first, so the first two words belong to split 1 and the third to split 0's
    // right child.
    old.u32((1u << 16) | 0).u32((1u << 16) | 1).u32((1u << 16) | 2);  // leaves in depth-first order
    old.u32(0xABCD0002).u32(1).u32(0);  // remap entries: the low halves count
    ASSERT_TRUE(Read(g, ExtensionChunk(old)));
    const RpHitTree* tree = RpHitTree_OfGeom(g);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->flags, RP_HIT_TREE_REMAP);
    EXPECT_EQ(tree->box.minimum.x, -1.0f);
    EXPECT_EQ(tree->box.maximum.z, 5.0f);
    ASSERT_EQ(tree->numSplits, 2);
    const RpHitSplit& top = tree->splits[0];
    EXPECT_EQ(top.left.type, RP_SPLIT_Y | RP_HIT_HALF_LEFT);
    EXPECT_EQ(top.left.kind, RP_HIT_CHILD_SPLIT);
    EXPECT_EQ(top.left.index, 1);
    EXPECT_EQ(top.right.kind, 1);
    EXPECT_EQ(top.right.index, 2);
    EXPECT_EQ(top.right.extent, 1.5f);
    EXPECT_EQ(tree->splits[1].left.index, 0);
    EXPECT_EQ(tree->splits[1].right.index, 1);
    EXPECT_EQ(tree->remap[0], 2);

    // A leaf of 0xF0 triangles or more drops the tree but not the geometry.
    RpGeomData* dropped = Geometry(3);
    test::ByteBuilder large;
    large.u32(1).u32(3).u32(0xF0u << 16).u32(0).u32(1).u32(2);
    test::ByteBuilder tooLarge;
    // One split with two leaves, the first of 0xF0 triangles. Unlike the tree above, this one
    // needs the count in a child's kind byte, which also has to tell splits from leaves.
    tooLarge.u32(2).u32(3).u32(1).u32(0).f32(0).f32(0).u32(0xF0u << 16).u32(0).u32(0).u32(1).u32(2);
    EXPECT_TRUE(Read(dropped, ExtensionChunk(large))) << "without splits the leaf word is skipped";
    EXPECT_NE(RpHitTree_OfGeom(dropped), nullptr);
    // The read still succeeds, so the owner can be used without its tree. The lost tree is
    // reported only through the fault taken below.
    EXPECT_TRUE(Read(dropped, ExtensionChunk(tooLarge)));
    EXPECT_EQ(RpHitTree_OfGeom(dropped), nullptr);
    const RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, RP_OWNER_HIT_TREE);
    EXPECT_EQ(fault.code, RP_HIT_ERR_OLD_LEAF);
}

TEST_F(HitTreeTest, DamagedTreesFailTheOwnersRead) {
    struct Case {
        const char* what;
        TreeBytes tree;
        int32_t ownerTriangles = -1;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh, valid four-leaf tree and applies one change, so a failure can
    // be traced to that change.
    auto add = [&](const char* what, auto change, int32_t owner = -1) {
        TreeBytes t = FourLeaves();
        change(t);
        cases.push_back(Case{what, t, owner});
    };
    add("child split beyond the array", [](TreeBytes& t) { t.splits[0].right.index = 3; });
    add("split reached twice", [](TreeBytes& t) { t.splits[0].right.index = 1; });
    // Followed as it stands, split 1 would lead back to itself without end.
    add("split reaching itself", [](TreeBytes& t) {
        t.splits[1].left = {RP_SPLIT_Y | 1, kSplit, 1, 0};
    });
    // The leaf starts at position 3, so a count of 2 would reach position 4 of a tree with
    // positions 0 to 3.
    add("leaf beyond the triangles", [](TreeBytes& t) { t.splits[2].right.kind = 2; });
    // The leaves would then start at 2, 1, 0 and 3. The box walk returns a contained subtree as
    // one range, which works only while its leaves follow each other.
    add("leaves out of order",
        [](TreeBytes& t) { std::swap(t.splits[1].left.index, t.splits[2].left.index); });
    add("remap entry beyond the owner", [](TreeBytes& t) { t.remap[1] = 4; });
    add("unknown axis", [](TreeBytes& t) { t.splits[1].left.type = 13; });
    // The remap table goes too, so that its entry 3 is not the reason for refusal when the owner
    // has only three triangles.
    add(
        "more triangles than the owner",
        [](TreeBytes& t) {
            t.flags = 0;
            t.remap.clear();
        },
        3);
    cases.push_back(Case{"34 levels", Chain(34)});
    for (const Case& c : cases) {
        RpGeomData* g = Geometry(c.ownerTriangles < 0 ? c.tree.triangles : c.ownerTriangles);
        EXPECT_FALSE(Read(g, ExtensionChunk(c.tree.Body()))) << c.what;
        EXPECT_EQ(RpHitTree_OfGeom(g), nullptr) << c.what;
    }
    // A split count beyond what the struct holds is refused before allocating.
    test::ByteBuilder longer = FourLeaves().Body();
    // Skips the version word, two chunk headers and the 32 bytes before the split count, and
    // raises its low byte from 3 to 4. Four splits and the remap table need 72 bytes, but only 56
    // follow the fixed part.
    longer.data()[4 + 2 * 12 + 32] = 4;
    // Takes the fault left over from the cases above, so that the code checked next comes from
    // this read.
    TakeFault();
    EXPECT_FALSE(Read(Geometry(4), ExtensionChunk(longer)));
    EXPECT_EQ(TakeFault().code, 0x8000001Au);
    EXPECT_NE(TreeOf(Chain(33)), nullptr) << "33 levels fit the walkers' stacks";

    // Cut anywhere, the tree's extension fails cleanly.
    const std::vector<uint8_t> whole = ExtensionChunk(FourLeaves().Body());
    // Covers each proper prefix, from no bytes at all to one byte short of the whole chunk.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        RpGeomData* g = Geometry(4);
        EXPECT_FALSE(Read(g, std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut))))
            << cut;
    }
}

TEST_F(HitTreeTest, LineWalkVisitsNearLeavesFirst) {
    const RpHitTree* tree = TreeOf(TwoLeaves());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(LineLeaves(tree, {-5, 0, 0}, {-1, 0, 0}), (Ranges{{0, 2}}));
    EXPECT_EQ(LineLeaves(tree, {5, 1, 1}, {1, 1, 1}), (Ranges{{2, 2}}));
    // The same segment in both directions: the leaf on the side of the start comes first, so a
    // caller looking for the nearest hit meets near triangles early.
    EXPECT_EQ(LineLeaves(tree, {-5, 0, 0}, {5, 0, 0}), (Ranges{{0, 2}, {2, 2}}));
    EXPECT_EQ(LineLeaves(tree, {5, 0, 0}, {-5, 0, 0}), (Ranges{{2, 2}, {0, 2}}));
    EXPECT_EQ(LineLeaves(tree, {0, -5, 0}, {0, 5, 0}), (Ranges{{0, 2}, {2, 2}}))
        << "in the overlap";
    EXPECT_EQ(LineLeaves(tree, {-5, 20, 0}, {5, 20, 0}), Ranges{}) << "above the tree's box";
    EXPECT_EQ(LineLeaves(tree, {-30, 0, 0}, {-11, 0, 0}), Ranges{}) << "short of the box";

    // Without splits the single leaf holds every triangle, even beyond 255.
    TreeBytes flat;
    // A leaf's kind byte could not hold 300. Without splits there is no such byte, and the range
    // comes from the tree's own triangle count.
    flat.triangles = 300;
    const RpHitTree* single = TreeOf(flat);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(LineLeaves(single, {0, 0, -20}, {0, 0, 20}), (Ranges{{0, 300}}));
}

TEST_F(HitTreeTest, BoxWalkReturnsContainedSubtreesWhole) {
    const RpHitTree* tree = TreeOf(FourLeaves());
    ASSERT_NE(tree, nullptr);
    using Leaves = std::vector<std::pair<Range, int32_t>>;
    const RwBounds3 everything = test::Cube(-20, 20);
    // The containment box encloses the tree's whole box, so the walk stops at the root and returns
    // all four positions as one range.
    EXPECT_EQ(BoxLeaves(tree, everything, everything), (Leaves{{{0, 4}, 0}}));

    // Only the low-x, low-y quarter, not contained: its leaf comes with the
    // faces of the containment box that it crosses.
    const RwBounds3 corner = test::Box({-5, -5, -5}, {-1, -1, 5});
    const Leaves cornerLeaves = BoxLeaves(tree, corner, corner);
    ASSERT_EQ(cornerLeaves.size(), 1u);
    EXPECT_EQ(cornerLeaves[0].first, (Range{0, 1}));
    EXPECT_NE(cornerLeaves[0].second, 0);

    // The containment box holds the whole high-x half: that half comes back
    // as one range with mask 0, after the low-x leaves.
    const RwBounds3 query = test::Cube(-5, 5);
    const RwBounds3 highX = test::Box({0, -10, -10}, {10, 10, 10});
    const Leaves split = BoxLeaves(tree, query, highX);
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].first, (Range{0, 1}));
    EXPECT_EQ(split[1].first, (Range{1, 1}));
    EXPECT_EQ(split[2], (std::pair<Range, int32_t>{{2, 2}, 0}));
    // The low-x leaf reaches down to x = -10, while the containment box starts at x = 0, so its
    // lower x face remains to be checked.
    EXPECT_EQ(split[0].second & RP_HIT_FACE_MIN_X, RP_HIT_FACE_MIN_X);

    // The query box decides what is visited. It lies outside the tree's box, so the large
    // containment box does not bring any leaves in.
    EXPECT_TRUE(BoxLeaves(tree, test::Cube(11, 12), everything).empty());
}

}  // namespace
