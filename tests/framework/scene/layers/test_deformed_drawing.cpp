// The deformed triangles and wireframes of a clump as batches of the
// immediate 3D layers, caught by stub immediate-mode pipelines.

#include "framework/scene/deformed_drawing.h"

#include <algorithm>
#include <cstring>

#include "engine/core/im3d.h"
#include "engine/core/image/texture.h"
#include "engine/core/render_pipe.h"
#include "engine/core/render_state.h"
#include "engine/plugins/bone_skin_store.h"
#include "engine/plugins/rot_trans_scheme.h"
#include "layer_fixture.h"
#include "tests/support/node_defs.h"

namespace layer_test {
namespace {

// Draws a skinned clump with DrawClumpDeformedTriangles and DrawClumpDeformedWireframe and checks
// the immediate 3D batches that result. One-node stub pipelines take the place of real drawing:
// the transform stub copies a batch into gOpen, then the render stub adds the primitive type and
// appends gOpen to gBatches. The tests read gBatches once Frame has returned, and the engine
// states from the fixture's log. Both globals outlive a test, so SetUp has to empty gBatches.
struct Batch {
    int32_t type = 0;
    uint32_t flags = 0;
    bool matrix = false;
    RwXformMatrix world{};
    std::vector<RwInstantVertex> vertices;
};

std::vector<Batch> gBatches;
Batch gOpen;

// Starts from a fresh Batch so that no matrix or type carries over from the batch before. The
// vertices and the matrix are copied by value, which lets a test look at them after the frame is
// over.
int TransformBody(RwPipeNode*, const RwPipeParams* params) {
    const auto* batch = static_cast<const RwInstantBatch*>(params->data);
    gOpen = Batch{};
    gOpen.flags = batch->flags;
    gOpen.matrix = batch->matrix != nullptr;
    if (batch->matrix) gOpen.world = *batch->matrix;
    gOpen.vertices.assign(batch->vertices, batch->vertices + batch->vertexCount);
    return 1;
}

// Must run after TransformBody for the same batch, since it completes and stores what that stub
// left in gOpen. The primitive type is read from the packet here.
int RenderBody(RwPipeNode*, const RwPipeParams* params) {
    gOpen.type = static_cast<const RwInstantPacket*>(params->data)->type;
    gBatches.push_back(gOpen);
    return 1;
}

RwPipeNodeDef gTransformDef = test::NodeDef("deformedTransform", TransformBody);
RwPipeNodeDef gRenderDef = test::NodeDef("deformedRender", RenderBody);

constexpr RwColour32 kTint{200, 100, 50, 255};
// kTint packed as ARGB: alpha 255 is FF, red 200 is C8, green 100 is 64 and blue 50 is 32.
constexpr uint32_t kTintArgb = 0xFFC86432;

// Two triangles at z = 0 on a skinned atomic whose one bone (world
// matrices) lifts them to z = 5; textured, with normals.
class DeformedDrawingTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        transformPipe = test::OneNodePipe(&gTransformDef);
        renderPipe = test::OneNodePipe(&gRenderDef);
        RwInstantDraw_SetTransformPipeline(transformPipe);
        // Render pipelines are set per primitive type, so the stub goes in once for the
        // wireframe's lines and once for the triangles.
        for (int32_t type : {RW_PRIM_LINE_LIST, RW_PRIM_TRIANGLE_LIST})
            RwInstantDraw_SetRenderPipeline(renderPipe, type);
        gBatches.clear();
        texture = RwTex_Create(RwSurface_Create(4, 4, 0, RW_SURFACE_TEXTURE));
        texture->filterAddressing = 0x3102;  // linear; wrap U, clamp V
        atomic = MakeAtomic(0, 0.0f);
        RpGeomData* geometry = RpGeomData_Create(6, 2, RP_GEOM_TEXCOORDS1 | RP_GEOM_NORMALS);
        for (int32_t v = 0; v < 6; ++v) {
            // Vertices 0 to 2 lie at y = 0 and vertices 3 to 5 at y = 1, with x running 0, 1, 2 in
            // each row. The y of a corner therefore tells which triangle it belongs to; vertex 4
            // is at (1, 1, 0).
            geometry->shapeTargets[0].positions[v] = {float(v % 3), float(v / 3), 0};
            geometry->shapeTargets[0].normals[v] = {0, 0, -1};
            geometry->texCoords[0][v] = {0.25f * float(v), 0.5f};
        }
        RpSurfaceMat* material = RpSurfaceMat_Create();
        material->colour = kTint;
        RpSurfaceMat_SetTexture(material, texture);
        for (int32_t t = 0; t < 2; ++t) {
            RpGeomData_SetTriangleVertices(geometry, t, uint16_t(3 * t), uint16_t(3 * t + 1),
                                           uint16_t(3 * t + 2));
            RpGeomData_SetTriangleMaterial(geometry, t, material);
        }
        // Gives up the creator's reference only; the triangles keep using the material, whose
        // colour the tests expect to see.
        RpSurfaceMat_Destroy(material);
        RpBoneSkin* skin = RpBoneSkin_Take();
        RpBoneSkin_AllocData(skin, 1, 1, 6, nullptr, nullptr, nullptr, nullptr);
        skin->maxWeights = 1;
        // With an identity inverse matrix the bone's own matrix is the whole deformation, so z = 0
        // becomes z = 5.
        skin->inverseMatrices[0] = RwXformMatrix_Identity();
        // Weights are stored four to a vertex, so slot 4 * v is the first weight of vertex v, and
        // each vertex follows the one bone fully.
        for (int32_t v = 0; v < 6; ++v) skin->vertexWeights[4 * v] = 1.0f;
        RpBoneSkin_SetOfGeom(geometry, skin);
        RpDrawable_SetGeometry(atomic, geometry, 0);
        RpGeomData_Destroy(geometry);
        const uint32_t nodeFlags = 0;
        const int32_t id = 1;
        tree = RpBoneTree_Create(1, &nodeFlags, &id, 0, int32_t(sizeof(RtRotTransSlot)));
        tree->matrices[0] = RwXformMatrix_Identity();
        tree->matrices[0].pos = {0, 0, 5};
        // The matrix was copied from the identity and now translates, so its flags are set anew to
        // say just that it is orthonormal.
        tree->matrices[0].flags = RW_MATRIX_ORTHONORMAL;
        RpBoneSkin_SetDrawableTree(atomic, tree);
    }
    // The pipelines are unset before they are destroyed, so the immediate mode keeps no pointer to
    // a dead pipe. The base class goes last, in the reverse of SetUp.
    void TearDown() override {
        RwInstantDraw_SetTransformPipeline(nullptr);
        for (int32_t type : {RW_PRIM_LINE_LIST, RW_PRIM_TRIANGLE_LIST})
            RwInstantDraw_SetRenderPipeline(nullptr, type);
        RwRenderPipe_Destroy(transformPipe);
        RwRenderPipe_Destroy(renderPipe);
        RpBoneTree_Destroy(tree);
        RwTex_Release(texture);
        LayerTest::TearDown();
    }

