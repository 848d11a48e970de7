#pragma once
// A member of the shop's staff.

#include <cstdint>

#include "game/shop/actor.h"

class Customer;

class Worker : public Actor {
public:
    Customer* customer = nullptr;  // the one being served, not owned
    int32_t duty = -1;             // 2 upkeep, 3 grill, else counter service
    int32_t id = -1;               // the girl's or the staff member's table id

    // Drops what the member was doing / walks back to the post; the staff
    // behaviour fills them.
    virtual void ResetToIdle() {}
    virtual void ReturnToPost() {}
};
