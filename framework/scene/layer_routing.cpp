// The atomic router (every set-up atomic's render callback) and the clump
// set-up that installs it.

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/matrix.h"
#include "engine/core/render_state.h"
#include "engine/plugins/particle_batch.h"
#include "engine/plugins/particle_emitter.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "framework/scene/atomic_layers.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/layer_manager_internal.h"
#include "framework/scene/material_registry.h"
#include "framework/scene/scene_xforms.h"

namespace {

enum : int32_t { kSphereOutside = 0, kSphereCrossing = 1 };
constexpr uint32_t kEmitterUpdateBits = 0x08 | 0x10;
constexpr float kWarmUpStep = 1.0f / 60.0f;
constexpr float kLongLife = 1000.0f;
constexpr float kLongLifeStepScale = 0.001f;
constexpr float kStepsPerSecond = 59.999996f;

// False when the clump's sphere is outside the frame camera's view.
bool CullAgainstClumpSphere(RpDrawable* atomic, FwAtomicData* data, const RwCamera* camera) {
    const RwSphere* clumpSphere =
        atomic->clump ? FwClumpData_Of(atomic->clump)->boundingSphere : nullptr;
    if (!clumpSphere) return true;
    RwSphere sphere = *clumpSphere;
    if (!(data->flags & FW_ATOMIC_PARTICLES) && data->cullRadius != 0.0f)
        sphere.radius = data->cullRadius;
    const int32_t test = RwCamera_TestSphere(camera, &sphere);
    if (test == kSphereOutside) return false;
    if (test == kSphereCrossing) {
        data->flags |= FW_ATOMIC_NEEDS_CLIP;
    } else {
        data->flags &= ~FW_ATOMIC_NEEDS_CLIP;
    }
    return true;
}

// Faces the camera for this frame only: the look-at is rebuilt each frame,
// so the spin never accumulates; the frame keeps its place.
void TurnBillboard(RpDrawable* atomic, const FwAtomicData* data, RwCamera* camera,
                   float frameTime) {
    RwXform* frame = atomic->object.xform;
    const RwXformMatrix world = *RwXform_GetWorldMatrix(frame);
    const RwXformMatrix* view = RwXform_GetWorldMatrix(camera->object.xform);
    const bool keepUp = (data->flags & FW_ATOMIC_BILLBOARD_LOCK_Y) != 0;
    const RwVec3 up = keepUp ? world.up : view->up;
    RwXformMatrix m;
    BuildLookAtMatrix(&m, &world.pos, &view->pos, &up);
    if (data->spin != 0.0f) {
        const RwVec3 facing = {0.0f, 0.0f, 1.0f};
        RwXformMatrix_Rotate(&m, &facing, data->spin * frameTime, 1);
    }
    if (keepUp) {
        m.up = world.up;
        const RwVec3 at = RwVec3_Cross(m.right, m.up);
        RwVec3_Normalise(&m.at, &at);
    }
    const RwVec3 kept = frame->modelling.pos;
    SetXformWorldMatrix(frame, &m, 0);
    frame->modelling.pos = kept;
    frame->modelling.flags &= ~RW_MATRIX_IDENTITY;
}

// Runs the system over one particle life to find how far its particles
// reach, which becomes the atomic's cull radius.
void WarmUpParticles(RpDrawable* atomic, RpEmitter* emitter, FwAtomicData* data) {
    data->flags |= FW_ATOMIC_PARTICLES;
    const RpStdEmitterProps* standard = RpEmitter_GetStandard(emitter);
    const float life = standard ? standard->life + standard->lifeVar : -1.0f;
    const uint32_t updateBits = emitter->flags & kEmitterUpdateBits;
    emitter->flags &= ~kEmitterUpdateBits;
    const float none = 0.0f;
    RpParticleSys_UpdateDrawable(atomic, &none);
    emitter->flags |= updateBits;
    const float step = life * kStepsPerSecond > kLongLife ? life * kLongLifeStepScale : kWarmUpStep;
    float largest = 0.0f;
    if (life >= 0.0f) {
        for (float elapsed = 0.0f; elapsed <= life; elapsed += step) {
            RpParticleSys_UpdateDrawable(atomic, &step);
            largest = std::max(largest, atomic->localSphere.radius);
        }
    }
    data->cullRadius = largest;
    // The warm-up advanced the emitter's clock; the effect starts afresh.
    if (RpStdEmitterProps* props = RpEmitter_GetStandard(emitter)) {
        props->time = 0.0f;
        props->lastEmit = 0.0f;
        props->nextEmit = 0.0f;
    }
    // The link feeds batches made later, the batch itself is set now.
    if (RpEmitterBatchLink* link = RpEmitter_GetBatchLink(emitter)) {
        link->srcBlend = RW_BLEND_SRC_ALPHA;
        link->destBlend = RW_BLEND_INV_SRC_ALPHA;
        link->vertexAlpha = 1;
    }
    RpDrawable* batchDrawable = RpEmitter_GetBatchDrawable(emitter);
    if (RpParticleBatch* batch = batchDrawable ? RpParticleBatch_Get(batchDrawable) : nullptr) {
        batch->data.srcBlend = RW_BLEND_SRC_ALPHA;
        batch->data.destBlend = RW_BLEND_INV_SRC_ALPHA;
        batch->data.vertexAlpha = 1;
        batch->changedFlags |= rpBATCHBLENDCHANGED;
    }
}

// Engines set up without the particle plug-in have no emitter slot to read.
bool ParticleSystemsAttached() { return RpDrawable_GetExtensionOffset(RP_PARTICLE_SYS_OWNER) >= 0; }

RpDrawable* SetupAtomic(RpDrawable* atomic, void*) {
    FwAtomicData* data = FwAtomicData_Of(atomic);
    if (!data->savedRender) {
        data->savedRender = atomic->render;
        atomic->render = LayerManager::RouteAtomic;
    }
    if (ParticleSystemsAttached()) {
        if (RpEmitter* emitter = RpParticleSys_GetOfDrawable(atomic))
            WarmUpParticles(atomic, emitter, data);
    }
    return atomic;
}

}  // namespace

namespace LayerManager {

RpDrawable* RouteAtomic(RpDrawable* atomic) {
    if (!(atomic->object.flags & RP_DRAWABLE_RENDER)) return atomic;
    const LayerManagerState& s = LayerManager_State();
    FwAtomicData* data = FwAtomicData_Of(atomic);
    // Layer bytes come from scene files: one outside the list draws at once.
    Layer* layer = GetLayer(data->layerIndex);
    if (!s.inFrame || !s.camera || !layer) return DrawSaved(atomic);
    if (layer->type == LAYER_TYPE_SKY_BOX) {
        data->flags |= FW_ATOMIC_NEEDS_CLIP;
    } else if (!CullAgainstClumpSphere(atomic, data, s.camera)) {
        return atomic;
    }
    if (data->flags & FW_ATOMIC_BILLBOARD) TurnBillboard(atomic, data, s.camera, s.frameTime);
    data->frameStamp = s.atomicStamp;
    layer->AddAtomic(atomic);
    data->frameNumber = s.frameNumber;
    return atomic;
}

bool SetupClump(RpClump* clump) {
    RpClump_ForAllDrawables(clump, SetupAtomic, nullptr);
    FwClumpData* data = FwClumpData_Of(clump);
    MaterialRegistry* registry = LayerManager_State().registry;
    if (registry && !data->registryLink) {
        data->registryLink = registry;
        registry->RegisterClump(clump, false);
    }
    return true;
}

}  // namespace LayerManager
