#include "game/model/company.h"

#include "game/model/game_tables.h"
#include "game/model/shop.h"
#include "game/model/stored_bounds.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kCashEggFinds[] = {100000, 200000, 300000};

// The games count dollars; the cash is booked in hundredths.
constexpr int32_t kCentsPerDollar = 100;

// Dollars as a payment, stopped at what the cash can hold.
int32_t Cents(int64_t dollars) { return StoredBounds::kCash.ClampInt(dollars * kCentsPerDollar); }

// Dollars earned a point and lost a stolen dollar, and the share of its
// reputation the shop gains.
struct RobberyBooking {
    int64_t perPoint;
    int64_t perStolen;
    float reputationShare;
};

constexpr RobberyBooking BookingOf(RobberyEnding ending) {
    switch (ending) {
        case RobberyEnding::TillEmptied:
            return {0, 1, -0.1f};
        case RobberyEnding::NoneEscaped:
            return {2, 0, 0.2f};
        case RobberyEnding::SomeEscaped:
            break;
    }
    return {1, 1, 0.1f};
}

}  // namespace

int32_t CashEggFind(int32_t tier) {
    constexpr int32_t kTiers = int32_t(std::size(kCashEggFinds));
    return tier >= 0 && tier < kTiers ? kCashEggFinds[tier] : 0;
}

int32_t ChopperRewardDollars(int32_t destroyed, int32_t collectedDollars) {
    using ChopperPay::kBonusDollars, ChopperPay::kBonusFrom;
    return destroyed < kBonusFrom ? collectedDollars : collectedDollars + kBonusDollars;
}

void Company::PayCharge(EventCharge charge) { AddCash(-PriceOf(charge)); }

void Company::FindCashEgg(int32_t tier) { AddCash(CashEggFind(tier)); }

void Company::ServeFrenzyOrder(int32_t productId) {
    if (const ProductDef* product = GetProductDef(productId))
        AddCash(DefaultProductPrice(product->GetBasePrice()));
}

int32_t Company::RobberyStake(const Shop* shop) const {
    const int32_t takings = shop ? shop->GetTakingsToday() : 0;
    const int32_t chosen = takings / 100 < cash / 100 ? takings : cash;
    return std::max(chosen / 100, RobberyPay::kLeastStake);
}

int32_t Company::HandOverToRobbers(const Shop* shop, uint32_t draw) {
    const int32_t stake = RobberyStake(shop);
    const int32_t taken = stake / 4 + int32_t(draw % uint32_t(stake - stake / 4));
    AddCash(-Cents(taken));
    return taken;
}

void Company::EndRobbery(Shop* shop, RobberyEnding ending, int32_t score, int32_t stolen) {
    const RobberyBooking booking = BookingOf(ending);
    // The play's tallies never go below nothing.
    AddCash(Cents(booking.perPoint * std::max(score, 0) - booking.perStolen * std::max(stolen, 0)));
    if (shop) shop->AddReputation(shop->GetReputation() * booking.reputationShare);
}

void Company::EndFight(Shop* shop, bool knockedOut) {
    if (knockedOut) AddCash(FightPay::kKnockOutCash);
    if (shop) shop->AddReputation(-FightPay::kReputationLoss);
}

void Company::EndChopperGame(int32_t destroyed, int32_t collectedDollars) {
    // The bubbles' dollars within what the cash can hold, so the bonus adds.
    const int32_t collected =
        std::clamp(collectedDollars, 0, StoredBounds::kMostMoney / kCentsPerDollar);
    AddCash(Cents(ChopperRewardDollars(destroyed, collected)));
}
