// Decals: the square projection, which triangles receive it, the offset off
// the surface, patches bound to frames and their hand-over to the layer.

#include "framework/scene/decal_projector.h"

#include <algorithm>

#include "effects_fixture.h"
#include "framework/scene/immediate_layer.h"

namespace effects_test {
namespace {

using test::collision::Triangle;

const RwVec3 kDown{0.0f, -1.0f, 0.0f};
const RwVec3 kNorth{0.0f, 0.0f, 1.0f};

class DecalTest : public EffectsTest {
protected:
    RpDrawable* Add(const std::vector<Triangle>& triangles,
                    const RwXformMatrix* placement = nullptr) {
        return test::collision::AddAtomic(world, test::collision::MakeGeometry(triangles),
                                          placement);
    }

    bool ProjectDown(const RwVec3& from, float size, float offset = 0.0f, bool bind = false) {
        return projector.Project(world, &from, &kDown, &kNorth, 10.0f, size, offset, 0, bind);
    }

    DecalProjector projector;
};

// Looking down with north as up, the look-at's right is +x and its up +z:
// u = 0.5 - x / 2S, v = 0.5 - z / 2S, w = depth / S. A triangle far larger
// than the square keeps its corners, their coordinates beyond 0..1.
TEST_F(DecalTest, CornersMapAlongTheLookAtAxesAndBigTrianglesStayWhole) {
    Add({FloorTriangle(0.0f, -10.0f, 10.0f, -10.0f, 10.0f)});
    const RwVec3 from{-1.0f, 5.0f, -2.0f};
    const float size = 2.0f;
    ASSERT_TRUE(ProjectDown(from, size));
    ASSERT_EQ(projector.Patches().size(), 1u);
    const DecalPatch& patch = projector.Patches()[0];
    EXPECT_EQ(patch.frame, nullptr);
    ASSERT_EQ(patch.vertices.size(), 3u);
    const Triangle floor = FloorTriangle(0.0f, -10.0f, 10.0f, -10.0f, 10.0f);
    for (size_t k = 0; k < 3; ++k) {
        const RwInstantVertex& vertex = patch.vertices[k];
        ExpectNear(vertex.position, floor[k]);
        EXPECT_NEAR(vertex.u, 0.5f - (floor[k].x - from.x) / (2 * size), 1e-4f);
        EXPECT_NEAR(vertex.v, 0.5f - (floor[k].z - from.z) / (2 * size), 1e-4f);
        ExpectNear(vertex.normal, {0, 0, 0});  // offset 0: no normals
        EXPECT_EQ(vertex.colour, 0xFFFFFFFFu);
        EXPECT_NEAR(projector.ProjectPoint(vertex.position).z, 5.0f / size, 1e-4f);
    }
    EXPECT_GT(patch.vertices[1].u, 1.0f);
    EXPECT_LT(patch.vertices[1].v, 0.0f);
}

// A table's top (y 1, x below 0) and the floor beside it (y 0) face the
// projector; the table's side faces across it (edge-on) and its underside
// away: neither receives anything.
TEST_F(DecalTest, OverATableEdgeTheTopAndTheFloorReceiveIt) {
    const Triangle top = FloorTriangle(1.0f, -2.0f, 0.0f, -1.0f, 1.0f);
    const Triangle floor = FloorTriangle(0.0f, 0.0f, 2.0f, -1.0f, 1.0f);
    const Triangle side{RwVec3{0, 0, -1}, RwVec3{0, 1, -1}, RwVec3{0, 0, 1}};
    const Triangle underside{RwVec3{-2, 0.9f, -1}, RwVec3{0, 0.9f, -1}, RwVec3{-2, 0.9f, 1}};
    Add({side, top, underside, floor});
    ASSERT_TRUE(ProjectDown({0.0f, 5.0f, 0.0f}, 1.0f));
    ASSERT_EQ(projector.Patches().size(), 1u);
    const auto& vertices = projector.Patches()[0].vertices;
    ASSERT_EQ(vertices.size(), 6u);
    std::vector<float> heights;
    for (const RwInstantVertex& vertex : vertices) heights.push_back(vertex.position.y);
    EXPECT_EQ(heights, (std::vector<float>{1, 1, 1, 0, 0, 0}));
}

TEST_F(DecalTest, NothingFacingTheProjectorLeavesNoPatches) {
    const Triangle side{RwVec3{0, 0, -1}, RwVec3{0, 1, -1}, RwVec3{0, 0, 1}};
    const Triangle underside{RwVec3{-2, 0.9f, -1}, RwVec3{0, 0.9f, -1}, RwVec3{-2, 0.9f, 1}};
    Add({side, underside});
    EXPECT_FALSE(ProjectDown({0.0f, 5.0f, 0.0f}, 1.0f));
    EXPECT_TRUE(projector.Patches().empty());
}

// A floor (+y) and a wall (+x) meeting along the z axis, projected on from
// the diagonal: the two shared corners move by offset x (n1 + n2) / 2,
// (0.5, 0.5, 0) x offset; normalising the sum would give 0.707.
TEST_F(DecalTest, SharedCornersMoveByTheUnnormalisedAverageOfTheirNormals) {
    const Triangle floor{RwVec3{0, 0, 0}, RwVec3{0, 0, 1}, RwVec3{1, 0, 0}};
    const Triangle wall{RwVec3{0, 0, 0}, RwVec3{0, 1, 0}, RwVec3{0, 0, 1}};
    Add({floor, wall});
    const RwVec3 from{2.0f, 2.0f, 0.5f};
    RwVec3 along{-1.0f, -1.0f, 0.0f};
    RwVec3_Normalise(&along, &along);
    const float offset = 0.1f;
    ASSERT_TRUE(projector.Project(world, &from, &along, &kNorth, 5.0f, 1.0f, offset, 0, false));
    const auto& vertices = projector.Patches()[0].vertices;
    ASSERT_EQ(vertices.size(), 6u);
    const RwVec3 moved[6] = {{0.05f, 0.05f, 0}, {0.05f, 0.05f, 1}, {1, 0.1f, 0},
                             {0.05f, 0.05f, 0}, {0.1f, 1, 0},      {0.05f, 0.05f, 1}};
    const RwVec3 normals[6] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    for (size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        ExpectNear(vertices[k].position, moved[k]);
        ExpectNear(vertices[k].normal, normals[k]);
    }
}

// A bound patch holds the atomic's own positions and follows its frame at
// Submit; the free patch goes to the layer as it is, not copied. A patch
// of a moved atomic that is not bound holds world positions.
TEST_F(DecalTest, BoundPatchesFollowTheirFrameAndFreeOnesAreHandedOver) {
    const Triangle local = FloorTriangle(0.0f, -1.0f, 1.0f, -1.0f, 1.0f);
    const RwXformMatrix placement = Translation({10.0f, 0.0f, 0.0f});
    RpDrawable* moving = Add({local}, &placement);
    Add({FloorTriangle(0.0f, 9.0f, 11.0f, 2.0f, 3.0f)});
    ASSERT_TRUE(ProjectDown({10.0f, 5.0f, 1.0f}, 2.0f, 0.0f, true));
    ASSERT_EQ(projector.Patches().size(), 2u);
    RwXform* frame = moving->object.xform;
    const DecalPatch* bound = projector.FindPatch(frame);
    const DecalPatch* free = projector.FindPatch(nullptr);
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(free, nullptr);
    ExpectNear(bound->vertices[2].position, local[2]);

    const RwVec3 shift{20.0f, 0.0f, 0.0f};
    RwXform_Translate(frame, &shift, RW_COMBINE_REPLACE);
    Frame([&] {
        projector.Submit(static_cast<ImmediateLayer3D*>(LayerManager::GetLayer(LAYER_3D)));
    });
    ASSERT_EQ(batches.size(), 2u);
    for (const Im3dBatch& batch : batches) {
        EXPECT_EQ(batch.type, RW_PRIM_TRIANGLE_LIST);
        EXPECT_EQ(batch.flags, 0x19u);
        ASSERT_EQ(batch.vertices.size(), 3u);
    }
    const bool boundFirst = bound == &projector.Patches()[0];
    const Im3dBatch& boundBatch = batches[boundFirst ? 0 : 1];
    const Im3dBatch& freeBatch = batches[boundFirst ? 1 : 0];
    for (size_t k = 0; k < 3; ++k)
        ExpectNear(boundBatch.vertices[k].position, RwVec3_Add(local[k], shift));
    EXPECT_NE(boundBatch.source, bound->vertices.data());
    EXPECT_EQ(freeBatch.source, free->vertices.data());

    const RwVec3 above{20.0f, 5.0f, 0.0f};
    ASSERT_TRUE(ProjectDown(above, 2.0f));
    ASSERT_EQ(projector.Patches().size(), 1u);
    ExpectNear(projector.Patches()[0].vertices[2].position, RwVec3_Add(local[2], shift));
}

TEST_F(DecalTest, RemovingAPatchKeepsTheOrderOfTheOthers) {
    const RwXformMatrix a = Translation({-3.0f, 0.0f, 0.0f}), b = Translation({3.0f, 0.0f, 0.0f});
    const Triangle local = FloorTriangle(0.0f, -1.0f, 1.0f, -1.0f, 1.0f);
    RpDrawable* first = Add({local}, &a);
    Add({local});
    RpDrawable* third = Add({local}, &b);
    ASSERT_TRUE(ProjectDown({0.0f, 5.0f, 0.0f}, 4.0f, 0.0f, true));
    ASSERT_EQ(projector.Patches().size(), 3u);
    const auto frames = [&] {
        std::vector<RwXform*> list;
        for (const DecalPatch& patch : projector.Patches()) list.push_back(patch.frame);
        return list;
    };
    const std::vector<RwXform*> before = frames();
    EXPECT_NE(std::find(before.begin(), before.end(), first->object.xform), before.end());
    EXPECT_NE(std::find(before.begin(), before.end(), third->object.xform), before.end());

    DecalPatch foreign{nullptr, {}};
    EXPECT_FALSE(projector.RemovePatch(&foreign));
    EXPECT_EQ(frames(), before);
    EXPECT_TRUE(projector.RemovePatch(projector.FindPatch(before[1])));
    EXPECT_EQ(frames(), (std::vector<RwXform*>{before[0], before[2]}));
}

}  // namespace
}  // namespace effects_test
