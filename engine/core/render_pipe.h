#pragma once
// Rendering pipelines: every object the engine draws is run through a small
// graph of nodes, each made from a named node definition that carries the
// code. A pipeline is created, locked, given its nodes and unlocked; unlocking
// checks and orders the graph, works out which data clusters flow through
// which node, packs everything into one buffer and initialises the nodes.

#include <cstdint>

#include "engine/core/memory.h"

struct RwPipeNode;
struct RwPipeNodeDef;
struct RwRenderPipe;
struct RwPipeHeap;

// Opaque to pipelines: compared by address; `attributes` is copied into the
// pipeline's type record of the cluster.
struct RwPipeClusterDef {
    const char* name;
    uint32_t stride;
    uint32_t attributes;
};

struct RwPipeClusterRef {
    const RwPipeClusterDef* cluster;
    uint32_t creates;  // nonzero: the node creates the cluster
    uint32_t reserved;
};

// Cluster usage on input, one word per cluster reference.
enum : uint32_t {
    RW_PIPE_USAGE_NONE = 0,
    RW_PIPE_USAGE_REQUIRED = 1,
    RW_PIPE_USAGE_OPTIONAL = 2,
};

// What an output does with a cluster.
enum : uint32_t {
    RW_PIPE_OUT_PASS = 0,     // passes through unchanged
    RW_PIPE_OUT_VALID = 1,    // made or kept by the node
    RW_PIPE_OUT_INVALID = 2,  // absent on this output
};

struct RwPipeOutputSpec {
    uint32_t reserved;
    const uint32_t* modes;  // one per cluster reference of the definition
    uint32_t defaultMode;   // for clusters the definition does not reference
};

// Handed to every node body of a run.
struct RwPipeParams {
    void* data;  // the object being rendered
    RwPipeHeap* heap;
};

using RwPipeNodeBodyFn = int (*)(RwPipeNode* node, const RwPipeParams* params);
using RwPipeDefInitFn = int (*)(RwPipeNodeDef* def);
using RwPipeDefTermFn = void (*)(RwPipeNodeDef* def);
using RwPipeNodeInitFn = int (*)(RwPipeNode* node);
using RwPipeNodeTermFn = void (*)(RwPipeNode* node);
using RwPipeReadyFn = int (*)(RwPipeNode* node, RwRenderPipe* pipe);

// A static record of the module that defines the node; any callback but the
// body may be null.
struct RwPipeNodeDef {
    const char* name;
    RwPipeNodeBodyFn body;
    RwPipeDefInitFn defInit;  // reference count 0 -> 1
    RwPipeDefTermFn defTerm;  // reference count back to 0
    RwPipeNodeInitFn nodeInit;
    RwPipeNodeTermFn nodeTerm;
    RwPipeReadyFn pipelineReady;
    uint32_t reserved;
    uint32_t clusterRefCount;  // 0 to 32
    const RwPipeClusterRef* clusterRefs;
    const uint32_t* clusterUsage;  // RW_PIPE_USAGE_*, one per reference
    uint32_t outputCount;          // 0 to 32
    const RwPipeOutputSpec* outputs;
    uint32_t privateSize;
    uint32_t owned;     // nonzero: the record was allocated and is freed with its last node
    uint32_t refCount;  // initialised nodes made from this definition
};

// The pipeline's record of one cluster kind.
struct RwPipeClusterType {
    const RwPipeClusterDef* cluster;
    uint32_t attributes;
};

enum : uint32_t { RW_PIPE_CLUSTER_EXTERNAL = 0x2 };  // slot data not owned by the heap

struct RwPipeClusterInstance {
    uint32_t flags;
    void* data;
    uint32_t words[2];
    uint32_t inUse;
};

// Per-run record of the cluster instances; the slots follow the header.
struct RwPipePacket {
    uint16_t reserved;
    uint16_t slotCount;
    RwRenderPipe* pipe;
};

inline RwPipeClusterInstance* RwPipePacket_Slots(RwPipePacket* packet) {
    return reinterpret_cast<RwPipeClusterInstance*>(packet + 1);
}

struct RwPipeInputCluster {
    const RwPipeClusterDef* cluster;
    uint32_t mode;  // RW_PIPE_USAGE_REQUIRED or RW_PIPE_USAGE_OPTIONAL
    int32_t slot;
};

struct RwPipeCompileRec;  // used only while unlocking

