#pragma once
// A visitor of the shop with its own copy of its customer type's profile.

#include <memory>

#include "game/model/customer_profile.h"
#include "game/shop/actor.h"

class Customer : public Actor {
public:
    std::unique_ptr<CustomerProfile> visitProfile;
};
