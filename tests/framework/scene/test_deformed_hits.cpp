/*
 * Tests line hits on atomics whose vertices are moved by bones or by morph targets, from the
 * skinning arithmetic up to world queries and picking through a camera. The fixture gives an
 * atomic a one-bone skin and a one-node tree of identity matrices, so its triangles stay where
 * they were listed until a test changes the tree or the morph state. Which space the vertices end
 * up in depends on the tree's flags, and the line has to be given in that same space.
 */
#include "framework/scene/deformed_hits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/image/surface.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/deformed_vertices.h"
#include "tests/framework/scene/collision_test.h"

namespace {

using test::ExpectNear;
using test::collision::AddAtomic;
using test::collision::FacingUp;
using test::collision::MakeGeometry;
using test::collision::Triangle;

// RW_COMBINE_REPLACE overwrites the identity, so the result holds the offset alone; Rotation works
// the same way.
RwXformMatrix Translation(RwVec3 offset) {
    RwXformMatrix m = RwXformMatrix_Identity();
    RwXformMatrix_Translate(&m, &offset, RW_COMBINE_REPLACE);
    return m;
}

RwXformMatrix Rotation(RwVec3 axis, float degrees) {
    RwXformMatrix m = RwXformMatrix_Identity();
    RwXformMatrix_Rotate(&m, &axis, degrees, RW_COMBINE_REPLACE);
    return m;
}

// A skin of `bones` bones, each vertex wholly on bone 0, identity bind matrices.
RpBoneSkin* MakeSkin(int32_t bones, int32_t vertices) {
    RpBoneSkin* skin = RpBoneSkin_Take();
    RpBoneSkin_AllocData(skin, bones, 1, vertices, nullptr, nullptr, nullptr, nullptr);
    skin->maxWeights = 1;
    // Each vertex has four consecutive weights; setting the first of them to 1 gives the vertex
    // wholly to its first bone.
    for (int32_t v = 0; v < vertices; ++v) skin->vertexWeights[4 * v] = 1.0f;
    for (int32_t b = 0; b < bones; ++b) skin->inverseMatrices[b] = RwXformMatrix_Identity();
    return skin;
}

// A tree of `nodes` nodes with identity matrices, owned by the frame.
RpBoneTree* GiveTree(RpDrawable* atomic, int32_t nodes, uint32_t flags) {
    std::vector<uint32_t> nodeFlags(size_t(nodes), 0);
    std::vector<int32_t> ids(static_cast<size_t>(nodes));
    // Node ids count from 1, so node n carries id n + 1.
    for (int32_t n = 0; n < nodes; ++n) ids[size_t(n)] = n + 1;
    RpBoneTree* tree = RpBoneTree_Create(nodes, nodeFlags.data(), ids.data(), flags,
                                         int32_t(sizeof(RtRotTransSlot)));
    for (int32_t n = 0; n < nodes; ++n) tree->matrices[n] = RwXformMatrix_Identity();
    RpBoneTree_SetOfXform(atomic->object.xform, tree);
    // The frame and the atomic both refer to the same tree. The frame owns it, so a test must not
    // destroy a tree handed over here.
    RpBoneSkin_SetDrawableTree(atomic, tree);
    return tree;
}

// AddSkinned attaches the skin to the geometry before the atomic is made, then gives the atomic's
// frame its tree.
class DeformedHitTest : public test::CollisionTest {
protected:
    // The triangles on a skinned atomic with a one-node tree.
    RpDrawable* AddSkinned(const std::vector<Triangle>& triangles, uint32_t treeFlags = 0,
                           const RwXformMatrix* placement = nullptr) {
        RpGeomData* geometry = MakeGeometry(triangles);
        RpBoneSkin_SetOfGeom(geometry, MakeSkin(1, geometry->numVertices));
        RpDrawable* atomic = AddAtomic(world, geometry, placement);
        // Remembers the tree of the latest atomic, so a test can change its matrices or flags
        // after the setup.
        tree = GiveTree(atomic, 1, treeFlags);
        return atomic;
    }

