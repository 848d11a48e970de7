// The bucket and sky-box layers: atomics grouped by material key, drawn in
// runs that share material states and overrides.

#include <cstring>

#include "engine/core/camera.h"
#include "engine/core/render_state.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_array.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/material_state.h"
#include "framework/scene/scene_xforms.h"

namespace {

constexpr int32_t kFirstBucketCapacity = 16;
constexpr uint32_t kFirstTableSize = 256;

// The registry position of the geometry's registration, 0 for none.
uint32_t BucketKeyOf(const RpDrawable* atomic) {
    const RpGeomData* geometry = atomic->geometry;
    const int32_t registration = geometry ? FwGeometryData_Of(geometry)->registryIndex : -1;
    return registration < 0 ? 0 : LayerManager::GetSortIndex(registration);
}

// A run shares one override set-up, so its atomics must agree on every
// override: one without an override would otherwise draw with its
// neighbour's colour or style.
bool SameOverrides(const FwAtomicData* a, const FwAtomicData* b) {
    if (b->flags & FW_ATOMIC_DRAWN_ALONE) return false;
    constexpr uint16_t kCompared =
        FW_ATOMIC_COLOUR_OVERRIDE | FW_ATOMIC_STYLE_OVERRIDE | FW_ATOMIC_TEXTURE_OVERRIDE;
    if ((a->flags & kCompared) != (b->flags & kCompared)) return false;
    if ((a->flags & FW_ATOMIC_COLOUR_OVERRIDE) &&
        std::memcmp(&a->colourOverride, &b->colourOverride, sizeof(RwColour32)) != 0) {
        return false;
    }
    if ((a->flags & FW_ATOMIC_STYLE_OVERRIDE) && a->styleOverride != b->styleOverride) return false;
    return a->textureOverride == b->textureOverride && a->uvTimeOverride == b->uvTimeOverride;
}

}  // namespace

RpDrawable* DrawSaved(RpDrawable* atomic) {
    const RpDrawableRenderFn render = FwAtomicData_Of(atomic)->savedRender;
    return render ? render(atomic) : atomic;
}

RpSurfaceMat* FirstMaterialOf(const RpDrawable* atomic) {
    const RpGeomData* geometry = atomic->geometry;
    return geometry && geometry->matList.count > 0 ? geometry->matList.materials[0] : nullptr;
}

AtomicBucketLayer::~AtomicBucketLayer() { Reset(); }

void AtomicBucketLayer::Reset() {
    while (buckets) {
        Bucket* next = buckets->next;
        LayerMemory_Free(buckets->atomics);
        LayerMemory_Free(buckets);
        buckets = next;
    }
    LayerMemory_Free(table);
    table = nullptr;
    tableSize = 0;
}

void AtomicBucketLayer::BeginFrame() {
    for (Bucket* bucket = buckets; bucket; bucket = bucket->next) bucket->count = 0;
}

bool AtomicBucketLayer::GrowTable(uint32_t key) {
    uint32_t size = kFirstTableSize;
    if (table) {
        size = key * 2;
    } else {
        while (size <= key) size *= 2;
    }
    auto** grown = static_cast<Bucket**>(LayerMemory_Calloc(size, sizeof(Bucket*)));
    if (!grown) return false;
    if (table) std::memcpy(grown, table, tableSize * sizeof(Bucket*));
    LayerMemory_Free(table);
    table = grown;
    tableSize = size;
    return true;
}

AtomicBucketLayer::Bucket* AtomicBucketLayer::InsertBucket(uint32_t key) {
    auto* bucket = static_cast<Bucket*>(LayerMemory_Calloc(1, sizeof(Bucket)));
    auto** atomics =
        static_cast<RpDrawable**>(LayerMemory_Calloc(kFirstBucketCapacity, sizeof(RpDrawable*)));
    if (!bucket || !atomics) {
        LayerMemory_Free(bucket);
        LayerMemory_Free(atomics);
        return nullptr;
    }
    *bucket = {key, 0, kFirstBucketCapacity, atomics, nullptr};
    Bucket** link = &buckets;
    while (*link && (*link)->key < key) link = &(*link)->next;
    bucket->next = *link;
    *link = bucket;
    table[key] = bucket;
    return bucket;
}

RpDrawable* AtomicBucketLayer::AddAtomic(RpDrawable* atomic) {
    const uint32_t key = BucketKeyOf(atomic);
    if (key >= tableSize && !GrowTable(key)) return atomic;
    Bucket* bucket = table[key] ? table[key] : InsertBucket(key);
    if (!bucket) return atomic;
    if (bucket->count == bucket->capacity) {
        const int32_t capacity = bucket->capacity * 2;
        auto** grown = static_cast<RpDrawable**>(
            LayerMemory_Realloc(bucket->atomics, size_t(capacity) * sizeof(RpDrawable*)));
        if (!grown) return atomic;
        bucket->atomics = grown;
        bucket->capacity = capacity;
    }
    bucket->atomics[bucket->count++] = atomic;
    return atomic;
}

void AtomicBucketLayer::Render() {
    PreRender();
    for (Bucket* bucket = buckets; bucket; bucket = bucket->next) {
        if (bucket->count == 0) continue;
        RpSurfaceMat* material = FirstMaterialOf(bucket->atomics[0]);
        for (int32_t i = 0; i < bucket->count;) {
            RpDrawable* a = bucket->atomics[i];
            const FwAtomicData* data = FwAtomicData_Of(a);
            const bool alone = (data->flags & FW_ATOMIC_DRAWN_ALONE) != 0;
            int32_t run = 1;
            if (alone) {
                material = FirstMaterialOf(a);
            } else {
                while (i + run < bucket->count &&
                       SameOverrides(data, FwAtomicData_Of(bucket->atomics[i + run]))) {
                    ++run;
                }
            }
            const bool overrides = HasAtomicOverrides(a);
            AtomicOverrideSave saved{};
            if (overrides) ApplyAtomicOverrides(true, a, &saved);
            if (i == 0 || alone) ApplyMaterialStyle(material, a);
            for (int32_t j = i; j < i + run; ++j) DrawSaved(bucket->atomics[j]);
            if (overrides) ApplyAtomicOverrides(false, a, &saved);
            i += run;
        }
        ReleaseMaterialPatch(material);
    }
    PostRender();
}

void SkyBoxLayer::Render() {
    if (!buckets) return;
    RwCamera* camera = LayerManager::GetCamera();
    const RwVec3 eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    PreRender();
    for (Bucket* bucket = buckets; bucket; bucket = bucket->next) {
        for (int32_t i = 0; i < bucket->count; ++i) {
            RpDrawable* atomic = bucket->atomics[i];
            RwXform* frame = atomic->object.xform;
            RwXformMatrix m = *RwXform_GetWorldMatrix(frame);
            const RwVec3 kept = m.pos;
            m.pos = eye;
            m.flags &= ~RW_MATRIX_IDENTITY;
            SetXformWorldMatrix(frame, &m, 0);
            RpSurfaceMat* material = FirstMaterialOf(atomic);
            ApplyMaterialStyle(material, atomic);
            SendRenderState(RW_STATE_DEPTH_WRITE, 0);
            DrawSaved(atomic);
            ReleaseMaterialPatch(material);
            m.pos = kept;
            SetXformWorldMatrix(frame, &m, 0);
        }
    }
    PostRender();
}
