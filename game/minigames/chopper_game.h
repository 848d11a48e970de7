#pragma once

// Mini-game 6, bought from the UFO's popup: a fleet of UFOs arrives over
// the city, then the player flies a helicopter through the city for 60
// seconds, shooting the 20 UFOs cruising over the streets down with homing
// missiles and collecting the cash bubbles they leave. The result pays 50
// dollars a bubble, and 2000 more for three UFOs or more. The game borrows
// the city view's world, camera and scene file; its units (flight,
// missiles, bubbles, UFOs, debris) are composed here.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/plugins/rot_quat.h"
#include "framework/app/text_key.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/scene_model.h"
#include "game/minigames/chopper_bubble.h"
#include "game/minigames/chopper_debris.h"
#include "game/minigames/chopper_flight.h"
#include "game/minigames/chopper_missiles.h"
#include "game/minigames/chopper_ufos.h"
#include "game/minigames/mini_game.h"

class OggInterface;
class RWSfile;
class SKCity;
class SoundInstance;
struct RpLight;
struct RpWorld;
struct RwXform;
struct RwCamera;
struct RwTex;

class ChopperGame : public MiniGameFrame, public ChopperMissiles::Hooks {
public:
    // The end box: won with bubbles and dollars, or lost.
    static constexpr TextKey kTextChopperWon{6656};
    static constexpr TextKey kTextChopperLost{6658};
    enum class IntroState : int32_t {
        kNotStarted = 0,
        kStartIntro = 1,
        kTurnToOrigin = 2,
        kTurnBack = 4,
        kCutToFleet = 5,
        kZoomIn = 6,
        kHopPause = 8,
        kHop = 9,
        kHopTurn = 10,
        kFadeOut = 11,
        kHowToSetUp = 12,
        kHowTo = 13,
        kPlaying = 14
    };
    enum class PlayState : int32_t {
        kInIntro = 1,
        kAwaitIntroBox = 2,
        kFlying = 5,
        kAwaitResultBox = 6,
        kResult = 7,
        kFinished = 8
    };
    static constexpr int32_t kTargetCount = 20;
    static constexpr float kPlaySeconds = 60.0f;
    static constexpr int32_t kBubbleDollars = 50;
    static constexpr int32_t kHops = 4;
    static constexpr float kIntroFarClip = 25400.0f;
    static constexpr float kLowestZoom = 0.6f;
    static constexpr float kDeathSeconds = 1.0f;

    ChopperGame();
    ~ChopperGame() override;

    // Everything play needs, loaded once the intro is over; false at the
    // first thing that cannot be loaded (CleanUp releases what was).
    bool SetUp(bool build) override;
    bool Update(float dt) override;
    bool Render() override;
    bool CleanUp() override;
    // Keys go to the city view.
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    // The how-to panel takes the clicks while it is up; in play a left
    // press fires.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    bool IsFinished() override { return finished_ != 0; }

    // One frame of play, in its fixed order (chopper_play.cpp).
    void PlayUpdate(float dt);
    // The result box over what is left of the targets.
    void ShowResult();
    // Radar with its sweep and dots, the time left and the health bar, in
    // window pixels (chopper_game_render.cpp).
    void DrawHud(RwCamera* camera);
    // The view window for a zoom factor: 25 degrees at 1.
    static void SetCameraZoom(float factor, RwCamera* camera);
    // A missile at the nearest target in front; null when none is fired.
    Missile* FireMissile();
    // The nearest UFO within 60 degrees of the nose; null for none.
    TargetUfo* FindMissileTarget() const;
    // The way from the position towards the target: straight when the probe
    // ahead is free, else the free turn about the up axis whose end lies
    // nearest the target; unit length (chopper_missiles.cpp).
    static RwVec3 SteerAroundObstacles(RpWorld* world, const RwVec3& position, RwXform* target,
                                       float step);
    // Age 0, speed factor (draw & 3) + a x 6, tumble axis and direction into
    // the upper half-space; the smoke emitter created on the piece's frame,
    // its drawable in the world (chopper_debris.cpp).
    static void InitDebrisPiece(DebrisPiece& piece, float a, RpWorld* world);
    // One frame of fall, tumble and fade; false once the piece has run its
    // two seconds (then nothing changes).
    static bool UpdateDebrisPiece(DebrisPiece& piece, float dt);
    // A dying UFO's pieces; it is done once every piece has run its course
    // (chopper_ufos.cpp).
    static void UpdateUfoDebris(TargetUfo& ufo, float dt);
    // This frame's move swept through the world: a bubble collected, or
    // damage and a bounce. True on a hit.
    bool TestHeliCollision(CollisionHit* hit);
    // The helicopter breaks up into its wreck; false when the wreck model
    // cannot be made.
    bool ExplodeHeli();
    void UpdateHeliWreck(float dt);
    // The city's UFO path given to every target; false without it.
    bool LoadUfoSplines();
    void UpdateUfos(float dt);
    // The missiles' calls: the UFO of a clump, a UFO hit (it breaks up and
    // the missile's effects move to it), a bubble where a UFO was.
    TargetUfo* UfoOfClump(const RpClump* clump) override;
    bool DestroyUfo(TargetUfo* ufo, Missile* missile) override;
    void SpawnCashBubble(const RwXformMatrix& m) override;
    // The whole seconds the timer shows: 60 at the start, 1 in the last.
    int32_t SecondsShown() const;

