#pragma once

// The hook table filled with the fakes: every screen Run asks for is a
// FakeScreen (the popup queue a PopupQueue), the company, session, fonts and
// menu-page calls are recorded, and the game state the screen manager reads
// comes from the set-up below.

#include "framework/app/app_hooks.h"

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
};

FakeGameSetup& FakeGame_Setup();
AppHooks FakeGame_Hooks();
