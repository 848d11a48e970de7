#pragma once

// The recording filling of the game services: each call the model makes of
// the shop scenes, the city view and the game screens is recorded in the
// fake log ("Tutorial ShowEvent halt 1", ...); what they answer comes from
// GameServices_Setup(). Tests only: the program installs the absent set.

#include <string>
#include <vector>

#include "game/city/city_menu_target.h"

#include "game/model/game_services.h"

struct GameServicesSetup {
    // Non-zero while a shop mini-game is pending or running.
    int shopMiniGameMarker = 0;
    // Non-null while the Don's henchman visits a shop.
    void* henchman = nullptr;
    int organiserTopPageId = 0;
    bool tutorialInputLocked = false;
    bool tutorialInputReleased = false;
    bool newspaperShown = false;
    // The context menu: the kind open (0 none), its busy state and the last
    // request opened.
    int contextMenuKind = 0;
    bool contextMenuBusy = false;
    ContextMenuRequest contextMenuRequest;
    // The last city menu opened, and whether the open menu takes the mouse.
    CityMenuTarget cityMenuTarget;
    bool contextMenuTakesMouse = false;
    // The action the tutorial awaits; empty: no tutorial runs.
    std::string tutorialAwaits;
    std::vector<int> organiserPageHistory;
    // What the organiser's FindPage answers for any id.
    PdaPage* organiserPage = nullptr;
    // The time menu's money pop-ups asked for, in order.
    struct MoneyPopup {
        int amount = 0;
        RwVec3 position{};
    };
    std::vector<MoneyPopup> moneyPopups;
};

GameServicesSetup& GameServices_Setup();

// Fills every entry with its recording fake.
void FakeGame_FillGameServices(GameServices& services);
// Installs the recording fakes whole.
void FakeGame_InstallGameServices();
