/*
 * Drives two kinds of UFO, the targets of the chopper game and the fleet of its intro. A target
 * copies the loaded spline and flies it until Break swaps its model and marks it dying;
 * ChopperUfos_Update then steps its debris in place of its flight, and erases it in the frame
 * after it is marked done. The intro UFOs steer by their peers, whose positions and velocities
 * they read through a pointer to the shared fleet vector. That vector must therefore outlive them
 * and stay at its address. Each UFO holds its own duplicate of the loop sound and gives it up in
 * its destructor.
 */
#include "game/minigames/chopper_ufos.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/matrix.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/app/sound_instance.h"
#include "framework/scene/inches.h"
#include "framework/scene/matrix_helpers.h"
#include "framework/scene/rws_file.h"
#include "game/city/city_traffic.h"
#include "game/minigames/chopper_game.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_random.h"

namespace {

constexpr char kPathCurve[] = "carspline";
constexpr char kLiveUfo[] = "ufo";
// As in the helicopter's wreck, a part of that name stays with the body.
constexpr char kKeptPart[] = "obj_mini_helidead";

constexpr float kLowest = 5.0f;
constexpr uint32_t kHeights = 50;
constexpr uint32_t kStartSteps = 1000;
constexpr float kStartStep = 0.001f;
// One bob of amplitude 1 every 0.01 of the parameter.
constexpr float kBobPeriod = 0.01f;
// Two pi divided by the period of 0.01, so one period of the parameter makes one full sine. At the
// path speed of 0.002 a second a bob lasts 5 seconds.
constexpr float kBobPhase = 628.31854f;
constexpr float kUfoSpinDegreesPerSecond = 720.0f;

constexpr float kArrivalRange = Inches(50);
constexpr float kHoverLift = 10.0f;
constexpr float kIntroTurnDegreesPerSecond = 180.0f;
constexpr float kFlockRange = 200.0f;
constexpr float kSeparationRadii = 5.0f;
constexpr float kLoopSoundNear = 150.0f;
constexpr float kLoopSoundFar = 800.0f;

constexpr int kFleetColumns = 10;
constexpr int kFleetLayer = 30;
constexpr int kFleetLoudEvery = 8;
constexpr float kFleetSpacing = 100.0f;
constexpr float kFleetTargetSpread = 200.0f;

const RwVec3 kUfoWorldUp{0.0f, 1.0f, 0.0f};
const RwVec3 kOwnZ{0.0f, 0.0f, 1.0f};

// A missing clump or frame reads as the origin, so callers need no test of their own.
RwVec3 FramePosition(RpClump* clump) {
    if (!clump || !clump->xform) return RwVec3{};
    return RwXform_GetWorldMatrix(clump->xform)->pos;
}

void LeaveWorld(RpClump* clump) {
    if (!clump) return;
    if (RpWorld* in = RpClump_GetWorld(clump)) RpWorld_RemoveClump(in, clump);
}

// Returning the drawable keeps the iteration going. The radii are added up, not compared, so parts
// of radius 3 and 4 give 7.
RpDrawable* AddRadius(RpDrawable* drawable, void* data) {
    *static_cast<float*>(data) += RpDrawable_GetWorldSphere(drawable)->radius;
    return drawable;
}

RwVec3 Sum(RwVec3 a, const RwVec3& b, float scale) { return RwVec3_Add(a, RwVec3_Scale(b, scale)); }

}  // namespace

bool ChopperUfos_LoadPath(int cityId, CubicSpline* path) {
    RWSfile* file = RWSfile::Load(CarSplineFileName(cityId).c_str(), 0);
    if (!file) return false;
    const auto curve = file->curveMap.find(kPathCurve);
    std::vector<RwVec3> points;
    // The end test comes first, so a missing curve is never dereferenced, and a null path counts
    // as not found. Either way the file is released below.
    const bool found =
        curve != file->curveMap.end() && path && CarSplinePoints(curve->second, &points);
    if (found) path->BuildSmooth(points.data(), int32_t(points.size()), true);
    file->Release();
    return found;
}

TargetUfo::~TargetUfo() {
    SoundInstance_Release(loopSound_);
    ReleaseDebris(&debris_);
    // The clump must leave its world before Release gives it up, or the world would be left
    // holding a dead clump.
    LeaveWorld(clump);
    Release();
}

