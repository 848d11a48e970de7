/*
 * Creates drawables whose particles live in per-attribute arrays, lends those arrays to callers
 * and passes them to callbacks at draw time. Creation normalises the flags, checks the sizes and
 * hangs a zeroed batch on the drawable's extension slot before allocating storage, so destroying
 * the drawable also releases a half-built batch. Lock then notes which attributes are being
 * written, Unlock turns the notes into changed flags, and Render hands those to the instance
 * callback and clears them. Creation and lookup depend on gBatchSlot, so Attach has to run first.
 */
#include "engine/plugins/particle_batch.h"

#include <cstddef>

#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/render_state.h"
#include "engine/plugins/particle_render.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/material_list.h"

namespace {

constexpr uint32_t kBatchHint = RW_HINT_OBJECT | RP_PARTICLE_BATCH_OWNER;
constexpr uint32_t kAttributeBits = 0x1FF;
constexpr uint32_t kStorageBits = rpBATCHSEPARATE | rpBATCHINTERLEAVED;

// Storage order: flag and bytes per particle.
struct Attribute {
    uint32_t flag;
    uint32_t size;
};
// Row i describes arrays[i], so the rows must keep the order of the RP_PARTICLE_ indices. That
// order differs from the flag bits: the matrix, 0x8, comes second.
constexpr Attribute kAttributes[RP_PARTICLE_ATTRIBUTES] = {
    {rpBATCHPOSITION, 12}, {rpBATCHMATRIX, 64}, {rpBATCHNORMAL, 12},
    {rpBATCHSIZE, 8},      {rpBATCHCOLOUR, 4},  {rpBATCHCORNERCOLOURS, 16},
    {rpBATCHROTATE, 4},    {rpBATCHUVRECT, 16}, {rpBATCHCORNERUVS, 32},
};

// A per-particle attribute and its batch-wide twin.
constexpr uint32_t kTwins[][2] = {
    {rpBATCHMATRIX, rpBATCHSHAREDMATRIX},
    {rpBATCHROTATE, rpBATCHSHAREDROTATE},
    {rpBATCHCORNERCOLOURS, rpBATCHSHAREDCORNERCOLOURS},
    {rpBATCHUVRECT, rpBATCHSHAREDUVRECT},
    {rpBATCHCORNERUVS, rpBATCHSHAREDCORNERUVS},
};

// Vertex bytes of the widest quad (position, normal, colour, UV) and
// index bytes of one quad bound the sizes a batch may ask for.
constexpr uint64_t kMaxQuadVertexBytes = 4 * 36;
constexpr uint64_t kQuadIndexBytes = 6 * 2;

int32_t gBatchSlot = -1;  // the drawable extension's offset

RpParticleBatch*& batchSlotOf(RpDrawable* drawable) {
    return *reinterpret_cast<RpParticleBatch**>(reinterpret_cast<char*>(drawable) + gBatchSlot);
}

// Takes the offset as an argument because gBatchSlot is only assigned once registration returns.
// The null marks a drawable without a batch, which lookup and the destructor both test for.
void* constructBatchSlot(void* drawable, int32_t offset, int32_t) {
    *reinterpret_cast<RpParticleBatch**>(static_cast<char*>(drawable) + offset) = nullptr;
    return drawable;
}

// Per-particle data beats its batch-wide twin, and a matrix displaces position, size and rotation.
// Matrix, size and shared matrix, 0x800C, first lose the shared matrix, then the size, and gain
// separate storage: 0x10000008. If both storage bits arrive both stay, and allocateStorage goes by
// the interleaved one.
uint32_t normalise(uint32_t flags) {
    for (const auto& twin : kTwins)
        if (flags & twin[0]) flags &= ~twin[1];
    if (flags & rpBATCHMATRIX)
        flags &= ~(rpBATCHPOSITION | rpBATCHSIZE | rpBATCHROTATE);
    else
        flags |= rpBATCHPOSITION;
    if (!(flags & kStorageBits)) flags |= rpBATCHSEPARATE;
    return flags;
}

// Bytes per particle of the requested attributes.
uint32_t particleBytes(uint32_t flags) {
    uint32_t bytes = 0;
    for (const Attribute& a : kAttributes)
        if (flags & a.flag) bytes += a.size;
    return bytes;
}

// Works in 64 bits so the products cannot wrap before the comparison; the 16 is the alignment
// slack allocateStorage adds. After normalise a particle takes at most 144 bytes, and the 144
// bytes of a quad cap the count at 29826161.
bool batchSizesFit(int32_t maxParticles, uint32_t flags) {
    const uint64_t count = uint64_t(maxParticles);
    return count * particleBytes(flags) + 16 <= UINT32_MAX &&
           count * kMaxQuadVertexBytes <= UINT32_MAX && count * kQuadIndexBytes <= UINT32_MAX;
}

// Lays the arrays out in the block (aligned to 16) in storage order.
void layOutBatch(RpParticleBatchData* data, uint8_t* block, int32_t maxParticles,
                 bool interleaved) {
    // Rounds up to a multiple of 16, so 0x1004 becomes 0x1010; this uses at most 15 of the 16
    // spare bytes.
    uint8_t* cursor =
        reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 15) & ~uintptr_t{15});
    RpParticleBatchLayout& layout = data->layout;
    for (int32_t i = 0; i < RP_PARTICLE_ATTRIBUTES; ++i) {
        if (!(layout.dataFlags & kAttributes[i].flag)) continue;
        const uint32_t size = kAttributes[i].size;
        data->arrays[i] = {cursor, interleaved ? layout.stride : int32_t(size)};
        // Interleaved, the cursor moves inside the first record; separate, it skips a whole array.
        // Position, size and colour give a 24-byte record with offsets 0, 12 and 20, while 100
        // separate particles put the arrays at 0, 1200 and 2000.
        cursor += interleaved ? size : size_t(size) * size_t(maxParticles);
    }
}

