#pragma once
// The screen (id 16) that runs the one mini-game: Launch checks the game may
// start, picks the girl who plays, freezes the shop and the session around
// it and puts up the intro box; every frame it forwards to the game, and
// when the game is finished End gives back what Launch froze.

#include <cstdint>
#include <memory>

#include "framework/app/text_key.h"
#include "game/shop/mini_game_host.h"

class MiniGameFrame;
class Zinnet;

class MiniGameScreen : public MiniGameHost {
public:
    // Intro texts of the types (group 1).
    static constexpr TextKey kRatSiegeIntroText{256};
    static constexpr TextKey kRobberyIntroText{257};
    static constexpr TextKey kFoodFrenzyIntroText{258};
    static constexpr TextKey kPdaVirusIntroText{259};
    static constexpr TextKey kChopperIntroText{260};
    // The robbery's intro when the girl's confrontation is too low to fight.
    static constexpr TextKey kWeakRobberyText{261};
    static constexpr TextKey kStaffWalkOutIntroText{262};

    MiniGameScreen();
    ~MiniGameScreen() override;

    bool Init() override { return true; }
    // Deletes the game: at shutdown nothing is left to give back.
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool on) override;
    bool OnKey(KeyboardDevice* keyboard, int key, bool down) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    bool Launch(int type, ShopScene* scene) override;
    // The scene frees its per-visit objects: everything End gives back is
    // given back, without leaving the mode (the caller sets it).
    void CleanupGame() override;
    void End() override;

    MiniGameFrame* Game() const { return game_.get(); }
    int Type() const { return type_; }

private:
    // Steps 1 to 4 of a launch that change nothing; the girl, null when
    // refused (and for the game over the city).
    bool MayLaunch(int type, ShopScene* scene, Zinnet** girl, bool* strong) const;
    void Freeze(ShopScene* scene, Zinnet* girl);
    void ShowIntro(Zinnet* girl, bool strong);
    // What Launch froze, without the mode.
    void GiveBack();
    // The application's pause, while it is still the one Launch set, is
    // lifted: a game unloaded before its intro answered leaves no pause.
    void ReleasePause();

    std::unique_ptr<MiniGameFrame> game_;
    int type_ = 0;
    int savedSpeed_ = 0;
    float savedAnimationSpeed_ = 1.0f;
    // Launch set the application's pause and nobody has cleared it since.
    bool holdsPause_ = false;
};

// The girl of the shop's staff who plays a game of that type, or null when
// none may. strong: the robbery's girl is a match for the robber.
Zinnet* MiniGames_ChooseParticipant(int type, ShopScene* scene, bool* strong);
// Her confrontation plus its outfit bonus is a match for a robber.
bool MiniGames_IsStrong(const Zinnet* girl);
