#pragma once
// Stub immediate-mode pipelines catching every 3D batch the layers draw:
// its primitive, flags, vertex array and a copy of its vertices. Install
// while the engine is started; the destructor takes the stubs out.

#include <utility>
#include <vector>

#include "engine/core/im3d.h"
#include "engine/core/render_pipe.h"
#include "tests/support/node_defs.h"

namespace test {

struct Im3dBatch {
    int32_t type = 0;
    uint32_t flags = 0;
    const RwInstantVertex* source = nullptr;  // the array the layer handed over
    std::vector<RwInstantVertex> vertices;
    std::vector<uint16_t> indices;
};

class Im3dCapture {
public:
    // Lists of lines and triangles unless told which primitives to catch.
    explicit Im3dCapture(std::vector<int32_t> types = {RW_PRIM_LINE_LIST, RW_PRIM_TRIANGLE_LIST})
        : types_(std::move(types)) {
        batches.clear();
        transformPipe_ = test::OneNodePipe(&transformDef_);
        renderPipe_ = test::OneNodePipe(&renderDef_);
        RwInstantDraw_SetTransformPipeline(transformPipe_);
        for (int32_t type : types_) RwInstantDraw_SetRenderPipeline(renderPipe_, type);
    }
    ~Im3dCapture() {
        RwInstantDraw_SetTransformPipeline(nullptr);
        for (int32_t type : types_) RwInstantDraw_SetRenderPipeline(nullptr, type);
        RwRenderPipe_Destroy(transformPipe_);
        RwRenderPipe_Destroy(renderPipe_);
    }
    Im3dCapture(const Im3dCapture&) = delete;
    Im3dCapture& operator=(const Im3dCapture&) = delete;

    static inline std::vector<Im3dBatch> batches;

private:
    static int TransformBody(RwPipeNode*, const RwPipeParams* params) {
        const auto* batch = static_cast<const RwInstantBatch*>(params->data);
        open_ = Im3dBatch{};
        open_.flags = batch->flags;
        open_.source = batch->vertices;
        open_.vertices.assign(batch->vertices, batch->vertices + batch->vertexCount);
        return 1;
    }
    static int RenderBody(RwPipeNode*, const RwPipeParams* params) {
        const auto* packet = static_cast<const RwInstantPacket*>(params->data);
        open_.type = packet->type;
        if (packet->indices)
            open_.indices.assign(packet->indices, packet->indices + packet->indexCount);
        batches.push_back(open_);
        return 1;
    }

    static inline Im3dBatch open_;
    static inline RwPipeNodeDef transformDef_ = test::NodeDef("capturedTransform", TransformBody);
    static inline RwPipeNodeDef renderDef_ = test::NodeDef("capturedRender", RenderBody);
    std::vector<int32_t> types_;
    RwRenderPipe* transformPipe_ = nullptr;
    RwRenderPipe* renderPipe_ = nullptr;
};

}  // namespace test