    // Whether the states came in this order, others between them.
    bool StatesInOrder(const std::vector<RwRenderStateValue>& wanted) const {
        const auto states = log->States();
        auto at = states.begin();
        for (const auto& pair : wanted) {
            // Each search starts where the last one matched, so a wanted pair that came only
            // earlier in the log makes the check fail.
            at = std::find(at, states.end(), pair);
            if (at == states.end()) return false;
        }
        return true;
    }

    RwRenderPipe* transformPipe = nullptr;
    RwRenderPipe* renderPipe = nullptr;
    RwTex* texture = nullptr;
    RpBoneTree* tree = nullptr;
    RpDrawable* atomic = nullptr;
};

TEST_F(DeformedDrawingTest, SkinnedTrianglesWithTheirTextureStates) {
    Frame([&] { DrawClumpDeformedTriangles(atomic->clump); });
    EXPECT_TRUE(
        StatesInOrder({{RW_STATE_TEXTURE_RASTER, reinterpret_cast<intptr_t>(texture->surface)},
                       {RW_STATE_TEXTURE_FILTER, RW_FILTER_LINEAR},
                       {RW_STATE_TEXTURE_ADDRESS_U, RW_ADDRESS_WRAP},
                       {RW_STATE_TEXTURE_ADDRESS_V, RW_ADDRESS_CLAMP}}));
    // Each triangle comes out as a batch of its own with three vertices, not as one batch of six.
    ASSERT_EQ(gBatches.size(), 2u);
    for (const Batch& batch : gBatches) {
        EXPECT_EQ(batch.type, RW_PRIM_TRIANGLE_LIST);
        EXPECT_EQ(batch.flags, 0x19u);
        EXPECT_FALSE(batch.matrix);  // skinned into world space
        ASSERT_EQ(batch.vertices.size(), 3u);
        for (const RwInstantVertex& v : batch.vertices) {
            EXPECT_EQ(v.position.z, 5.0f);
            EXPECT_EQ(v.normal.z, -1.0f);
            EXPECT_EQ(v.colour, kTintArgb);
            EXPECT_EQ(v.v, 0.5f);
        }
    }
    // Vertex 4 is the second triangle's middle corner.
    const auto second = std::find_if(gBatches.begin(), gBatches.end(), [](const Batch& b) {
        // Picks the batch by its y instead of its index, so the test does not depend on the order
        // in which the triangles are drawn.
        return b.vertices[0].position.y == 1.0f;
    });
    ASSERT_NE(second, gBatches.end());
    EXPECT_EQ(second->vertices[1].position.x, 1.0f);
    // SetUp gives vertex v a u of 0.25 * v, which is 1.0 for vertex 4.
    EXPECT_EQ(second->vertices[1].u, 1.0f);
}