    RpBoneTree* tree = nullptr;
};

// Bone 1's bind matrix applies before its node's quarter turn; bone 2 lies
// beyond the tree's two nodes and adds nothing.
TEST_F(DeformedHitTest, SkinningWeighsTheBonesTheTreeHas) {
    RpBoneSkin* skin = MakeSkin(3, 3);
    skin->inverseMatrices[1] = Translation({0, -1, 0});
    // One byte per bone, lowest first: 0x0100 names bone 0 and then bone 1, matching weights 4 and
    // 5. Likewise 0x0201 gives vertex 2 half of bone 1 and half of bone 2.
    skin->vertexIndices[1] = 0x0100;
    skin->vertexWeights[4] = skin->vertexWeights[5] = 0.5f;
    skin->vertexIndices[2] = 0x0201;
    skin->vertexWeights[8] = skin->vertexWeights[9] = 0.5f;
    const uint32_t nodeFlags[2] = {0, 0};
    const int32_t ids[2] = {1, 2};
    RpBoneTree* bones = RpBoneTree_Create(2, nodeFlags, ids, 0, int32_t(sizeof(RtRotTransSlot)));
    bones->matrices[0] = Translation({1, 0, 0});
    bones->matrices[1] = Rotation({0, 0, 1}, 90.0f);

    // Vertex 1 goes to (1, 1, 0) by bone 0. For bone 1 the bind matrix takes it to the origin,
    // where the turn leaves it. Vertex 2 becomes (0, 1, 0), then (-1, 0, 0).
    const RwVec3 in[3] = {{0, 1, 0}, {0, 1, 0}, {0, 2, 0}};
    const RwVec3 normals[3] = {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}};
    RwVec3 out[3], outNormals[3];
    ASSERT_TRUE(SkinVertices(out, in, outNormals, normals, 3, skin, bones));
    ExpectNear(out[0], {1, 1, 0});
    ExpectNear(out[1], {0.5f, 0.5f, 0});  // (1, 1, 0) and (0, 0, 0)
    // The missing bone's weight is not shared out among the others, so the position shrinks to
    // half.
    ExpectNear(out[2], {-0.5f, 0, 0});    // half of (-1, 0, 0)
    ExpectNear(outNormals[0], {0, 1, 0});
    // Normals are brought back to unit length after the weighing: half of (0, 1, 0) plus half of
    // (-1, 0, 0) has length h and becomes (-h, h, 0). That is also why the normal of vertex 2
    // comes out whole.
    const float h = std::sqrt(0.5f);
    ExpectNear(outNormals[1], {-h, h, 0});
    ExpectNear(outNormals[2], {0, 1, 0});

    // A tree without nodes makes the call fail before it writes any vertex.
    bones->nodeCount = 0;
    RwVec3 untouched[3] = {};
    EXPECT_FALSE(SkinVertices(untouched, in, nullptr, nullptr, 3, skin, bones));
    ExpectNear(untouched[0], {0, 0, 0});
    // Restored so that the tree is destroyed with the count it was created with. Neither tree nor
    // skin was attached to an object, so this test releases both itself.
    bones->nodeCount = 2;
    RpBoneTree_Destroy(bones);
    RpBoneSkin_Release(skin);
}

