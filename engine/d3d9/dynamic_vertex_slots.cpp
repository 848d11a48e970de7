// Per-frame vertex space: four slots, each a dynamic vertex buffer filled
// front to back with no-overwrite locks and discarded when it is full. The
// current slot advances at every present, so a buffer is appended to only
// within one frame. Buffers are kept in a list of nodes so that a slot that
// once needed a larger buffer can hand its old one to another slot. A node
// in use knows the word that holds its buffer (a slot's, or the caller's of
// RwDxBuffers_GetDynamic), so that a reset can empty it and the restore put
// the new buffer there.

#include <cstdint>

#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/vertex_buffers.h"

using namespace d3d9;

namespace {

constexpr uint32_t kSlotPoolHint = 0x40411;
constexpr uint32_t kSlotNodesPerBlock = 42;
constexpr uint32_t kDynamicUsage = D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC;
constexpr uint32_t kAppendFlags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
constexpr uint32_t kDiscardFlags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;

struct Node {
    uint32_t size;
    uint32_t inUse;
    IDirect3DVertexBuffer9* buffer;
    IDirect3DVertexBuffer9** holder;  // null while free
    Node* next;
};

struct Slot {
    uint32_t used;
    uint32_t capacity;
    IDirect3DVertexBuffer9* buffer;
};

struct DynamicSlots {
    RwBlockPool nodeStorage;
    RwBlockPool* nodes;
    Node* list;
    Slot slots[RW_DX_DYNAMIC_SLOTS];
    uint32_t current;
};

DynamicSlots gDyn = {};

bool hardwareTnL() { return (RwDx.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0; }

D3DPOOL dynamicPool() { return hardwareTnL() ? D3DPOOL_DEFAULT : D3DPOOL_SYSTEMMEM; }

uint32_t roundUp(uint32_t value, uint32_t stride) { return (value + stride - 1) / stride * stride; }

bool createBuffer(Node* node) {
    node->buffer = nullptr;
    return SUCCEEDED(RwDx.device->CreateVertexBuffer(node->size, kDynamicUsage, 0, dynamicPool(),
                                                     &node->buffer, nullptr));
}

Node* nodeOf(const IDirect3DVertexBuffer9* buffer) {
    if (!buffer) return nullptr;
    for (Node* n = gDyn.list; n; n = n->next)
        if (n->buffer == buffer) return n;
    return nullptr;
}

// From now on *holder is kept current through resets.
void hold(Node* node, IDirect3DVertexBuffer9** holder) {
    node->inUse = 1;
    node->holder = holder;
    *holder = node->buffer;
}

void letGo(Node* node) {
    node->inUse = 0;
    node->holder = nullptr;
}

void unlinkNode(Node* node) {
    for (Node** link = &gDyn.list; *link; link = &(*link)->next) {
        if (*link != node) continue;
        *link = node->next;
        RwKernel_PoolFree(gDyn.nodes, node);
        return;
    }
}

// A free node of exactly size bytes, else the largest free node's buffer
// replaced by a new one, else a new node.
Node* bufferOfSize(uint32_t size) {
    Node* largest = nullptr;
    for (Node* n = gDyn.list; n; n = n->next) {
        if (n->inUse) continue;
        if (n->size == size && (n->buffer || createBuffer(n))) return n;
        if (!largest || n->size > largest->size) largest = n;
    }
    Node* node = largest;
    if (node) {
        if (node->buffer) node->buffer->Release();
    } else {
        node = static_cast<Node*>(RwKernel_PoolAlloc(gDyn.nodes, kSlotPoolHint));
        if (!node) return nullptr;
        node->next = gDyn.list;
        gDyn.list = node;
    }
    node->size = size;
    letGo(node);
    if (createBuffer(node)) return node;
    unlinkNode(node);
    return nullptr;
}

void freeSlotBuffer(Slot& slot) {
    if (Node* node = nodeOf(slot.buffer)) letGo(node);
    slot.buffer = nullptr;
}

bool giveSlot(uint32_t index, uint32_t size) {
    Slot& slot = gDyn.slots[index];
    freeSlotBuffer(slot);
    slot.used = 0;
    slot.capacity = 0;
    Node* node = bufferOfSize(size);
    if (!node) return false;
    hold(node, &slot.buffer);
    slot.capacity = size;
    return true;
}

int initSlots() {
    gDyn.current = 0;
    for (Slot& slot : gDyn.slots) slot = {};
    const uint32_t count = hardwareTnL() ? RW_DX_DYNAMIC_SLOTS : 1;
    for (uint32_t i = 0; i < count; ++i)
        if (!giveSlot(i, RW_DX_DYNAMIC_SLOT_BYTES)) return 0;
    return 1;
}

// The byte offset the lock starts at; may make another slot current. Each
// slot is judged by its own fill, so an append never lands on vertices
// already handed out this frame.
uint32_t chooseOffset(uint32_t stride, uint32_t bytes) {
    if (!hardwareTnL()) return 0;
    const Slot& current = gDyn.slots[gDyn.current];
    const uint32_t offset = roundUp(current.used, stride);
    if (offset <= current.capacity && bytes <= current.capacity - offset) return offset;
    for (uint32_t i = 0; i < RW_DX_DYNAMIC_SLOTS; ++i) {
        if (i == gDyn.current) continue;
        const Slot& other = gDyn.slots[i];
        const uint32_t own = roundUp(other.used, stride);
        if (other.buffer && own <= other.capacity && bytes <= other.capacity - own) {
            gDyn.current = i;
            return own;
        }
    }
    gDyn.current = (gDyn.current + 1) % RW_DX_DYNAMIC_SLOTS;
    return 0;
}

}  // namespace

int RwDxBuffers_LockDynamic(uint32_t stride, uint32_t vertexCount, IDirect3DVertexBuffer9** buffer,
                            void** data, uint32_t* baseVertex) {
    const uint64_t total = uint64_t{stride} * vertexCount;
    if (!gDyn.nodes || total == 0 || total > UINT32_MAX) return 0;
    const auto bytes = static_cast<uint32_t>(total);
    const uint32_t offset = chooseOffset(stride, bytes);
    Slot& slot = gDyn.slots[gDyn.current];
    if (bytes > slot.capacity && !giveSlot(gDyn.current, bytes)) return 0;
    const uint32_t flags = offset > 0 ? kAppendFlags : kDiscardFlags;
    *buffer = slot.buffer;
    if (FAILED(slot.buffer->Lock(offset, bytes, data, flags))) return 0;
    slot.used = offset + bytes;
    *baseVertex = offset / stride;
    return 1;
}

int RwDxBuffers_GetDynamic(uint32_t size, IDirect3DVertexBuffer9** holder) {
    if (!gDyn.nodes || size == 0) return 0;
    Node* node = bufferOfSize(size);
    if (!node) return 0;
    hold(node, holder);
    return 1;
}

int RwDxBuffers_Unlock(IDirect3DVertexBuffer9* buffer) { return SUCCEEDED(buffer->Unlock()); }

void RwDxBuffers_ReleaseDynamic(IDirect3DVertexBuffer9* buffer) {
    if (Node* node = nodeOf(buffer)) letGo(node);
}

void RwDxBuffers_ReleaseHeld(IDirect3DVertexBuffer9** holder) {
    for (Node* n = gDyn.list; n; n = n->next) {
        if (n->holder != holder) continue;
        letGo(n);
        *holder = nullptr;
        return;
    }
}

void RwDxBuffers_NextFrame() {
    for (Slot& slot : gDyn.slots) slot.used = 0;
    gDyn.current = (gDyn.current + 1) % RW_DX_DYNAMIC_SLOTS;
}

int RwDxBuffers_Open() {
    RwDxBuffers_Close();
    if (!RwDxBuffers_OpenStatic()) return 0;
    gDyn.nodes = RwBlockPool_CreateIn(sizeof(Node), kSlotNodesPerBlock, 0, 0, &gDyn.nodeStorage,
                                      kSlotPoolHint);
    if (!gDyn.nodes) {
        RwDxBuffers_CloseStatic();
        return 0;
    }
    // A slot left without a buffer gets one at its first lock.
    initSlots();
    return 1;
}

void RwDxBuffers_Close() {
    for (Slot& slot : gDyn.slots) slot = {};
    // Each node goes back one by one: pools that hand out entries directly
    // keep nothing that destroying the pool would free.
    for (Node* n = gDyn.list; n;) {
        Node* next = n->next;
        if (n->buffer) n->buffer->Release();
        RwKernel_PoolFree(gDyn.nodes, n);
        n = next;
    }
    gDyn.list = nullptr;
    if (gDyn.nodes) RwBlockPool_Destroy(gDyn.nodes);
    gDyn.nodes = nullptr;
    RwDxBuffers_CloseStatic();
}

void RwDxBuffers_ReleaseForReset() {
    gDyn.current = 0;
    for (Slot& slot : gDyn.slots) {
        freeSlotBuffer(slot);
        slot = {};
    }
    if (!hardwareTnL()) return;
    for (Node* n = gDyn.list; n; n = n->next) {
        if (n->buffer) n->buffer->Release();
        n->buffer = nullptr;
        if (n->holder) *n->holder = nullptr;  // nobody keeps a released buffer
    }
}

int RwDxBuffers_RestoreAfterReset() {
    if (hardwareTnL()) {
        for (Node* n = gDyn.list; n; n = n->next) {
            if (n->buffer) continue;
            if (!createBuffer(n)) return 0;
            if (n->holder) *n->holder = n->buffer;
        }
    }
    return initSlots();
}
