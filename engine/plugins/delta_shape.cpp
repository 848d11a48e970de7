/*
 * Blends weighted per-vertex differences into a geometry just before a drawable that uses it is
 * drawn. Attaching reserves a set pointer in each geometry and a state record in each drawable,
 * and the accessors depend on the offsets this yields. The render callback compares the drawable's
 * weights with those already applied to the shared geometry, adds the difference for each target
 * that differs, records the new weight and hands over to the saved callback. Because vertices are
 * changed in place, the set's applied weights are what tells later draws how much is already in
 * them.
 */
#include "engine/plugins/delta_shape.h"

#include <algorithm>
#include <cstring>

#include "engine/core/fault.h"
#include "engine/core/float_convert.h"
#include "engine/core/kernel.h"
#include "engine/plugins/delta_shape_store.h"
#include "engine/world/geometry.h"

namespace {

// Byte offsets of the extension data inside a geometry and a drawable. They stay -1 until
// registration succeeds, and the accessors add them without a check.
int32_t gShapeGeometryOffset = -1;
int32_t gShapeDrawableOffset = -1;
void* clearSet(void* geometry, int32_t, int32_t) {
    RpDeltaShapeSet_Of(static_cast<RpGeomData*>(geometry)) = nullptr;
    return geometry;
}

void* destroySet(void* geometry, int32_t, int32_t) {
    RpDeltaShapeSet*& set = RpDeltaShapeSet_Of(static_cast<RpGeomData*>(geometry));
    if (set) RpDeltaShapeSet_Destroy(set);
    set = nullptr;
    return geometry;
}

// A copied geometry has no delta data.
void* copyNoSet(void* dst, const void*, int32_t offset, int32_t size) {
    return clearSet(dst, offset, size);
}

void* clearState(void* drawable, int32_t, int32_t) {
    *RpDeltaShape_GetState(static_cast<RpDrawable*>(drawable)) = RpDeltaShapeState{};
    return drawable;
}

// The weights and the player belong to the drawable. The animation the player points at is not
// freed here, so its loader still has to destroy it.
void* destroyState(void* drawable, int32_t offset, int32_t size) {
    RpDeltaShapeState* state = RpDeltaShape_GetState(static_cast<RpDrawable*>(drawable));
    if (state->weights) RwKernel_Free(state->weights);
    if (state->player) RwKernel_Free(state->player);
    return clearState(drawable, offset, size);
}

// Sized for the geometry's targets.
bool allocateWeights(RpDeltaShapeState* state, const RpGeomData* geometry) {
    const int32_t count = RpDeltaShape_CountTargets(geometry);
    // At least one float is requested, so a geometry without targets still gets a non-null block
    // while weightCount stays 0.
    state->weights = static_cast<float*>(
        RwKernel_Calloc(size_t(std::max(count, 1)), sizeof(float), RP_DELTA_HINT));
    if (!state->weights) {
        RwFault_Report(0, RW_ERR_NO_MEMORY);
        return false;
    }
    state->weightCount = count;
    return true;
}

// The copy weighs its own geometry's targets; what the source has beyond
// them is dropped.
void* copyState(void* dst, const void* src, int32_t, int32_t) {
    const auto* from = static_cast<const RpDrawable*>(src);
    auto* to = static_cast<RpDrawable*>(dst);
    const RpDeltaShapeState* source = RpDeltaShape_GetState(from);
    RpDeltaShapeState* copy = RpDeltaShape_GetState(to);
    if (!from->geometry || RpDeltaShape_CountTargets(from->geometry) == 0) return dst;
    // The player is not copied: a copied drawable keeps the weights but starts without an
    // animation.
    copy->savedRender = source->savedRender;
    if (!source->weights || !to->geometry || !allocateWeights(copy, to->geometry)) return dst;
    // With 5 source weights and 3 targets here, the first 3 are copied; with 3 and 5, the last 2
    // stay zero from the allocation.
    const int32_t fits = std::min(source->weightCount, copy->weightCount);
    std::copy(source->weights, source->weights + fits, copy->weights);
    return dst;
}

int installRender(void* object, int32_t, int32_t) {
    auto* drawable = static_cast<RpDrawable*>(object);
    if (!drawable->geometry || RpDeltaShape_CountTargets(drawable->geometry) == 0) return 1;
    // Saving the delta callback as its own savedRender would make rendering call itself without
    // end, so a second call must change nothing.
    if (drawable->render != RpDeltaShape_Render) {
        RpDeltaShape_GetState(drawable)->savedRender = drawable->render;
        drawable->render = RpDeltaShape_Render;
    }
    return 1;
}

int acceptClaim(void*, int32_t, int32_t, uint32_t) { return 1; }

template <typename T>
void addScaled(T* value, const T& delta, float scale);

template <>
void addScaled(RwVec3* value, const RwVec3& delta, float scale) {
    value->x += scale * delta.x;
    value->y += scale * delta.y;
    value->z += scale * delta.z;
}

template <>
void addScaled(RwVec2* value, const RwVec2& delta, float scale) {
    value->x += scale * delta.x;
    value->y += scale * delta.y;
}

// Removes the old rounded contribution and adds the new one, so no rounding error builds up as it
// would with a rounded difference. The sum wraps modulo 256, which keeps it reversible: 200 with
// delta 100 at weight 1 gives 300, stored as 44, and going back to weight 0 gives -56, stored as
// 200 again.
uint8_t shiftByte(uint8_t value, uint8_t delta, float applied, float weight) {
    // Weights come from files: kept in range, and summed where nothing overflows.
    return uint8_t(int64_t(value) - RwFloat_ToInt<int32_t>(float(delta) * applied) +
                   RwFloat_ToInt<int32_t>(float(delta) * weight));
}

// The marked vertices of the mask, each with its delta entry.
template <typename Apply>
void forMarked(const RpDeltaShapeTarget& target, Apply apply) {
    // Mask bytes 0x03, 0x82 skip vertices 0 to 2, then pass vertices 3 and 4 with entries 0 and 1.
    // Nothing is bounds-checked here; checkMask must have accepted the mask when the target was
    // read.
    int32_t vertex = 0;
    int32_t entry = 0;
    for (int32_t i = 0; i < target.maskLength; ++i) {
        const int32_t run = target.mask[i] & 0x7F;
        if (!(target.mask[i] & 0x80)) {
            vertex += run;
            continue;
        }
        for (int32_t k = 0; k < run; ++k) apply(vertex++, entry++);
    }
}

// Kinds the geometry has no array for are left alone.
void applyTarget(RpGeomData* geometry, const RpDeltaShapeTarget& target, float applied,
                 float weight) {
    RpGeomData_Lock(geometry, uint16_t(target.lockFlags));
    // Floats only need the change in weight: going from 0.25 to 0.75 adds half of each delta.
    // Colours take both weights instead, because their bytes are rounded.
    const float h = weight - applied;
    // Deltas go to the geometry's first shape target only; the others keep their positions and
    // normals.
    RpShapeTarget* shape = geometry->numShapeTargets > 0 ? &geometry->shapeTargets[0] : nullptr;
    const bool positions = (target.flags & RP_DELTA_POSITIONS) && shape && shape->positions;
    const bool normals = (target.flags & RP_DELTA_NORMALS) && shape && shape->normals;
    const bool colours = (target.flags & RP_DELTA_COLOURS) && geometry->prelit;
    const bool texCoords = (target.flags & RP_DELTA_TEXCOORDS) && geometry->texCoords[0];
    forMarked(target, [&](int32_t v, int32_t e) {
        if (positions) addScaled(&shape->positions[v], target.positions[e], h);
        if (normals) addScaled(&shape->normals[v], target.normals[e], h);
        if (texCoords) addScaled(&geometry->texCoords[0][v], target.texCoords[e], h);
        if (!colours) return;
        RwColour32& c = geometry->prelit[v];
        const RwColour32& d = target.colours[e];
        c = {shiftByte(c.red, d.red, applied, weight), shiftByte(c.green, d.green, applied, weight),
             shiftByte(c.blue, d.blue, applied, weight),
             shiftByte(c.alpha, d.alpha, applied, weight)};
    });
    RpGeomData_BuildMeshSet(geometry);
}

}  // namespace

