#pragma once
// What every shop scene shares for the whole run: kept across a new or a
// loaded game, reset whole only by tests.

#include <cstdint>
#include <vector>

#include "game/shop/customer_models.h"

class MiniGameHost;
class Patron;

struct ShopProcess {
    // The mini-game host while a game started in a shop runs, borrowed.
    MiniGameHost* runningHost = nullptr;
    // Filled by the first load of any shop, kept until the program ends.
    CustomerModels customerModels;
    // Seconds until a random shop event is tried; armed by the first tick.
    float eventTimer = 0.0f;
    uint8_t eventTimerSet = 0;
    // The events of this cycle already used (at most four).
    std::vector<int32_t> doneEvents;
    // The hovering UFO's wait before its next move, armed by its first wait.
    float ufoWaitTimer = 0.0f;
    uint8_t ufoWaitSet = 0;
    // The next key of a UFO scorch mark; counts down.
    int32_t scorchKey = -1;
    // Updates of all shop views together; a shop's updateTick is set when
    // the low byte comes round to 0.
    uint32_t updateCounter = 0;
    // Set while a customer request runs: a request made meanwhile is refused.
    int32_t requestInProgress = 0;
    // The Don's henchman visiting some shop, owned by that shop's scene
    // (his `scene`); null when none.
    Patron* henchman = nullptr;
    // An appliance just broke down: the visible view's next frame is white.
    uint8_t breakdownFlash = 0;
};

ShopProcess& GetShopProcess();
// The henchman visiting a shop, or null.
Patron* GetHenchman();
// The application's real time since start; 0 without an application.
float ShopRealTime();
// Releases the customer models and removes a henchman still visiting first.
void ShopProcess_Reset();
