#pragma once
// The layers' engine on the recording backend with collision trees, a world
// holding the camera, and the immediate 3D batches the layers draw caught
// by stub pipelines.

#include <vector>

#include "engine/core/im3d.h"
#include "engine/core/render_pipe.h"
#include "engine/world/hit_tree.h"
#include "engine/world/world_membership.h"
#include "tests/framework/scene/collision_scene.h"
#include "tests/framework/scene/layers/layer_fixture.h"
#include "tests/support/node_defs.h"

namespace effects_test {

struct Im3dBatch {
    int32_t type = 0;
    uint32_t flags = 0;
    const RwInstantVertex* source = nullptr;  // the array the layer handed over
    std::vector<RwInstantVertex> vertices;
};

class EffectsTest : public layer_test::LayerTest {
protected:
    void AttachPlugins() override { ASSERT_TRUE(RpHitTree_AttachPlugin()); }

    void SetUp() override {
        LayerTest::SetUp();
        if (HasFatalFailure()) return;
        transformPipe = test::OneNodePipe(&transformDef);
        renderPipe = test::OneNodePipe(&renderDef);
        RwInstantDraw_SetTransformPipeline(transformPipe);
        for (int32_t type : {RW_PRIM_LINE_LIST, RW_PRIM_TRIANGLE_LIST})
            RwInstantDraw_SetRenderPipeline(renderPipe, type);
        batches.clear();
        world = test::collision::MakeWorld();
        RpWorld_AddCamera(world, camera);
    }

    void TearDown() override {
        if (world) {
            RpWorld_RemoveCamera(world, camera);
            test::collision::DestroyWorld(world);
        }
        RwInstantDraw_SetTransformPipeline(nullptr);
        for (int32_t type : {RW_PRIM_LINE_LIST, RW_PRIM_TRIANGLE_LIST})
            RwInstantDraw_SetRenderPipeline(nullptr, type);
        if (transformPipe) RwRenderPipe_Destroy(transformPipe);
        if (renderPipe) RwRenderPipe_Destroy(renderPipe);
        LayerTest::TearDown();
    }

    static int TransformBody(RwPipeNode*, const RwPipeParams* params) {
        const auto* batch = static_cast<const RwInstantBatch*>(params->data);
        open = Im3dBatch{};
        open.flags = batch->flags;
        open.source = batch->vertices;
        open.vertices.assign(batch->vertices, batch->vertices + batch->vertexCount);
        return 1;
    }

    static int RenderBody(RwPipeNode*, const RwPipeParams* params) {
        open.type = static_cast<const RwInstantPacket*>(params->data)->type;
        batches.push_back(open);
        return 1;
    }

    static inline std::vector<Im3dBatch> batches;
    static inline Im3dBatch open;
    static inline RwPipeNodeDef transformDef = test::NodeDef("effectsTransform", TransformBody);
    static inline RwPipeNodeDef renderDef = test::NodeDef("effectsRender", RenderBody);
    RwRenderPipe* transformPipe = nullptr;
    RwRenderPipe* renderPipe = nullptr;
    RpWorld* world = nullptr;
};

inline void ExpectNear(const RwVec3& v, const RwVec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

// (P1 - P0) x (P2 - P0) points up (+y): a floor square's half at height y.
inline test::collision::Triangle FloorTriangle(float y, float x0, float x1, float z0, float z1) {
    return {RwVec3{x0, y, z0}, RwVec3{x0, y, z1}, RwVec3{x1, y, z0}};
}

inline RwXformMatrix Translation(const RwVec3& at) {
    RwXformMatrix m = RwXformMatrix_Identity();
    m.pos = at;
    m.flags = 0;
    return m;
}

}  // namespace effects_test
