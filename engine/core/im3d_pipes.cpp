// The default immediate-mode pipelines, built from the driver's node
// definitions.

#include "engine/core/im3d.h"

namespace {

constexpr uint32_t kImmediateTag = 1;
constexpr int32_t kTypeOrder[] = {RW_PRIM_TRIANGLE_LIST, RW_PRIM_TRIANGLE_FAN,
                                  RW_PRIM_TRIANGLE_STRIP, RW_PRIM_LINE_LIST, RW_PRIM_POLYLINE};

RwInstantDrawDriverHooks gInstantDrawDriver{};
bool gDriverSet = false;

// Builds a pipeline with one node. The node is added between Lock and Unlock, and if a step fails
// the half-built pipeline is destroyed and null returned. A null definition also gives null, which
// makes the module's open fail.
RwRenderPipe* buildPipe(RwPipeNodeDef* def) {
    if (!def) return nullptr;
    RwRenderPipe* pipe = RwRenderPipe_Create();
    if (!pipe) return nullptr;
    pipe->tag = kImmediateTag;
    if (RwRenderPipe_Lock(pipe) && RwRenderPipe_AddNodes(pipe, nullptr, def, nullptr) &&
        RwRenderPipe_Unlock(pipe))
        return pipe;
    RwRenderPipe_Destroy(pipe);
    return nullptr;
}

}  // namespace

void RwInstantDraw_SetDriver(const RwInstantDrawDriverHooks* driver) {
    gDriverSet = driver != nullptr;
    gInstantDrawDriver = driver ? *driver : RwInstantDrawDriverHooks{};
}

const RwInstantDrawDriverHooks* RwInstantDraw_GetDriver() {
    return gDriverSet ? &gInstantDrawDriver : nullptr;
}

int RwInstantDraw_CreateTransformPipe(RwRenderPipe** slot) {
    RwRenderPipe* pipe = buildPipe(gInstantDrawDriver.instanceNode);
    if (!pipe) return 0;
    *slot = pipe;
    RwInstantDraw_SetTransformPipeline(pipe);
    return 1;
}

void RwInstantDraw_DestroyTransformPipe(RwRenderPipe** slot) {
    RwRenderPipe* pipe = *slot;
    *slot = nullptr;
    // The slot is cleared first, so restoring the default yields null here and not the pipeline
    // about to be destroyed.
    RwInstantDraw_SetTransformPipeline(nullptr);
    RwRenderPipe_Destroy(pipe);
}

int RwInstantDraw_CreateRenderPipes(RwRenderPipe* slots[5]) {
    RwRenderPipe* pipe = buildPipe(gInstantDrawDriver.submitNode);
    if (!pipe) return 0;
    for (int32_t k = 0; k < 5; ++k) slots[k] = pipe;
    for (int32_t type : kTypeOrder) RwInstantDraw_SetRenderPipeline(pipe, type);
    // Runs last, with the slots already filled. If the hook answers 0, the module's open fails and
    // its clean-up destroys the pipeline, calling the close hook as well.
    return gInstantDrawDriver.open ? gInstantDrawDriver.open() : 1;
}

void RwInstantDraw_DestroyRenderPipes(RwRenderPipe* slots[5]) {
    if (gInstantDrawDriver.close) gInstantDrawDriver.close();
    RwRenderPipe* pipe = slots[0];
    for (int32_t k = 0; k < 5; ++k) slots[k] = nullptr;
    for (int32_t type : kTypeOrder) RwInstantDraw_SetRenderPipeline(nullptr, type);
    // One destroy is enough, as the five slots held the same pipeline.
    RwRenderPipe_Destroy(pipe);
}
