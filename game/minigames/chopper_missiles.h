#pragma once
// The helicopter's homing missiles in the chopper game. One flies at a time:
// fired only at a UFO ahead, it sinks off its rail for a second, speeds up,
// turns towards its target and steers round buildings on the way. At its
// first hit it explodes; a hit UFO is destroyed through the game and leaves a
// cash bubble a second later. The record goes two seconds after the hit, or
// after ten seconds of flight.

#include <cstdint>
#include <list>
#include <memory>

#include "engine/core/camera.h"
#include "engine/core/matrix.h"
#include "engine/plugins/rot_quat.h"
#include "framework/scene/particle_emitter.h"
#include "framework/scene/scene_model.h"
#include "game/minigames/chopper_ufos.h"

class RWSfile;
class SoundInstance;
struct CollisionHit;
struct RpClump;
struct RpWorld;
struct RwXform;

// A clump drawn or not; effects never take part in collisions.
void SetEffectVisible(RpClump* clump, bool visible);

class Missile {
public:
    Missile() = default;
    // Emitters, clumps, effects and sounds out of the world and gone.
    ~Missile();
    Missile(const Missile&) = delete;
    Missile& operator=(const Missile&) = delete;

    // The explosion's three effects take the matrix.
    void PlaceEffects(const RwXformMatrix& m);
    // The clump's frame: a root, so its own matrix is its world one.
    RwXformMatrix& Matrix();

    RpClump* Clump() const { return clump_; }
    const RwVec3& Velocity() const { return velocity_; }          // world units per second
    const RwVec3& Acceleration() const { return acceleration_; }  // per second squared
    // Gone at the next update.
    bool IsDone() const { return done_ != 0; }
    bool IsExploding() const { return exploding_ != 0; }
    // The UFO it homes on; after a hit the one it broke, for its bubble.
    const TargetUfo* Target() const { return target_; }
    const ParticleEmitter& SmokeTrail() const { return smokeTrail_; }
    const SceneModel* Explosion() const { return explosion_.get(); }
    const SceneModel* Shockwave() const { return shockwave_.get(); }
    float ShockwaveTime() const { return shockwaveTime_; }

private:
    // The missiles fly their records; their seam drops or changes a target.
    friend class ChopperMissiles;
    friend class ChopperMissilesTestSeam;

    RpClump* clump_ = nullptr;
    RwVec3 velocity_{0.0f, 0.0f, 0.0f};
    RwVec3 acceleration_{0.0f, 0.0f, 0.0f};
    float age_ = 0.0f;
    float dropTimer_ = 1.0f;
    float explosionTime_ = 0.0f;  // 0 while flying
    float shockwaveTime_ = 0.0f;
    ParticleEmitter smokeTrail_;
    ParticleEmitter exhaust_;  // on a frame of its own behind the missile
    uint8_t done_ = 0;
    uint8_t exploding_ = 0;
    TargetUfo* target_ = nullptr;
    float turnFactor_ = 0.45f;
    std::unique_ptr<SceneModel> glow_;
    std::unique_ptr<SceneModel> explosion_;
    std::unique_ptr<SceneModel> shockwave_;
    uint8_t bubbleSpawned_ = 0;
    SoundInstance* launchSound_ = nullptr;
    SoundInstance* explosionSound_ = nullptr;
    RtRotQuat currentRotation_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat desiredRotation_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuatArc turnCache_{};
};

class ChopperMissiles {
public:
    static constexpr float kTopAcceleration = 500.0f;
    static constexpr float kLife = 10.0f;
    static constexpr float kExplosionLife = 2.0f;
    static constexpr float kBubbleDelay = 1.0f;

    // What the game answers for the missiles.
    class Hooks {
    public:
        virtual ~Hooks() = default;
        // The target UFO whose clump that is; null for anything else.
        virtual TargetUfo* UfoOfClump(const RpClump* clump) = 0;
        // A missile hit the UFO: false when it could not be broken up.
        virtual bool DestroyUfo(TargetUfo* ufo, Missile* missile) = 0;
        virtual void SpawnCashBubble(const RwXformMatrix& m) = 0;
    };

    ChopperMissiles() = default;
    ~ChopperMissiles();
    ChopperMissiles(const ChopperMissiles&) = delete;
    ChopperMissiles& operator=(const ChopperMissiles&) = delete;

    // The launch and explosion sounds; a missing one is never played.
    void LoadSounds();
    // The explosion from its file, the glow from its file and the shockwave
    // from "MiniGames/Models/obj_mini_shockwave.rws"; the explosion and the
    // glow join the world hidden. False at the first that cannot be made.
    bool LoadEffects(RWSfile* explosionFile, RWSfile* glowFile, RpWorld* world);
    // The missile prototype from the clump "obj_mini_missile"; false without it.
    bool LoadMissile(RWSfile* heliFile);

    // A missile from the next rail at the target; null (the rail still
    // changes) without a target or when one is already out.
    // heliVelocityWorld is the helicopter's velocity triple turned into world
    // axes.
    Missile* Fire(const RwXformMatrix& heli, const RwVec3& heliVelocityWorld, TargetUfo* target,
                  RpWorld* world);
    // The nearest UFO neither dying nor done within 60 degrees of the nose.
    static TargetUfo* FindTarget(const RwXformMatrix& heli, const TargetUfos& targets);
    // One frame of every missile.
    void Update(float dt, RpWorld* world, Hooks& hooks);
    // Every record destroyed, the marker cleared, prototypes and sounds gone.
    void Release();

    const std::list<std::unique_ptr<Missile>>& Records() const { return missiles_; }
    // The missile in flight or exploding; at most one exists.
    Missile* InFlight() const { return inFlight_; }
    // 0 or 1: the rail the next missile leaves from.
    uint8_t LaunchSide() const { return launchSide_; }
    // The hit's effect prototypes; the game's explosion and glow also show
    // the helicopter's own end.
    SceneModel& Explosion() { return explosion_; }
    SceneModel& Glow() { return glow_; }
    SoundInstance* ExplosionSound() const { return explosionSound_; }

private:
    // One record's frame; false once it is to be removed.
    bool UpdateOne(Missile& missile, float dt, RpWorld* world, Hooks& hooks);
    void UpdateExplosion(Missile& missile, float dt, Hooks& hooks);
    void UpdateShockwave(Missile& missile, float dt);
    void Fly(Missile& missile, float dt, RpWorld* world, Hooks& hooks);
    // The sinking off the rail during the first second.
    static void Sink(Missile& missile, float dt);
    void TurnTowardsTarget(Missile& missile, float dt, RpWorld* world, RwVec3* displacement);
    void Explode(Missile& missile, const CollisionHit& hit, RpWorld* world, Hooks& hooks);
    static void StartTrail(Missile& missile, RpWorld* world);

    friend class ChopperMissilesTestSeam;

    std::list<std::unique_ptr<Missile>> missiles_;
    Missile* inFlight_ = nullptr;
    uint8_t launchSide_ = 0;
    RpClump* prototype_ = nullptr;
    RwSphere sphere_{{0.0f, 0.0f, 0.0f}, 0.0f};  // the prototype's local sphere
    SceneModel glow_;
    SceneModel explosion_;
    SceneModel shockwave_;
    float shockwaveDuration_ = 0.0f;  // its texture animation's
    SoundInstance* launchSound_ = nullptr;
    SoundInstance* explosionSound_ = nullptr;
};
