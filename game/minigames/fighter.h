#pragma once

// The two sides of the fist fight: what both share (moves, strikes that land
// after half their animation, seven hits of health, the blood spray), the
// computer's patron with his attack bursts and the robins of a stunned
// head, and the player's girl driven by the mouse.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "framework/ui/popup_box.h"

class Actor;
class MouseDevice;
class ParticleEmitter;
class RWSfile;
class SceneModel;
struct RwCamera;

class Fighter {
public:
    enum class Move : int32_t {
        kStance = 0,
        kPause = 1,
        kLeftJab = 2,
        kRightJab = 3,
        kGrab = 4,
        kGrabMissed = 5,
        kHeadButt = 7,
        kButted = 8,
        kBlockRight = 9,
        kBlockLeft = 10,
        kLeanBack = 11,
        kReeling = 12,
        kStunned = 13,
        kGrabbed = 14,
        kHeld = 15,
        kKnockedOut = 16,
        kKnockedOutDown = 17,
        kPatronBeaten = 18,
        kGirlBeaten = 20,
        kGirlWaiting = 21,
        kGirlPickingUp = 22,
        kPatronFading = 23,
        kPatronFadingOut = 24,
        kGirlWon = 25,
        kFinished = 26
    };
    static constexpr int32_t kHealth = 7;
    // The intro's steps, the same for both fighters; in the last both fight.
    enum class IntroPhase : int32_t {
        kStart = 0,
        kCloseIn = 1,
        kSettle = 2,
        kFaceOff = 3,
        kFirstBlow = 4,
        kReady = 5,
        kFighting = 6,
    };

    Fighter() = default;
    virtual ~Fighter();
    Fighter(const Fighter&) = delete;
    Fighter& operator=(const Fighter&) = delete;

    // Stance, full health, no strike, no spray; the blood emitter when its
    // texture is there.
    virtual void Reset();
    virtual void SetActor(Actor* fighter) { actor_ = fighter; }
    // The one this fighter strikes and is struck by.
    void FaceOpponent(Fighter* other) { opponent_ = other; }
    virtual void Update(float dt);
    // The name, the health bar beside it and the blood spray.
    virtual void Render(float x, float y, const std::u16string& name, RwCamera* camera);
    virtual bool IsDone() const { return move_ == Move::kKnockedOutDown; }

    // Looped (keep-time) or once; a one-shot reports its end to ActionDone.
    void PlayMove(const char* name, bool keepTime, Move next, float blendIn = 0.05f,
                  float blendOut = 0.5f);
    // True once the one-shot move has run its length.
    bool ActionDone(float dt);
    // False at once with no health left; the last hit knocks out.
    bool TakeHit();
    void SetHitDelay(const char* name);
    void StartStrike(const char* name, Move next);
    void StartBloodSpray();
    void UpdateBloodSpray();
    bool Fighting() const { return introPhase_ == IntroPhase::kFighting; }

    // The game's intro steps: he settles once she faces him; the how-to's
    // end starts the fight for both.
    void SettleDown() { introPhase_ = IntroPhase::kSettle; }
    void StartFighting() { introPhase_ = IntroPhase::kFighting; }

    Move CurrentMove() const { return move_; }
    IntroPhase CurrentIntroPhase() const { return introPhase_; }
    Actor* GetActor() const { return actor_; }
    int32_t Health() const { return health_; }
    bool KnockedOut() const { return knockedOut_; }
    float StrikeStart() const { return strikeStart_; }  // 0: no strike pending
    float HitDelay() const { return hitDelay_; }
    float ActionLeft() const { return actionLeft_; }

protected:
    void LandStrike();
    void Hit(const char* impact, bool butt);
    void SetMove(Move next) { move_ = next; }
    void SetIntroPhase(IntroPhase next) { introPhase_ = next; }
    // The strike's clock started now, or no strike pending.
    void MarkStrikeStart();
    void ClearStrike() { strikeStart_ = 0.0f; }
    Fighter* Opponent() const { return opponent_; }
    // The fight's turns the other side's move without an animation.
    void SetOpponentMove(Move next) { opponent_->move_ = next; }

private:
    friend class FighterTestSeam;

    Move move_ = Move::kStance;
    Actor* actor_ = nullptr;
    Fighter* opponent_ = nullptr;
    float strikeStart_ = 0.0f;  // 0: no strike pending
    float hitDelay_ = 0.0f;
    float sprayStart_ = 0.0f;  // 0: no spray
    int32_t health_ = kHealth;
    bool knockedOut_ = false;
    IntroPhase introPhase_ = IntroPhase::kStart;
    std::unique_ptr<ParticleEmitter> blood_;  // null without its texture
    float actionLeft_ = 0.0f;
};

class PatronFighter : public Fighter {
public:
    static constexpr int32_t kRobins = 3;

    PatronFighter();
    ~PatronFighter() override;

    void Reset() override;
    // Owns the customer from now on.
    void TakePatron(std::unique_ptr<Actor> patron);
    void Update(float dt) override;
    bool IsDone() const override { return CurrentMove() == Move::kPatronBeaten; }

    // The robins out of his world, if they are in one.
    void HideRobins();
    // Beaten and fading: out of his world, the game draws him faded.
    bool Fading() const { return CurrentMove() == Move::kPatronFadingOut; }
    // 255 at the fade's start down to 0 at its end.
    uint8_t FadeAlpha() const;
    float FadeStart() const { return fadeStart_; }
    // Each null without their file.
    std::span<const std::unique_ptr<SceneModel>> Robins() const { return robins_; }

private:
    friend class FighterTestSeam;

    void Intro(float dt);
    void Fight(float dt);
    void ShowRobins();
    void CircleRobins(float dt);
    void StartFade();

    float fadeStart_ = 0.0f;
    float pauseStart_ = 0.0f;
    int32_t attacks_ = 2;
    RWSfile* robinFile_ = nullptr;
    std::unique_ptr<SceneModel> robins_[kRobins];  // null without their file
    bool robinsOut_ = false;
    float robinAngle_ = 0.0f;
    std::unique_ptr<Actor> owned_;
};

class StaffFighter : public Fighter {
public:
    static constexpr uint32_t kLeastGuard = 3;
    static constexpr uint32_t kMostGuard = 7;

    void Reset() override;
    void Update(float dt) override;
    bool IsDone() const override { return CurrentMove() == Move::kGirlBeaten; }
    // Blocks on a quick movement, grabs on the wheel, jabs on the buttons;
    // the device is flushed so that a click counts once.
    void OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed);
    void RaiseGuard(int32_t step);
    // The intro's first blow: the attack's animation, the strike's clock.
    void ThrowFirstBlow();
    // The girl who uses her right hand for both blocks.
    void UseHerRightForBothBlocks(bool right) { handedness_ = right ? 0 : 1; }

    PopupBox& ResultBox() { return resultBox_; }
    const PopupBox& ResultBox() const { return resultBox_; }
    uint32_t Guard() const { return guard_; }
    int32_t Handedness() const { return handedness_; }

private:
    friend class FighterTestSeam;

    void Intro();
    void Fight(float dt);
    void Jab(bool left);
    const char* RightJabBlock() const { return handedness_ == 1 ? "leftblock" : "rightblock"; }

    PopupBox resultBox_;
    uint32_t guard_ = kLeastGuard;
    // 1: she blocks right jabs with "leftblock"; 0 for the girl who uses
    // her right for both.
    int32_t handedness_ = 1;
};
