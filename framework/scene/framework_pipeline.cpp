// The pipeline module, the material pipe bits and the switch of atomics.

#include "framework/scene/framework_pipeline.h"

#include "engine/core/kernel.h"
#include "engine/core/render_pipe.h"
#include "engine/d3d9/default_pipes.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/framework_pipeline_render.h"
#include "framework/scene/fw_records.h"

namespace {

// The pipe number takes bits 29 and 30 of the material's style word, so 0 to 3 fit; pipe 1 is
// stored as 0x20000000. Bit 31 and the low bits are left as they are.
constexpr uint32_t kPipeShift = 29;
constexpr uint32_t kPipeMask = 0x3u << kPipeShift;

int32_t gRegistration = -1;
RwRenderPipe* gPipeline = nullptr;

// The node is added between lock and unlock, and its callbacks are set on the node looked up in
// the unlocked pipe. Each failure destroys the half-built pipe, so the answer is a complete pipe
// or null.
RwRenderPipe* BuildPipeline() {
    RwRenderPipe* pipe = RwRenderPipe_Create();
    if (!pipe) return nullptr;
    if (!RwRenderPipe_Lock(pipe) ||
        !RwRenderPipe_AddNodes(pipe, nullptr, RwDxDefaultPipes_GetAtomicNodeDef(), nullptr)) {
        RwRenderPipe_Destroy(pipe);
        return nullptr;
    }
    pipe->tag = static_cast<uint32_t>(gRegistration);
    if (!RwRenderPipe_Unlock(pipe)) {
        RwRenderPipe_Destroy(pipe);
        return nullptr;
    }
    RwPipeNode* node = RwRenderPipe_FindNode(pipe, RW_DX_ATOMIC_NODE, nullptr, nullptr);
    if (!node) {
        RwRenderPipe_Destroy(pipe);
        return nullptr;
    }
    RwDxDefaultPipes_SetInstanceCallback(node, EnvMapAlphaInstance);
    RwDxDefaultPipes_SetRenderCallback(node, EnvMapAlphaRender);
    return pipe;
}

void* OpenModule(void* instance, int32_t, int32_t) {
    gPipeline = BuildPipeline();
    return gPipeline ? instance : nullptr;
}

void* CloseModule(void* instance, int32_t, int32_t) {
    if (gPipeline) RwRenderPipe_Destroy(gPipeline);
    gPipeline = nullptr;
    return instance;
}

}  // namespace

// The extension asks for 0 bytes, since it is wanted only for its open and close callbacks.
bool RegisterFrameworkPipelines() {
    gRegistration = RwKernel_RegisterExtension(0, FW_ID_PIPELINES, OpenModule, CloseModule);
    return gRegistration >= 0;
}

// The mask is applied after the shift and cuts off what does not fit: pipe 5 would be stored as 1,
// without touching bit 31.
void SetMaterialPipe(RpSurfaceMat* material, uint32_t pipe) {
    uint32_t& word = FwMaterialStyle_Of(material)->word;
    word = (word & ~kPipeMask) | (pipe << kPipeShift & kPipeMask);
}

uint32_t GetMaterialPipe(const RpSurfaceMat* material) {
    return (FwMaterialStyle_Of(material)->word & kPipeMask) >> kPipeShift;
}

// A null answer leaves the atomic's pipeline as it was, so an atomic switched earlier is not
// switched back here.
RpDrawable* UseFrameworkPipeline(RpDrawable* atomic) {
    const RpGeomData* geometry = atomic->geometry;
    if (!geometry || geometry->matList.count < 1) return nullptr;
    if (GetMaterialPipe(geometry->matList.materials[0]) != FW_PIPE_ENV_MAP_ALPHA) return nullptr;
    if (atomic->pipeline != gPipeline) atomic->pipeline = gPipeline;
    return atomic;
}

RwRenderPipe* GetFrameworkPipeline() { return gPipeline; }
