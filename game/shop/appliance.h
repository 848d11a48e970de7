#pragma once
// One installed facility of a shop scene: its model at the locator with an
// optional dirt overlay, its baked shadow and the smoke, sparks and spanner
// of a breakdown. Owned by the scene's appliance map.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/im3d.h"
#include "framework/scene/particle_emitter.h"
#include "framework/scene/scene_model.h"

class RWSfile;
struct RpClump;
struct RwSurface;

class Appliance {
public:
    Appliance() = default;
    Appliance(const Appliance&) = delete;
    Appliance& operator=(const Appliance&) = delete;
    // Takes everything it owns out of its world first.
    ~Appliance();

    // The sparks from the broken file's first clump (not shown) and the
    // smoke emitter, set up and not running.
    void CreateEffects(RWSfile* brokenFile, float totalTime);

    // Nothing without an overlay; else dirt moves by amount within 0..1 and
    // the overlay shows it.
    void AddDirt(float amount);
    // Shows the overlay at value (clamped) without storing it; true, with
    // dirt 0 stored, when that is 0.
    bool SetDirt(float value);

    // The running smoke expires, stops and leaves its frame; the sparks
    // leave the world.
    void HideBreakdown();
    void DestroySpanner();
    void DestroyShadow();
    // Model, overlay and effects out of their worlds.
    void TakeOutOfWorlds();

    // The facility's model (the file's first clump, the file has one) and
    // its dirt overlay (a second clump); false without the model.
    bool MakeModels(int32_t facilityType, const RWSfile& file);
    int32_t Type() const { return type_; }
    RpClump* Model() const { return model_; }
    RpClump* DirtModel() const { return dirtModel_; }

    // The shop's dirt of the slot, shown; no cleaning under way.
    void RestoreDirt(float shopDirt);
    float Dirt() const { return dirt_; }
    // A cleaning's overlay fades from its real time; 0 while none runs.
    void StartCleaning(float now) { cleanedAt_ = now; }
    void EndCleaning() { cleanedAt_ = 0.0f; }
    float CleanedAt() const { return cleanedAt_; }

    // The breakdown: sparks on the floor below, the smoke and the spanner.
    bool Broken() const { return broken_ != 0; }
    void MarkBroken() { broken_ = 1; }
    SceneModel* Sparks() const { return sparks_.get(); }
    bool SparksShown() const { return sparksShown_ != 0; }
    void ShowSparks() { sparksShown_ = 1; }
    ParticleEmitter* Smoke() const { return smoke_.get(); }
    // The smoke's game-clock seconds since it last expired.
    float AddSmokeTime(float step) { return smokeTime_ += step; }
    float SmokeTime() const { return smokeTime_; }
    // Cut: off its frame, off, its time 0.
    void ExpireSmoke();
    RpClump* SpannerIcon() const { return spannerIcon_; }
    void HoldSpanner(RpClump* icon) { spannerIcon_ = icon; }

    // The baked shadow under it.
    void HoldShadow(RwSurface* raster) { shadowRaster_ = raster; }
    RwSurface* ShadowRaster() const { return shadowRaster_; }
    std::vector<RwInstantVertex>* ShadowVertices() { return &shadowVertices_; }
    const std::vector<RwInstantVertex>& ShadowVertices() const { return shadowVertices_; }

private:
    void ShowDirt(float overlayAlpha);

    int32_t type_ = 0;
    float dirt_ = 0.0f;
    uint8_t broken_ = 0;
    RpClump* model_ = nullptr;
    RpClump* dirtModel_ = nullptr;
    float cleanedAt_ = 0.0f;
    RwSurface* shadowRaster_ = nullptr;
    std::vector<RwInstantVertex> shadowVertices_;
    std::unique_ptr<ParticleEmitter> smoke_;  // on a frame of its own while shown
    float smokeTime_ = 0.0f;
    std::unique_ptr<SceneModel> sparks_;
    uint8_t sparksShown_ = 0;
    RpClump* spannerIcon_ = nullptr;
};
