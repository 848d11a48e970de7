#pragma once
// The UFO visit of a shop: it fades in above the first robbery waypoint,
// hovers between the waypoints, and every so often captures the last
// customer of a staffed queue and beams it away, until the player pays it
// off or sends the chopper. ShopUfo holds the saucer and the visit's
// progress; the scene chooses, captures and removes the customers. What the
// view draws of it is VisitProgress, AbductionTimer (the capture, 0 to 2 s),
// BeamProgress and the scene's GetUfoPosition.

#include <cstdint>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "framework/app/sound_instance.h"
#include "framework/scene/scene_model.h"

class Patron;
struct RpClump;
struct RpWorld;

#include "framework/scene/inches.h"

namespace Ufo {
inline constexpr float kCaptureSeconds = 2.0f;
inline constexpr float kBeamRate = 2.5f;
inline constexpr float kFirstAttempt = 10.0f;
inline constexpr float kNextAttempt = 7.0f;
inline constexpr float kHoverHeight = Inches(20);
inline constexpr float kHoverSpeed = Inches(6);
}  // namespace Ufo

class ShopUfo {
public:
    // The saucer's model (optional: without it there is no visit) and a
    // visit that has not begun.
    void Init();
    void ReleaseModel() { model_.Release(); }
    RpClump* Clump() const { return model_.clump; }

    // --- The visit.
    // Above the locator, in the world, the first attempt counted down;
    // false, nothing changed, without the saucer's model.
    bool Arrive(const RwXformMatrix& locator, RpWorld* world);
    // The loop heard while it hovers; the part keeps a reference.
    void KeepHum(SoundInstance* hum);
    bool Visiting() const { return visitProgress_ > 0.0f; }
    // 0 without a visit, rising to 1 over the real second it fades in.
    float VisitProgress() const { return visitProgress_; }
    // False while it still fades in (this step included).
    bool FadeIn(float dt);
    // Out of its world, its hum released, no visit.
    void Leave();
    // Where it hovers: its frame, else the point above the first waypoint.
    RwVec3 Position() const;
    // A level's saucer rests over the first waypoint until it first moves.
    void RestAtFirstWaypoint();
    // Waits, then eases to another random waypoint; spins all the while.
    void Move(float dt, const std::vector<RwVec3>& waypoints);

    // --- Capture and beam.
    // True once the countdown to the next attempt has run out.
    bool CountDown(float dt);
    void WaitForNextAttempt() { abductionCountdown_ = Ufo::kNextAttempt; }
    Patron* BeamedCustomer() const { return beamedCustomer_; }
    void Choose(Patron* customer);
    // 0 before the capture began, then its seconds up to kCaptureSeconds.
    float AbductionTimer() const { return abductionTimer_; }
    // True once the capture has lasted its two seconds.
    bool StepCapture(float dt);
    // Where the beam meets the customer, from its position.
    void AimAt(const RwVec3& target) { beamTarget_ = target; }
    const RwVec3& BeamTarget() const { return beamTarget_; }
    void StartBeam(Patron* customer);
    float BeamProgress() const { return beamProgress_; }
    // True when the beam has carried its customer away.
    bool StepBeam(float dt);
    // No customer, no capture, no beam; the popup closes.
    void EndBeam();

    // --- The popup the player opens by clicking the saucer.
    void OpenPopup() { popupOpen_ = true; }
    bool PopupOpen() const { return popupOpen_; }
    // True once after the popup was asked to close.
    bool TakePopupClose();

private:
    friend class ShopSceneTestSeam;

    SceneModel model_;
    SoundOwner hum_;
    float abductionCountdown_ = 0.0f;
    float visitProgress_ = 0.0f;
    RwVec3 hoverPosition_{};
    int32_t prevWaypoint_ = 0;
    int32_t curWaypoint_ = 0;
    float moveProgress_ = 0.0f;
    float moveRate_ = 0.0f;
    Patron* beamedCustomer_ = nullptr;  // borrowed
    float beamProgress_ = 0.0f;
    RwVec3 beamTarget_{};
    float abductionTimer_ = 0.0f;
    bool popupOpen_ = false;
    bool popupClose_ = false;
};
