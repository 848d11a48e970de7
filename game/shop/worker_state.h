#pragma once
// The states and duties of a shop's staff. The state values share the
// numbers of the actor's state field with the customers' states.

#include <cstdint>

enum class WorkerState : int32_t {
    Greeting = 3,
    WalkedOut = 16,
    IdleAtPost = 31,
    AtSpot = 32,
    ToSpot = 33,
    WalkTask = 34,
    Order = 35,
    Serve = 36,
    Refuse = 40,
    Clean = 41,
    CleanRest = 42,
    Break = 43,
    Calm = 44,
    StormOut = 46,
    CookChoose = 47,
    Cook = 48,
};

// Where a member works; the records keep the same numbers, -1 when unplaced.
enum class WorkerDuty : int32_t {
    Unplaced = -1,
    FirstCounter = 0,
    SecondCounter = 1,
    Upkeep = 2,
    Grill = 3,
};
