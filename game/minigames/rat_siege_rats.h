#pragma once

// The rats of the rat siege and the four trash piles they run between: a
// pile rustles while it sends a rat out, a rat runs, hops, meets other
// rats, is stunned, hit, flies, dies and fades. The pack owns both and
// answers who is left to kill.

#include <cstdint>
#include <list>
#include <memory>
#include <span>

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
    void Stun() { state_ = State::kStun; }
    void EnterWorld(RpWorld* world);
    void LeaveWorld();

    void TurnBack();
    void Pause();
    // Steps aside from the other rat.
    void SideStep(const SiegeRat& other);
    void Dash() { state_ = State::kDash; }
    // Put back a unit towards where it came from.
    void FallBack();
    // Its pile sends it out into the world.
    void RunFromPile(RpWorld* world);

    State CurrentState() const { return state_; }
    int32_t Id() const { return id_; }
    RwVec3 Position() const { return frame_.pos; }
    RwVec3 Origin() const { return origin_; }
    RwVec3 Destination() const { return destination_; }
    // The bounding sphere of its model.
    RwVec3 Centre() const;
    float Radius() const { return radius_; }
    float Speed() const { return speed_; }
    int32_t Alpha() const { return alpha_; }
    // Near a pile, hopping, hit or gone: out of the other rats' way.
    bool Sheltered() const { return sheltered_; }
    bool Hopped() const { return hopped_; }
    SceneModel* Model() const { return model_.get(); }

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

    friend class RatPackTestSeam;

    RatPack* pack_;
    State state_ = State::kInPile;
    int32_t alpha_ = 255;
    int32_t id_;
    float speed_ = 15.0f;
    float turnProgress_ = 0.0f;
    float timerStart_ = 0.0f;
    float hopStart_ = 0.0f;
    float hopLength_ = 0.0f;
    bool sheltered_ = true;
    bool hopDecided_ = false;
    bool hopped_ = false;
    std::unique_ptr<SceneModel> model_;
    RwVec3 origin_{};
    RwVec3 destination_{};
    RwVec3 sideStepTarget_{};
    // A turn's start and end facing, as angles about the vertical.
    float turnFrom_ = 0.0f;
    float turnTo_ = 0.0f;
    RwVec3 velocity_{};
    int32_t bounces_ = 0;
    RwXformMatrix frame_ = RwXformMatrix_Identity();
    RwVec3 localCentre_{};
    float radius_ = 0.0f;
};

class TrashPile {
public:
    enum class State : int32_t { kRestart = 0, kRustling = 1, kSent = 2, kIdle = 5 };

    TrashPile() = default;
    ~TrashPile();
    TrashPile(const TrashPile&) = delete;
    TrashPile& operator=(const TrashPile&) = delete;
    // The slot's pile file at the locator, scaled, rustling in place, in the
    // world; false (and left out) without its file.
    bool Build(int32_t slot, const RwXformMatrix& locator, RpWorld* world);
    // Sound stopped, model out of the world and deleted.
    void Release();
    // It rustles from the next frame and then sends that rat out.
    void SendRat(int32_t ratId);
    // The id of the rat it sends out this frame, else -1.
    int32_t Update(float dt);

    State CurrentState() const { return state_; }
    int32_t RatId() const { return ratId_; }
    RwVec3 Position() const { return position_; }
    // Null for a pile whose file or locator is missing: it is never a
    // source or a target.
    SceneModel* Model() const { return model_.get(); }

private:
    friend class RatPackTestSeam;

    State state_ = State::kIdle;
    int32_t ratId_ = -1;
    float elapsed_ = 0.0f;
    float duration_ = 1.0f;
    std::unique_ptr<SceneModel> model_;
    RWSfile* file_ = nullptr;  // one reference, for the model's animations
    SoundInstance* rustle_ = nullptr;
    RwVec3 position_{};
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
    bool AllKilled() const { return ratsLeft_ <= 0; }

    // The rat file (borrowed) and the girl whose weapon the rats fly from.
    void UseRats(RWSfile* ratFile, Worker* participant);
    RpWorld* World() const { return world_; }
    Worker* Participant() const { return participant_; }
    const std::list<std::unique_ptr<SiegeRat>>& Rats() const { return rats_; }
    std::span<const TrashPile, kPiles> Piles() const { return piles_; }
    int32_t Spawned() const { return spawned_; }
    int32_t RatsLeft() const { return ratsLeft_; }

private:
    friend class RatPackTestSeam;

    void Meet(SiegeRat& rat, SiegeRat& other);
    SiegeRat* FirstNear(SiegeRat& rat);

    RpWorld* world_ = nullptr;
    RWSfile* ratFile_ = nullptr;  // borrowed
    Worker* participant_ = nullptr;
    TrashPile piles_[kPiles];
    std::list<std::unique_ptr<SiegeRat>> rats_;
    int32_t spawned_ = 0;
    int32_t ratsLeft_ = kRatsToKill;
};

// The sphere round the box of a clump standing at its own origin (a fresh
// model's): the rats' bounding sphere.
RwSphere RatSphere(RpClump* clump);

// "Now" of the rats' timers: the application's total time.
float RatClock();