bool TargetUfo::Init(RpClump* ufo, SoundInstance* loopPrototype, RpWorld* world) {
    if (!SceneModel::Init(ufo)) return false;
    // The old sound goes only once the new model has been made, so a second Init neither leaks a
    // sound nor loses one by failing.
    SoundInstance_Release(loopSound_);
    if (loopPrototype) loopSound_ = loopPrototype->Duplicate();
    if (loopSound_) {
        const RwVec3 at = Position();
        loopSound_->SetPosition(&at);
        loopSound_->PlayLooped();
    }
    if (world) RpWorld_AddClump(world, clump);
    return true;
}

// Draws the start first and the height second, and both come from the shared random sequence.
// Draws of 1250 and 73 give a start of 0.25 and a height of 28, and heights run from 5 to 54.
void TargetUfo::StartOnPath(const CubicSpline& source) {
    const float start = float(MiniGames_Random() % kStartSteps) * kStartStep;
    const float lift = float(MiniGames_Random() % kHeights) + kLowest;
    FlyPathFrom(source, start, lift, kPathSpeed);
}

void TargetUfo::FlyPathFrom(const CubicSpline& source, float parameter, float height,
                            float perSecond) {
    path_ = source;
    parameter_ = parameter;
    pathSpeed_ = perSecond;
    height_ = height;
}

void TargetUfo::Fly(float dt) {
    if (!clump) return;
    parameter_ += dt * pathSpeed_;
    // A lap restarts at exactly 0 and the overshoot is dropped: 1.0005 becomes 0, not 0.0005.
    if (parameter_ > 1.0f) parameter_ = 0.0f;
    RwVec3 at{};
    path_.Evaluate(parameter_, &at);
    // The spline gives just x and z, as its height is replaced here. At parameter 0.2525 the
    // remainder is 0.0025, a quarter period, so the UFO is 1 above its height.
    at.y = height_ + std::sin(kBobPhase * std::fmod(parameter_, kBobPeriod));
    const RwVec3 previous = Position();
    if (loopSound_) {
        // The sound's velocity is the move of this one frame, not a speed per second, matching the
        // listener's velocity in the play update.
        const RwVec3 moved = RwVec3_Sub(at, previous);
        loopSound_->SetPosition(&at);
        loopSound_->SetVelocity(&moved);
    }
    RwXform* frame = clump->xform;
    // The UFO is brought to the origin, turned, and then set down at its new place. Turned where
    // it stands, it would swing round the world's origin instead of spinning on the spot. A frame
    // of 0.05 s turns it 36 degrees.
    const RwVec3 back = RwVec3_Scale(previous, -1.0f);
    RwXform_Translate(frame, &back, RW_COMBINE_POST);
    RwXform_Rotate(frame, &kUfoWorldUp, dt * kUfoSpinDegreesPerSecond, RW_COMBINE_POST);
    RwXform_Translate(frame, &at, RW_COMBINE_POST);
}

// Swaps the model inside the same record, so the vector entry and pointers to the UFO stay valid.
// The pose is copied before the old clump goes.
bool TargetUfo::Break(RpClump* deadUfo, RpWorld* world) {
    if (!clump || !deadUfo) return false;
    const RwXformMatrix matrix = *RwXform_GetWorldMatrix(clump->xform);
    LeaveWorld(clump);
    if (!SceneModel::Init(deadUfo)) {
        // Nothing is left to show: the record goes at the next update.
        done_ = 1;
        return false;
    }
    if (world) RpWorld_AddClump(world, clump);
    // The dead model takes the old pose before it is broken up, so that its pieces start where the
    // UFO was hit.
    RwXform_Transform(clump->xform, &matrix, RW_COMBINE_REPLACE);
    ReleaseDebris(&debris_);
    BreakIntoDebris(clump, kKeptPart, world, &debris_);
    debrisCountdown_ = kDebrisTime;
    dying_ = 1;
    return true;
}

void ChopperGame::UpdateUfoDebris(TargetUfo& ufo, float dt) {
    ufo.debrisCountdown_ -= dt;
    if (ufo.debrisCountdown_ < 0.0f) HideDebrisSmoke(ufo.debris_);
    // Done is assumed and then withdrawn by a piece that is still moving, so a UFO without pieces
    // finishes at once. The loop does not stop at the first such piece, because the others need
    // their step too.
    ufo.done_ = 1;
    for (auto& [name, piece] : ufo.debris_)
        if (UpdateDebrisPiece(*piece, dt)) ufo.done_ = 0;
}

RwVec3 TargetUfo::Position() const { return FramePosition(clump); }

