#pragma once
// The two layouts of a pipeline's scratch buffer, shared by the pipeline
// module's files. Locked: room for the maximum node count, each node with 32
// output words and a compile record, in three arrays. Compiled: node records,
// packed outputs, packet, cluster types, per-node tables and private data,
// input clusters, shrunk to the bytes in use.

#include <cstddef>
#include <cstdint>

#include "engine/core/render_pipe.h"

struct RwPipeClusterTable;

struct RwPipeCompileRec {
    uint32_t inDegree;
    uint32_t placed;  // predecessors placed so far while ordering
    RwPipeClusterTable* table;
};

enum : uint32_t {
    RW_PIPE_MAX_OUTPUTS = 32,
    RW_PIPE_MAX_CLUSTER_REFS = 32,
    RW_PIPE_BUFFER_HINT = 0x1030409,
    RW_PIPE_GROW_HINT = 0x1040409,
};

uint32_t RwPipeLayout_MaxNodes();
size_t RwPipeLayout_LockedSize();
int32_t* RwPipeLayout_LockedOutputs(const RwRenderPipe* pipe, uint32_t position);
RwPipeCompileRec* RwPipeLayout_LockedCompile(const RwRenderPipe* pipe, uint32_t position);

// Moves every pointer that points into the buffer from base `from` to `to`.
void RwPipeLayout_Relocate(RwRenderPipe* pipe, uintptr_t from, uintptr_t to);
// Reallocates the buffer to `size` bytes; false when out of memory.
bool RwPipeLayout_Resize(RwRenderPipe* pipe, size_t size);
// Brings a buffer of at least the locked size back into the locked layout;
// compiled tables are dropped.
void RwPipeLayout_LayOutLocked(RwRenderPipe* pipe);

// Node term, then the definition's reference back (definition term at 0).
void RwPipeLayout_EndNode(RwPipeNode* node);

void RwPipeLayout_RaiseCore(uint32_t code);
