// Static vertex space: per stride, a list of managed vertex buffers and a
// free list of byte ranges in them. Buffers are never released before the
// pools close, so ranges of one buffer can always be merged again.

#include <initializer_list>

#include "engine/core/kernel.h"
#include "engine/core/memory.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/vertex_buffers.h"

using namespace d3d9;

namespace {

constexpr uint32_t kPoolHint = 0x40411;

// Bytes offset to offset + size of buffer that no caller holds. The links run both ways so that
// unlinkRange needs no search for the predecessor.
struct FreeRange {
    uint32_t offset;
    uint32_t size;
    IDirect3DVertexBuffer9* buffer;
    FreeRange* next;
    FreeRange* prev;
};

// Kept apart from the ranges because a fully used buffer has no range left to name it, yet
// RwDxBuffers_CloseStatic must still release it.
struct BufferRecord {
    IDirect3DVertexBuffer9* buffer;
    BufferRecord* next;
};

struct StrideRecord {
    uint32_t stride;
    FreeRange* ranges;
    BufferRecord* buffers;
    StrideRecord* next;
};

// The three pointers are null while the pools are closed, and RwDxBuffers_AllocStatic tests
// strides to refuse requests in that state.
struct StaticPools {
    RwBlockPool strideStorage;
    RwBlockPool rangeStorage;
    RwBlockPool bufferStorage;
    RwBlockPool* strides;
    RwBlockPool* ranges;
    RwBlockPool* buffers;
    StrideRecord* list;
};

StaticPools gStatic = {};

StrideRecord* findStride(uint32_t stride) {
    for (StrideRecord* s = gStatic.list; s; s = s->next)
        if (s->stride == stride) return s;
    return nullptr;
}

StrideRecord* addStride(uint32_t stride) {
    auto* s = static_cast<StrideRecord*>(RwKernel_PoolAlloc(gStatic.strides, kPoolHint));
    if (!s) return nullptr;
    *s = {stride, nullptr, nullptr, gStatic.list};
    gStatic.list = s;
    return s;
}

void linkRange(StrideRecord* s, FreeRange* r) {
    r->prev = nullptr;
    r->next = s->ranges;
    if (s->ranges) s->ranges->prev = r;
    s->ranges = r;
}

// Also returns the node to its pool, so r must not be read afterwards; a caller walking the list
// has to stop or fetch next first.
void unlinkRange(StrideRecord* s, FreeRange* r) {
    if (r->prev)
        r->prev->next = r->next;
    else
        s->ranges = r->next;
    if (r->next) r->next->prev = r->prev;
    RwKernel_PoolFree(gStatic.ranges, r);
}

FreeRange* newRange(uint32_t offset, uint32_t size, IDirect3DVertexBuffer9* buffer) {
    auto* r = static_cast<FreeRange*>(RwKernel_PoolAlloc(gStatic.ranges, kPoolHint));
    if (r) *r = {offset, size, buffer, nullptr, nullptr};
    return r;
}

// linkRange pushes at the head, so the ranges entered last are tried first.
FreeRange* firstFit(StrideRecord* s, uint32_t size) {
    for (FreeRange* r = s->ranges; r; r = r->next)
        if (r->size >= size) return r;
    return nullptr;
}

// A new managed buffer of the default size (whole vertices), or of the
// request when that is larger, entered as one free range.
FreeRange* growStride(StrideRecord* s, uint32_t size) {
    // Rounds the default size up to a multiple of the stride. With a default of 100 bytes and a
    // stride of 32, (100 + 31) / 32 * 32 gives 128, or four vertices.
    const uint32_t rounded = (RW_DX_STATIC_BUFFER_BYTES + s->stride - 1) / s->stride * s->stride;
    const uint32_t bytes = size > rounded ? size : rounded;
    auto* record = static_cast<BufferRecord*>(RwKernel_PoolAlloc(gStatic.buffers, kPoolHint));
    if (!record) return nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Both list nodes are obtained before the device buffer is created, so no later step can fail
    // and leave a buffer without a record. The buffer pointer is filled in once it exists.
    FreeRange* r = newRange(0, bytes, nullptr);
    if (!r || FAILED(RwDx.device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                                     &buffer, nullptr))) {
        if (r) RwKernel_PoolFree(gStatic.ranges, r);
        RwKernel_PoolFree(gStatic.buffers, record);
        return nullptr;
    }
    r->buffer = buffer;
    linkRange(s, r);
    *record = {buffer, s->buffers};
    s->buffers = record;
    return r;
}

