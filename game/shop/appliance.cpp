/*
 * Builds, shows and tears down one shop facility's model, dirt overlay and breakdown effects.
 * MakeModels supplies the clumps that the dirt methods blend through ShowDirt, while CreateEffects
 * prepares sparks and smoke that stay null if they can't be made. Leaving a world and being
 * destroyed are separate steps, so TakeOutOfWorlds can also run while the appliance lives on.
 */
#include "game/shop/appliance.h"

#include <algorithm>
#include <new>

#include "engine/core/image/surface.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "game/shop/blended_look.h"

namespace {

constexpr char kSmokeTexture[] = "Shops/Textures/tx8_misc_smoke1";
// Long enough for every particle of the smoke_ to expire.
constexpr float kSmokeExpiry = 10.0f;

// Does nothing for a clump that is in no world, so it can run again on the same clump.
void RemoveFromWorld(RpClump* clump) {
    if (!clump) return;
    if (RpWorld* in = RpClump_GetWorld(clump)) RpWorld_RemoveClump(in, clump);
}

void SetUpSmoke(ParticleEmitter& smoke, float totalTime) {
    const RwColourF start{1.0f, 1.0f, 1.0f, 180.0f / 255.0f};
    const RwColourF end{1.0f, 1.0f, 1.0f, 0.0f};
    smoke.SetStartColour(&start, nullptr);
    smoke.SetEndColour(&end, nullptr);
    smoke.SetStartSize(6.0f, 6.0f, 0.0f, 0.0f);
    smoke.SetEndSize(16.0f, 16.0f, 0.0f, 0.0f);
    // The seed is cut to whole seconds: 12.7 gives 12.
    smoke.SetSeed(static_cast<int32_t>(totalTime));
    smoke.SetEmission(2, 0.07f, 128, 0, 0.025f);
    smoke.SetEmitterSize(3.0f, 0.0f, 3.0f);
    smoke.SetAngleParam(1.5f);
    smoke.SetLife(2.0f, 0.5f);
    const RwVec3 velocity{0.0f, 0.0f, 12.0f};
    const RwVec3 spread{0.2f, 0.0f, 0.2f};
    smoke.SetVelocity(&velocity, &spread);
    smoke.SetEmitterOffset({2.75f, 0.0f, -2.0f});
    smoke.SetTexture(kSmokeTexture, nullptr, nullptr);
}

}  // namespace

Appliance::~Appliance() {
    // sparks_ is freed only after this body, so its clump has to leave the world here.
    TakeOutOfWorlds();
    DestroyShadow();
    DestroySpanner();
    DestroyClumpInWorld(model_);
    DestroyClumpInWorld(dirtModel_);
}

void Appliance::CreateEffects(RWSfile* brokenFile, float totalTime) {
    if (brokenFile && !brokenFile->clumps.empty()) {
        sparks_.reset(new (std::nothrow) SceneModel);
        if (sparks_ && !sparks_->Init(brokenFile->clumps.front())) sparks_.reset();
    }
    smoke_.reset(new (std::nothrow) ParticleEmitter);
    if (smoke_ && !smoke_->Create()) smoke_.reset();
    if (smoke_) SetUpSmoke(*smoke_, totalTime);
}

bool Appliance::MakeModels(int32_t facilityType, const RWSfile& file) {
    type_ = facilityType;
    model_ = RpClump_Clone(file.clumps[0]);
    // Only a file of exactly two clumps gives an overlay; otherwise dirtModel_ stays null and
    // AddDirt does nothing.
    if (file.clumps.size() == 2) dirtModel_ = RpClump_Clone(file.clumps[1]);
    return model_ != nullptr;
}

void Appliance::RestoreDirt(float shopDirt) {
    dirt_ = shopDirt;
    AddDirt(shopDirt);
    cleanedAt_ = 0.0f;
}

void Appliance::ExpireSmoke() {
    // smoke_ is used unchecked, so call this only when Smoke() is not null.
    smoke_->AttachToXform(nullptr);
    smoke_->SetEnabled(false);
    smokeTime_ = 0.0f;
}

void Appliance::AddDirt(float amount) {
    if (!dirtModel_) return;
    dirt_ = std::clamp(dirt_ + amount, 0.0f, 1.0f);
    ShowDirt(dirt_);
}

bool Appliance::SetDirt(float value) {
    // A value of 0.4 is drawn while dirt_ keeps its old amount; only 0 or less is stored, as 0.
    const float shown = std::clamp(value, 0.0f, 1.0f);
    ShowDirt(shown);
    if (shown != 0.0f) return false;
    dirt_ = 0.0f;
    return true;
}

void Appliance::ShowDirt(float overlayAlpha) {
    SetBlendedLook(model_, 255, false);
    // The fraction is dropped, so 0.5 gives alpha 127.
    SetBlendedLook(dirtModel_, static_cast<uint8_t>(overlayAlpha * 255.0f), true);
}

void Appliance::HideBreakdown() {
    broken_ = 0;
    if (smoke_ && smoke_->IsEnabled()) {
        smoke_->Update(kSmokeExpiry);
        smoke_->AttachToXform(nullptr);
        smoke_->SetEnabled(false);
    }
    if (sparks_) RemoveFromWorld(sparks_->clump);
    sparksShown_ = 0;
}

void Appliance::DestroySpanner() { DestroyClumpInWorld(spannerIcon_); }

void Appliance::DestroyShadow() {
    if (shadowRaster_) RwSurface_Destroy(shadowRaster_);
    shadowRaster_ = nullptr;
    // Raster and vertices belong together, so both are emptied and a second call finds nothing to
    // free.
    shadowVertices_.clear();
}

void Appliance::TakeOutOfWorlds() {
    RemoveFromWorld(model_);
    RemoveFromWorld(dirtModel_);
    RemoveFromWorld(spannerIcon_);
    if (sparks_) RemoveFromWorld(sparks_->clump);
    // The flag follows the clump out of the world; broken_ and the smoke keep their state.
    sparksShown_ = 0;
}