struct RwPipeNode {
    RwPipeNodeDef* def;
    uint32_t outputCount;
    int32_t* outputs;  // node index per output, -1 unconnected
    // Compiled pipelines only:
    RwPipeClusterType** slotClusters;  // per cluster slot, or null
    uint32_t* slotMasks;  // [0] AND of all held masks; [s + 1] outputs the slot-s cluster leaves by
    void* privateData;    // zero-filled at every unlock before node init
    int32_t* refSlots;    // slot per cluster reference, or -1
    RwPipeCompileRec* compile;  // null in a compiled pipeline
    void* ownedData;            // freed with the node
    uint32_t ownedSize;
};

struct RwRenderPipe {
    uint32_t locked;
    uint32_t nodeCount;
    RwPipeNode* nodes;  // at the start of the scratch buffer
    uint32_t slotCount;
    uint32_t packetState;
    RwPipePacket* packet;
    uint32_t inputCount;
    RwPipeInputCluster* inputs;  // sorted by cluster-definition address
    void* scratch;
    uint32_t scratchSize;
    int32_t entry;  // 0 after a successful unlock
    uint32_t tag;   // the builder's; not interpreted here
    uint32_t reserved;
};

// Core codes of pipeline construction (owner 1).
enum : uint32_t {
    RW_CORE_PIPE_CYCLE = 28,
    RW_CORE_PIPE_CLUSTER_MISSING = 29,
    RW_CORE_PIPE_CLUSTER_TWICE = 30,
    RW_CORE_PIPE_CLUSTER_NULL = 31,
    RW_CORE_PIPE_SCRATCH = 32,
    RW_CORE_PIPE_UNREACHABLE = 34,
    RW_CORE_PIPE_BAD_ENTRY = 36,
    RW_CORE_PIPE_TOO_MANY_REFS = 40,
    RW_CORE_PIPE_TOO_MANY_OUTPUTS = 41,
    RW_CORE_PIPE_TOO_MANY_NODES = 42,
    RW_CORE_PIPE_NOT_LOCKED = 52,
};

// The pipeline module's engine-instance block (owner id 1033). The pipeline
// words are written by the driver's pipeline set-up and read by the drawable
// and sector renderers; this module only holds them.
struct RwPipeModule {
    RwBlockPool pipePool;
    uint32_t maxNodes;
    RwRenderPipe* drawablePipe;
    RwRenderPipe* sectorPipe;
    RwRenderPipe* reservedPipes[4];
    RwRenderPipe* driverDrawablePipe;
    RwRenderPipe* driverSectorPipe;
    void* reservedWord;
};

bool RwRenderPipe_AttachModule();
// Run by the module's constructor at start and destructor at stop.
int RwRenderPipe_OpenModule();
int RwRenderPipe_CloseModule();
RwPipeModule* RwRenderPipe_GetModule();

RwRenderPipe* RwRenderPipe_Create();
void RwRenderPipe_Destroy(RwRenderPipe* pipe);
RwRenderPipe* RwRenderPipe_Lock(RwRenderPipe* pipe);
RwRenderPipe* RwRenderPipe_Unlock(RwRenderPipe* pipe);

// Appends one node per definition of the null-terminated list, each connected
// from the previous new node's first output; writes the first new index.
RwRenderPipe* RwRenderPipe_AddNodeList(RwRenderPipe* pipe, int32_t* firstIndex,
                                       RwPipeNodeDef* const* defs);
// AddNodes(pipe, firstIndex or null, def, ..., nullptr)
template <typename... Defs>
RwRenderPipe* RwRenderPipe_AddNodes(RwRenderPipe* pipe, int32_t* firstIndex, Defs... defs) {
    RwPipeNodeDef* const list[] = {defs...};
    return RwRenderPipe_AddNodeList(pipe, firstIndex, list);
}

RwRenderPipe* RwRenderPipe_RemoveNode(RwPipeNode* node, RwRenderPipe* pipe);
// The first node after `after` (or from the first) whose definition name
// equals `name`, case-sensitive; writes its index or -1.
RwPipeNode* RwRenderPipe_FindNode(RwRenderPipe* pipe, const char* name, const RwPipeNode* after,
                                  int32_t* index);

// Runs the entry node's body on `data`; null when a node failed.
RwRenderPipe* RwRenderPipe_Execute(RwRenderPipe* pipe, void* data, int32_t resetHeap);
RwPipeHeap* RwRenderPipe_GetHeap();