// Two ranges touch when one ends exactly where the other begins: bytes 0 to 64 touch a block at
// offset 64, but not one at 96, nor one in another buffer.
bool touches(const FreeRange* r, IDirect3DVertexBuffer9* buffer, uint32_t offset, uint32_t size) {
    return r->buffer == buffer && (r->offset + r->size == offset || offset + size == r->offset);
}

// Widens r by the neighbouring range that touches it, freeing that one.
bool absorbNeighbour(StrideRecord* s, FreeRange* r) {
    for (FreeRange* other = s->ranges; other; other = other->next) {
        if (other == r || !touches(other, r->buffer, r->offset, r->size)) continue;
        if (other->offset < r->offset) r->offset = other->offset;
        r->size += other->size;
        // The node is freed here, so the walk cannot go on from it. The function returns at once
        // and the caller asks again for a further neighbour.
        unlinkRange(s, other);
        return true;
    }
    return false;
}

}  // namespace

// Returns 1 with buffer and offset set, or 0 with both untouched.
int RwDxBuffers_AllocStatic(uint32_t stride, uint32_t size, IDirect3DVertexBuffer9** buffer,
                            uint32_t* offset) {
    if (stride == 0 || size == 0 || !gStatic.strides) return 0;
    StrideRecord* s = findStride(stride);
    if (!s && !(s = addStride(stride))) return 0;
    FreeRange* r = firstFit(s, size);
    if (!r && !(r = growStride(s, size))) return 0;
    *buffer = r->buffer;
    *offset = r->offset;
    // The request is cut from the front: 1024 bytes out of a range at 0 of 4096 leave a range at
    // 1024 of 3072. A range used up exactly is unlinked, so the list holds no empty ones.
    r->offset += size;
    r->size -= size;
    if (r->size == 0) unlinkRange(s, r);
    return 1;
}

// Stride and size must be those of the allocation, since no record of handed-out blocks is kept to
// check them against.
void RwDxBuffers_FreeStatic(uint32_t stride, uint32_t size, IDirect3DVertexBuffer9* buffer,
                            uint32_t offset) {
    StrideRecord* s = findStride(stride);
    if (!s || size == 0) return;
    for (FreeRange* r = s->ranges; r; r = r->next) {
        if (!touches(r, buffer, offset, size)) continue;
        if (offset < r->offset) r->offset = offset;
        r->size += size;
        // The widened range may now meet another on its far side. Freeing 64 to 128 between free
        // ranges 0 to 64 and 128 to 192 first extends one of them, then absorbs the other into 0
        // to 192.
        while (absorbNeighbour(s, r)) {
        }
        return;
    }
    if (FreeRange* r = newRange(offset, size, buffer)) linkRange(s, r);
}

int RwDxBuffers_OpenStatic() {
    StaticPools& p = gStatic;
    p.list = nullptr;
    p.strides = RwBlockPool_CreateIn(sizeof(StrideRecord), 16, 0, 0, &p.strideStorage, kPoolHint);
    p.ranges = RwBlockPool_CreateIn(sizeof(FreeRange), 100, 0, 0, &p.rangeStorage, kPoolHint);
    p.buffers = RwBlockPool_CreateIn(sizeof(BufferRecord), 100, 0, 0, &p.bufferStorage, kPoolHint);
    if (p.strides && p.ranges && p.buffers) return 1;
    // Some pools may exist and others not; closing skips the null ones.
    RwDxBuffers_CloseStatic();
    return 0;
}

// The buffers are released before the pools are destroyed because the records that name them live
// in pool memory. Clearing the list and the pointers makes a second call do nothing.
void RwDxBuffers_CloseStatic() {
    StaticPools& p = gStatic;
    // The pools go whole: only the device buffers need releasing one by one.
    for (StrideRecord* s = p.list; s; s = s->next)
        for (BufferRecord* b = s->buffers; b; b = b->next) b->buffer->Release();
    p.list = nullptr;
    for (RwBlockPool** pool : {&p.strides, &p.ranges, &p.buffers}) {
        if (*pool) RwBlockPool_Destroy(*pool);
        *pool = nullptr;
    }
}
