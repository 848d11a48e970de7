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

    int32_t type = 0;
    float dirt = 0.0f;
    uint8_t broken = 0;
    RpClump* model = nullptr;
    RpClump* dirtModel = nullptr;
    float cleanedAt = 0.0f;
    RwSurface* shadowRaster = nullptr;
    std::vector<RwInstantVertex> shadowVertices;
    std::unique_ptr<ParticleEmitter> smoke;  // on a frame of its own while shown
    float smokeTime = 0.0f;
    std::unique_ptr<SceneModel> sparks;
    uint8_t sparksShown = 0;
    RpClump* spannerIcon = nullptr;

private:
    void ShowDirt(float overlayAlpha);
};
