#pragma once

// The rats of the rat siege and the four trash piles they run between: a
// pile rustles while it sends a rat out, a rat runs, hops, meets other
// rats, is stunned, hit, flies, dies and fades. The pack owns both and
// answers who is left to kill.

#include <cstdint>
#include <list>
#include <memory>

#include "engine/core/camera.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"

class RWSfile;
class SceneModel;
class SoundInstance;
class Worker;
struct RpClump;
struct RpWorld;

class RatPack;

class SiegeRat {
public:
    enum class State : int32_t {
        kEscaped = 1,  // reached its target pile
        kInPile = 2,
        kHit = 3,
        kFlying = 5,
        kDying = 6,
        kFading = 7,
        kGone = 8,
        kRunning = 9,
        kSideStep = 10,
        kDash = 11,
        kTurning = 12,
        kHop = 13,
        kPause = 14,
        kStun = 15,
        kStunned = 16
    };

    SiegeRat(RatPack* pack, int32_t id);
    ~SiegeRat();
    SiegeRat(const SiegeRat&) = delete;
    SiegeRat& operator=(const SiegeRat&) = delete;

    // The model from the rat file playing "walk01" at the origin, looking at
    // the destination; false without a model.
    bool Load(RWSfile* file, const RwVec3& from, const RwVec3& to);
    // True when a rat hit during its hop starts to fly (the player scores).
    bool Update(float dt);
    // Struck by the weapon: out of the other rats' way at once.
    void Hit();
    void Stun() { state = State::kStun; }
    void EnterWorld(RpWorld* world);
    void LeaveWorld();

    void TurnBack();
    void Pause();
    // Steps aside from the other rat.
    void SideStep(const SiegeRat& other);
    void Dash() { state = State::kDash; }

    RwVec3 Position() const { return frame.pos; }
    // The bounding sphere of its model.
    RwVec3 Centre() const;
    float Radius() const { return radius; }

    RatPack* pack;
    State state = State::kInPile;
    int32_t alpha = 255;
    int32_t id;
    float speed = 15.0f;
    float turnProgress = 0.0f;
    float timerStart = 0.0f;
    float hopStart = 0.0f;
    float hopLength = 0.0f;
    bool sheltered = true;
    bool hopDecided = false;
    bool hopped = false;
    std::unique_ptr<SceneModel> model;
    RwVec3 origin{};
    RwVec3 destination{};
    RwVec3 sideStepTarget{};
    // A turn's start and end facing, as angles about the vertical.
    float turnFrom = 0.0f;
    float turnTo = 0.0f;
    RwVec3 velocity{};
    int32_t bounces = 0;
    RwXformMatrix frame = RwXformMatrix_Identity();
    RwVec3 localCentre{};
    float radius = 0.0f;

private:
    // Each answers true when it moved the rat onto its destination.
    bool MoveTowards(const RwVec3& target, float dt);
    void Face(const RwVec3& target);
    void SetFacing(float yaw);
    void Place();
    void PlayOnce(const char* name);
    void Play(const char* name, bool loop);
    bool Playing(const char* name) const;
    void UpdateRunning(float dt);
    void UpdateHit();
    void UpdateFlying(float dt);
    void UpdateTurning(float dt);
    void UpdateHop(float dt);
    void SetAlpha(int32_t value);
    float ModelStep(float dt) const;
};

struct TrashPile {
    enum class State : int32_t { kRestart = 0, kRustling = 1, kSent = 2, kIdle = 5 };

    TrashPile() = default;
    ~TrashPile();
    TrashPile(const TrashPile&) = delete;
    TrashPile& operator=(const TrashPile&) = delete;
    // Sound stopped, model out of the world and deleted.
    void Release();

    State state = State::kIdle;
    int32_t ratId = -1;
    float elapsed = 0.0f;
    float duration = 1.0f;
    // Null for a pile whose file or locator is missing: it is never a
    // source or a target.
    std::unique_ptr<SceneModel> model;
    RWSfile* file = nullptr;  // one reference, for the model's animations
    SoundInstance* rustle = nullptr;
    RwVec3 position{};
};

class RatPack {
public:
    static constexpr int32_t kPiles = 4;
    static constexpr int32_t kRatsInPlay = 3;
    static constexpr int32_t kRatsToKill = 20;

    RatPack() = default;
    ~RatPack();
    RatPack(const RatPack&) = delete;
    RatPack& operator=(const RatPack&) = delete;

    // The piles from their files at the shop's locators (slots 0 to 3 at
    // "ratSiegeA", "ratSiegeB", "ratSiegeD", "ratSiegeC"), in the world.
    void BuildPiles(RpWorld* shopWorld, const RwXformMatrix* const locators[kPiles]);
    void ReleasePiles();
    void ReleaseRats();

    // A new rat from a random source to a random target pile; nothing when
    // the draw is refused (the caller tries again later).
    void SpawnRat();
    // True when a rat hit in its hop starts to fly.
    bool UpdateRats(float dt, bool shockwave);
    void UpdatePiles(float dt);
    // The first rat above state 8 whose sphere is that close to the point;
    // null when none.
    SiegeRat* RatNear(const RwVec3& point, float reach);
    bool AllKilled() const { return ratsLeft <= 0; }

    RpWorld* world = nullptr;
    RWSfile* ratFile = nullptr;  // borrowed
    Worker* participant = nullptr;
    TrashPile piles[kPiles];
    std::list<std::unique_ptr<SiegeRat>> rats;
    int32_t spawned = 0;
    int32_t ratsLeft = kRatsToKill;

private:
    void Meet(SiegeRat& rat, SiegeRat& other);
    SiegeRat* FirstNear(SiegeRat& rat);
};

// The sphere round the box of a clump standing at its own origin (a fresh
// model's): the rats' bounding sphere.
RwSphere RatSphere(RpClump* clump);

// "Now" of the rats' timers: the application's total time.
float RatClock();
