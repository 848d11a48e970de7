// The pipeline module (owner id 1033): its engine-instance block, the
// pipeline heap, and running compiled pipelines.

#include "engine/core/kernel.h"
#include "engine/core/pipe_heap.h"
#include "engine/core/render_pipe.h"

namespace {

constexpr uint32_t kPipePoolHint = 0x40409;
constexpr uint32_t kPipesPerBlock = 64;
// Copied into module->maxNodes, from which the locked layout of a pipeline is sized: 64 nodes with
// 32 four-byte outputs take 8192 bytes for the outputs alone.
constexpr uint32_t kMaxNodes = 64;
constexpr uint32_t kHeapSize = 4096;

// Set by RwRenderPipe_AttachModule; RwRenderPipe_GetModule finds the module block through it, so
// attaching comes first.
int32_t gPipeModuleOffset = -1;
bool gOpen = false;
RwPipeHeap* gHeap = nullptr;

void* openPipeModule(void* instance, int32_t, int32_t) {
    return RwRenderPipe_OpenModule() ? instance : nullptr;
}

void* closePipeModule(void* instance, int32_t, int32_t) {
    RwRenderPipe_CloseModule();
    return instance;
}

// Frees the data of each used slot and clears the slot; data flagged external has another owner,
// so only its slot is cleared.
void releasePacket(RwRenderPipe* pipe) {
    pipe->packetState = 1;
    RwPipePacket* packet = pipe->packet;
    RwPipeClusterInstance* slots = RwPipePacket_Slots(packet);
    for (uint32_t s = 0; s < packet->slotCount; ++s) {
        RwPipeClusterInstance& slot = slots[s];
        if (!slot.inUse) continue;
        if (!(slot.flags & RW_PIPE_CLUSTER_EXTERNAL)) RwPipeHeap_Free(gHeap, slot.data);
        slot = RwPipeClusterInstance{};
    }
    packet->reserved = 0;
}

}  // namespace

bool RwRenderPipe_AttachModule() {
    gPipeModuleOffset = RwKernel_RegisterExtension(sizeof(RwPipeModule), RW_OWNER_PIPELINE,
                                                   openPipeModule, closePipeModule);
    return gPipeModuleOffset >= 0;
}

RwPipeModule* RwRenderPipe_GetModule() {
    return static_cast<RwPipeModule*>(RwKernel_Block(gPipeModuleOffset));
}

int RwRenderPipe_OpenModule() {
    if (gOpen) return 0;
    // The heap is made before the pool and destroyed again if the pool fails, so a failed open
    // leaves gHeap null and gOpen false.
    gHeap = RwPipeHeap_Create(kHeapSize);
    if (!gHeap) return 0;
    RwPipeModule* module = RwRenderPipe_GetModule();
    *module = RwPipeModule{};
    if (!RwBlockPool_CreateIn(sizeof(RwRenderPipe), kPipesPerBlock, alignof(RwRenderPipe), 1,
                              &module->pipePool, kPipePoolHint)) {
        RwPipeHeap_Destroy(gHeap);
        gHeap = nullptr;
        return 0;
    }
    module->maxNodes = kMaxNodes;
    gOpen = true;
    return 1;
}

// Pipelines have to be destroyed before this, because RwRenderPipe_Destroy gives their memory back
// to pipePool.
int RwRenderPipe_CloseModule() {
    if (gOpen) {
        RwBlockPool_Destroy(&RwRenderPipe_GetModule()->pipePool);
        RwPipeHeap_Destroy(gHeap);
        gHeap = nullptr;
        gOpen = false;
    }
    return 1;
}

RwPipeHeap* RwRenderPipe_GetHeap() { return gHeap; }

RwRenderPipe* RwRenderPipe_Execute(RwRenderPipe* pipe, void* data, int32_t resetHeap) {
    // A reset takes back everything the heap has handed out, so a caller that still needs earlier
    // allocations passes 0. The used flag skips the rebuild when nothing was allocated since the
    // last one.
    if (resetHeap && gHeap->used) RwPipeHeap_Reset(gHeap);
    const RwPipeParams params{data, gHeap};
    pipe->packetState = 0;
    // The entry node's body does the whole run.
    RwPipeNode* entry = &pipe->nodes[0];
    const bool succeeded = entry->def->body && entry->def->body(entry, &params);
    // Reached whether or not the body succeeded, so a failed run also gives back its slot data.
    // With state 0 or 1 the packet is left alone.
    if (pipe->packetState > 1) {
        pipe->packetState = 2;
        releasePacket(pipe);
    }
    return succeeded ? pipe : nullptr;
}
