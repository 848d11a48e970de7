/*
 * Tests immediate-mode 3D drawing with stub pipeline nodes in place of a graphics driver.
 * Transform runs the instance node, which stores the batch in gStub; a later render call runs the
 * submit node, which reads that batch and appends a Draw for the test to inspect. A batch lasts
 * from Transform to End, and rendering outside it is refused. The hooks have to be installed
 * before the engine starts, since the default pipelines are built from them at that point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/fault.h"
#include "engine/core/im3d.h"
#include "engine/core/pipe_heap.h"
#include "tests/support/node_defs.h"
#include "tests/support/scripted_driver.h"

namespace {

// A stand-in for the driver's immediate-3D nodes: the instance node records
// the batch, the submit node counts the primitives it would draw.
struct Draw {
    // Tells which pipeline handled the draw, as the default and the custom submit nodes share one
    // body.
    std::string node;
    int32_t type;
    int32_t primitives;
    // A copy, because the packet's index memory may be handed back once the render call returns.
    std::vector<uint16_t> indices;
};

struct StubDriver {
    // Points at the engine's own batch and is read by the submit node while that batch is open.
    const RwInstantBatch* batch = nullptr;
    // A copy of the batch as the instance node saw it, so tests can check it after the batch has
    // ended.
    RwInstantBatch transformed{};
    std::vector<Draw> draws;
    int opens = 0;
    int closes = 0;
};
StubDriver gStub;

// Lists divide and drop the remainder, so 7 line indices give 3 lines. Connected types share
// vertices: 7 polyline points give 6 lines, and 7 strip or 5 fan indices give 5 or 3 triangles.
int32_t primitiveCount(int32_t type, int32_t n) {
    switch (type) {
        case RW_PRIM_LINE_LIST:
            return n / 2;
        case RW_PRIM_POLYLINE:
            return n - 1;
        case RW_PRIM_TRIANGLE_LIST:
            return n / 3;
        default:
            return n - 2;
    }
}

int instanceBody(RwPipeNode*, const RwPipeParams* params) {
    gStub.batch = static_cast<const RwInstantBatch*>(params->data);
    gStub.transformed = *gStub.batch;
    return 1;
}

int submitBody(RwPipeNode* node, const RwPipeParams* params) {
    const auto* packet = static_cast<const RwInstantPacket*>(params->data);
    // A packet without indices draws the batch's vertices in order, so the count comes from the
    // batch stored by instanceBody.
    const int32_t n = packet->indices ? packet->indexCount : gStub.batch->vertexCount;
    Draw draw{node->def->name, packet->type, primitiveCount(packet->type, n), {}};
    if (packet->indices) draw.indices.assign(packet->indices, packet->indices + packet->indexCount);
    gStub.draws.push_back(draw);
    return 1;
}

RwPipeNodeDef gInstanceDef = test::NodeDef("ImmInstance.csl", instanceBody);
RwPipeNodeDef gSubmitDef = test::NodeDef("nodeD3D9SubmitNoLight.csl", submitBody);
RwPipeNodeDef gCustomDef = test::NodeDef("custom", submitBody);

// The open and close hooks count their calls and return 1 for success through the comma operator.
const RwInstantDrawDriverHooks kStub{&gInstanceDef, &gSubmitDef, [] { return ++gStub.opens, 1; },
                                     [] { return ++gStub.closes, 1; }};

using test::TakeFault;

class Im3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        gStub = StubDriver{};
        RwInstantDraw_SetDriver(&kStub);
        ASSERT_TRUE(test::StartEngine());
        // Discards any fault recorded during startup, so a test reads just the faults it causes.
        TakeFault();
    }
    void TearDown() override {
        // The custom pipeline goes while the engine still runs. The hooks are removed last because
        // stopping the engine calls the close hook, and the test without a driver relies on
        // finding none installed.
        RwRenderPipe_Destroy(custom);
        test::StopEngine();
        RwInstantDraw_SetDriver(nullptr);
    }

    // Nodes are added between Lock and Unlock, and the result of Unlock is returned so the caller
    // can assert that the pipeline was built.
    RwRenderPipe* Custom() {
        custom = RwRenderPipe_Create();
        RwRenderPipe_Lock(custom);
        RwRenderPipe_AddNodes(custom, nullptr, &gCustomDef, nullptr);
        return RwRenderPipe_Unlock(custom);
    }

    std::vector<RwInstantVertex> vertices = std::vector<RwInstantVertex>(10);
    RwRenderPipe* custom = nullptr;
};

TEST_F(Im3DTest, StartBuildsTheDefaultPipelinesFromTheDriverNodes) {
    EXPECT_EQ(gStub.opens, 1);
    // Passing null selects the default pipeline and returns it, which gives the test a way to look
    // at it.
    RwRenderPipe* transform = RwInstantDraw_SetTransformPipeline(nullptr);
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform->tag, 1u);
    EXPECT_TRUE(RwRenderPipe_FindNode(transform, "ImmInstance.csl", nullptr, nullptr));
    RwRenderPipe* render = RwInstantDraw_SetRenderPipeline(nullptr, RW_PRIM_TRIANGLE_LIST);
    EXPECT_TRUE(RwRenderPipe_FindNode(render, "nodeD3D9SubmitNoLight.csl", nullptr, nullptr));
    // The five primitive types start out sharing one default render pipeline.
    for (int32_t type = 1; type <= 5; ++type)
        EXPECT_EQ(RwInstantDraw_SetRenderPipeline(nullptr, type), render);
    RwKernel_Stop();
    EXPECT_EQ(gStub.closes, 1);
}

TEST_F(Im3DTest, TransformOpensABatchForTheTransformPipeline) {
    const RwXformMatrix matrix = RwXformMatrix_Identity();
    EXPECT_EQ(RwInstantDraw_Transform(vertices.data(), 10, &matrix, RW_IM3D_TEXTURED),
              vertices.data());
    EXPECT_EQ(gStub.transformed.vertexCount, 10);
    EXPECT_EQ(gStub.transformed.vertices, vertices.data());
    EXPECT_EQ(gStub.transformed.stride, 36u);
    EXPECT_EQ(gStub.transformed.flags, 0x19u);
    EXPECT_EQ(gStub.transformed.matrix, &matrix);
    EXPECT_EQ(RwInstantDraw_End(), 1);
    // The first End closed the batch, so a second one finds nothing open and returns 0.
    EXPECT_EQ(RwInstantDraw_End(), 0);
}

TEST_F(Im3DTest, PrimitiveCountsFollowTheCutDownIndexCounts) {
    const uint16_t indices[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const struct {
        int32_t type;
        int32_t count;
        int32_t primitives;
    } cases[] = {
        {RW_PRIM_LINE_LIST, 7, 3},      {RW_PRIM_TRIANGLE_LIST, 8, 2}, {RW_PRIM_POLYLINE, 7, 6},
        {RW_PRIM_TRIANGLE_STRIP, 7, 5}, {RW_PRIM_TRIANGLE_FAN, 5, 3},
    };
    // One open batch serves each draw in the loop, and Transform is not repeated between them.
    ASSERT_TRUE(RwInstantDraw_Transform(vertices.data(), 10, nullptr, 0));
    for (const auto& c : cases) {
        gStub.draws.clear();
        EXPECT_EQ(RwInstantDraw_RenderIndexed(c.type, indices, c.count), 1);
        ASSERT_EQ(gStub.draws.size(), 1u);
        EXPECT_EQ(gStub.draws[0].type, c.type);
        EXPECT_EQ(gStub.draws[0].primitives, c.primitives) << c.type;
    }
    gStub.draws.clear();
    EXPECT_EQ(RwInstantDraw_Render(RW_PRIM_TRIANGLE_STRIP), 1);
    EXPECT_EQ(gStub.draws[0].primitives, 8);  // all 10 vertices in order
    EXPECT_TRUE(gStub.draws[0].indices.empty());
    EXPECT_EQ(RwInstantDraw_End(), 1);
}

TEST_F(Im3DTest, RenderLineTakesItsIndicesFromThePipelineHeap) {
    RwPipeHeap* heap = RwRenderPipe_GetHeap();
    ASSERT_TRUE(RwInstantDraw_Transform(vertices.data(), 10, nullptr, 0));
    // Measured after Transform, so a difference later can come from RenderLine alone. An equal
    // size afterwards shows that the two indices were given back.
    const uint32_t freeBefore = heap->freeList[heap->freeCount - 1].bytes;
    EXPECT_EQ(RwInstantDraw_RenderLine(3, 7), 1);
    ASSERT_EQ(gStub.draws.size(), 1u);
    EXPECT_EQ(gStub.draws[0].type, RW_PRIM_LINE_LIST);
    EXPECT_EQ(gStub.draws[0].indices, (std::vector<uint16_t>{3, 7}));
    EXPECT_EQ(heap->freeList[heap->freeCount - 1].bytes, freeBefore);
    RwInstantDraw_End();
}

TEST_F(Im3DTest, RenderingNeedsAnOpenBatchAndAKnownType) {
    EXPECT_EQ(RwInstantDraw_Render(RW_PRIM_TRIANGLE_LIST), 0);
    RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 1u);
    EXPECT_EQ(fault.code, 35u);
    EXPECT_EQ(RwInstantDraw_End(), 0);

    ASSERT_TRUE(RwInstantDraw_Transform(vertices.data(), 10, nullptr, 0));
    // Valid types run from 1 to 5, so 6 and 0 test both ends of the range.
    EXPECT_EQ(RwInstantDraw_Render(6), 0);
    EXPECT_EQ(TakeFault().code, 37u);
    EXPECT_EQ(RwInstantDraw_SetRenderPipeline(nullptr, 0), nullptr);
    EXPECT_EQ(TakeFault().code, 37u);
    EXPECT_TRUE(gStub.draws.empty());
    RwInstantDraw_End();
}

TEST_F(Im3DTest, BatchHoldsAtMost65535Vertices) {
    std::vector<RwInstantVertex> many(65536);
    EXPECT_EQ(RwInstantDraw_Transform(many.data(), 65535, nullptr, 0), many.data());
    EXPECT_EQ(gStub.transformed.vertexCount, 65535);
    EXPECT_EQ(RwInstantDraw_End(), 1);

    // Cleared so that a null vertex pointer after the refused call proves the instance node did
    // not run again.
    gStub.transformed = RwInstantBatch{};
    EXPECT_EQ(RwInstantDraw_Transform(many.data(), 65536, nullptr, 0), nullptr);
    RwFault fault = TakeFault();
    EXPECT_EQ(fault.owner, 1u);
    EXPECT_EQ(fault.code, 50u);
    EXPECT_EQ(gStub.transformed.vertices, nullptr);  // the pipeline never ran
    EXPECT_EQ(RwInstantDraw_End(), 0);               // and no batch is open
}

TEST_F(Im3DTest, NullRenderPipelineRestoresOnlyThatTypesDefault) {
    RwRenderPipe* standard = RwInstantDraw_SetRenderPipeline(nullptr, RW_PRIM_TRIANGLE_LIST);
    ASSERT_TRUE(Custom());
    EXPECT_EQ(RwInstantDraw_SetRenderPipeline(custom, RW_PRIM_TRIANGLE_LIST), custom);
    EXPECT_EQ(RwInstantDraw_SetRenderPipeline(custom, RW_PRIM_LINE_LIST), custom);
    // Resetting triangle lists must leave line lists on the custom pipeline, which the two draws
    // below confirm by node name.
    EXPECT_EQ(RwInstantDraw_SetRenderPipeline(nullptr, RW_PRIM_TRIANGLE_LIST), standard);

    ASSERT_TRUE(RwInstantDraw_Transform(vertices.data(), 6, nullptr, 0));
    RwInstantDraw_Render(RW_PRIM_TRIANGLE_LIST);
    RwInstantDraw_Render(RW_PRIM_LINE_LIST);
    ASSERT_EQ(gStub.draws.size(), 2u);
    EXPECT_EQ(gStub.draws[0].node, "nodeD3D9SubmitNoLight.csl");
    EXPECT_EQ(gStub.draws[1].node, "custom");
    RwInstantDraw_End();
    // Takes the custom pipeline out of use before TearDown destroys it, so no primitive type is
    // left pointing at it.
    RwInstantDraw_SetRenderPipeline(nullptr, RW_PRIM_LINE_LIST);
}

TEST(Im3DWithoutDriver, EngineStartsAndDrawsNothing) {
    ASSERT_TRUE(test::StartEngine());
    std::vector<RwInstantVertex> vertices(3);
    EXPECT_EQ(RwInstantDraw_Transform(vertices.data(), 3, nullptr, 0), nullptr);
    EXPECT_EQ(RwInstantDraw_Render(RW_PRIM_TRIANGLE_LIST), 0);
    // End returns 1 although Transform returned null: without a driver the batch is still opened,
    // and it has to be closed.
    EXPECT_EQ(RwInstantDraw_End(), 1);
    test::StopEngine();
}

}  // namespace
