// Unlocking: graph checks, node ordering, then the cluster analysis and
// compaction, and the start of the nodes.

#include <algorithm>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/kernel.h"
#include "engine/core/pipe_clusters_internal.h"
#include "engine/core/pipe_layout.h"
#include "engine/core/render_pipe.h"

namespace {

// 0, or the code of a malformed graph.
uint32_t countInDegrees(RwRenderPipe* pipe) {
    // Resets all records before counting, because an output may lead to a node on either side. An
    // output of -1 is unconnected; any other value outside the node range is refused before it is
    // used as an index.
    const auto n = static_cast<int32_t>(pipe->nodeCount);
    for (int32_t i = 0; i < n; ++i) *pipe->nodes[i].compile = RwPipeCompileRec{};
    for (int32_t i = 0; i < n; ++i) {
        const RwPipeNode& node = pipe->nodes[i];
        for (uint32_t k = 0; k < node.outputCount; ++k) {
            const int32_t target = node.outputs[k];
            if (target == -1) continue;
            if (target < 0 || target >= n) return RW_CORE_PIPE_UNREACHABLE;
            ++pipe->nodes[target].compile->inDegree;
        }
    }
    if (pipe->nodes[pipe->entry].compile->inDegree != 0) return RW_CORE_PIPE_BAD_ENTRY;
    // Only the entry may lack a predecessor. Nodes on a closed loop pass this test and are caught
    // by orderNodes.
    for (int32_t i = 0; i < n; ++i)
        if (i != pipe->entry && pipe->nodes[i].compile->inDegree == 0)
            return RW_CORE_PIPE_UNREACHABLE;
    return 0;
}

// Locked layout: nodes at positions a and b change places with their outputs
// and compile records, and every output naming one names the other.
void exchangeNodes(RwRenderPipe* pipe, int32_t a, int32_t b) {
    if (a == b) return;
    RwPipeNode& x = pipe->nodes[a];
    RwPipeNode& y = pipe->nodes[b];
    std::swap(x.def, y.def);
    std::swap(x.outputCount, y.outputCount);
    std::swap(x.ownedData, y.ownedData);
    std::swap(x.ownedSize, y.ownedSize);
    // Contents are exchanged, not pointers, so each position keeps its own storage. The full width
    // is swapped because the two output counts may differ.
    std::swap_ranges(x.outputs, x.outputs + RW_PIPE_MAX_OUTPUTS, y.outputs);
    std::swap(*x.compile, *y.compile);
    for (uint32_t i = 0; i < pipe->nodeCount; ++i) {
        RwPipeNode& node = pipe->nodes[i];
        for (uint32_t k = 0; k < node.outputCount; ++k) {
            // Exchanging 1 and 3 turns the outputs 1, 3, 2 into 3, 1, 2. The else keeps a renamed
            // output from being changed back.
            if (node.outputs[k] == a)
                node.outputs[k] = b;
            else if (node.outputs[k] == b)
                node.outputs[k] = a;
        }
    }
}

// Depth-first: a node is placed as soon as its last predecessor is.
void place(RwRenderPipe* pipe, int32_t index, int32_t* next) {
    // Positions below *next are final: later exchanges involve only unplaced nodes, so the
    // reference to this node stays good through the recursion.
    const int32_t position = (*next)++;
    exchangeNodes(pipe, index, position);
    RwPipeNode& node = pipe->nodes[position];
    for (uint32_t k = 0; k < node.outputCount; ++k) {
        // Read afresh each turn, since placing an earlier target may have renumbered this one.
        const int32_t target = node.outputs[k];
        if (target < 0) continue;
        RwPipeCompileRec* rec = pipe->nodes[target].compile;
        // With in-degree 2 the first visit only counts and the second places the node, which puts
        // it behind both predecessors.
        if (++rec->placed == rec->inDegree) place(pipe, target, next);
    }
}

uint32_t orderNodes(RwRenderPipe* pipe) {
    int32_t next = 0;
    place(pipe, pipe->entry, &next);
    // Set before the cycle test, because the entry node has moved to position 0 even if ordering
    // fails.
    pipe->entry = 0;
    for (uint32_t i = 0; i < pipe->nodeCount; ++i) {
        const RwPipeCompileRec* rec = pipe->nodes[i].compile;
        // A node on a cycle waits for a predecessor that waits for it, so its count, and that of
        // the nodes behind it, stays short.
        if (rec->placed != rec->inDegree) return RW_CORE_PIPE_CYCLE;
    }
    return 0;
}

void endNodes(RwRenderPipe* pipe, uint32_t from) {
    for (uint32_t i = from; i < pipe->nodeCount; ++i) RwPipeLayout_EndNode(&pipe->nodes[i]);
}

bool startNode(RwPipeNode* node) {
    RwPipeNodeDef* def = node->def;
    // The definition is shared by its nodes and set up by the first one. If that fails, only the
    // count is taken back and defTerm is not called.
    if (def->refCount++ == 0 && def->defInit && !def->defInit(def)) {
        --def->refCount;
        return false;
    }
    if (def->nodeInit && !def->nodeInit(node)) {
        if (--def->refCount == 0 && def->defTerm) def->defTerm(def);
        return false;
    }
    return true;
}

// Node inits, then pipeline-ready callbacks, each from the last node to the first.
bool startNodes(RwRenderPipe* pipe) {
    for (uint32_t i = pipe->nodeCount; i-- > 0;) {
        if (!startNode(&pipe->nodes[i])) {
            // Node i has undone its own start, so only the nodes after it are ended.
            endNodes(pipe, i + 1);
            return false;
        }
    }
    for (uint32_t i = pipe->nodeCount; i-- > 0;) {
        RwPipeNode& node = pipe->nodes[i];
        if (node.def->pipelineReady && !node.def->pipelineReady(&node, pipe)) {
            // By now every node has been started, so all are ended whichever callback refused.
            endNodes(pipe, 0);
            return false;
        }
    }
    return true;
}

// Copies the compiled layout into a buffer of exactly its size; the old
// buffer is kept until the nodes are running, so a failure can go back to it.
void* moveToExactBuffer(RwRenderPipe* pipe, size_t size) {
    void* exact = RwKernel_Malloc(size, RW_PIPE_BUFFER_HINT);
    if (!exact) return nullptr;
    // The compile records lie among the temporaries, beyond the bytes that are copied.
    for (uint32_t i = 0; i < pipe->nodeCount; ++i) pipe->nodes[i].compile = nullptr;
    std::memcpy(exact, pipe->scratch, size);
    void* old = pipe->scratch;
    pipe->scratch = exact;
    pipe->scratchSize = static_cast<uint32_t>(size);
    RwPipeLayout_Relocate(pipe, reinterpret_cast<uintptr_t>(old),
                          reinterpret_cast<uintptr_t>(exact));
    return old;
}

void backToBuffer(RwRenderPipe* pipe, void* old, size_t oldSize) {
    void* exact = pipe->scratch;
    // This fits because the exact buffer was filled from the old one. Pointers must be relocated
    // before the exact buffer is freed.
    std::memcpy(old, exact, pipe->scratchSize);
    RwPipeLayout_Relocate(pipe, reinterpret_cast<uintptr_t>(exact),
                          reinterpret_cast<uintptr_t>(old));
    pipe->scratch = old;
    pipe->scratchSize = static_cast<uint32_t>(oldSize);
    RwKernel_Free(exact);
}

RwRenderPipe* fail(uint32_t code) {
    // Codes with the top bit set are reported directly with a first argument of 0; the others are
    // raised as core faults.
    if (code & 0x80000000u)
        RwFault_Report(0, code);
    else
        RwPipeLayout_RaiseCore(code);
    return nullptr;
}

RwRenderPipe* failLocked(RwRenderPipe* pipe, uint32_t code) {
    // Compiling has packed the outputs, so the locked layout must be rebuilt before the caller
    // gets the pipeline back.
    RwPipeLayout_LayOutLocked(pipe);
    return fail(code);
}

}  // namespace