void ChopperUfos_Update(TargetUfos& ufos, float dt) {
    for (auto at = ufos.begin(); at != ufos.end();) {
        TargetUfo& ufo = **at;
        if (ufo.IsDone()) {
            // Erasing deletes the UFO and yields the next position, so the iterator must not be
            // advanced as well. Pointers to this UFO end here.
            at = ufos.erase(at);
            continue;
        }
        if (ufo.IsDying())
            ChopperGame::UpdateUfoDebris(ufo, dt);
        else
            ufo.Fly(dt);
        UpdateDebrisSmoke(ufo.Debris(), dt);
        ufo.Update(dt);
        ++at;
    }
}

IntroUfo::~IntroUfo() {
    SoundInstance_Release(loopSound_);
    LeaveWorld(clump);
    Release();
}

bool IntroUfo::Init(RWSfile* ufoFile, const RwVec3& start, const RwVec3& targetPoint,
                    SoundInstance* loopPrototype, const float* gameClock) {
    if (!ufoFile || !SceneModel::Init(ufoFile->FindClump(kLiveUfo))) return false;
    clock_ = gameClock;
    RwXformMatrix lying{};
    MatrixRotationX(&lying, kPi * 0.5f);
    MatrixSetTranslation(&lying, &start);
    RwXform_Transform(clump->xform, &lying, RW_COMBINE_REPLACE);
    // Stands in until this UFO's first update: peers updated earlier in that frame already read it
    // while flocking. A start at (300, 0, 0) gives (-300, 0, 0), towards the world's origin.
    velocity_ = RwVec3_Scale(start, -1.0f);
    // The callback adds to this value, so it has to start from zero, also on a second Init.
    radius_ = 0.0f;
    RpClump_ForAllDrawables(clump, AddRadius, &radius_);
    target_ = targetPoint;
    SoundInstance_Release(loopSound_);
    if (loopPrototype) loopSound_ = loopPrototype->Duplicate();
    if (loopSound_) {
        loopSound_->SetVolume(1.0f);
        loopSound_->SetMaxDistance(kLoopSoundFar);
        loopSound_->SetMinDistance(kLoopSoundNear);
        loopSound_->PlayLooped();
    }
    return true;
}

bool IntroUfo::Update(float dt) {
    if (!clump) return true;
    RwXform* frame = clump->xform;
    const float now = clock_ ? *clock_ : 0.0f;
    // Zero is the mark for still being on the way. Without a clock the time reads 0, so the
    // approach goes on and the hover never starts.
    if (arrivalTime_ == 0.0f) {
        const RwVec3 position = Position();
        velocity_ = RwVec3_Sub(target_, position);
        // Squared lengths are compared, so no root is needed: 127 units become 16129. The frame
        // that arrives still makes its flight move, and the hover base is the position before it.
        if (RwVec3_Dot(velocity_, velocity_) < kArrivalRange * kArrivalRange) {
            arrivalTime_ = now;
            hoverBase_ = position;
        }
        // The vector still has the full distance as its length, so a far target weighs more
        // against the flock's pull than a near one. The normalising below keeps the direction
        // alone and leaves the speed to cruiseSpeed_.
        velocity_ = RwVec3_Scale(velocity_, targetWeight_);
        Flock();
        RwVec3 unit{};
        RwVec3_Normalise(&unit, &velocity_);
        velocity_ = unit;
        // Speed is per second and the step per frame: 200 for 0.02 s is a move of 4 units.
        step_ = RwVec3_Scale(velocity_, cruiseSpeed_ * dt);
        RwXform_Translate(frame, &step_, RW_COMBINE_POST);
        // Combined in front, the turn is about the model's own z axis, which stands upright since
        // Init laid the model flat. Its position is not affected.
        RwXform_Rotate(frame, &kOwnZ, dt * kIntroTurnDegreesPerSecond, RW_COMBINE_PRE);
        if (loopSound_) {
            const RwVec3 movedTo = Position();
            loopSound_->SetPosition(&movedTo);
            loopSound_->SetVelocity(&step_);
        }
        return true;
    }
    const float elapsed = now - arrivalTime_;
    // Half a sine wave makes one bob: up 10 units at pi / 2 and back down near pi. The next bob
    // then starts from wherever the last one left the UFO.
    if (elapsed < kPi) {
        const RwVec3 raised = Sum(hoverBase_, kUfoWorldUp, kHoverLift * std::sin(elapsed));
        MatrixSetTranslation(&frame->modelling, &raised);
        RwXform_MarkDirty(frame);
        RwXform_Rotate(frame, &kOwnZ, dt * kIntroTurnDegreesPerSecond, RW_COMBINE_PRE);
    } else {
        arrivalTime_ = now;
        hoverBase_ = Position();
    }
    if (loopSound_) {
        const RwVec3 at = Position();
        const RwVec3 still{};
        loopSound_->SetPosition(&at);
        loopSound_->SetVelocity(&still);
    }
    return true;
}

