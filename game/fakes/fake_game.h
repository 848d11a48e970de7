#pragma once

// The hook records filled with the fakes: every screen Run asks for is a
// FakeScreen (the popup queue is the toolkit's PopupQueue), the company,
// session, fonts, menu-page and tutorial-host calls are recorded, and the
// game state the shell and the toolkit read comes from the set-up below.

#include "framework/app/app_ui_hooks.h"
#include "framework/app/game_hooks.h"

#include <vector>

struct FakeGameSetup {
    // The screen of this id answers false from Init (0: none).
    int failInitId = 0;
    // The title screen posts a quit at this frame (0: never).
    int quitAtFrame = 0;
    std::vector<int> cityShopViews;
    int currentShopView = 0;
    bool tutorialRunning = false;
    bool popupBoxOpen = false;
    bool shopMiniGameActive = false;
    bool sessionHalted = false;
    int sessionSpeed = 0;
    bool loansPageTyping = false;
    // What the tutorial host hook answers (null: no host).
    void* tutorialHost = nullptr;
    int gameType = 0;
    bool tipsOn = true;
};

FakeGameSetup& FakeGame_Setup();
// Every entry filled, optional ones included.
GameHooks FakeGame_Hooks();
// The toolkit's calls recorded ("ReleaseFonts", ...); the popup queue's two
// reach the real queue.
AppUiHooks FakeGame_AppUiHooks();
