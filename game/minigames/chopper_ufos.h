#pragma once
// The chopper game's UFOs: the targets cruising the city's car spline,
// spinning and bobbing until a missile breaks them into debris, and the
// intro's fleet flocking from its start block to hover round the observer.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/vector.h"
#include "framework/scene/cubic_spline.h"
#include "framework/scene/scene_model.h"
#include "game/minigames/chopper_debris.h"

class RWSfile;
class SoundInstance;
class Missile;
struct RpClump;
struct RpWorld;

// The city's car spline ("carspline" in "Cities/Models/obj_city_carspline"
// + the city's word + ".rws", no word outside cities 0..2) as a looping
// path; false without the file or the curve, or with a point of it not
// sound (CarSplinePoints).
bool ChopperUfos_LoadPath(int cityId, CubicSpline* path);

class TargetUfo : public SceneModel {
public:
    static constexpr float kPathSpeed = 0.002f;  // 500 s a lap
    static constexpr float kDebrisTime = 2.0f;

    TargetUfo() = default;
    TargetUfo(const TargetUfo&) = delete;
    TargetUfo& operator=(const TargetUfo&) = delete;
    // The loop sound stopped and dropped and the debris released before the
    // model.
    ~TargetUfo() override;

    // The model from the clump, in the world, with its own duplicate of the
    // loop sound playing looped at its place (none without a prototype).
    bool Init(RpClump* ufo, SoundInstance* loopPrototype, RpWorld* world);
    // A copy of the path; start parameter (draw mod 1000) x 0.001, height
    // (draw mod 50) + 5.
    void StartOnPath(const CubicSpline& path);
    // A copy of the path flown from that parameter at that height and speed
    // (parameter per second; 0 holds it still, unbobbing).
    void FlyPathFrom(const CubicSpline& path, float parameter, float height, float perSecond);
    // One frame along the path: bobbing 1 unit every 0.01 of the parameter,
    // spinning 720 degrees a second; the sound follows.
    void Fly(float dt);
    // The model becomes the dead clump at the same place, in the world, its
    // named drawables debris; dying. False (nothing changed but the old
    // clump out of the world) when the dead model cannot be made. The caller
    // names the killer and moves its effects here.
    bool Break(RpClump* deadUfo, RpWorld* world);
    // The missile that broke it.
    void HitBy(Missile* missile) { killer_ = missile; }
    RwVec3 Position() const;

    float Parameter() const { return parameter_; }
    float PathSpeed() const { return pathSpeed_; }
    float Height() const { return height_; }
    float DebrisCountdown() const { return debrisCountdown_; }
    // Removed at the next update.
    bool IsDone() const { return done_ != 0; }
    // Hit and breaking up.
    bool IsDying() const { return dying_ != 0; }
    const Missile* Killer() const { return killer_; }
    SoundInstance* LoopSound() const { return loopSound_; }
    DebrisPieces& Debris() { return debris_; }

private:
    // Its debris runs down there.
    friend class ChopperGame;

    CubicSpline path_;
    float parameter_ = 0.0f;
    float pathSpeed_ = 0.0f;  // parameter per second
    float height_ = 0.0f;
    float debrisCountdown_ = 0.0f;
    uint8_t done_ = 0;
    uint8_t dying_ = 0;
    Missile* killer_ = nullptr;
    SoundInstance* loopSound_ = nullptr;  // held
    DebrisPieces debris_;
};

using TargetUfos = std::vector<std::unique_ptr<TargetUfo>>;

// One frame of every target: a done one leaves the world and the vector, a
// dying one breaks up further, the others fly; then their smoke and models
// run.
void ChopperUfos_Update(TargetUfos& ufos, float dt);

class IntroUfo;
using IntroFleet = std::vector<std::unique_ptr<IntroUfo>>;

class IntroUfo : public SceneModel {
public:
    static constexpr float kSlowest = 50.0f;
    static constexpr float kFastest = 200.0f;

    IntroUfo() = default;
    IntroUfo(const IntroUfo&) = delete;
    IntroUfo& operator=(const IntroUfo&) = delete;
    // The sound stopped and dropped, the clump out of any world.
    ~IntroUfo() override;

    // The file's "ufo" lying flat at the start point, heading for the
    // target; a duplicate of the loop sound (when given) looping on it.
    bool Init(RWSfile* ufoFile, const RwVec3& start, const RwVec3& targetPoint,
              SoundInstance* loopPrototype, const float* gameClock);
    // Flies with the flock until within 127 units of its target, then bobs
    // 10 units up and back every pi seconds. Always true.
    bool Update(float dt) override;
    // Cohesion and alignment with the peers within 200 units, separation
    // from those too close; speed halved when crowded, doubled when alone.
    void Flock();
    // It flocks with the peers of the fleet, itself among them.
    void JoinFleet(IntroFleet* fleet) { fleet_ = fleet; }
    RwVec3 Position() const;

    const IntroFleet* Fleet() const { return fleet_; }
    const RwVec3& Target() const { return target_; }
    float CruiseSpeed() const { return cruiseSpeed_; }  // units per second
    float Radius() const { return radius_; }
    SoundInstance* LoopSound() const { return loopSound_; }
    // The game clock at the arrival or the last bob's start; 0 on the way.
    float ArrivalTime() const { return arrivalTime_; }
    const RwVec3& HoverBase() const { return hoverBase_; }
    const float* Clock() const { return clock_; }

private:
    IntroFleet* fleet_ = nullptr;
    RwVec3 velocity_{};
    RwVec3 step_{};  // the last update's move
    RwVec3 target_{};
    float cohesionWeight_ = 0.3f;
    float alignmentWeight_ = 0.2f;
    float separationWeight_ = 1.0f;
    float targetWeight_ = 1.0f;
    float cruiseSpeed_ = kFastest;
    float radius_ = 0.0f;
    SoundInstance* loopSound_ = nullptr;  // held; null for the silent ones
    float arrivalTime_ = 0.0f;
    RwVec3 hoverBase_{};
    const float* clock_ = nullptr;  // the game's
};

// Where the fleet gathers, in the city camera's axes.
struct FleetLayout {
    RwVec3 right;
    RwVec3 up;
    RwVec3 forward;
    RwVec3 origin;    // "locator_UFOOrigin"
    RwVec3 observer;  // "locator_UFOObserver"
};

inline constexpr int kFleetSize = 90;

// The 90 UFOs in a 10 x 3 x 3 block 100 units apart, each bound for a point
// within 200 of the observer, every eighth with the loop sound, all flocking
// together. False, with the fleet emptied, when a UFO cannot be made.
bool ChopperUfos_BuildFleet(const FleetLayout& layout, RWSfile* ufoFile,
                            SoundInstance* loopPrototype, const float* gameClock,
                            IntroFleet* fleet);