// Adds the peers' influence to the velocity, which still holds the pull to the target, and adjusts
// the speed. Without a fleet the pull stays zero and the speed just rises to its limit.
void IntroUfo::Flock() {
    const float apart = radius_ * kSeparationRadii;
    // Squared like the distances below. With a radius of 10 the limit is 50 units, kept as 2500.
    const float separation = apart * apart;
    const RwVec3 own = Position();
    RwVec3 pull{};
    bool found = false;
    if (fleet_) {
        for (const std::unique_ptr<IntroUfo>& other : *fleet_) {
            if (other.get() == this) continue;
            const RwVec3 d = RwVec3_Sub(other->Position(), own);
            const float m = RwVec3_Dot(d, d);
            if (m > separation && m < kFlockRange * kFlockRange) {
                found = true;
                const RwVec3 aligned = RwVec3_Add(pull, other->velocity_);
                // The running pull is scaled again for each further peer, so later ones count more
                // and the order of the fleet matters. A first peer 100 away in x, moving at (0, 0,
                // 1), gives (30, 0, 0.06).
                pull = RwVec3_Scale(Sum(d, aligned, alignmentWeight_), cohesionWeight_);
            } else if (m < separation) {
                // Each peer that is too close halves the speed again, from 200 to 100 to 50, where
                // the clamp holds it. Subtracting the offset pushes away from the peer.
                cruiseSpeed_ = std::clamp(cruiseSpeed_ * 0.5f, kSlowest, kFastest);
                pull = RwVec3_Scale(RwVec3_Sub(pull, d), separationWeight_);
            }
        }
    }
    if (!found) cruiseSpeed_ *= 2.0f;
    cruiseSpeed_ = std::clamp(cruiseSpeed_, kSlowest, kFastest);
    velocity_ = RwVec3_Add(velocity_, pull);
}

RwVec3 IntroUfo::Position() const { return FramePosition(clump); }

bool ChopperUfos_BuildFleet(const FleetLayout& layout, RWSfile* ufoFile,
                            SoundInstance* loopPrototype, const float* gameClock,
                            IntroFleet* fleet) {
    if (!fleet) return false;
    fleet->clear();
    fleet->reserve(kFleetSize);
    // The corner the block grows from, one step before its first point.
    RwVec3 point = Sum(layout.origin, layout.right, 5.0f * kFleetSpacing);
    point = Sum(point, layout.up, 1.5f * kFleetSpacing);
    point = Sum(point, layout.forward, -5.0f * kFleetSpacing);
    for (int i = 0; i < kFleetSize; ++i) {
        // The step along the row comes first and is undone when a row starts. From the corner, the
        // first point lies at -400 right, -50 up and -600 forward of the origin. Point 9 is at 500
        // right, point 10 is back at -400 and at 50 up, and point 30 is at -50 up again, a layer
        // back at -700.
        point = Sum(point, layout.right, kFleetSpacing);
        if (i % kFleetColumns == 0) {
            point = Sum(point, layout.right, -kFleetColumns * kFleetSpacing);
            point = Sum(point, layout.up, kFleetSpacing);
        }
        if (i % kFleetLayer == 0) {
            point = Sum(point, layout.forward, -kFleetSpacing);
            point = Sum(point, layout.up, -3.0f * kFleetSpacing);
        }
        // Each UFO gets a goal of its own, so that the fleet spreads round the observer and does
        // not crowd into one point.
        const RwVec3 goal = Sum(layout.observer, RandomUnitVector(), kFleetTargetSpread);
        auto ufo = std::make_unique<IntroUfo>();
        // Numbers 0, 8, 16 and on to 88 get the sound, 12 of the 90.
        SoundInstance* sound = i % kFleetLoudEvery == 0 ? loopPrototype : nullptr;
        if (!ufo->Init(ufoFile, point, goal, sound, gameClock)) {
            fleet->clear();
            return false;
        }
        fleet->push_back(std::move(ufo));
    }
    // Joined only when the fleet is complete, so a failure above leaves no UFO pointing to an
    // emptied vector.
    for (const std::unique_ptr<IntroUfo>& ufo : *fleet) ufo->JoinFleet(fleet);
    return true;
}
