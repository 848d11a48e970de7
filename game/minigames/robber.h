#pragma once
// A robber of the robbery: he runs in through the shop's doors along the
// game's route to the till, grabs a cash bag and runs out through the first
// exit. A plate that hits him knocks him down, scores for the player, sprays
// blood and makes him drop the bag. The first robber of a game, the gunman,
// first plays a hold-up for the cut-scene (sequence 1 to 6) before he runs
// like the others (7).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/text_key.h"
#include "framework/scene/inches.h"
#include "game/shop/actor.h"

class ParticleEmitter;
class Robbery;
class Zinnet;
struct RpClump;

// A held bag: off the hand it hangs on, out of its world and destroyed.
void DestroyBag(RpClump*& bag);

class Robber : public Actor {
public:
    // The points line of a shot robber.
    static constexpr TextKey kTextHeadshot{7437};
    static constexpr TextKey kTextBodyHit{7438};
    enum class Sequence : int32_t {
        kRunning = 0,
        kWalkingIn = 1,
        kDrawing = 2,
        kHoldingUp = 3,
        kClosingIn = 4,
        kAiming = 5,
        kHoldUpDone = 6,
        kJoined = 7,
    };
    static constexpr const char* kModelFile = "MiniGames/Models/chr_rb01_robber.rws";
    // Within this of his head a hit is a headshot.
    static constexpr float kHeadshotDistance = Inches(3);
    static constexpr int32_t kHeadshotPoints = 50;
    static constexpr float kSplatDelay = 0.5f;

    struct BloodSpray {
        std::unique_ptr<ParticleEmitter> emitter;
        RwXform* frame = nullptr;  // owned, a child of one of his bones
        float age = 0.0f;
    };

    Robber();
    ~Robber() override;

    // Bound to his model in the scene's world, running, turning quickly;
    // false when the model cannot be loaded.
    bool Init(ShopScene* shopScene, Zinnet* girl);
    // The gunman's way in to the hold-up.
    void WalkIn(Robbery& game, const RwVec3& target);
    // False only when the actor's own update fails.
    bool UpdateBehaviour(float dt, Robbery& game);
    void OnPlateHit(Robbery& game, const RwVec3& point, const RwVec3& normal);
    void SpawnBloodSpray(const RwVec3& point, const RwVec3& normal);
    void RenderBloodSprays();
    // He is drawn blinking (out of the world) from here to his removal.
    bool Blinking() const { return down_ && fallTimer_ < blinkThreshold_; }

    RwXformMatrix* GetFootMatrixA() override { return GetBoneMatrix(46); }
    RwXformMatrix* GetFootMatrixB() override { return GetBoneMatrix(26); }
    bool LeavesNoDirt() override { return false; }
    std::u16string GetName() override { return u"Robber"; }
    int GetRosterNumber() override { return 0; }
    bool OnMessage(const ActorMessage*) override { return false; }

    // The route stop a new robber first runs to.
    void StartAtStop(int32_t index) { routeIndex_ = index; }
    // The gunman's hold-up is over: he runs like the others from now on.
    void JoinTheOthers() { sequence_ = Sequence::kJoined; }
    // His bag out of the world and gone, as when he leaves the game.
    void DestroyCashBag() { DestroyBag(cashBag_); }

    Sequence CurrentSequence() const { return sequence_; }
    int32_t RouteIndex() const { return routeIndex_; }
    // He is on his way to a stop he has not reached yet.
    bool HasTargetPending() const { return targetPending_; }
    // Held while he runs from the till to the exit; null otherwise.
    RpClump* CashBag() const { return cashBag_; }
    bool HasEscaped() const { return escaped_; }
    bool IsDown() const { return down_; }
    // Seconds of his fall left; he blinks below the threshold.
    float FallTimeLeft() const { return fallTimer_; }
    float BlinkThreshold() const { return blinkThreshold_; }
    float Toughness() const { return toughness_; }
    const std::vector<BloodSpray>& Sprays() const { return sprays_; }

private:
    friend class RobberTestSeam;

    std::vector<BloodSpray> sprays_;
    Sequence sequence_ = Sequence::kRunning;
    float aimStart_ = 0.0f;
    float drawTimer_ = 0.0f;
    float holdStart_ = 0.0f;
    Zinnet* participant_ = nullptr;
    bool targetPending_ = false;
    RwVec3 target_{};
    float toughness_ = 100.0f;
    int32_t visits_ = -1;
    int32_t routeIndex_ = 0;
    float fallTimer_ = 0.0f;
    float fallDuration_ = 0.0f;
    float blinkThreshold_ = 0.0f;
    RpClump* cashBag_ = nullptr;  // owned while held
    bool escaped_ = false;
    bool down_ = false;

    void RunHoldUp(float dt);
    void UpdateSprays(float dt, Robbery& game);
    void UpdateFall(float dt);
    void ChooseNextStop(Robbery& game);
    void GrabCash(Robbery& game);
    void DropCash(Robbery& game, const RwVec3& normal);
    void Fall(bool headshot);
    void ScoreHit(Robbery& game, const RwVec3& point, bool headshot, float distance);
    bool FreeSpotNear(const RwVec3& near, RwVec3* spot);
    void GiveWalkOrder(const RwVec3& to);
    void Play(const std::string& name, float blendIn, float blendOut);
};
