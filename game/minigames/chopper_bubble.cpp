/*
 * Builds, animates and dismantles a floating pickup made of two models: the bubble object is
 * itself the sphere, and a second SceneModel holds the cash. LoadPrototype fills both, and Spawn
 * copies them, places the two clumps by one matrix and adds them to the world. Animate then sets
 * their shared height and the sphere's colour on each frame.
 */
#include "game/minigames/chopper_bubble.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/material.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_materials.h"

namespace {

constexpr char kSphereFile[] = "MiniGames/Models/obj_mini_sphere.rws";
constexpr char kCashFile[] = "MiniGames/Models/obj_mini_cash.rws";
constexpr float kBobRate = 4.0f;
constexpr float kBobHeight = 0.5f;
constexpr float kEnvCoefficient = 0.4f;
constexpr uint8_t kSpawnAlpha = 75;
constexpr RwColour32 kSpawnColour{0, 0, 0, 45};

// The first clump of the file into the model; the file is released again.
bool LoadModel(SceneModel* model, const char* name) {
    RWSfile* file = RWSfile::Load(name, 0);
    // The order of the tests matters, since front() on an empty list is undefined. A file that
    // yields no model is still released below.
    const bool made = file && !file->clumps.empty() && model->Init(file->clumps.front());
    if (file) file->Release();
    return made;
}

RpSurfaceMat* SetMaterialAlpha(RpSurfaceMat* material, void* alpha) {
    material->colour.alpha = *static_cast<const uint8_t*>(alpha);
    return material;
}

RpSurfaceMat* SetMaterialColour(RpSurfaceMat* material, void* colour) {
    material->colour = *static_cast<const RwColour32*>(colour);
    return material;
}

void SetHeight(RpClump* model, float y) {
    if (!model || !model->xform) return;
    // The height is written straight into the matrix, so the matrix and its frame must both be
    // marked afterwards.
    model->xform->modelling.pos.y = y;
    RwXformMatrix_MarkChanged(&model->xform->modelling);
    RwXform_MarkDirty(model->xform);
}

}  // namespace

CashBubble::CashBubble(const CashBubble& source)
    : SceneModel(source),
      bobPhase_(source.bobPhase_),
      baseHeight_(source.baseHeight_),
      colour_(source.colour_),
      pulsePhase_(source.pulsePhase_) {
    if (source.cash_) cash_.reset(source.cash_->Clone());
}

// The cash model and the base part are destroyed after this body, so the clumps are still there to
// be removed.
CashBubble::~CashBubble() { LeaveWorld(); }

SceneModel* CashBubble::Clone() { return new (std::nothrow) CashBubble(*this); }

bool CashBubble::LoadPrototype() {
    cash_ = std::make_unique<SceneModel>();
    return LoadModel(this, kSphereFile) && LoadModel(cash_.get(), kCashFile);
}

std::unique_ptr<CashBubble> CashBubble::Spawn(const RwXformMatrix& m, RpWorld* world,
                                              RwTex* reflection, RwXform* cameraFrame) const {
    std::unique_ptr<CashBubble> bubble(new (std::nothrow) CashBubble(*this));
    // The copy can succeed while a model inside it is missing, so both clumps are checked before
    // use; returning null destroys the half-made bubble.
    if (!bubble || !bubble->clump || !bubble->cash_ || !bubble->cash_->clump) return nullptr;
    RwXform_Transform(bubble->cash_->clump->xform, &m, RW_COMBINE_REPLACE);
    RwXformMatrix bubbleSphere = m;
    const RwVec3 scale{kSphereScale, kSphereScale, kSphereScale};
    // PRE scales in the sphere's own axes, so it grows about m's position without being moved. The
    // cash keeps the unscaled m.
    RwXformMatrix_Scale(&bubbleSphere, &scale, RW_COMBINE_PRE);
    RwXform_Transform(bubble->clump->xform, &bubbleSphere, RW_COMBINE_REPLACE);
    bubble->colour_ = kSpawnColour;
    bubble->pulsePhase_ = 0.0f;
    uint8_t alpha = kSpawnAlpha;
    ForAllClumpMaterials(bubble->clump, SetMaterialAlpha, &alpha);
    SetClumpEnvMap(bubble->clump, reflection, cameraFrame, kEnvCoefficient);
    // Only the sphere is there to fly into.
    for (RpDrawable* drawable : CollectClumpAtomics(bubble->cash_->clump))
        drawable->object.flags = uint8_t(drawable->object.flags & ~RP_DRAWABLE_COLLIDE);
    bubble->baseHeight_ = m.pos.y;
    bubble->bobPhase_ = 0.0f;
    if (world) {
        RpWorld_AddClump(world, bubble->clump);
        RpWorld_AddClump(world, bubble->cash_->clump);
    }
    return bubble;
}

void CashBubble::Animate(float dt) {
    // Two half steps, each wrapping the phase; the colour follows the phase
    // held within 0..1.
    float shown = 0.0f;
    for (int half = 0; half < 2; ++half) {
        pulsePhase_ += dt * 0.5f;
        shown = std::clamp(pulsePhase_, 0.0f, 1.0f);
        while (pulsePhase_ > 1.0f) pulsePhase_ -= 1.0f;
    }
    // Half a sine wave over the phase: 0 gives no blue, 0.5 gives 255 and 1 gives none again. The
    // max keeps rounding near pi from going below zero.
    colour_.blue = uint8_t(255.0f * std::max(std::sin(kPi * shown), 0.0f));
    // The whole colour is replaced, so the alpha Spawn gave the sphere lasts only until the first
    // Animate.
    ForAllClumpMaterials(clump, SetMaterialColour, &colour_);
    bobPhase_ += dt * kBobRate;
    // Swings 0.5 either side of the spawn height, one cycle taking 2 pi / 4, about 1.57 seconds.
    const float y = baseHeight_ + kBobHeight * std::sin(bobPhase_);
    SetHeight(clump, y);
    if (cash_) SetHeight(cash_->clump, y);
}

bool CashBubble::Owns(const RpClump* other) const {
    // Null is refused first, or it would match a model that has no clump.
    return other && (other == clump || (cash_ && other == cash_->clump));
}

void CashBubble::LeaveWorld() {
    RemoveClumpFromWorld(clump);
    if (cash_) RemoveClumpFromWorld(cash_->clump);
}
