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
    static constexpr int32_t kExterminatorPrice = 100;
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
    bool IsFinished() override { return state == State::kFinished; }

    // A new camera of the window's rasters at the matrix, in the shop world.
    void CreateGameCamera(const RwXformMatrix& matrix);
    void ShakeCamera();
    // The pack's: a rat out of a pile when the random choice allows; every
    // rat's frame (true when the shockwave hit one); the piles' rustle.
    void SpawnRat();
    bool UpdateRats(float dt, bool shockwave);
    void UpdatePiles(float dt);

    State state = State::kBoxOpen;
    BoxKind boxKind = BoxKind::kIntroOrNotice;
    int hudFont = 0;
    float timeLeft = 120.0f;
    RatPack rats;
    RWSfile* ratFile = nullptr;
    std::unique_ptr<RatWeapon> weapon;
    RwTex* ratIcon = nullptr;
    RwTex* splatIcon = nullptr;
    RwTex* masherIcon = nullptr;
    // The time of each kill, for the fading splats.
    std::vector<float> splats;
    RwCamera* gameCamera = nullptr;
    Phase phase = Phase::kNoPhase;
    RatSwarm swarm;
    float introStart = 0.0f;
    OggInterface* music = nullptr;
    float pwnedTimer = 0.0f;
    bool returnToPost = false;
    float floor = 0.0f;
    // The timer's last seconds value, for its beeps.
    int32_t shownSeconds = -1;
    bool shakeUp = false;

private:
    void UpdateBoxes();
    bool UpdatePlay(float dt);
    void SetUpIntro();
    void StartHowTo();
    void PlaceGameCamera();
    void SetMusicVolume(float volume);
    void ShowBox(int text, int buttons, BoxKind kind);
    void ReleaseResources();
    // Rendering (rat_siege_render.cpp).
    void RenderPlay();
    void RenderCounts();
    void RenderTimer();
    void RenderShadows();
};
