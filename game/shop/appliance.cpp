#include "game/shop/appliance.h"

#include <algorithm>
#include <new>

#include "engine/core/image/surface.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/scene/fw_records.h"
#include "framework/scene/layer_manager.h"
#include "framework/scene/rws_file.h"

namespace {

constexpr char kSmokeTexture[] = "Shops/Textures/tx8_misc_smoke1";
// Long enough for every particle of the smoke to expire.
constexpr float kSmokeExpiry = 10.0f;
// The style word's destination blend; "zero" marks an opaque material.
constexpr uint32_t kBlendShift = 3, kLayerShift = 7, kBlendMask = 0xF, kOpaqueLayer = 1;
constexpr uint32_t kSrcAlpha = 5, kInvSrcAlpha = 6;

void RemoveFromWorld(RpClump* clump) {
    if (!clump) return;
    if (RpWorld* in = RpClump_GetWorld(clump)) RpWorld_RemoveClump(in, clump);
}

void DestroyClump(RpClump*& clump) {
    if (!clump) return;
    RemoveFromWorld(clump);
    RpClump_Destroy(clump);
    clump = nullptr;
}

struct Look {
    uint8_t alpha;
    bool overlay;
};

// Opaque materials draw in the solid decal layers, the others in the
// transparent ones; the overlay in the second of each pair, after the model.
RpDrawable* SetLook(RpDrawable* drawable, void* data) {
    const Look& look = *static_cast<const Look*>(data);
    RpGeomData* geometry = drawable->geometry;
    if (!geometry || geometry->matList.count < 1) return drawable;
    const RpSurfaceMat* material = geometry->matList.materials[0];
    const uint32_t style = FwMaterialStyle_Of(material)->word;
    const bool opaque = (style >> kLayerShift & kBlendMask) == kOpaqueLayer;
    FwAtomicData* atomic = FwAtomicData_Of(drawable);
    atomic->layerIndex = static_cast<uint8_t>(opaque ? (look.overlay ? LAYER_D1 : LAYER_D0)
                                                     : (look.overlay ? LAYER_X1 : LAYER_X0));
    const uint32_t blendBits = kBlendMask << kBlendShift | kBlendMask << kLayerShift;
    atomic->styleOverride =
        (style & ~blendBits) | kSrcAlpha << kBlendShift | kInvSrcAlpha << kLayerShift;
    atomic->colourOverride = material->colour;
    atomic->colourOverride.alpha = look.alpha;
    atomic->flags |= FW_ATOMIC_STYLE_OVERRIDE | FW_ATOMIC_COLOUR_OVERRIDE;
    geometry->format |= RP_GEOM_MODULATE;
    return drawable;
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
    DestroyClump(model);
    DestroyClump(dirtModel);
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
    Look look{255, false};
    if (model) RpClump_ForAllDrawables(model, SetLook, &look);
    if (!dirtModel) return;
    look = {static_cast<uint8_t>(overlayAlpha * 255.0f), true};
    RpClump_ForAllDrawables(dirtModel, SetLook, &look);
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

void Appliance::DestroySpanner() { DestroyClump(spannerIcon); }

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