bool allocateStorage(RpParticleBatch* batch, int32_t maxParticles, uint32_t flags,
                     uint32_t options) {
    RpParticleBatchData* data = &batch->data;
    // fill has already put the flags in the layout, and the callback has to set the arrays itself.
    // buffer stays null, so the destructor does not free storage it did not allocate.
    if (batch->allocCb)  // the storage is the callback's; its result only says it worked
        return batch->allocCb(data, maxParticles, flags, options) != nullptr;
    const bool interleaved = (flags & rpBATCHINTERLEAVED) != 0;
    RpParticleBatchLayout& layout = data->layout;
    layout.dataFlags = flags & ~kAttributeBits;
    layout.arrayCount = 0;
    layout.stride = 0;
    for (const Attribute& a : kAttributes) {
        if (!(flags & a.flag)) continue;
        layout.dataFlags |= a.flag;
        ++layout.arrayCount;
        if (interleaved) layout.stride += int32_t(a.size);
    }
    const size_t bytes = size_t(particleBytes(flags)) * size_t(maxParticles) + 16;
    batch->buffer = RwKernel_Malloc(bytes, kBatchHint);
    if (!batch->buffer) return false;
    layOutBatch(data, static_cast<uint8_t*>(batch->buffer), maxParticles, interleaved);
    return true;
}

RpSurfaceMat* firstMaterial(RpDrawable* drawable) {
    RpGeomData* geometry = drawable->geometry;
    if (!geometry || geometry->matList.count < 1) return nullptr;
    return RpSurfaceMatList_Get(&geometry->matList, 0);
}

void dropTexture(RpDrawable* drawable) {
    if (RpSurfaceMat* material = firstMaterial(drawable))
        RpSurfaceMat_SetTexture(material, nullptr);
}

