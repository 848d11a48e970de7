/*
 * Creates and destroys pipelines and edits their node graph. A new pipeline has no scratch buffer
 * until its first lock; locking a compiled one ends its nodes and returns the buffer to the locked
 * layout. Nodes can then be appended, and links between them are kept as node indices, so removing
 * a node from a locked pipeline renumbers the links. Locking can move the buffer and removal can
 * shift nodes, so node pointers obtained earlier should be looked up again.
 */
#include "engine/core/render_pipe.h"

#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/pipe_layout.h"

namespace {

constexpr uint32_t kPipeHint = 0x30409;

void raiseNull() { RwFault_Report(0, RW_ERR_NULL_ARG); }
void raiseNoMemory() { RwFault_Report(0, RW_ERR_NO_MEMORY); }

bool ensureLockedRoom(RwRenderPipe* pipe) {
    const size_t size = RwPipeLayout_LockedSize();
    if (!pipe->scratch) {
        pipe->scratch = RwKernel_Malloc(size, RW_PIPE_BUFFER_HINT);
        if (!pipe->scratch) return false;
        pipe->scratchSize = static_cast<uint32_t>(size);
        return true;
    }
    return pipe->scratchSize >= size || RwPipeLayout_Resize(pipe, size);
}

// A new node at the end of a locked pipeline; false when the definition
// declares more outputs or cluster references than a node can hold.
bool appendNode(RwRenderPipe* pipe, RwPipeNodeDef* def) {
    // Both limits are checked before the pipeline is touched, so a refused definition leaves
    // nothing of its own to undo. The caller has already made sure that the node count stays
    // within the maximum.
    if (def->outputCount > RW_PIPE_MAX_OUTPUTS) {
        RwPipeLayout_RaiseCore(RW_CORE_PIPE_TOO_MANY_OUTPUTS);
        return false;
    }
    if (def->clusterRefCount > RW_PIPE_MAX_CLUSTER_REFS) {
        RwPipeLayout_RaiseCore(RW_CORE_PIPE_TOO_MANY_REFS);
        return false;
    }
    const uint32_t position = pipe->nodeCount;
    RwPipeNode& node = pipe->nodes[position];
    node = RwPipeNode{};
    node.def = def;
    node.outputCount = def->outputCount;
    node.outputs = RwPipeLayout_LockedOutputs(pipe, position);
    for (uint32_t k = 0; k < RW_PIPE_MAX_OUTPUTS; ++k) node.outputs[k] = -1;
    node.compile = RwPipeLayout_LockedCompile(pipe, position);
    *node.compile = RwPipeCompileRec{};
    ++pipe->nodeCount;
    return true;
}

// Uses the first output only and refuses one that is already connected. A definition without
// outputs can therefore stand only at the end of a list.
bool connect(RwPipeNode& from, int32_t to) {
    if (!from.def || from.outputCount == 0 || from.outputs[0] != -1) return false;
    from.outputs[0] = to;
    return true;
}

// Locked layout: the node at `from` takes position `from - 1`.
void moveDown(RwRenderPipe* pipe, uint32_t from) {
    RwPipeNode& src = pipe->nodes[from];
    RwPipeNode& dst = pipe->nodes[from - 1];
    // Copied field by field because the outputs and compile pointers of each position lead to its
    // own fixed place in the locked layout: their contents move, the pointers stay. Assigning the
    // whole node would make two positions share one output array.
    dst.def = src.def;
    dst.outputCount = src.outputCount;
    dst.ownedData = src.ownedData;
    dst.ownedSize = src.ownedSize;
    std::memcpy(dst.outputs, src.outputs, RW_PIPE_MAX_OUTPUTS * sizeof(int32_t));
    *dst.compile = *src.compile;
}

// Links to the removed node are cut and links past it drop by one: with node 1 removed, outputs 2,
// 1 and 0 become 1, -1 and 0. An unconnected -1 matches neither case and stays.
void renumberAfterRemoval(RwRenderPipe* pipe, int32_t removed) {
    for (uint32_t i = 0; i < pipe->nodeCount; ++i) {
        RwPipeNode& node = pipe->nodes[i];
        for (uint32_t k = 0; k < node.outputCount; ++k) {
            if (node.outputs[k] == removed)
                node.outputs[k] = -1;
            else if (node.outputs[k] > removed)
                --node.outputs[k];
        }
    }
}

void freeOwnedDefinition(RwPipeNodeDef* def) {
    if (def && def->owned && def->refCount == 0) RwKernel_Free(def);
}

void removeLocked(RwRenderPipe* pipe, uint32_t index) {
    RwPipeNode& node = pipe->nodes[index];
    RwKernel_Free(node.ownedData);
    freeOwnedDefinition(node.def);
    // Goes upwards so that each node is copied before its own place is overwritten.
    for (uint32_t j = index + 1; j < pipe->nodeCount; ++j) moveDown(pipe, j);
    RwPipeNode& last = pipe->nodes[--pipe->nodeCount];
    last.def = nullptr;
    last.outputCount = 0;
    last.ownedData = nullptr;
    last.ownedSize = 0;
    renumberAfterRemoval(pipe, static_cast<int32_t>(index));
}

void removeInitialised(RwRenderPipe* pipe, RwPipeNode* node) {
    // Kept in a local because the node is cleared below. RwPipeLayout_EndNode has to come before
    // freeOwnedDefinition, which tests the refCount that it lowers.
    RwPipeNodeDef* def = node->def;
    RwPipeLayout_EndNode(node);
    freeOwnedDefinition(def);
    RwKernel_Free(node->ownedData);
    *node = RwPipeNode{};
    --pipe->nodeCount;
}

// Works from the last node down, so in a locked pipeline no other node has to move. It also serves
// to roll back a partly added list.
void removeFrom(RwRenderPipe* pipe, uint32_t first) {
    while (pipe->nodeCount > first)
        RwRenderPipe_RemoveNode(&pipe->nodes[pipe->nodeCount - 1], pipe);
}

}  // namespace

