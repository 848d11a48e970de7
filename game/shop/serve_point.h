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

struct ServePoint {
    static constexpr int32_t kQueueSlots = 10;

    RwVec3 queueHead{};
    RwVec3 servePos{};
    RwXformMatrix frame{};  // the queue locator at queueHead; at runs along the queue
    const RwXformMatrix* registerLocator = nullptr;
    const RwXformMatrix* serveLocator = nullptr;
    Zinnet* girl = nullptr;
    GeneralStaff* staff = nullptr;
    RwBounds3 region{};  // in the frame's space
    uint8_t taken = 0;
    uint8_t serviceFlag = 1;
    std::vector<RwVec3> queueSlots;
    std::vector<Customer*> queue;
    Actor* lastInLine = nullptr;  // the newest of the queue chain
};
