// The transform cache: the last matrix sent for each transform state, kept in
// 64-byte blocks of a pool, so that an unchanged matrix costs no device call.

#include <cstring>

#include "engine/core/kernel.h"
#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"

using namespace d3d9;

namespace {

// Keeps a copy of each transform sent to the device and compares new matrices with it before
// calling. Slots get their pool block on first use, and an empty slot matches nothing, so its
// first matrix is sent. World matrices have their own path, with a flag that skips even the
// comparison for repeated identities. Reset must run before any transform is set, because it
// creates the pool.
constexpr uint32_t kBlockHint = 0x30411;
constexpr uint32_t kPerBlock = 15;
constexpr uint32_t kAlignment = 16;

struct Transforms {
    RwBlockPool storage;
    // Points at storage while the pool exists and is null otherwise, which is how reset and free
    // tell the two states apart.
    RwBlockPool* pool;
    D3DMATRIX* slots[RW_DX_TRANSFORM_SLOTS];
    // Set when the world transform was last set by a null matrix. An identity passed as an
    // ordinary matrix clears it.
    uint32_t worldIsIdentity;
};

Transforms gXf = {};

constexpr D3DMATRIX kIdentityTransform = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Compares bytes, not values, so 0.0 and -0.0 count as different. That costs one extra device call
// and nothing else.
bool sameMatrix(const D3DMATRIX* a, const D3DMATRIX& b) {
    return a && std::memcmp(a->m, b.m, sizeof b.m) == 0;
}

// The state must already be below RW_DX_TRANSFORM_SLOTS. The result is null when the pool has no
// block to give.
D3DMATRIX* slotFor(D3DTRANSFORMSTATETYPE state) {
    D3DMATRIX*& slot = gXf.slots[state];
    if (!slot) slot = static_cast<D3DMATRIX*>(RwKernel_PoolAlloc(gXf.pool, kBlockHint));
    return slot;
}

void freeSlots() {
    for (D3DMATRIX*& slot : gXf.slots) {
        if (slot) RwKernel_PoolFree(gXf.pool, slot);
        slot = nullptr;
    }
}

// Stores and sends; a matrix that finds no block is still sent.
int send(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) {
    if (D3DMATRIX* slot = slotFor(state)) *slot = matrix;
    return SUCCEEDED(RwDx.device->SetTransform(state, &matrix));
}

}  // namespace

// Empties the cache but sends nothing. The world slot is filled with identity, Direct3D's default
// for a new or reset device, so call this when the device holds its defaults.
int RwDxDevice_ResetTransforms() {
    gXf.worldIsIdentity = 0;
    if (gXf.pool) {
        freeSlots();
        RwBlockPool_Purge(gXf.pool);
    } else {
        gXf.pool = RwBlockPool_CreateIn(sizeof(D3DMATRIX), kPerBlock, kAlignment, 1, &gXf.storage,
                                        kBlockHint);
        if (!gXf.pool) return 0;
        for (D3DMATRIX*& slot : gXf.slots) slot = nullptr;
    }
    D3DMATRIX* world = slotFor(D3DTS_WORLD);
    if (!world) return 0;
    *world = kIdentityTransform;
    return 1;
}

void RwDxDevice_FreeTransforms() {
    if (!gXf.pool) return;
    freeSlots();
    RwBlockPool_Destroy(gXf.pool);
    gXf.pool = nullptr;
}

int RwDxDevice_SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    // The state is used as an array index, so this test must come before any slot is read.
    if (state >= RW_DX_TRANSFORM_SLOTS) return 0;
    const D3DMATRIX& value = matrix ? *matrix : kIdentityTransform;
    if (sameMatrix(gXf.slots[state], value)) return 1;
    if (state == D3DTS_WORLD) gXf.worldIsIdentity = matrix ? 0 : 1;
    return send(state, value);
}

void RwDxDevice_GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* out) {
    if (!out) return;
    const D3DMATRIX* slot = state < RW_DX_TRANSFORM_SLOTS ? gXf.slots[state] : nullptr;
    *out = slot ? *slot : kIdentityTransform;
}

int RwDxDevice_SetWorldMatrix(const RwXformMatrix* matrix) {
    if (!matrix || (matrix->flags & RW_MATRIX_IDENTITY)) {
        return gXf.worldIsIdentity ? 1 : RwDxDevice_SetTransform(D3DTS_WORLD, nullptr);
    }
    // Each engine vector becomes a row, with translation in the last: a position of (5, 0, 2)
    // gives 5, 0, 2, 1.
    const D3DMATRIX world = {{{matrix->right.x, matrix->right.y, matrix->right.z, 0},
                              {matrix->up.x, matrix->up.y, matrix->up.z, 0},
                              {matrix->at.x, matrix->at.y, matrix->at.z, 0},
                              {matrix->pos.x, matrix->pos.y, matrix->pos.z, 1}}};
    if (!gXf.worldIsIdentity && sameMatrix(gXf.slots[D3DTS_WORLD], world)) return 1;
    gXf.worldIsIdentity = 0;
    return send(D3DTS_WORLD, world);
}
