#pragma once

// Mini-game 1: rats invade the shop. The girl who plays stands at the
// shop's "smacker" spot and swats the rats running between four trash piles
// with a ladle, or slams a meat masher to stun every rat in the open; twenty
// must die before the time runs out. Paying an exterminator instead costs
// 1.00; winning brings 20 of stock 8, losing costs a tenth of the shop's
// reputation.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/app/text_key.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/rat_siege_rats.h"
#include "game/minigames/rat_siege_swarm.h"
#include "game/minigames/rat_siege_weapon.h"

class OggInterface;
class RWSfile;
struct RwCamera;
struct RwTex;

class RatSiege : public MiniGameFrame {
public:
    enum class State : int32_t {
        kBoxOpen = 1,
        kOffer = 2,
        kIntro = 4,
        kPlay = 6,
        kResult = 7,
        kFinished = 8
    };
    enum class Phase : int32_t {
        kNoPhase = 0,
        kIntroSetUp = 1,
        kCameraIntro = 4,
        kHowToSetUp = 5,
        kHowTo = 6,
        kPlaying = 7
    };
    enum class BoxKind : int32_t { kIntroOrNotice = 0, kNotice = 1, kOfferBox = 2 };
    // The exterminator's offer and its answers, and the siege's two ends.
    static constexpr TextKey kTextPaid{7168};
    static constexpr TextKey kTextNoCash{7169};
    static constexpr TextKey kTextOffer{7170};
    static constexpr TextKey kTextTimeOut{7171};
    static constexpr TextKey kTextSiegeWon{7172};
    static constexpr int32_t kRewardStock = 8;
    static constexpr int32_t kRewardCount = 20;
    static constexpr float kPwnedSeconds = 3.0f;

    RatSiege();
    ~RatSiege() override;

    bool SetUp(bool build) override;
    bool Update(float dt) override;
    bool Render() override;
    bool CleanUp() override;
    bool OnKey(KeyboardDevice*, int, bool) override { return false; }
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    bool IsFinished() override { return state_ == State::kFinished; }

    // A new camera of the window's rasters at the matrix, in the shop world.
    void CreateGameCamera(const RwXformMatrix& matrix);
    void ShakeCamera();
    // The pack's: a rat out of a pile when the random choice allows; every
    // rat's frame (true when the shockwave hit one); the piles' rustle.
    void SpawnRat();
    bool UpdateRats(float dt, bool shockwave);
    void UpdatePiles(float dt);

    State CurrentState() const { return state_; }
    Phase CurrentPhase() const { return phase_; }
    // The rats and their piles, the girl's weapons (null when they cannot
    // be made) and the intro's swarm.
    RatPack& Rats() { return rats_; }
    RatWeapon* Weapon() const { return weapon_.get(); }
    const RatSwarm& Swarm() const { return swarm_; }
    float TimeLeft() const { return timeLeft_; }
    RwCamera* GameCamera() const { return gameCamera_; }
    // Seconds the "PWNED" banner still shows.
    float PwnedTimeLeft() const { return pwnedTimer_; }

private:
    friend class RatSiegeTestSeam;

    State state_ = State::kBoxOpen;
    BoxKind boxKind_ = BoxKind::kIntroOrNotice;
    int hudFont_ = 0;
    float timeLeft_ = 120.0f;
    RatPack rats_;
    RWSfile* ratFile_ = nullptr;
    std::unique_ptr<RatWeapon> weapon_;
    RwTex* ratIcon_ = nullptr;
    RwTex* splatIcon_ = nullptr;
    RwTex* masherIcon_ = nullptr;
    // The time of each kill, for the fading splats.
    std::vector<float> splats_;
    RwCamera* gameCamera_ = nullptr;
    Phase phase_ = Phase::kNoPhase;
    RatSwarm swarm_;
    float introStart_ = 0.0f;
    OggInterface* music_ = nullptr;
    float pwnedTimer_ = 0.0f;
    bool returnToPost_ = false;
    float floor_ = 0.0f;
    // The timer's last seconds value, for its beeps.
    int32_t shownSeconds_ = -1;
    bool shakeUp_ = false;

    void UpdateBoxes();
    bool UpdatePlay(float dt);
    void SetUpIntro();
    void StartHowTo();
    void PlaceGameCamera();
    void SetMusicVolume(float volume);
    void ShowBox(TextKey text, int buttons, BoxKind kind);
    void ReleaseResources();
    // Rendering (rat_siege_render.cpp).
    void RenderPlay();
    void RenderCounts();
    void RenderTimer();
    void RenderShadows();
};
