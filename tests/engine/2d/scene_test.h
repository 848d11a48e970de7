#pragma once
// Scene tests: the toolkit fixture with ".anm" scenes read from memory and
// figures drawing into the render recorder.

#include <string>
#include <vector>

#include "engine/2d/node.h"
#include "engine/core/memory.h"
#include "engine/core/stream.h"
#include "tests/engine/2d/kit_test.h"
#include "tests/engine/world/render_recorder.h"
#include "tests/support/anm_data.h"

namespace test {

class SceneTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        gRenderLog = RenderLog{};
    }
    void TearDown() override {
        if (scene) Rt2dGroup_Destroy(scene);
        KitTest::TearDown();
    }

    // Reads the scene chunk's body; figures then render into the recorder.
    Rt2dNode* Read(const SceneData& data) {
        const ByteBuilder body = SceneBody(data);
        scene = nullptr;
        ReadBytes(body.bytes(), body.size(), [&](RwByteStream* s) {
            scene = Rt2dGroup_Read(s);
            return scene != nullptr;
        });
        if (scene) Record(scene);
        return scene;
    }

    static void Record(Rt2dNode* group) {
        for (int32_t i = 0; i < Rt2dGroup_GetChildCount(group); ++i) {
            Rt2dNode* child = Rt2dGroup_GetChild(group, i);
            if (Rt2dNode_IsFigure(child)) child->figure.drawable->render = RecordDrawable;
            if (Rt2dNode_IsGroup(child)) Record(child);
        }
    }

    static int32_t LiveEntries(RwBlockPool* pool) {
        int32_t n = 0;
        RwBlockPool_ForEachUsed(
            pool, [](void*, void* data) { ++*static_cast<int32_t*>(data); }, &n);
        return n;
    }

    Rt2dNode* scene = nullptr;
};

}  // namespace test
