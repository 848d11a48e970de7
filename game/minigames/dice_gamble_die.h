#pragma once
// The die of the gamble with the Don's henchman and the girl who throws it:
// she holds it, shakes it while the left button is held, throws it along
// her look when it is let go and picks it up again; the die flies, bounces,
// rolls, settles on a face and draws the face it shows.

#include <cstdint>
#include <memory>

#include "engine/core/matrix.h"
#include "engine/plugins/rot_quat.h"
#include "framework/scene/inches.h"

class Actor;
class MouseDevice;
class Zinnet;
struct RpClump;
struct RpWorld;
struct RwXform;

inline constexpr const char* kGeezerDieFile = "MiniGames/Models/obj_mini_die.rws";

// The first clump of the die file, cloned; null when the file or its clump
// is missing.
RpClump* GeezerDie_LoadClump();

// A turn of a frame to another orientation over one second, eased by
// sin(t x pi/2), keeping the frame's position.
struct DieTurn {
    // Prepares the turn from the frame's rotation; the parameter becomes
    // 0.000001.
    void Start(const RwXformMatrix& current, const RwXformMatrix& target);
    // t += dt (at most 1), the frame turned; true on the step that reaches
    // 1, when the parameter returns to 0.
    bool Advance(RwXform* frame, float dt);
    bool Running() const { return t != 0.0f; }

    RtRotQuat from{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat to{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuatArc arc{};
    float t = 0.0f;
};

class GeezerDie {
public:
    enum class State : int32_t {
        kAtRest = 0,
        kInHand = 1,
        kFlying = 3,
        kRolling = 4,
        kSettling = 5,
        kHeld = 6,
    };
    static constexpr float kHandSpeed = 80.0f;
    static constexpr int32_t kHandBone = 20;
    static constexpr float kAboveHand = 0.5f;
    static constexpr float kLongestThrow = 3.0f;
    static constexpr float kRollSpeed = 20.0f;
    static constexpr float kFall = 3.0f;
    static constexpr float kSpinDegreesPerSpeed = 20.0f;
    static constexpr int32_t kSweepFlags = 6;
    static constexpr const char* kBounceSound = "kitchen/plates6";

    GeezerDie() = default;
    ~GeezerDie() { Release(); }
    GeezerDie(const GeezerDie&) = delete;
    GeezerDie& operator=(const GeezerDie&) = delete;

    // A clone of the die file's first clump held in the owner's hand, in the
    // world; false when there is no clump.
    bool Create(Actor* holder, RpWorld* into);
    // The clump leaves its world and is destroyed.
    void Release();
    void Update(float dt);
    void Throw(const RwVec3& along);
    void ReturnToHand();
    // Turns the die onto the face opposite the axis pointing most up.
    void StartSettle();
    // Shaken in her hand before the throw.
    void Shake() { state_ = State::kInHand; }
    // The face it came to rest on was taken.
    void ForgetResult() { result_ = -1; }

    State CurrentState() const { return state_; }
    // Face 0 to 5 it came to rest on, -1 none.
    int32_t Result() const { return result_; }
    RpClump* Clump() const { return clump_; }
    // Where it was thrown, a unit vector.
    const RwVec3& Direction() const { return direction_; }

private:
    friend class GeezerDieTestSeam;

    State state_ = State::kHeld;
    Actor* owner_ = nullptr;
    RpClump* clump_ = nullptr;
    RpWorld* world_ = nullptr;
    RwVec3 direction_{0.0f, 0.0f, 0.0f};
    RwVec3 spinAxis_{0.0f, 1.0f, 0.0f};
    DieTurn settle_;
    float speed_ = kHandSpeed;
    float throwTime_ = 0.0f;
    int32_t result_ = -1;  // face 0 to 5, -1 none

    void PlaceInHand();
    void Spin(float dt);
    void Move(float dt);
    // The bounding sphere swept along this frame's move; the hit normal out.
    bool TestMove(float dt, RwVec3* normal);
    void Bounce(const RwVec3& normal);
    void AnimateSettle(float dt);
    bool ThrownLongAgo() const;
};

// The girl's part: bets, the shake and the throw, the pick-up.
class DiceThrower {
public:
    enum class State : int32_t {
        kReady = 0,
        kShaking = 1,
        kThrowing = 2,
        kThrown = 3,
        kPickingUp = 4,
    };
    enum class Result : int32_t { kNoResult = 0, kWon = 1, kLost = 2 };
    static constexpr float kStandAhead = 20.0f;
    static constexpr float kThrowReach = Inches(12);
    static constexpr float kPickUpAfter = 5.0f;
    // The girl of this id hands the die back after a set time.
    static constexpr int32_t kQuickPicker = 9;
    static constexpr float kQuickPickUp = 1.5f;
    static constexpr int32_t kThrowBone = 1;

    // She stands in front of her serve point holding a new die; false when
    // the die cannot be made.
    bool SetUp(Zinnet* staff, RpWorld* world);
    void Update(float dt);
    void OnMouse(MouseDevice* mouse, int released);
    // The bet for the next throw: true, an odd face wins; false, an even one.
    void BetOn(bool odd) { choice_ = odd ? 1 : 0; }
    // The last result taken: she is ready for the next bet's throw.
    void ReadyForNextThrow() {
        throwResult_ = Result::kNoResult;
        state_ = State::kReady;
    }

    State CurrentState() const { return state_; }
    Zinnet* Girl() const { return thrower_; }
    GeezerDie* Die() const { return die_.get(); }
    // 1: an odd face wins, 0: an even one.
    uint8_t Choice() const { return choice_; }
    // When the die left her hand; 0 while she holds it.
    float ThrowTime() const { return throwTime_; }
    Result ThrowResult() const { return throwResult_; }
    int32_t ThrowCount() const { return throwCount_; }
    // The face the last throw showed.
    int32_t Face() const { return face_; }

private:
    friend class DiceThrowerTestSeam;

    State state_ = State::kReady;
    Zinnet* thrower_ = nullptr;
    std::unique_ptr<GeezerDie> die_;
    uint8_t choice_ = 0;  // 1: an odd face wins, 0: an even one
    RwVec3 handPoint_{0.0f, 0.0f, 0.0f};
    RwVec3 throwTarget_{0.0f, 0.0f, 0.0f};
    float throwTime_ = 0.0f;
    float pickupTime_ = 0.0f;
    Result throwResult_ = Result::kNoResult;
    int32_t throwCount_ = 0;
    int32_t face_ = 0;

    void ThrowWhenHalfPlayed();
    void PickUp();
    void TakeResult();
};

// The application clock: MainFramework's total time.
float GeezerGamble_Clock();
