/*
 * Draws caller-supplied vertices through replaceable pipelines, with the state held in one
 * engine-instance block. Transform fills the batch and runs the transform pipeline; the render
 * calls then fill the packet and run the pipeline chosen by primitive type, as often as needed,
 * until End clears both. The batch keeps pointers to the caller's vertices and matrix, so these
 * must stay alive until End. An open batch is known only by its non-null vertices pointer.
 */
#include "engine/core/im3d.h"

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/pipe_heap.h"

namespace {

constexpr int32_t kMaxVertices = 65535;
constexpr uint32_t kStride = sizeof(RwInstantVertex);
constexpr int32_t kTypeCount = 5;

struct Im3DModule {
    // The current pipelines sit beside the defaults, so that a null passed to a setter can restore
    // the default.
    RwRenderPipe* transformPipe;
    RwRenderPipe* renderPipes[kTypeCount];  // triangle lists, fans, strips, line lists, polylines
    RwRenderPipe* defaultTransformPipe;
    RwRenderPipe* defaultRenderPipes[kTypeCount];
    RwInstantBatch batch;
    RwInstantPacket packet;
};

int32_t gIm3dModuleOffset = -1;

Im3DModule* im3dModule() { return static_cast<Im3DModule*>(RwKernel_Block(gIm3dModuleOffset)); }

// Index of a primitive type in the module's pipeline arrays, or -1.
int32_t typeSlot(int32_t type) {
    switch (type) {
        case RW_PRIM_TRIANGLE_LIST:
            return 0;
        case RW_PRIM_TRIANGLE_FAN:
            return 1;
        case RW_PRIM_TRIANGLE_STRIP:
            return 2;
        case RW_PRIM_LINE_LIST:
            return 3;
        case RW_PRIM_POLYLINE:
            return 4;
        default:
            return -1;
    }
}

void raiseBadType() {
    RwFault_Report(RW_OWNER_CORE, RW_CORE_IM3D_BAD_TYPE, "Invalid primitive type");
}

void closeDefaults(Im3DModule* m) {
    // Slot 0 stands for all five, since the default render pipelines are one shared pipeline.
    if (m->defaultRenderPipes[0]) RwInstantDraw_DestroyRenderPipes(m->defaultRenderPipes);
    if (m->defaultTransformPipe) RwInstantDraw_DestroyTransformPipe(&m->defaultTransformPipe);
}

void* openIm3dModule(void* instance, int32_t, int32_t) {
    Im3DModule* m = im3dModule();
    *m = Im3DModule{};
    if (!RwInstantDraw_GetDriver()) return instance;
    if (RwInstantDraw_CreateTransformPipe(&m->defaultTransformPipe) &&
        RwInstantDraw_CreateRenderPipes(m->defaultRenderPipes))
        return instance;
    // Either step may have failed, so this destroys whatever was stored before the failure.
    closeDefaults(m);
    return nullptr;
}

void* closeIm3dModule(void* instance, int32_t, int32_t) {
    closeDefaults(im3dModule());
    return instance;
}

int render(int32_t type, const uint16_t* indices, int32_t count) {
    Im3DModule* m = im3dModule();
    if (!m->batch.vertices) {
        RwFault_Report(RW_OWNER_CORE, RW_CORE_IM3D_NO_BATCH, "No immediate mode batch open");
        return 0;
    }
    const int32_t slot = typeSlot(type);
    m->packet = RwInstantPacket{slot >= 0 ? m->renderPipes[slot] : nullptr, type, indices, count};
    if (slot < 0) {
        raiseBadType();
        return 0;
    }
    // A type whose pipeline is null answers 0 without raising a fault.
    return m->packet.pipe && RwRenderPipe_Execute(m->packet.pipe, &m->packet, 0) ? 1 : 0;
}

}  // namespace

bool RwInstantDraw_AttachModule() {
    gIm3dModuleOffset = RwKernel_RegisterExtension(sizeof(Im3DModule), RW_OWNER_IM3D,
                                                   openIm3dModule, closeIm3dModule);
    return gIm3dModuleOffset >= 0;
}

const RwInstantVertex* RwInstantDraw_Transform(const RwInstantVertex* vertices, int32_t count,
                                               const RwXformMatrix* matrix, uint32_t flags) {
    if (count < 0 || count > kMaxVertices) {
        RwFault_Report(RW_OWNER_CORE, RW_CORE_IM3D_TOO_MANY, "Too many vertices in one batch");
        return nullptr;
    }
    Im3DModule* m = im3dModule();
    // The count was checked above, so the 16-bit cast is exact. The batch is stored before the
    // pipeline runs and stays open if the run fails, so End is still needed to close it after a
    // null answer.
    m->batch = RwInstantBatch{static_cast<uint16_t>(count), vertices, kStride,
                              flags | RW_IM3D_POSITIONS | RW_IM3D_COLOURS, matrix};
    RwRenderPipe* pipe = m->transformPipe;
    return pipe && RwRenderPipe_Execute(pipe, &m->batch, 1) ? vertices : nullptr;
}

int RwInstantDraw_RenderIndexed(int32_t type, const uint16_t* indices, int32_t count) {
    // Cuts off an incomplete last primitive: 7 line indices become 6, and 8 triangle indices
    // become 6.
    if (type == RW_PRIM_LINE_LIST) count -= count % 2;
    if (type == RW_PRIM_TRIANGLE_LIST) count -= count % 3;
    return render(type, indices, count);
}

int RwInstantDraw_Render(int32_t type) {
    const RwInstantBatch& batch = im3dModule()->batch;
    // Null indices mean the vertices in order. With no batch open the count is 0 and render raises
    // the fault.
    return render(type, nullptr, batch.vertices ? batch.vertexCount : 0);
}

int RwInstantDraw_RenderLine(uint16_t a, uint16_t b) {
    RwPipeHeap* heap = RwRenderPipe_GetHeap();
    // The two indices are needed only for this one draw, so they come from the pipeline heap and
    // go back straight after it.
    auto* indices = static_cast<uint16_t*>(RwPipeHeap_Alloc(heap, 2 * sizeof(uint16_t)));
    if (!indices) return 0;
    indices[0] = a;
    indices[1] = b;
    const int drawn = RwInstantDraw_RenderIndexed(RW_PRIM_LINE_LIST, indices, 2);
    RwPipeHeap_Free(heap, indices);
    return drawn;
}

int RwInstantDraw_End() {
    Im3DModule* m = im3dModule();
    if (!m->batch.vertices) return 0;
    // Clearing the vertices pointer is what closes the batch; a later render call then faults
    // until Transform opens another.
    m->batch = RwInstantBatch{};
    m->packet = RwInstantPacket{};
    return 1;
}

RwRenderPipe* RwInstantDraw_SetTransformPipeline(RwRenderPipe* pipe) {
    Im3DModule* m = im3dModule();
    m->transformPipe = pipe ? pipe : m->defaultTransformPipe;
    return m->transformPipe;
}

RwRenderPipe* RwInstantDraw_SetRenderPipeline(RwRenderPipe* pipe, int32_t type) {
    const int32_t slot = typeSlot(type);
    if (slot < 0) {
        raiseBadType();
        return nullptr;
    }
    Im3DModule* m = im3dModule();
    m->renderPipes[slot] = pipe ? pipe : m->defaultRenderPipes[slot];
    return m->renderPipes[slot];
}