RwRenderPipe* RwRenderPipe_Unlock(RwRenderPipe* pipe) {
    if (!pipe) return fail(RW_ERR_NULL_ARG);
    if (!pipe->locked) return fail(RW_CORE_PIPE_NOT_LOCKED);
    if (pipe->nodeCount == 0) {
        pipe->locked = 0;
        return pipe;
    }
    if (pipe->entry < 0 || static_cast<uint32_t>(pipe->entry) >= pipe->nodeCount ||
        !pipe->nodes[pipe->entry].def)
        return fail(RW_CORE_PIPE_BAD_ENTRY);

    const uint32_t clusters = RwPipeClusters_Count(pipe);
    // At least the locked size, so that a failed compile can lay the pipeline out again in the
    // same buffer.
    const size_t size = std::max(RwPipeLayout_LockedSize(), RwPipeClusters_Bound(pipe, clusters));
    if (size > pipe->scratchSize && !RwPipeLayout_Resize(pipe, size)) return fail(RW_ERR_NO_MEMORY);

    // These two steps work within the locked layout, so their failures need no rebuilding.
    if (const uint32_t code = countInDegrees(pipe)) return fail(code);
    if (const uint32_t code = orderNodes(pipe)) return fail(code);

    size_t bytesInUse = 0;
    if (const uint32_t code = RwPipeClusters_Compile(pipe, clusters, &bytesInUse))
        return failLocked(pipe, code);

    const size_t oldSize = pipe->scratchSize;
    void* old = moveToExactBuffer(pipe, bytesInUse);
    if (!old) return failLocked(pipe, RW_ERR_NO_MEMORY);
    if (!startNodes(pipe)) {
        backToBuffer(pipe, old, oldSize);
        RwPipeLayout_LayOutLocked(pipe);
        return nullptr;
    }
    // The old buffer is released only now that no failure can need it.
    RwKernel_Free(old);
    pipe->locked = 0;
    return pipe;
}
