#pragma once
// The screen (id 16) that runs the one mini-game. Shop scenes launch their
// games through it and read its finished word; the mini-games library
// implements it.

#include <cstdint>

#include "framework/app/screen.h"

class ShopScene;

class MiniGameHost : public Screen {
public:
    // Mini-game types a shop launches.
    static constexpr int kRatSiege = 1;
    static constexpr int kRobbery = 2;
    static constexpr int kFoodFrenzy = 3;
    static constexpr int kPatronPounding = 4;
    static constexpr int kPdaVirus = 5;
    static constexpr int kChopper = 6;
    static constexpr int kGeezerGamble = 7;
    static constexpr int kStaffWalkOut = 8;

    // The shops' running-game slot borrows the host: a host that goes first
    // (the screens go before the shop views at shutdown) empties it.
    ~MiniGameHost() override;

    int GetID() override { return ScreenId::MiniGameHost; }

    // Starts game type 1 to 8 in the scene's shop (null: over the city);
    // false, with nothing started, when it refuses.
    virtual bool Launch(int type, ShopScene* shopScene) = 0;
    // The running game is over: what Launch froze is given back, the game
    // deleted and the ended flag raised for the launching shop code.
    virtual void End() = 0;
    // Deletes the running game when its scene frees what belongs to the
    // visit: what the game froze is given back, the mode is left to the
    // caller.
    virtual void CleanupGame() = 0;

    // The ended flag: raised by End, read and lowered by the shop tick.
    bool HasEnded() const { return ended_ != 0; }
    void AcknowledgeEnd() { ended_ = 0; }
    // The scene of the shop whose game runs, null for the game over the city.
    ShopScene* Scene() const { return scene_; }

protected:
    void MarkEnded() { ended_ = 1; }
    void SetScene(ShopScene* shopScene) { scene_ = shopScene; }

private:
    int32_t ended_ = 0;
    ShopScene* scene_ = nullptr;
};

// Screen 16 of the application's screen manager; null when there is none.
MiniGameHost* FindMiniGameHost();
