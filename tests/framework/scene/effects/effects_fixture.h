#pragma once
// The layers' engine on the recording backend with collision trees, a world
// holding the camera, and the immediate 3D batches the layers draw caught
// by stub pipelines.

#include <memory>
#include <vector>

#include "engine/world/hit_tree.h"
#include "engine/world/world_membership.h"
#include "tests/framework/scene/collision_scene.h"
#include "tests/framework/scene/layers/layer_fixture.h"
#include "tests/support/im3d_capture.h"
#include "tests/support/vector_expect.h"

namespace effects_test {

using test::Im3dBatch;
using test::Im3dCapture;

class EffectsTest : public layer_test::LayerTest {
protected:
    void AttachPlugins() override { ASSERT_TRUE(RpHitTree_AttachPlugin()); }

    void SetUp() override {
        LayerTest::SetUp();
        if (HasFatalFailure()) return;
        capture = std::make_unique<Im3dCapture>();
        world = test::collision::MakeWorld();
        RpWorld_AddCamera(world, camera);
    }

    void TearDown() override {
        if (world) {
            RpWorld_RemoveCamera(world, camera);
            test::collision::DestroyWorld(world);
        }
        capture.reset();
        LayerTest::TearDown();
    }

    std::unique_ptr<Im3dCapture> capture;
    std::vector<Im3dBatch>& batches = Im3dCapture::batches;
    RpWorld* world = nullptr;
};

using test::ExpectNear;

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
