#pragma once
// One seat at a table, with the place its customer's tray goes.

#include <cstdint>

#include "engine/core/matrix.h"

struct RpWorld;

class Chair {
public:
    // The tray point lies on what a line down through the point 15 ahead of
    // the seat meets first in the world.
    Chair(const RwXformMatrix* locator, RpWorld* world);

    bool IsOccupied() const { return occupied != 0; }
    void SetOccupied(bool value) { occupied = value ? 1 : 0; }

    const RwXformMatrix* locator;
    RwXformMatrix frame;
    RwVec3 trayPoint;
    uint8_t occupied = 0;
};
