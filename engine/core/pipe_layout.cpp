/*
 * Computes where things lie in a pipeline's scratch buffer and brings the buffer back into its
 * locked form. Locked positions follow from the module's maxNodes, so the module has to be open
 * before sizes or addresses are asked for. Resizing may move the buffer, after which the pointers
 * into it are rebased. Going back to the locked layout drops private data and compiled tables, so
 * node terms have to run first.
 */
#include "engine/core/pipe_layout.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"

namespace {

size_t nodesBytes() { return RwPipeLayout_MaxNodes() * sizeof(RwPipeNode); }
size_t outputsBytes() { return RwPipeLayout_MaxNodes() * RW_PIPE_MAX_OUTPUTS * sizeof(int32_t); }

template <typename T>
void shift(T*& pointer, uintptr_t from, uintptr_t to) {
    if (pointer) pointer = reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(pointer) - from + to);
}

}  // namespace

uint32_t RwPipeLayout_MaxNodes() { return RwRenderPipe_GetModule()->maxNodes; }

size_t RwPipeLayout_LockedSize() {
    return nodesBytes() + outputsBytes() + RwPipeLayout_MaxNodes() * sizeof(RwPipeCompileRec);
}

int32_t* RwPipeLayout_LockedOutputs(const RwRenderPipe* pipe, uint32_t position) {
    auto* base = static_cast<uint8_t*>(pipe->scratch) + nodesBytes();
    // Position 3 starts 96 words, or 384 bytes, behind the node array.
    return reinterpret_cast<int32_t*>(base) + position * RW_PIPE_MAX_OUTPUTS;
}

RwPipeCompileRec* RwPipeLayout_LockedCompile(const RwRenderPipe* pipe, uint32_t position) {
    auto* base = static_cast<uint8_t*>(pipe->scratch) + nodesBytes() + outputsBytes();
    return reinterpret_cast<RwPipeCompileRec*>(base) + position;
}

void RwPipeLayout_Relocate(RwRenderPipe* pipe, uintptr_t from, uintptr_t to) {
    if (from == to) return;
    // The node array comes first because the loop below reads the nodes through the new address;
    // slotClusters is likewise shifted before its elements. ownedData is not shifted, since it is
    // an allocation of its own.
    shift(pipe->nodes, from, to);
    shift(pipe->packet, from, to);
    shift(pipe->inputs, from, to);
    for (uint32_t i = 0; i < pipe->nodeCount; ++i) {
        RwPipeNode& node = pipe->nodes[i];
        shift(node.outputs, from, to);
        shift(node.slotClusters, from, to);
        if (node.slotClusters)
            for (uint32_t s = 0; s < pipe->slotCount; ++s) shift(node.slotClusters[s], from, to);
        shift(node.slotMasks, from, to);
        shift(node.privateData, from, to);
        shift(node.refSlots, from, to);
        shift(node.compile, from, to);
    }
}

bool RwPipeLayout_Resize(RwRenderPipe* pipe, size_t size) {
    // Taken before the reallocation, while the old address is still valid. If that fails, the
    // pipeline is unchanged.
    const uintptr_t from = reinterpret_cast<uintptr_t>(pipe->scratch);
    void* moved = RwKernel_Realloc(pipe->scratch, size, RW_PIPE_GROW_HINT);
    if (!moved) return false;
    pipe->scratch = moved;
    pipe->scratchSize = static_cast<uint32_t>(size);
    RwPipeLayout_Relocate(pipe, from, reinterpret_cast<uintptr_t>(moved));
    return true;
}

void RwPipeLayout_LayOutLocked(RwRenderPipe* pipe) {
    pipe->nodes = static_cast<RwPipeNode*>(pipe->scratch);
    // Last first: a node's locked outputs lie above every earlier node's packed ones.
    for (uint32_t i = pipe->nodeCount; i-- > 0;) {
        RwPipeNode& node = pipe->nodes[i];
        int32_t* outputs = RwPipeLayout_LockedOutputs(pipe, i);
        // Packed and locked outputs of one node can overlap, hence memmove; a node already in
        // locked form is left as it is.
        if (node.outputs && node.outputs != outputs)
            std::memmove(outputs, node.outputs, node.outputCount * sizeof(int32_t));
        node.outputs = outputs;
        node.compile = RwPipeLayout_LockedCompile(pipe, i);
        *node.compile = RwPipeCompileRec{};
        node.slotClusters = nullptr;
        node.slotMasks = nullptr;
        node.privateData = nullptr;
        node.refSlots = nullptr;
    }
    pipe->slotCount = 0;
    pipe->packetState = 0;
    pipe->packet = nullptr;
    pipe->inputCount = 0;
    pipe->inputs = nullptr;
}

// Meant for initialised nodes only, as the unsigned refCount would wrap below 0. With two nodes on
// one definition the count goes from 2 to 1 to 0, and defTerm runs after the second node's term.
void RwPipeLayout_EndNode(RwPipeNode* node) {
    RwPipeNodeDef* def = node->def;
    if (def->nodeTerm) def->nodeTerm(node);
    if (--def->refCount == 0 && def->defTerm) def->defTerm(def);
}

void RwPipeLayout_RaiseCore(uint32_t code) { RwFault_Report(RW_OWNER_CORE, code); }