TEST_F(DeformedHitTest, TheNearerTriangleWhateverTheOrder) {
    const std::vector<Triangle> orders[] = {{FacingUp(-0.2f), FacingUp(0.4f)},
                                            {FacingUp(0.4f), FacingUp(-0.2f)}};
    // The triangle at z = 0.4 is nearer to the start and gives 0.6 / 2 = 0.3, whether it was
    // listed second or first.
    const uint16_t nearer[] = {1, 0};
    const RwLine line{{0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 2; ++i) {
        RpDrawable* atomic = AddSkinned(orders[i]);
        float t = 0;
        RwVec3 point{}, normal{};
        uint16_t triangle = 0xFFFF;
        ASSERT_TRUE(DrawableLineHitDeformed(atomic, &line, &t, &point, &normal, &triangle));
        EXPECT_NEAR(t, 0.3f, 1e-5f);
        EXPECT_EQ(triangle, nearer[i]);
        ExpectNear(point, {0, 0, 0.4f});
        ExpectNear(normal, {0, 0, 1});
    }
}

TEST_F(DeformedHitTest, AMissLeavesTheOutputsAlone) {
    RpDrawable* atomic = AddSkinned({FacingUp(0.0f)});
    const RwLine line{{5, 5, 1}, {5, 5, -1}};
    // Values no hit here would produce. Unlike the world query, which writes an empty record on a
    // miss, this call leaves all four outputs untouched.
    float t = 7;
    RwVec3 point{7, 7, 7}, normal{7, 7, 7};
    uint16_t triangle = 7;
    EXPECT_FALSE(DrawableLineHitDeformed(atomic, &line, &t, &point, &normal, &triangle));
    EXPECT_EQ(t, 7);
    ExpectNear(point, {7, 7, 7});
    ExpectNear(normal, {7, 7, 7});
    EXPECT_EQ(triangle, 7);
}

// The atomic is turned a quarter about x and moved to x = 10. Root-relative
// matrices leave the vertices in its space, so only the carried line hits;
// world matrices put them at the origin.
TEST_F(DeformedHitTest, WorldQueriesHandTheLineOverInTheVerticesSpace) {
    RwXformMatrix placement = Rotation({1, 0, 0}, 90.0f);
    const RwVec3 offset{10, 0, 0};
    // Applied after the rotation, so the atomic's centre ends up at x = 10 and is not turned about
    // the origin.
    RwXformMatrix_Translate(&placement, &offset, RW_COMBINE_POST);
    const RwLine local{{0, 0, 1}, {0, 0, -1}};
    RwLine placed;
    // Carrying both ends of the local line into the world keeps the fraction along it, so the hit
    // is still expected at 0.3.
    RwVec3_TransformPoint(&placed.start, &local.start, &placement);
    RwVec3_TransformPoint(&placed.end, &local.end, &placement);
    RwVec3 turnedNormal;
    const RwVec3 up{0, 0, 1};
    RwVec3_TransformVector(&turnedNormal, &up, &placement);

    RpDrawable* atomic = AddSkinned({FacingUp(0.4f)}, RP_BONE_ROOT_RELATIVE, &placement);
    CollisionHit hit{};
    ASSERT_TRUE(WorldLineHitAtomics(world, &placed, &hit, 0));
    EXPECT_EQ(hit.object, atomic);
    EXPECT_NEAR(hit.t, 0.3f, 1e-5f);
    ExpectNear(hit.normal, turnedNormal);
    RwVec3 expectedPoint;
    const RwVec3 onTriangle{0, 0, 0.4f};
    RwVec3_TransformPoint(&expectedPoint, &onTriangle, &placement);
    ExpectNear(hit.point, expectedPoint);
    CollisionHitList list;
    ASSERT_TRUE(WorldLineQueryAtomics(world, &placed, &list, 0));
    ExpectNear(list.front().point, expectedPoint);
    ExpectNear(list.front().normal, turnedNormal);
    // The same line that has just hit finds nothing once skinned atomics are left out.
    EXPECT_FALSE(WorldLineHitsAny(world, &placed, COLLIDE_SKIP_SKINNED));

    // Without the flag the tree's identity matrices count as world matrices, so the vertices stay
    // around the origin and the line at x = 10 passes them by.
    tree->flags &= ~RP_BONE_ROOT_RELATIVE;
    EXPECT_FALSE(WorldLineHitsAny(world, &placed, 0));
    const RwLine throughOrigin{{0, 0, 1}, {0, 0, -1}};
    // Called directly, the test takes the line in the vertices' own space, here the world. All
    // four outputs may be null when just the answer matters.
    EXPECT_TRUE(
        DrawableLineHitDeformed(atomic, &throughOrigin, nullptr, nullptr, nullptr, nullptr));
}

// Targets at z = 0 and z = 4, a line from z = 10 to z = -10; the tree would
// move the vertices far away if it were used.
TEST_F(DeformedHitTest, MorphTargetsAreInterpolatedUnskinned) {
    RpDrawable* atomic = AddSkinned({FacingUp(0.0f)});
    tree->matrices[0] = Translation({100, 0, 0});
    RpGeomData* geometry = atomic->geometry;
    ASSERT_EQ(RpGeomData_AddShapeTargets(geometry, 1), 1);
    for (int32_t v = 0; v < 3; ++v) {
        // Target 1 repeats the triangle of target 0 and raises it to z = 4, so interpolation
        // changes nothing but the height.
        geometry->shapeTargets[1].positions[v] = geometry->shapeTargets[0].positions[v];
        geometry->shapeTargets[1].positions[v].z = 4.0f;
    }
    atomic->interp.startTarget = 0;
    atomic->interp.endTarget = 1;
    const RwLine line{{0, 0, 10}, {0, 0, -10}};
    struct Case {
        float duration;
        float position;
        float t;
    };
    // A quarter of the way gives z = 1 and t = 9 / 20 = 0.45. A zero or negative duration keeps
    // the start target at z = 0, so t = 10 / 20 whatever the position says.
    const Case cases[] = {{1.0f, 0.25f, 0.45f}, {0.0f, 0.25f, 0.5f}, {-1.0f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        atomic->interp.duration = c.duration;
        atomic->interp.position = c.position;
        float t = 0;
        ASSERT_TRUE(DrawableLineHitDeformed(atomic, &line, &t, nullptr, nullptr, nullptr))
            << c.duration;
        EXPECT_NEAR(t, c.t, 1e-5f) << c.duration;
    }
    // Targets 0 and 1 are the ones that exist; an index past them makes the call answer false.
    atomic->interp.endTarget = 2;
    EXPECT_FALSE(DrawableLineHitDeformed(atomic, &line, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(DeformedHitTest, PickingThroughACameraPixel) {
    RpDrawable* atomic = AddSkinned({FacingUp(0.4f)});
    RwCamera* camera = RwCamera_Create();
    // Without a frame buffer the camera has no size to relate the pixel to, and the pick fails.
    EXPECT_FALSE(PickClumpDeformed(camera, 50, 50, atomic->clump, nullptr, nullptr));
    RwSurface raster{};
    raster.width = raster.height = 100;
    camera->frameBuffer = &raster;
    for (int32_t c = 0; c < 4; ++c) {
        // All four near corners meet at z = 1 and all four far corners at z = -1, so whichever
        // pixel is picked, the line runs straight down the z axis.
        camera->corners[c] = {0, 0, 1};
        camera->corners[c + 4] = {0, 0, -1};
    }
    RwVec3 point{}, normal{};
    ASSERT_TRUE(PickClumpDeformed(camera, 50, 50, atomic->clump, &point, &normal));
    ExpectNear(point, {0, 0, 0.4f});
    ExpectNear(normal, {0, 0, 1});
    // The raster lives on the stack, so the camera must let go of it before being destroyed.
    camera->frameBuffer = nullptr;
    RwCamera_Destroy(camera);
}

}  // namespace