// Runs after createCb, so it overwrites these fields. A blend or alpha state the driver cannot
// report leaves its field as it was.
void setDefaults(RpParticleBatchData* data) {
    static const float kUv[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    data->offset[0] = data->offset[1] = 0.0f;
    data->width = data->height = 1.0f;
    data->angle = 0.0f;
    data->colour = {0, 0, 0, 255};
    for (RwColour32& c : data->cornerColours) c = {0, 0, 0, 255};
    for (int i = 0; i < 8; ++i) data->uv[i] = kUv[i];
    data->matrix = RwXformMatrix_Identity();
    const RwRenderStateGetFn get = RwEngine->driver.getRenderState;
    uint32_t value = 0;
    if (get && get(RW_STATE_SRC_BLEND, &value)) data->srcBlend = int32_t(value);
    if (get && get(RW_STATE_DEST_BLEND, &value)) data->destBlend = int32_t(value);
    if (get && get(RW_STATE_VERTEX_ALPHA, &value)) data->vertexAlpha = int32_t(value);
}

// Steps after the drawable exists; false leaves the caller to destroy it.
bool fill(RpDrawable* drawable, int32_t maxParticles, uint32_t flags, uint32_t options,
          const RpParticleBatchCallbacks* callbacks) {
    auto* batch =
        static_cast<RpParticleBatch*>(RwKernel_Calloc(1, sizeof(RpParticleBatch), kBatchHint));
    if (!batch) return false;
    batch->prevRender = drawable->render;
    drawable->render = RpParticleBatch_Render;
    batch->maxParticles = maxParticles;
    batch->data.layout.dataFlags = flags;
    batch->options = options;
    // All bits set tell the first instance call that everything has changed.
    batch->changedFlags = 0xFFFFFFFFu;
    // Stored before any later step can fail, since the caller's cleanup reaches the batch only
    // through this slot.
    batchSlotOf(drawable) = batch;
    batch->allocCb = callbacks->allocCb;
    batch->createCb = callbacks->createCb;
    batch->instanceCb = callbacks->instanceCb;
    batch->renderCb = callbacks->renderCb;
    if (!allocateStorage(batch, maxParticles, flags, options)) return false;
    // createCb is required, and only an answer of exactly 1 counts as success.
    if (!batch->createCb || batch->createCb(drawable, &batch->data, maxParticles,
                                            batch->data.layout.dataFlags, options) != 1)
        return false;
    dropTexture(drawable);
    setDefaults(&batch->data);
    return true;
}

}  // namespace

int RpParticleBatch_Attach() {
    const int32_t instance = RwKernel_RegisterExtension(
        4, RP_PARTICLE_BATCH_OWNER, RpParticleBatch_Open, RpParticleBatch_Close);
    gBatchSlot =
        RpDrawable_RegisterExtension(int32_t(sizeof(RpParticleBatch*)), RP_PARTICLE_BATCH_OWNER,
                                     constructBatchSlot, RpParticleBatch_ExtDestroy, nullptr);
    return instance >= 0 && gBatchSlot >= 0;
}

RpDrawable* RpParticleBatch_Create(int32_t maxParticles, uint32_t dataFlags, uint32_t options) {
    return RpParticleBatch_CreateWithCallbacks(maxParticles, dataFlags, options,
                                               RpParticleBatch_DefaultCallbacks());
}

RpDrawable* RpParticleBatch_CreateWithCallbacks(int32_t maxParticles, uint32_t dataFlags,
                                                uint32_t options,
                                                const RpParticleBatchCallbacks* callbacks) {
    // Every caller's flags, as the writers read a position or a matrix of each particle.
    dataFlags = normalise(dataFlags);
    if (gBatchSlot < 0 || maxParticles < 0 || !callbacks || !batchSizesFit(maxParticles, dataFlags))
        return nullptr;
    RpDrawable* drawable = RpDrawable_Create();
    if (!drawable) return nullptr;
    if (!fill(drawable, maxParticles, dataFlags, options, callbacks)) {
        RpDrawable_Destroy(drawable);
        return nullptr;
    }
    return drawable;
}

