#pragma once
// The Don's room: a screen the city view owns and drives itself (made at
// every city load, inactive and hidden), linked to the contacts book.

#include "framework/app/screen.h"

class SKBlackBook;

class MafiaRoom : public Screen {
public:
    static constexpr int kId = 17;
    int GetID() override { return kId; }

    SKBlackBook* blackBook = nullptr;
};
