#pragma once
// One counter position: where its queue starts and runs, where the staff
// member stands, and who is posted and queued there.

#include <cstdint>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/matrix.h"

class Actor;
class Customer;
class GeneralStaff;
class Zinnet;

class ServePoint {
public:
    static constexpr int32_t kQueueSlots = 10;

    // Someone is posted at the counter (a girl, or general staff), or has
    // left it; customers queue only at a taken point.
    bool IsTaken() const { return taken_ != 0; }
    void Take() { taken_ = 1; }
    void Free() { taken_ = 0; }

    RwVec3 queueHead{};
    RwVec3 servePos{};
    RwXformMatrix frame{};  // the queue locator at queueHead; at runs along the queue
    const RwXformMatrix* registerLocator = nullptr;
    const RwXformMatrix* serveLocator = nullptr;
    Zinnet* girl = nullptr;
    GeneralStaff* staff = nullptr;
    RwBounds3 region{};  // in the frame's space
    uint8_t serviceFlag = 1;
    std::vector<RwVec3> queueSlots;
    std::vector<Customer*> queue;
    Actor* lastInLine = nullptr;  // the newest of the queue chain

private:
    uint8_t taken_ = 0;
};
