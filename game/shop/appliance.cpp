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
// Long enough for every particle of the smoke to expire.
constexpr float kSmokeExpiry = 10.0f;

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
    TakeOutOfWorlds();
    DestroyShadow();
    DestroySpanner();
    DestroyClumpInWorld(model);
    DestroyClumpInWorld(dirtModel);
}

void Appliance::CreateEffects(RWSfile* brokenFile, float totalTime) {
    if (brokenFile && !brokenFile->clumps.empty()) {
        sparks.reset(new (std::nothrow) SceneModel);
        if (sparks && !sparks->Init(brokenFile->clumps.front())) sparks.reset();
    }
    smoke.reset(new (std::nothrow) ParticleEmitter);
    if (smoke && !smoke->Create()) smoke.reset();
    if (smoke) SetUpSmoke(*smoke, totalTime);
}

void Appliance::AddDirt(float amount) {
    if (!dirtModel) return;
    dirt = std::clamp(dirt + amount, 0.0f, 1.0f);
    ShowDirt(dirt);
}

bool Appliance::SetDirt(float value) {
    const float shown = std::clamp(value, 0.0f, 1.0f);
    ShowDirt(shown);
    if (shown != 0.0f) return false;
    dirt = 0.0f;
    return true;
}

void Appliance::ShowDirt(float overlayAlpha) {
    SetBlendedLook(model, 255, false);
    SetBlendedLook(dirtModel, static_cast<uint8_t>(overlayAlpha * 255.0f), true);
}

void Appliance::HideBreakdown() {
    broken = 0;
    if (smoke && smoke->IsEnabled()) {
        smoke->Update(kSmokeExpiry);
        smoke->AttachToXform(nullptr);
        smoke->SetEnabled(false);
    }
    if (sparks) RemoveFromWorld(sparks->clump);
    sparksShown = 0;
}

void Appliance::DestroySpanner() { DestroyClumpInWorld(spannerIcon); }

void Appliance::DestroyShadow() {
    if (shadowRaster) RwSurface_Destroy(shadowRaster);
    shadowRaster = nullptr;
    shadowVertices.clear();
}

void Appliance::TakeOutOfWorlds() {
    RemoveFromWorld(model);
    RemoveFromWorld(dirtModel);
    RemoveFromWorld(spannerIcon);
    if (sparks) RemoveFromWorld(sparks->clump);
    sparksShown = 0;
}
