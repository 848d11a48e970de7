#pragma once

// Mini-game 7: the Don's henchman came for his money and the first girl of
// the shop gambles with him, double or nothing, over a die: before each
// throw the player bets on an odd or an even face (tick or cross), shakes
// the die with the left button held and throws it by letting go. Two won
// throws cancel the payment; two lost ones make the company pay twice the
// charge, or, when it cannot, lower the Don's disposition. A large die in a
// corner of the screen turns to each result.

#include <cstdint>
#include <memory>

#include "engine/core/matrix.h"
#include "framework/app/text_key.h"
#include "framework/scene/render_target.h"
#include "game/minigames/dice_gamble_die.h"
#include "game/minigames/mini_game.h"

class OggInterface;
class Patron;
struct RpClump;
struct RpLight;
struct RwCamera;

class GeezerGamble : public MiniGameFrame {
public:
    enum class Intro : int32_t {
        kIntroBegin = 1,
        kAwaitGeezer = 2,
        kAwaitDemand = 3,
        kAwaitCalm = 4,
        kAwaitGesture = 5,
        kPause = 6,
        kHowToSetUp = 7,
        kHowTo = 8,
        kPlaying = 9,
    };
    enum class PlayState : int32_t {
        kInIntro = 1,
        kRolling = 2,
        kVerdict = 3,
        kBet = 4,
        kPayment = 5,
        kSettlement = 6,
        kFinished = 7,
    };
    static constexpr TextKey kTextMatchWon{4864};
    static constexpr TextKey kTextMatchLost{4865};
    static constexpr TextKey kTextFirstBet{4866};
    static constexpr TextKey kTextBetAfterLoss{4867};
    static constexpr TextKey kTextBetAfterWin{4868};
    static constexpr TextKey kTextNothingPaid{4869};
    static constexpr TextKey kTextPaid{4870};
    static constexpr TextKey kTextCannotPay{4871};
    static constexpr TextKey kTextHowTo{4872};
    static constexpr int32_t kThrows = 3;
    static constexpr int32_t kWinsNeeded = 2;
    static constexpr float kVerdictSeconds = 5.0f;
    static constexpr float kPauseSeconds = 3.0f;
    static constexpr float kDispositionLoss = 0.3f;
    // Where the display die is drawn in a window of that width: a square
    // corner near the top right, its side a share of the width.
    static RenderTargetRect DisplayDieCorner(int32_t width);

    GeezerGamble() = default;
    ~GeezerGamble() override;

    // Builds the play: the shop cleared, the girl with her die, the game
    // camera, the henchman across from her, the display die, its render
    // target and light. False when the die file has no clump.
    bool SetUp(bool build) override;
    bool Update(float dt) override;
    bool Render() override;
    bool CleanUp() override;
    bool OnKey(KeyboardDevice*, int, bool) override { return false; }
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    bool IsFinished() override { return playState_ == PlayState::kFinished; }

    // The display die's pose for a face, from its matrix as loaded.
    RwXformMatrix DisplayPose(int face) const;

    Intro CurrentIntroState() const { return introState_; }
    PlayState CurrentPlayState() const { return playState_; }
    // The girl's part: her bets, shakes, throws and the die she throws.
    DiceThrower* Thrower() const { return thrower_.get(); }
    int32_t Wins() const { return wins_; }
    // The game clock when the last verdict came.
    float ResultTime() const { return resultTime_; }
    RwCamera* Camera() const { return camera_; }
    // The large die in the corner, its pose as loaded and its turn to a face.
    RpClump* DisplayDie() const { return displayDie_; }
    const RwXformMatrix& DisplayBase() const { return displayBase_; }
    DieTurn& DisplayTurn() { return displayTurn_; }

private:
    friend class GeezerGambleTestSeam;

    Intro introState_ = Intro::kIntroBegin;
    PlayState playState_ = PlayState::kInIntro;
    Patron* geezer_ = nullptr;  // the shop's, borrowed
    float letterboxStart_ = 0.0f;
    float introTimer_ = 0.0f;
    std::unique_ptr<DiceThrower> thrower_;
    RwCamera* camera_ = nullptr;
    int32_t wins_ = 0;
    float resultTime_ = 0.0f;
    RpClump* displayDie_ = nullptr;
    RpLight* light_ = nullptr;
    DieTurn displayTurn_;
    RwXformMatrix displayBase_{};
    OggInterface* music_ = nullptr;
    RenderTarget target_;

    void UpdateIntro(float dt);
    void BeginIntro();
    void StartHowTo();
    void FirstBet();
    void UpdatePlay(float dt);
    void TakeBet();
    void Verdict(float dt);
    void ShowFinal(TextKey text);
    void ShowNextBet(TextKey text);
    void Settle();
    // The game's camera at the matrix in the shop world, made once.
    void CreateCamera(const RwXformMatrix& matrix);
    void PlaceGameCamera(const RwVec3& l, const RwVec3& side);
    void PlaceGeezer(const RwVec3& l, const RwVec3& side);
    bool MakeDisplayDie();
    void MakeLight();
    bool StartDisplayTurn(int face, float dt);
    void RenderDisplayDie();
    void ShowBox(TextKey text, int buttons);
    void SetMusicVolume(float volume);
};
