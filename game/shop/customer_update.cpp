// The customer's frame: the actor's step, litter, the vomit's side, the
// carried tray and bag, then the visit's state.

#include "game/shop/customer.h"

bool Customer::Update(float dt) {
    if (!Actor::Update(dt)) return false;
    return true;
}
