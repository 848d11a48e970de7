#pragma once
// Mini-game 2: robbers raid a shop whose takings have grown. A weak girl, or
// a declined fight, hands part of the takings over. Otherwise a gunman walks
// in and holds the girl up in a cut-scene; then, over her shoulder, the
// player throws plates at robbers running to the till and out again with the
// cash, until every robber is dealt with or the till is empty.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/decal_projector.h"
#include "framework/scene/inches.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/robber.h"

class OggInterface;
class RWSfile;
class SceneModel;
struct RpClump;
struct RpDrawable;
struct RwSurface;
struct RwTex;

class Robbery : public MiniGameFrame {
public:
    enum State : int32_t {
        kIntroBox = 1,
        kCutScene = 2,
        kHandOver = 3,
        kPlay = 4,
        kResult = 5,
        kFinished = 7,
    };
    enum Phase : int32_t {
        kBeforeCutScene = 1,
        kCutSceneSetUp = 2,
        kGunmanIn = 3,
        kDolly = 4,
        kHowToSetUp = 5,
        kHowTo = 6,
        kPlaying = 7,
    };
    static constexpr const char* kPlateFile = "MiniGames/Models/obj_mini_plate.rws";
    static constexpr const char* kCashFile = "MiniGames/Models/obj_mini_cash.rws";
    static constexpr const char* kMusic = "Music/Druvo/Mini Games/Robbery";
    static constexpr const char* kFallbackMusic = "Music/Druvo/Mini Games/Mafia Heist";
    static constexpr float kFreeFlight = Inches(10);
    static constexpr float kMostCharge = 1.0f;
    static constexpr float kChargeRate = 3.0f;
    static constexpr float kPlateSpeed = Inches(135);
    static constexpr float kPlateBaseSpeed = Inches(15);
    static constexpr int32_t kLeastHandOver = 1000;

    struct FlyingPlate {
        std::unique_ptr<SceneModel> model;
        float age = 0.0f;
        float distance = 0.0f;
        RwVec3 spinAxis{0.0f, 1.0f, 0.0f};
        float spinRate = 0.0f;
        RwVec3 velocity{};
        float breakDuration = 0.0f;  // 0: intact
        float breakElapsed = 0.0f;
    };
    struct FlyingDebris {
        RpDrawable* drawable = nullptr;  // owned, with its own frame
        float age = 0.0f;
        float lifetime = 0.0f;
        RwVec3 velocity{};
    };
    struct ScoreText {
        int32_t points = 0;
        std::u16string text;
        RwVec3 at{};  // screen pixels and depth
        float age = 0.0f;
        float lifetime = 1.0f;
    };
    struct HeadshotIcon {
        float age = 0.0f;
        float size = 20.0f;
        float distance = 9999.0f;
        RwVec3 at{};
    };

    Robbery();
    ~Robbery() override;

    bool SetUp(bool build) override;
    bool Update(float dt) override;
    bool Render() override;
    bool CleanUp() override;
    void SetParticipant(Zinnet* girl) override;
    bool OnKey(KeyboardDevice*, int, bool) override { return false; }
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    bool IsFinished() override { return state == kFinished; }

    // The takings' dollars the robbers reach for: the smaller of the
    // company's cash and the shop's day takings, at least 1000.
    int32_t HandOverBase() const;
    void LoadRoute();
    Robber* SpawnRobber();
    void RemoveRobber(Robber* robber);
    Robber* FindRobberByDrawable(const RpDrawable* drawable);
    void UpdateRobbers(float dt);
    FlyingPlate* ThrowPlate();
    void BreakPlate(const RwXformMatrix& matrix, const RwVec3& velocity);
    void RemoveDebris(size_t index);
    void ProjectBloodSplat(RwVec3 start, const RwVec3& direction);
    ScoreText& AddScoreText();
    HeadshotIcon& AddHeadshotIcon();
    // The route entry a robber stops at before the exits (or the last one).
    int32_t FirstExit() const;
    RwCamera* Camera() const;

    int32_t state = kIntroBox;
    int32_t previousState = kIntroBox;
    int32_t phase = kBeforeCutScene;
    int hudFont = 0;
    bool playOver = false;
    std::vector<RwVec3> route;
    int32_t entranceCount = 0;
    int32_t exitCount = 0;
    std::vector<std::unique_ptr<Robber>> robbers;
    std::vector<ScoreText> scoreTexts;
    std::vector<HeadshotIcon> headshotIcons;
    std::vector<std::unique_ptr<DecalProjector>> bloodDecals;
    std::vector<FlyingDebris> debris;
    std::unique_ptr<SceneModel> plateTemplate;
    std::vector<FlyingPlate> plates;
    float charge = 0.0f;
    RWSfile* plateFile = nullptr;
    RwXformMatrix savedParticipantMatrix{};
    RwXformMatrix savedCameraMatrix{};
    RwVec2 savedViewWindow{};
    RpClump* cashBag = nullptr;
    RwVec3 aimPoint{};
    bool cameraSaved = false;
    RwTex* targetTexture = nullptr;
    RwTex* headshotTexture = nullptr;
    RwTex* bloodTexture = nullptr;
    RwTex* plateTexture = nullptr;
    float spawnTimer = 0.0f;
    int32_t stolen = 0;
    int32_t escaped = 0;
    int32_t till = 0;
    int32_t robberTotal = 0;
    int32_t robbersToCome = 0;
    int32_t score = 0;
    int32_t headshots = 0;
    int32_t platesLeft = 0;
    float counterX = 0.0f;
    float counterY = 0.0f;
    float introStart = 0.0f;
    float dollyStart = 0.0f;
    float dollySpeed = 0.0f;
    Robber* gunman = nullptr;  // also in robbers
    bool participantPlaced = false;
    RwSurface* screenCopy = nullptr;
    OggInterface* music = nullptr;
    bool handedOver = false;
    bool setUpDone = false;

private:
    void UpdateIntroBox();
    void HandOver();
    void RunCutScene(float dt);
    void BeginCutScene();
    void StartDolly();
    void DollyStep(float dt);
    void StartHowTo();
    bool EndOfPlay();
    void PlayFrame(float dt);
    void FollowParticipant();
    void UpdateResult(float dt);
    void PlaceParticipant();
    void ShowResult(const std::u16string& shown);
    void SetMusicVolume(float volume);
    void StopMusic();
    void AimAt(int x, int y);
    // Plates and debris (robbery_plates.cpp).
    void UpdatePlates(float dt);
    bool FlyPlate(FlyingPlate& plate, float dt);
    void UpdateDebris(float dt);
    void DropDecalsOn(Robber* robber);
    void ReleasePlates();
    // Drawing (robbery_render.cpp).
    void RenderCutScene(RwCamera* camera);
    void RenderPlay(RwCamera* camera);
    void RenderRobbersOver(RwCamera* camera);
    void RenderHud(RwCamera* camera);
};