int RpDeltaShape_AttachPlugin() {
    if (RwKernel_RegisterExtension(0, RP_OWNER_DELTA_SHAPE, nullptr, nullptr) < 0) return 0;
    gShapeGeometryOffset = RpGeomData_RegisterExtension(
        sizeof(RpDeltaShapeSet*), RP_OWNER_DELTA_SHAPE, clearSet, destroySet, copyNoSet);
    // Stream callbacks are attached to the extension by its owner id, so the extension has to be
    // registered first.
    if (gShapeGeometryOffset < 0 ||
        RpGeomData_SetStreamCallbacks(RP_OWNER_DELTA_SHAPE, RpDeltaShapeSet_Read,
                                      RpDeltaShapeSet_Write, RpDeltaShapeSet_Size) < 0)
        return 0;
    gShapeDrawableOffset = RpDrawable_RegisterExtension(
        sizeof(RpDeltaShapeState), RP_OWNER_DELTA_SHAPE, clearState, destroyState, copyState);
    return gShapeDrawableOffset >= 0 &&
           RpDrawable_SetStreamAlwaysCallback(RP_OWNER_DELTA_SHAPE, installRender) >= 0 &&
           RpDrawable_SetRenderClaimCallback(RP_OWNER_DELTA_SHAPE, acceptClaim) >= 0;
}