    IntroState CurrentIntroState() const { return introState_; }
    PlayState CurrentPlayState() const { return playState_; }
    // The game's clock, the intro's zoom factor and its hops so far.
    float Clock() const { return clock_; }
    float Zoom() const { return zoom_; }
    int32_t Hops() const { return hopCounter_; }
    const IntroFleet& Fleet() const { return fleet_; }
    // Everything play needs was loaded.
    bool Loaded() const { return loaded_; }
    float TimeLeft() const { return timeLeft_; }
    int32_t CashCollected() const { return cashCollected_; }
    float Health() const { return health_; }
    int32_t DeathCount() const { return deathCount_; }
    const RwXformMatrix& RadarMatrix() const { return radarMatrix_; }
    float SweepAngle() const { return sweepAngle_; }
    int TimerFont() const { return timerFont_; }
    RWSfile* UfoFile() const { return ufoFile_; }
    // The parts of play: the helicopter's flight and model, its wreck, the
    // missiles, the cash bubbles and the target UFOs.
    HeliFlight& Flight() { return flight_; }
    SceneModel& Heli() { return heli_; }
    const DebrisPieces& Wreck() const { return wreck_; }
    ChopperMissiles& Missiles() { return missiles_; }
    const std::vector<std::unique_ptr<CashBubble>>& Bubbles() const { return bubbles_; }
    TargetUfos& Targets() { return targets_; }

private:
    friend class ChopperGameTestSeam;

    // The intro's state, the play's state and what the Update and Render
    // machines share.
    IntroState introState_ = IntroState::kNotStarted;
    PlayState playState_ = PlayState::kAwaitIntroBox;
    IntroFleet fleet_;
    float blend_ = 0.0f;
    float clock_ = 0.0f;
    float pauseTimer_ = 0.0f;
    float letterboxStart_ = 0.0f;
    float zoom_ = 1.0f;
    RwXformMatrix savedCameraMatrix_{};
    int32_t hopCounter_ = 0;
    int timerFont_ = 0;
    RtRotQuat blendStart_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat blendEnd_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuatArc blendCache_{};
    SKCity* city_ = nullptr;

    // The helicopter and the play.
    HeliFlight flight_;
    uint8_t finished_ = 0;
    float timeLeft_ = 0.0f;
    int32_t cashCollected_ = 0;
    float deathCountdown_ = 0.0f;
    float health_ = 0.0f;
    float damageFactor_ = 0.0f;
    int32_t deathCount_ = 0;
    SoundInstance* heliLoop_ = nullptr;
    SceneModel heli_;
    DebrisPieces wreck_;
    float savedFarClip_ = 0.0f;
    RpLight* shadowLight_ = nullptr;
    RwXformMatrix radarMatrix_{};
    float sweepAngle_ = 0.0f;
    // Set by SetUp(true); play never runs on what failed to load.
    bool loaded_ = false;

    // Scene files held while the game runs.
    RWSfile* heliFile_ = nullptr;
    RWSfile* explosionFile_ = nullptr;
    RWSfile* glowFile_ = nullptr;
    RWSfile* ufoFile_ = nullptr;

    // The weapons, the pickups and the targets.
    ChopperMissiles missiles_;
    CashBubble bubblePrototype_;
    std::vector<std::unique_ptr<CashBubble>> bubbles_;
    TargetUfos targets_;

    // The HUD's and the effects' textures, the music.
    RwTex* explosionTexture_ = nullptr;
    RwTex* radarTexture_ = nullptr;
    RwTex* dotTexture_ = nullptr;
    RwTex* sweepTexture_ = nullptr;
    RwTex* reflectionTexture_ = nullptr;
    OggInterface* music_ = nullptr;

    // The UFOs gone from the targets (one still breaking up is not).
    int32_t Destroyed() const;
    int32_t RewardDollars() const;

    // The intro's states (chopper_game.cpp).
    void UpdateIntro(float dt);
    void AwaitIntroBox();
    void StartIntro();
    void BuildFleet();
    void TurnToOrigin(float dt);
    void TurnBack(float dt);
    void CutToFleet(float dt);
    void ZoomIn(float dt);
    void Hop();
    void HopTurn(float dt);
    void StartHowTo(float dt);
    void StartPlay();
    void UpdatePlayState(float dt);
    void PayReward();
    void UpdateFleet(float dt);
    RwVec3 RandomFleetPosition() const;
    // The camera's rotation now, and a turn from it to the look at a point.
    RtRotQuat CameraRotation() const;
    RtRotQuat LookRotation(const RwVec3& target) const;
    void PrepareBlend(const RtRotQuat& from, const RtRotQuat& to);
    // t advanced by rate x dt; the camera takes the eased rotation. True at
    // the end of the turn.
    bool AdvanceBlend(float dt, float rate);
    void ListenAtCamera();
    // SetUp's steps (chopper_game.cpp).
    bool LoadHeli();
    void LoadSounds();
    bool MakeTargets();
    bool LoadEffects();
    bool LoadHud();
    void PlaceHeli();
    void MakeShadowLight();
    void ReleaseTargets();
    // Play's steps (chopper_play.cpp).
    void UpdateFlightInput(float dt);
    void UpdateMissiles(float dt);
    void PlaceShadowLight(const RwVec3& heliPosition);
    // Out of the world around its own collision tests, or back.
    void SetHeliColliding(bool in);
    void CollectBubble(size_t index);
    void Crash(const CollisionHit& hit);
    void UpdateBubbles(float dt);
    // Shown at the matrix, or hidden when it is null.
    void ShowHeliExplosion(const RwXformMatrix* at);
    // Rendering (chopper_game_render.cpp).
    void RenderIntro(RwCamera* camera);
    void RenderPlay(RwCamera* camera);
    void RenderHeliShadow(RwCamera* camera);
    void DrawRadar(RwCamera* camera);
    void DrawTimeLeft();
    void DrawHealthBar(RwCamera* camera);
};
