// The distance-sorted layers ("Layer_X0", "Layer_X1"): a 1024-bucket scatter
// by distance over the far clip, drawn farthest first; and the glow layer.

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/vector.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/material_state.h"

// Orders a frame's atomics by camera distance without comparing them, and draws them from the far
// clip inwards. The frame start reads the far clip and zeroes the count, each accepted atomic is
// pushed onto the chain of its distance bucket, and the render follows the occupied bits from the
// top, emptying each bucket it drains. The chains run through the atomics' own data, so an atomic
// can hang in one bucket at a time. The second layer here keeps no atomics and restarts the
// camera's update instead.
void AtomicSortLayer::BeginFrame() {
    atomicCount = 0;
    const RwCamera* camera = LayerManager::GetCamera();
    maxDistance = camera ? camera->farClip : 0.0f;
    recipMaxDistance = 1.0f / maxDistance;
}

RpDrawable* AtomicSortLayer::AddAtomic(RpDrawable* atomic) {
    RwCamera* camera = LayerManager::GetCamera();
    if (!camera) return atomic;
    if (atomic->interp.flags & RP_MORPH_SPHERE_STALE) RpDrawable_UpdateMorphSphere(atomic);
    RwVec3 centre;
    RwVec3_TransformPoint(&centre, &atomic->localSphere.centre,
                          RwXform_GetWorldMatrix(atomic->object.xform));
    const RwVec3 eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    const RwVec3 offset = RwVec3_Sub(centre, eye);
    const float distance = std::sqrt(RwVec3_Dot(offset, offset));
    FwAtomicData* data = FwAtomicData_Of(atomic);
    data->distance = distance;
    // The negated test refuses a NaN distance as well, before it can become an index. With no
    // camera at the frame start the maximum is 0, so nothing passes.
    if (!(distance < maxDistance)) return atomic;
    // With a far clip of 500, a distance of 250 gives 250 / 500 * 1024 = bucket 512, which is bit
    // 0 of word 16.
    int32_t k = RwFloat_ToInt<int32_t>(distance * recipMaxDistance * kBuckets);
    // Rounding just below the far clip can reach 1024, one past the last bucket.
    k = k < 0 ? 0 : (k >= kBuckets ? kBuckets - 1 : k);
    data->sortNext = heads[k];
    if (!heads[k]) occupied[k / 32] |= 1u << (k % 32);
    // The newest atomic becomes the head, so within one bucket the last added draws first.
    heads[k] = atomic;
    ++atomicCount;
    return atomic;
}

void AtomicSortLayer::Render() {
    if (atomicCount == 0) return;
    PreRender();
    int32_t drawn = 0;
    for (int32_t word = kBuckets / 32 - 1; word >= 0 && drawn < atomicCount; --word) {
        while (occupied[word] && drawn < atomicCount) {
            // The loop condition keeps the word nonzero, since the leading-zero count is undefined
            // for 0. Bucket 700 is found as word 21, bit 28.
            const int32_t bit = 31 - __builtin_clz(occupied[word]);
            const int32_t k = word * 32 + bit;
            for (RpDrawable* atomic = heads[k]; atomic && drawn < atomicCount;
                 atomic = FwAtomicData_Of(atomic)->sortNext) {
                const bool overrides = HasAtomicOverrides(atomic);
                AtomicOverrideSave saved{};
                if (overrides) ApplyAtomicOverrides(true, atomic, &saved);
                RpSurfaceMat* material = (FwAtomicData_Of(atomic)->flags & FW_ATOMIC_PARTICLES)
                                             ? nullptr
                                             : FirstMaterialOf(atomic);
                ApplyMaterialStyle(material, atomic);
                DrawSaved(atomic);
                ReleaseMaterialPatch(material);
                if (overrides) ApplyAtomicOverrides(false, atomic, &saved);
                ++drawn;
            }
            heads[k] = nullptr;
            occupied[word] &= ~(1u << bit);
        }
    }
    PostRender();
}

// Switching the hooks off lets the frame camera end and begin again without
// the layers drawing themselves a second time.
void GlowLayer::Render() {
    if (!(flags & LAYER_FLAG_ACTIVE)) return;
    RwCamera* camera = LayerManager::GetCamera();
    RpWorld* world = camera ? RwCamera_GetWorld(camera) : nullptr;
    if (!world || !FwWorldData_Of(world)->enable) return;
    LayerManager::SetHooksEnabled(false);
    RwCamera_EndUpdate(camera);
    RwCamera_BeginUpdate(camera);
    LayerManager::SetHooksEnabled(true);
}