RpParticleBatch* RpParticleBatch_Get(RpDrawable* drawable) {
    return drawable && gBatchSlot >= 0 ? batchSlotOf(drawable) : nullptr;
}

// Callbacks receive only the data block, so this steps back by its offset to the enclosing batch.
// The block must sit inside an RpParticleBatch.
RpParticleBatch* RpParticleBatch_OfData(RpParticleBatchData* data) {
    return reinterpret_cast<RpParticleBatch*>(reinterpret_cast<char*>(data) -
                                              offsetof(RpParticleBatch, data));
}

int RpParticleBatch_IsOnDrawable(RpDrawable* drawable) {
    return RpParticleBatch_Get(drawable) != nullptr;
}

RpParticleBatchLayout* RpParticleBatch_GetLayout(RpDrawable* drawable) {
    RpParticleBatch* batch = RpParticleBatch_Get(drawable);
    return batch ? &batch->data.layout : nullptr;
}

int RpParticleBatch_Lock(RpDrawable* drawable, RpParticleArray* out, uint32_t dataFlag,
                         uint32_t lockFlags) {
    *out = {nullptr, 0};
    RpParticleBatch* batch = RpParticleBatch_Get(drawable);
    if (!batch || !(batch->data.layout.dataFlags & dataFlag & kAttributeBits)) return 0;
    for (int32_t i = 0; i < RP_PARTICLE_ATTRIBUTES; ++i) {
        // The match is exact: 0x3 passes the test above when a position is present, but equals no
        // row and ends in 0.
        if (kAttributes[i].flag != dataFlag) continue;
        const RpParticleArray& array = batch->data.arrays[i];
        const int32_t stride = batch->data.layout.stride;
        *out = {array.data, stride != 0 ? stride : array.stride};
        // Only write locks are noted, so reading leaves changedFlags alone. lockFlags go along,
        // which lets a caller report extra changed bits.
        if (array.data && (lockFlags & rpBATCHLOCKWRITE))
            batch->lockedFlags |= dataFlag | lockFlags;
        return 1;
    }
    return 0;
}

// One call closes all the locks taken since the last one, because their flags gather in
// lockedFlags.
void RpParticleBatch_Unlock(RpDrawable* drawable) {
    RpParticleBatch* batch = RpParticleBatch_Get(drawable);
    if (!batch) return;
    batch->changedFlags |= batch->lockedFlags;
    batch->lockedFlags = 0;
}

// With no active particles it returns before touching changedFlags, so pending changes wait for
// the first frame that draws.
RpDrawable* RpParticleBatch_Render(RpDrawable* drawable) {
    RpParticleBatch* batch = RpParticleBatch_Get(drawable);
    // A clone keeps this callback but carries no batch: nothing to draw.
    if (!batch || batch->activeCount <= 0) return drawable;
    // Callers write activeCount directly, so it is capped here: 120 active in a batch of 100 draws
    // 100.
    const int32_t count =
        batch->activeCount < batch->maxParticles ? batch->activeCount : batch->maxParticles;
    if (batch->instanceCb) {
        batch->instanceCb(drawable, &batch->data, count, batch->changedFlags);
        batch->changedFlags = 0;
    }
    // A missing renderCb or an answer of 1 passes the draw on to the drawable's original callback;
    // any other answer ends it here.
    if (!batch->renderCb || batch->renderCb(drawable, &batch->data, count) == 1)
        return batch->prevRender(drawable);
    return drawable;
}

// The buffer goes before the batch that holds its pointer, and the slot is nulled so that a
// repeated call finds nothing to free.
void* RpParticleBatch_ExtDestroy(void* object, int32_t offset, int32_t) {
    auto* drawable = static_cast<RpDrawable*>(object);
    RpParticleBatch*& slot =
        *reinterpret_cast<RpParticleBatch**>(static_cast<char*>(object) + offset);
    if (!slot) return object;
    dropTexture(drawable);
    if (slot->buffer) RwKernel_Free(slot->buffer);
    RwKernel_Free(slot);
    slot = nullptr;
    return object;
}
