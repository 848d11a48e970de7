#pragma once

// Everything the model asks of the game classes above it: the shop
// simulation, the city view, the organiser, the tutorial, the newspaper,
// the day end, the story, the context menu, the in-game menu, the menu
// pages and the help screen. One record, installed by one setter; three
// fillings: the absent set here (each missing call said once on stderr,
// failure answered), the recording fakes of game/fakes for tests
// (FakeGame_FillGameServices) and the real classes, each library through its
// own *_FillGameServices, joined by GameServices_Join. The entries are listed
// once, in game_services_list.h.

#include <string>
#include <vector>

#include "engine/core/vector.h"

class MessageBox;
class MouseDevice;
class PdaPage;
class Shop;
class ShopScreen;
struct CityMenuTarget;
struct SessionMessage;

// A shop's context menu of one kind (1 customer, 2 franchise staff, 3
// appliance, 4 floor cell, 5 egg, 6 mess, 7 UFO mark, 9 general staff, 10
// cash register, 11 menu board): up to three numbers, the scene and the
// character it is about, each as that kind needs.
struct ContextMenuRequest {
    int kind = 0;
    int values[3] = {0, 0, 0};
    void* scene = nullptr;
    void* actor = nullptr;
};

// One function pointer per entry of game_services_list.h.
struct GameServices {
#define GAME_SERVICE(Result, name, params) Result(*name) params;
#include "game/model/game_services_list.h"
};

// Copies the record; every empty entry takes the absent set's. Null
// installs the absent set whole.
void SetGameServices(const GameServices* services);
const GameServices& GetGameServices();

// The set for what is not built yet: each entry says once on stderr that it
// is missing and answers failure (0, false, null, no page).
GameServices GameServices_Absent();
// The names of the record's entries that are still the absent set's.
std::vector<std::string> GameServices_AbsentEntries(const GameServices& services);
// What the program installs at boot before the built libraries fill theirs;
// each entry is said missing once from then on.
void GameServices_InstallAbsent();

// Each empty entry of services takes the fallback's.
void GameServices_FillEmpty(GameServices& services, const GameServices& fallback);
// The name of the first entry both records fill, or null when none is.
const char* GameServices_FilledTwice(const GameServices& filled, const GameServices& part);
// Takes part's filled entries into the record. Two libraries filling one
// entry is a fault of the program: said on stderr with the entry's name, and
// it stops a debug build; otherwise the later filling wins.
void GameServices_Join(GameServices& into, const GameServices& part);
