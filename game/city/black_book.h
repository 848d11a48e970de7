#pragma once
// The contacts book: a screen the city view owns and drives itself (made at
// every city load, active and shown), linked to the Don's room.

#include <cstdint>

#include "framework/app/screen.h"

class MafiaRoom;

class SKBlackBook : public Screen {
public:
    static constexpr int kId = 18;
    int GetID() override { return kId; }

    // The open page: below 2 the book is closed and the city's tooltip line
    // shows.
    int32_t node = 0;
    MafiaRoom* mafiaRoom = nullptr;
};