TEST_F(DeformedDrawingTest, MorphingAtomicsRecordNoTriangles) {
    // The same draw as in the test above, with one more shape target as the only difference, so an
    // empty gBatches is due to the morphing.
    RpGeomData_AddShapeTargets(atomic->geometry, 1);
    Frame([&] { DrawClumpDeformedTriangles(atomic->clump); });
    EXPECT_TRUE(gBatches.empty());
}

TEST_F(DeformedDrawingTest, WireframeEdgesInOneColour) {
    RpGeomData* geometry = atomic->geometry;
    geometry->format |= RP_GEOM_PRELIT;
    // Only vertex 0 has the colour {1, 2, 3, 4}, which packs to 0x04010203; vertex 1 differs and
    // the rest are zero. Finding that one value on all line ends shows that the first vertex
    // colours the whole wireframe.
    RwColour32 prelit[6] = {{1, 2, 3, 4}, {9, 9, 9, 9}};
    geometry->prelit = prelit;
    Frame([&] { DrawClumpDeformedWireframe(atomic->clump); });
    // The geometry only borrowed the array on this stack, so the pointer must be cleared before
    // the function returns and the geometry is torn down.
    geometry->prelit = nullptr;
    ASSERT_EQ(gBatches.size(), 1u);
    const Batch& lines = gBatches[0];
    EXPECT_EQ(lines.type, RW_PRIM_LINE_LIST);
    EXPECT_EQ(lines.flags & RW_IM3D_TEXTURED, 0u);
    EXPECT_FALSE(lines.matrix);
    // Two triangles with three edges of two ends each make 12 vertices, all in a single batch.
    ASSERT_EQ(lines.vertices.size(), 12u);
    const float xs[6] = {0, 1, 1, 2, 2, 0};  // P0-P1, P1-P2, P2-P0 of the first triangle
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(lines.vertices[size_t(k)].position.x, xs[k]) << k;
    for (const RwInstantVertex& v : lines.vertices) {
        EXPECT_EQ(v.colour, 0x04010203u);
        EXPECT_EQ(v.position.z, 5.0f);
    }
}

// A second geometry is drawn in the atomic's place, unskinned: in the
// atomic's space, so with its matrix; the colour stays the atomic's own.
TEST_F(DeformedDrawingTest, WireframeOfTheSecondGeometry) {
    RpGeomData* second = RpGeomData_Create(3, 1, 0);
    // The corners lie at z = 0, 1 and 2, values that the skinned geometry, lifted to z = 5, cannot
    // produce.
    for (int32_t v = 0; v < 3; ++v) second->shapeTargets[0].positions[v] = {0, 0, float(v)};
    RpGeomData_SetTriangleVertices(second, 0, 0, 1, 2);
    FwGeometryData_Of(atomic->geometry)->secondGeometry = second;
    Frame([&] { DrawClumpDeformedWireframe(atomic->clump); });
    // The link is cut before the second geometry is destroyed, so the atomic's geometry is not
    // left pointing at it.
    FwGeometryData_Of(atomic->geometry)->secondGeometry = nullptr;
    RpGeomData_Destroy(second);
    ASSERT_EQ(gBatches.size(), 1u);
    ASSERT_EQ(gBatches[0].vertices.size(), 6u);
    EXPECT_TRUE(gBatches[0].matrix);
    // Vertex 1 is the far end of the first edge, corner 1, and still has its own z of 1: the
    // transform is left to the batch's matrix.
    EXPECT_EQ(gBatches[0].vertices[1].position.z, 1.0f);
    // The second geometry was given no material, so this tint can only come from the atomic's
    // first geometry.
    EXPECT_EQ(gBatches[0].vertices[0].colour, kTintArgb);
}

}  // namespace
}  // namespace layer_test
