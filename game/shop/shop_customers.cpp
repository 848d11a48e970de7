/*
 * Keeps the visitors' lists; a customer still listed at destruction is deleted, and releasing one
 * also clears its selection.
 */
#include "game/shop/shop_customers.h"

#include <algorithm>

#include "framework/scene/scene_clumps.h"
#include "game/shop/patron.h"

ShopCustomers::~ShopCustomers() {
    for (Patron* customer : customers_) {
        RemoveClumpFromWorld(customer->clump);
        delete customer;
    }
}

// The index must be below Count(); it is not checked.
void ShopCustomers::Release(size_t index) {
    Deselect(customers_[index]);
    customers_.erase(customers_.begin() + static_cast<std::ptrdiff_t>(index));
}

// A customer that is not listed still loses the selection.
void ShopCustomers::Release(const Patron* customer) {
    Deselect(customer);
    std::erase(customers_, customer);
}

std::vector<Patron*> ShopCustomers::ReleaseAll() {
    for (const Patron* customer : customers_) Deselect(customer);
    std::vector<Patron*> released;
    // The swap empties the list, so the destructor cannot delete customers already handed over.
    released.swap(customers_);
    return released;
}

void ShopCustomers::RemoveCharacter(const Actor* actor) {
    const auto found = std::find(characters_.begin(), characters_.end(), actor);
    if (found != characters_.end()) characters_.erase(found);
}

void ShopCustomers::UseDifficulty(int32_t difficulty) {
    if (difficulty <= 0)
        eventPeriodFactor_ = 4.0f;
    else
        eventPeriodFactor_ = difficulty == 1 ? 3.0f : 2.0f;
}
