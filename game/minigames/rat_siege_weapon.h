#pragma once

// The girl's weapons in the rat siege: the ladle she swats with and the
// meat masher whose slam sends out a shockwave that stuns every rat in the
// open. Both hang on her hand; one is in her hand and in the world.

#include <cstdint>
#include <vector>

#include "engine/core/vector.h"

class RatPack;
class Zinnet;
struct RpClump;
struct RpWorld;
struct RwCamera;
struct RwTex;

class RatWeapon {
public:
    enum class Action : int32_t { kReady = 0, kTurning = 1, kSlamDone = 3 };
    static constexpr int32_t kMasherUses = 3;
    static constexpr float kShockwaveSeconds = 0.5f;
    static constexpr int kShockwaveTextures = 3;

    RatWeapon() = default;
    ~RatWeapon();
    RatWeapon(const RatWeapon&) = delete;
    RatWeapon& operator=(const RatWeapon&) = delete;

    // Both clumps on her hand bone and the ladle in the world; false when
    // either model is missing (the game then has no weapon).
    bool Create(Zinnet* girl, RpWorld* world);
    void Release();

    // One frame of play; kills go to the splats as the time of each.
    void Update(float dt, RatPack& rats, std::vector<float>& splats);
    // The right button: the other tool, while masher uses are left.
    void SwapTool();
    // The left button: the swing.
    void Swing();
    // Turns her towards the point on the floor the pointer shows.
    void AimAt(const RwVec3& floorPoint);
    bool MasherInHand() const { return current_ == masher_ && masher_; }
    // The weapon's head in the world.
    RwVec3 Head() const;
    // The shockwave and the reticle, into "Layer_3D".
    void Render();

    // The floor's height, fixed for the game.
    void StandOnFloor(float height) { floor_ = height; }
    // The masher's slam stuns the rats for the shockwave's half second.
    bool ShockwaveActive() const { return shockwaveActive_; }
    int32_t MasherUsesLeft() const { return masherUses_; }
    bool LadleInHand() const { return current_ == ladle_ && ladle_; }
    RpClump* Ladle() const { return ladle_; }
    RpClump* Masher() const { return masher_; }

private:
    friend class RatWeaponTestSeam;

    Action action_ = Action::kReady;
    float turnProgress_ = 0.0f;
    float reach_ = 0.0f;
    float shockwaveTimer_ = 0.0f;
    int32_t masherUses_ = kMasherUses;
    Zinnet* participant_ = nullptr;
    RpClump* ladle_ = nullptr;
    RpClump* masher_ = nullptr;
    RpClump* current_ = nullptr;
    float turnFrom_ = 0.0f;
    float turnTo_ = 0.0f;
    RwTex* shockwaveTextures_[kShockwaveTextures] = {};
    RwTex* reticle_ = nullptr;
    RwVec3 shockwaveCentre_{};
    bool shockwaveActive_ = false;
    bool floorNoisePlayed_ = false;
    int32_t frameCounter_ = 0;
    float shockwaveSize_ = 2.0f;
    // The floor's height, fixed for the game.
    float floor_ = 0.0f;

    void HitTest(RatPack& rats, std::vector<float>& splats);
    void SlamTest(RatPack& rats, std::vector<float>& splats);
    void Turn(float dt);
    bool Swinging() const;
    // The clump in hand leaves the world, the other joins it.
    void Take(RpClump* tool);
    RwVec3 GirlPosition() const;
    RwVec3 GirlLook() const;
};
