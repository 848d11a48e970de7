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
#include "framework/app/text_key.h"
#include "framework/scene/collision_hit.h"
#include "framework/scene/decal_projector.h"
#include "framework/scene/inches.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/robber.h"
#include "game/minigames/robbery_route.h"
#include "game/model/text_ids.h"

class OggInterface;
class RWSfile;
class SceneModel;
struct RpClump;
struct RpDrawable;
struct RwSurface;
struct RwTex;

class Robbery : public MiniGameFrame {
public:
    // The HUD's lines; the line height and margin texts only measure.
    static constexpr TextKey kTextRobberyScore{7429};
    static constexpr TextKey kTextLineHeight{7430};
    static constexpr TextKey kTextEscaped{7431};
    static constexpr TextKey kTextStolen{7432};
    static constexpr TextKey kTextTill{7433};
    static constexpr TextKey kTextRobbersLabel{7434};
    static constexpr TextKey kTextPowerLabel{7435};
    static constexpr TextKey kTextMargin{7436};
    static constexpr TextKey kTextRobberyHowTo{7439};
    static constexpr TextKey kTextHeadshots = TextId::kInteger;
    // The hand-over box and the result's lines.
    static constexpr TextKey kTextHandOver{7425};
    static constexpr TextKey kTextTillEmpty{7426};
    static constexpr TextKey kTextSomeEscaped{7427};
    static constexpr TextKey kTextNoneEscaped{7428};
    enum class State : int32_t {
        kIntroBox = 1,
        kCutScene = 2,
        kHandOver = 3,
        kPlay = 4,
        kResult = 5,
        kFinished = 7,
    };
    enum class Phase : int32_t {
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
    bool IsFinished() override { return state_ == State::kFinished; }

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
    RwCamera* Camera() const;

    const RobberyRoute& Route() const { return route_; }
    State CurrentState() const { return state_; }
    Phase CurrentPhase() const { return phase_; }
    // The weak girl's or the declined fight's takings went to the robbers.
    bool HandedOver() const { return handedOver_; }
    const std::vector<std::unique_ptr<Robber>>& Robbers() const { return robbers_; }
    // The gunman while he holds the girl up; null once he runs with the rest.
    const Robber* Gunman() const { return gunman_; }
    int32_t RobberTotal() const { return robberTotal_; }
    int32_t RobbersToCome() const { return robbersToCome_; }
    float SecondsToNextRobber() const { return spawnTimer_; }
    int32_t PlatesLeft() const { return platesLeft_; }
    // 0..1, raised while the button is held.
    float Charge() const { return charge_; }
    const std::vector<FlyingPlate>& Plates() const { return plates_; }
    const std::vector<FlyingDebris>& Debris() const { return debris_; }
    const std::vector<std::unique_ptr<DecalProjector>>& BloodDecals() const { return bloodDecals_; }
    const std::vector<ScoreText>& ScoreTexts() const { return scoreTexts_; }
    const std::vector<HeadshotIcon>& HeadshotIcons() const { return headshotIcons_; }
    int32_t Score() const { return score_; }
    int32_t Till() const { return till_; }
    int32_t Stolen() const { return stolen_; }
    int32_t RobbersEscaped() const { return escaped_; }
    // What the robbers' hits call: points scored, a dropped bag's fall, the
    // bag a robber takes at the till (a clone of this one).
    void AddScore(int32_t points) { score_ += points; }
    void DropDebris(const FlyingDebris& piece) { debris_.push_back(piece); }
    RpClump* CashBag() const { return cashBag_; }

private:
    friend class RobberyTestSeam;

    State state_ = State::kIntroBox;
    State previousState_ = State::kIntroBox;
    Phase phase_ = Phase::kBeforeCutScene;
    int hudFont_ = 0;
    bool playOver_ = false;
    RobberyRoute route_;
    std::vector<std::unique_ptr<Robber>> robbers_;
    std::vector<ScoreText> scoreTexts_;
    std::vector<HeadshotIcon> headshotIcons_;
    std::vector<std::unique_ptr<DecalProjector>> bloodDecals_;
    std::vector<FlyingDebris> debris_;
    std::unique_ptr<SceneModel> plateTemplate_;
    std::vector<FlyingPlate> plates_;
    float charge_ = 0.0f;
    RWSfile* plateFile_ = nullptr;
    RwXformMatrix savedParticipantMatrix_{};
    RwXformMatrix savedCameraMatrix_{};
    RwVec2 savedViewWindow_{};
    RpClump* cashBag_ = nullptr;
    RwVec3 aimPoint_{};
    bool cameraSaved_ = false;
    RwTex* targetTexture_ = nullptr;
    RwTex* headshotTexture_ = nullptr;
    RwTex* bloodTexture_ = nullptr;
    RwTex* plateTexture_ = nullptr;
    float spawnTimer_ = 0.0f;
    int32_t stolen_ = 0;
    int32_t escaped_ = 0;
    int32_t till_ = 0;
    int32_t robberTotal_ = 0;
    int32_t robbersToCome_ = 0;
    int32_t score_ = 0;
    int32_t headshots_ = 0;
    int32_t platesLeft_ = 0;
    float counterX_ = 0.0f;
    float counterY_ = 0.0f;
    float introStart_ = 0.0f;
    float dollyStart_ = 0.0f;
    float dollySpeed_ = 0.0f;
    Robber* gunman_ = nullptr;  // also in robbers_
    bool participantPlaced_ = false;
    RwSurface* screenCopy_ = nullptr;
    OggInterface* music_ = nullptr;
    bool handedOver_ = false;
    bool setUpDone_ = false;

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
    void RenderShadows(RwCamera* camera);
    void RenderBlinkingRobbers(RwCamera* camera);
    void RenderHud(RwCamera* camera);
};
