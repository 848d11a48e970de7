#pragma once

// Situations the shop's tests set up on a customer that behaviour would take
// many steps to reach: a visit's profile without the scene's arrivals, an
// order already chosen, a till that counted in the shop's favour, a chair
// reserved without asking the scene.

#include <cstdint>
#include <memory>

#include "game/model/customer_profile.h"
#include "game/shop/customer.h"

class CustomerTestSeam {
public:
    // A fresh profile, as a customer made outside the scene's arrivals needs.
    static CustomerProfile& GiveProfile(Customer& customer) {
        customer.visitProfile_ = std::make_unique<CustomerProfile>();
        return *customer.visitProfile_;
    }
    // It chose that product already (-1: nothing yet).
    static void HasChosen(Customer& customer, int32_t product) {
        customer.orderedProduct_ = product;
    }
    // This visit's till counted short in the shop's favour, or not.
    static void ChargedTooMuch(Customer& customer, bool overcharged) {
        customer.overcharged_ = overcharged ? 1 : 0;
    }
    static bool WasOvercharged(const Customer& customer) { return customer.overcharged_ != 0; }
    // A chair reserved for it without asking the scene.
    static void SeatAt(Customer& customer, Chair* chair) { customer.chair_ = chair; }
};
