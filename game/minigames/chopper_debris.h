#pragma once
// The tumbling, smoking pieces a destroyed helicopter or UFO breaks into:
// one per named drawable of its broken model, flung upward, fading out over
// two seconds.

#include <map>
#include <memory>
#include <string>

#include "engine/core/vector.h"
#include "framework/scene/particle_emitter.h"

struct RpClump;
struct RpDrawable;
struct RpWorld;

class DebrisPiece {
public:
    // A piece of the broken model's drawable (not owned), not yet flung.
    explicit DebrisPiece(RpDrawable* drawable) : drawable_(drawable) {}

    RpDrawable* Drawable() const { return drawable_; }
    // World units per second before the speed factor; a unit direction at
    // the start.
    RwVec3 Velocity() const { return {speed_[0], speed_[1], speed_[2]}; }
    const RwVec3& TumbleAxis() const { return tumbleAxis_; }
    float Age() const { return age_; }  // 0..1 while active
    float SpeedFactor() const { return speedFactor_; }
    // On the drawable's frame.
    ParticleEmitter& Smoke() { return smoke_; }
    const ParticleEmitter& Smoke() const { return smoke_; }

private:
    // The game flings a piece and runs its frames.
    friend class ChopperGame;

    RpDrawable* drawable_ = nullptr;
    float speed_[3] = {0.0f, 0.0f, 0.0f};
    RwVec3 tumbleAxis_{0.0f, 1.0f, 0.0f};
    float age_ = 0.0f;
    float speedFactor_ = 0.0f;
    ParticleEmitter smoke_;
};

// By drawable name.
using DebrisPieces = std::map<std::string, std::unique_ptr<DebrisPiece>>;

// Every named drawable of the clump except `skipName` becomes a piece under
// its name (a repeated name keeps the first), each started with
// ChopperGame::InitDebrisPiece(piece, 2, world).
void BreakIntoDebris(RpClump* clump, const char* skipName, RpWorld* world, DebrisPieces* out);
// The smoke of every piece whose emitter is enabled runs one frame.
void UpdateDebrisSmoke(DebrisPieces& pieces, float dt);
void HideDebrisSmoke(DebrisPieces& pieces);
// The emitters out of their world and destroyed, the map emptied. Call it
// before the broken model is released: the emitters ride on its frames.
void ReleaseDebris(DebrisPieces* pieces);
