#pragma once

// Mini-game 4: the girl who served a furious customer badly fights him with
// her fists, seen from her eyes: jabs on the buttons, blocks on a quick
// movement, a grab and head-butt on the wheel. Winning raises her morale by
// 30 and brings 300.00; losing lowers her morale by 30; the shop loses 10
// reputation either way. There is no intro box: a cut-scene brings the two
// face to face.

#include <cstdint>
#include <memory>

#include "engine/core/matrix.h"
#include "game/minigames/fighter.h"
#include "game/minigames/mini_game.h"

class OggInterface;
struct RwCamera;
struct RwSurface;

class PatronPounding : public MiniGameFrame {
public:
    enum class State : int32_t { kIntro = 1, kFight = 3, kAftermath = 4, kFinished = 6 };
    enum class Phase : int32_t {
        kStart = 0,
        kCloseUp = 1,
        kTurning = 2,
        kFirstBlow = 3,
        kFade = 4,
        kHowToSetUp = 5,
        kHowTo = 6,
        kDone = 7
    };
    static constexpr int32_t kWinMorale = 30;
    // The girl who uses her right for every block.
    static constexpr int32_t kRightHandedGirl = 5;

    PatronPounding() = default;
    ~PatronPounding() override;

    bool SetUp(bool build) override;
    bool Update(float dt) override;
    bool Render() override;
    bool CleanUp() override;
    void SetParticipant(Zinnet* girl) override;
    bool OnKey(KeyboardDevice*, int, bool) override { return false; }
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    bool IsFinished() override { return state_ == State::kFinished; }

    void CreateCamera();
    void ShakeCamera();

    State CurrentState() const { return state_; }
    Phase CurrentPhase() const { return phase_; }
    RwCamera* Camera() const { return camera_; }
    // The two sides of the fight: the customer's and the girl's.
    PatronFighter* HisSide() const { return patron_.get(); }
    StaffFighter* HerSide() const { return staff_.get(); }

private:
    friend class PatronPoundingTestSeam;

    State state_ = State::kIntro;
    Phase phase_ = Phase::kStart;
    float introStart_ = 0.0f;
    RwCamera* camera_ = nullptr;  // owned
    std::unique_ptr<PatronFighter> patron_;
    std::unique_ptr<StaffFighter> staff_;
    // The noted customer's visit serial, -1 without one.
    int32_t notedSerial_ = -1;
    RwXformMatrix turnFrom_{};
    RwXformMatrix turnTo_{};
    float turn_ = 0.0f;
    float arrival_ = 0.0f;
    OggInterface* music_ = nullptr;
    bool shakeRight_ = false;
    // What the beaten patron is drawn into to be shown faded; owned.
    RwSurface* screenCopy_ = nullptr;

    void Start();
    void Intro(float dt);
    void StartTurn();
    void Turn(float dt);
    void StartHowTo();
    void Fight(float dt);
    void Settle();
    void LookFrom(const RwVec3& eye, const RwVec3& target);
    void DestroyCamera();
};
