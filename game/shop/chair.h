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

    bool IsOccupied() const { return occupied_ != 0; }
    void SetOccupied(bool value) { occupied_ = value ? 1 : 0; }
    // The scene file's locator (borrowed) and its matrix: where one sits.
    const RwXformMatrix* Locator() const { return locator_; }
    const RwXformMatrix& Frame() const { return frame_; }
    const RwVec3& TrayPoint() const { return trayPoint_; }

private:
    const RwXformMatrix* locator_;
    RwXformMatrix frame_;
    RwVec3 trayPoint_;
    uint8_t occupied_ = 0;
};