// Answers a reference into the geometry's extension data, so callers can replace the stored
// pointer as well as read it.
RpDeltaShapeSet*& RpDeltaShapeSet_Of(const RpGeomData* geometry) {
    return *reinterpret_cast<RpDeltaShapeSet**>(
        reinterpret_cast<char*>(const_cast<RpGeomData*>(geometry)) + gShapeGeometryOffset);
}

int32_t RpDeltaShape_CountTargets(const RpGeomData* geometry) {
    const RpDeltaShapeSet* set = RpDeltaShapeSet_Of(geometry);
    return set ? set->targetCount : 0;
}

RpDeltaShapeTarget* RpDeltaShape_GetTarget(const RpGeomData* geometry, int32_t index) {
    const RpDeltaShapeSet* set = RpDeltaShapeSet_Of(geometry);
    return set && index >= 0 && index < set->targetCount ? &set->targets[index] : nullptr;
}

RpDeltaShapeState* RpDeltaShape_GetState(const RpDrawable* drawable) {
    return reinterpret_cast<RpDeltaShapeState*>(
        reinterpret_cast<char*>(const_cast<RpDrawable*>(drawable)) + gShapeDrawableOffset);
}

float* RpDeltaShape_GetWeights(RpDrawable* drawable) {
    RpDeltaShapeState* state = RpDeltaShape_GetState(drawable);
    // Existing weights are kept as they are, even if the drawable has since been given a geometry
    // with another number of targets.
    if (!state->weights && drawable->geometry) allocateWeights(state, drawable->geometry);
    return state->weights;
}

RpDrawable* RpDeltaShape_Render(RpDrawable* drawable) {
    const RpDeltaShapeState* state = RpDeltaShape_GetState(drawable);
    RpGeomData* geometry = drawable->geometry;
    RpDeltaShapeSet* set = geometry ? RpDeltaShapeSet_Of(geometry) : nullptr;
    if (state->weights && set) {
        // Weights made for another geometry cover only what they were sized for.
        const int32_t count = std::min(set->targetCount, state->weightCount);
        for (int32_t i = 0; i < count; ++i) {
            const float weight = state->weights[i];
            float& applied = set->appliedWeights[i];
            // Two drawables can share the geometry: if one has weight 0.5 and the other 0, drawing
            // the first adds half the deltas and drawing the second takes them away again. Equal
            // weights skip the lock and the vertex work.
            if (weight == applied) continue;
            applyTarget(geometry, set->targets[i], applied, weight);
            applied = weight;
        }
    }
    return state->savedRender ? state->savedRender(drawable) : drawable;
}
