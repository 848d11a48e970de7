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
    // Lying after a slip, waiting for help that long already.
    static void WaitedForHelp(Customer& customer, float seconds) { customer.helpWait_ = seconds; }
    static float HelpWaited(const Customer& customer) { return customer.helpWait_; }
    // At the table with the tray set down, the meal started then with that
    // much of it left.
    static void EatingSince(Customer& customer, float start, float remainder) {
        customer.slideProgress_ = 1.1f;
        customer.mealStart_ = start;
        customer.mealRemainder_ = remainder;
    }
    // A chair reserved for it without asking the scene.
    static void SeatAt(Customer& customer, Chair* chair) { customer.chair_ = chair; }

    // A pounding that starts once the mood falls below the threshold.
    static void PoundableBelow(Customer& customer, float threshold) {
        customer.poundingThreshold_ = threshold;
    }
    // Skipped that many favourites the shop did not sell.
    static void SkippedFavourites(Customer& customer, int32_t count) {
        customer.favouritesSkipped_ = uint8_t(count);
    }
    // That long in its state already.
    static void InStateFor(Customer& customer, float seconds) { customer.stateTimer_ = seconds; }
    // Sick when the clock runs out, the first pulse that much later.
    static void SickeningSoon(Customer& customer, float clock, float delay) {
        customer.sicknessClock_ = clock;
        customer.sicknessDelay_ = delay;
    }

    // What a visit keeps to itself, read to check how it got there.
    static bool Greeted(const Customer& customer) { return customer.greeted_ == 1; }
    static int32_t FavouritesSkipped(const Customer& customer) {
        return customer.favouritesSkipped_;
    }
    static float TimeInState(const Customer& customer) { return customer.stateTimer_; }
    static float PoundingThreshold(const Customer& customer) { return customer.poundingThreshold_; }
    static int32_t SicknessThreshold(const Customer& customer) {
        return customer.sicknessThreshold_;
    }
    static float SicknessClock(const Customer& customer) { return customer.sicknessClock_; }
    static float SicknessDelay(const Customer& customer) { return customer.sicknessDelay_; }
    static float TimeToLitter(const Customer& customer) { return customer.messTimer_; }
    static float VomitPulseTimer(const Customer& customer) { return customer.vomitPulseTimer_; }
    static bool ThrowingUp(const Customer& customer) { return customer.throwupStarted_ != 0; }
    static bool WasSick(const Customer& customer) { return customer.sickOnce_ != 0; }
    static const PointChain* BagChain(const Customer& customer) { return customer.bagChain_.get(); }
    static RpClump* FoodModel(const Customer& customer, int32_t slot) {
        return customer.foodModels_[slot];
    }
    static float MealLeft(const Customer& customer) { return customer.mealRemainder_; }
    static float TraySlideProgress(const Customer& customer) { return customer.slideProgress_; }
};
