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
    enum Text : int {
        kTextMatchWon = 4864,
        kTextMatchLost = 4865,
        kTextFirstBet = 4866,
        kTextBetAfterLoss = 4867,
        kTextBetAfterWin = 4868,
        kTextNothingPaid = 4869,
        kTextPaid = 4870,
        kTextCannotPay = 4871,
        kTextHowTo = 4872,
    };
    static constexpr int32_t kThrows = 3;
    static constexpr int32_t kWinsNeeded = 2;
    static constexpr float kVerdictSeconds = 5.0f;
    static constexpr float kPauseSeconds = 3.0f;
    static constexpr float kDispositionLoss = 0.3f;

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
    bool IsFinished() override { return playState == PlayState::kFinished; }

    // The display die's pose for a face, from its matrix as loaded.
    RwXformMatrix DisplayPose(int face) const;

    Intro introState = Intro::kIntroBegin;
    PlayState playState = PlayState::kInIntro;
    Patron* geezer = nullptr;  // the shop's, borrowed
    float letterboxStart = 0.0f;
    float introTimer = 0.0f;
    std::unique_ptr<DiceThrower> thrower;
    RwCamera* camera = nullptr;
    int32_t wins = 0;
    float resultTime = 0.0f;
    RpClump* displayDie = nullptr;
    RpLight* light = nullptr;
    DieTurn displayTurn;
    RwXformMatrix displayBase{};
    OggInterface* music = nullptr;
    RenderTarget target;

private:
    void UpdateIntro(float dt);
    void BeginIntro();
    void StartHowTo();
    void FirstBet();
    void UpdatePlay(float dt);
    void TakeBet();
    void Verdict(float dt);
    void ShowFinal(int text);
    void ShowNextBet(int text);
    void Settle();
    // The game's camera at the matrix in the shop world, made once.
    void CreateCamera(const RwXformMatrix& matrix);
    void PlaceGameCamera(const RwVec3& l, const RwVec3& side);
    void PlaceGeezer(const RwVec3& l, const RwVec3& side);
    bool MakeDisplayDie();
    void MakeLight();
    bool StartDisplayTurn(int face, float dt);
    void RenderDisplayDie();
    void ShowBox(int text, int buttons);
    void SetMusicVolume(float volume);
};
