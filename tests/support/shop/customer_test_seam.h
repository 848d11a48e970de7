#pragma once

// Situations the shop's tests set up on a customer that behaviour would take
// many steps to reach: a visit's profile without the scene's arrivals, an
// order already chosen, a till that counted in the shop's favour, a chair
// reserved without asking the scene, what the visit has come to and the
// bubble a patron thinks in.

#include <cstdint>
#include <memory>
#include <vector>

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
    // Asks for these products, in this order.
    static void WishesFor(Customer& customer, std::vector<int16_t> favourites) {
        customer.favourites_ = std::move(favourites);
    }
    static const std::vector<int16_t>& Favourites(const Customer& customer) {
        return customer.favourites_;
    }
    // Never slips.
    static void NotClumsy(Customer& customer) { Clumsy(customer, false, false); }
    // Slips on vomit, on any mess, or both.
    static void Clumsy(Customer& customer, bool onVomit, bool onAnyMess) {
        customer.slipsOnVomit_ = onVomit;
        customer.slipsOnAnyMess_ = onAnyMess;
    }
    static bool SlipsOnVomit(const Customer& customer) { return customer.slipsOnVomit_; }
    static bool SlipsOnAnyMess(const Customer& customer) { return customer.slipsOnAnyMess_; }
    // Carries that tray (taken over) without a meal built on it.
    static void CarryTray(Customer& customer, RpClump* tray) { customer.tray_.reset(tray); }
    static RpClump* Tray(const Customer& customer) { return customer.tray_.get(); }
    static const SceneModel* Crumbs(const Customer& customer) { return customer.crumbs_.get(); }
    static const ParticleEmitter& Vomit(const Customer& customer) { return customer.vomitEmitter_; }
    // The bubble a patron thinks in, driven as the patron drives it.
    static ThoughtBubble& Bubble(Customer& customer) { return customer.bubble_; }

    // What the visit has come to, without going through it.
    static void Served(Customer& customer, bool served) { customer.served_ = served; }
    static void ServedWithScore(Customer& customer, int32_t score) {
        customer.served_ = true;
        customer.serviceScore_ = score;
    }
    static void GaveUp(Customer& customer, bool gaveUp) { customer.gaveUp_ = gaveUp; }
    static void OnItsWayOut(Customer& customer) { customer.leaving_ = true; }
    // Greeting the counter's staff member, liking her or not.
    static void Greeting(Customer& customer, bool liked) {
        customer.greeting_ = true;
        customer.likedStaff_ = liked;
    }
    // Not greeting, served, helped or leaving, its service unscored.
    static void NothingHappenedYet(Customer& customer) {
        customer.greeting_ = customer.likedStaff_ = false;
        customer.leaving_ = customer.helped_ = customer.served_ = false;
        customer.serviceScore_ = 0;
    }
    // Every rating at its start.
    static void NotRatedYet(Customer& customer) {
        for (int32_t& rating : customer.ratings_) rating = Customer::kRatingStart;
    }
    static void RatedAs(Customer& customer, CustomerRating rating, int32_t value) {
        customer.ratings_[rating] = value;
    }
    static void RatedAs(Customer& customer, const int32_t (&ratings)[kRatingCount]) {
        for (int32_t i = 0; i < kRatingCount; ++i) customer.ratings_[i] = ratings[i];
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
        return customer.foodModels_[slot].get();
    }
    static float MealLeft(const Customer& customer) { return customer.mealRemainder_; }
    static float TraySlideProgress(const Customer& customer) { return customer.slideProgress_; }
};
