#pragma once
// A member of the shop's staff. Until the staff's own behaviour exists it
// holds only what a customer reads of it.

#include <cstdint>

#include "game/model/game_tables.h"
#include "game/shop/actor.h"

class Customer;

class Worker : public Actor {
public:
    // Standing at the post, free to greet the next customer.
    static constexpr int32_t kStateIdleAtPost = 31;

    Customer* customer = nullptr;  // the one being served, not owned
    int32_t duty = -1;             // 2 upkeep, 3 grill, else counter service
    int32_t id = -1;               // the girl's or the staff member's table id
    // The slipped customer the member is on her way to help, not owned.
    Customer* helping = nullptr;

    // Drops what the member was doing / walks back to the post; the staff
    // behaviour fills them.
    virtual void ResetToIdle() {}
    virtual void ReturnToPost() {}

    // How long the member's greeting takes; 0 without that animation.
    float GetGreetingLength() const { return GetAnimDuration("greeting"); }
    // The girl's record, null for general staff.
    GirlDef* GetGirl() const { return GetGirlDef(id); }
};