RwRenderPipe* RwRenderPipe_Create() {
    auto* pipe = static_cast<RwRenderPipe*>(
        RwKernel_PoolAlloc(&RwRenderPipe_GetModule()->pipePool, kPipeHint));
    if (!pipe) {
        raiseNoMemory();
        return nullptr;
    }
    *pipe = RwRenderPipe{};
    return pipe;
}

void RwRenderPipe_Destroy(RwRenderPipe* pipe) {
    if (!pipe) return;
    // The nodes live in the scratch buffer, so they have to be ended and their owned data freed
    // before the buffer goes.
    removeFrom(pipe, 0);
    RwKernel_Free(pipe->scratch);
    RwKernel_PoolFree(&RwRenderPipe_GetModule()->pipePool, pipe);
}

RwRenderPipe* RwRenderPipe_Lock(RwRenderPipe* pipe) {
    if (!pipe) {
        raiseNull();
        return nullptr;
    }
    // A second lock must not reach RwPipeLayout_EndNode again, which would give back references
    // the nodes no longer hold.
    if (pipe->locked) return pipe;
    // Done before any term runs, so that running out of memory leaves a compiled pipeline unlocked
    // and unchanged.
    if (!ensureLockedRoom(pipe)) {
        raiseNoMemory();
        return nullptr;
    }
    pipe->locked = 1;
    // Terms run while the compiled tables (and private data) are still in place.
    for (uint32_t i = 0; i < pipe->nodeCount; ++i) RwPipeLayout_EndNode(&pipe->nodes[i]);
    RwPipeLayout_LayOutLocked(pipe);
    return pipe;
}

RwRenderPipe* RwRenderPipe_AddNodeList(RwRenderPipe* pipe, int32_t* firstIndex,
                                       RwPipeNodeDef* const* defs) {
    if (!pipe) {
        raiseNull();
        return nullptr;
    }
    if (!pipe->locked) {
        RwPipeLayout_RaiseCore(RW_CORE_PIPE_NOT_LOCKED);
        return nullptr;
    }
    uint32_t count = 0;
    while (defs[count]) ++count;
    if (count == 0) return nullptr;
    if (pipe->nodeCount + count > RwPipeLayout_MaxNodes()) {
        RwPipeLayout_RaiseCore(RW_CORE_PIPE_TOO_MANY_NODES);
        return nullptr;
    }
    const uint32_t first = pipe->nodeCount;
    // With two nodes present, a list of three takes positions 2, 3 and 4: node 2 leads to 3, node
    // 3 to 4, and firstIndex receives 2. Nothing links the older nodes to the new ones; that is
    // left to the caller.
    for (uint32_t k = 0; k < count; ++k) {
        const bool added = appendNode(pipe, defs[k]);
        if (!added ||
            (k > 0 && !connect(pipe->nodes[first + k - 1], static_cast<int32_t>(first + k)))) {
            removeFrom(pipe, first);
            return nullptr;
        }
    }
    if (firstIndex) *firstIndex = static_cast<int32_t>(first);
    return pipe;
}

RwRenderPipe* RwRenderPipe_RemoveNode(RwPipeNode* node, RwRenderPipe* pipe) {
    if (!node || !pipe) {
        raiseNull();
        return nullptr;
    }
    // A pointer outside the current node array gives null without raising a fault.
    if (node < pipe->nodes || node >= pipe->nodes + pipe->nodeCount) return nullptr;
    if (pipe->locked)
        removeLocked(pipe, static_cast<uint32_t>(node - pipe->nodes));
    else
        removeInitialised(pipe, node);
    return pipe;
}

RwPipeNode* RwRenderPipe_FindNode(RwRenderPipe* pipe, const char* name, const RwPipeNode* after,
                                  int32_t* index) {
    if (index) *index = -1;
    if (!pipe || !name) return nullptr;
    uint32_t start = 0;
    // Passing each result back as `after` steps through the nodes that share a name; the search
    // resumes one position behind it. An `after` that is not in this pipeline gives null.
    if (after) {
        if (after < pipe->nodes || after >= pipe->nodes + pipe->nodeCount) return nullptr;
        start = static_cast<uint32_t>(after - pipe->nodes) + 1;
    }
    for (uint32_t i = start; i < pipe->nodeCount; ++i) {
        RwPipeNode& node = pipe->nodes[i];
        if (node.def && node.def->name && std::strcmp(node.def->name, name) == 0) {
            if (index) *index = static_cast<int32_t>(i);
            return &node;
        }
    }
    return nullptr;
}
