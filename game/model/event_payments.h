#pragma once

// What the shop's events and the mini-games pay or earn, in hundredths
// unless named dollars. The company books each result whole through its
// function for the event (game/model/company.h); the games above the model
// tell it what happened, never how much to move.

#include <cstdint>

// A shop's or a mini-game's set charge.
enum class EventCharge {
    CleanUp,        // the scorch marks of a mess cleaned away
    UfoPaidAway,    // the saucer paid to leave
    UfoChopper,     // the chopper hired to chase it
    Exterminator,   // the rat siege ended by the exterminator
    VirusDeclined,  // the PDA virus left to the repair shop
    VirusLost,      // the PDA virus lost to
};

constexpr int32_t PriceOf(EventCharge charge) {
    switch (charge) {
        case EventCharge::CleanUp:
            return 5000;
        case EventCharge::UfoPaidAway:
            return 500000;
        case EventCharge::UfoChopper:
            return 200000;
        case EventCharge::Exterminator:
            return 100;
        case EventCharge::VirusDeclined:
            return 50000;
        case EventCharge::VirusLost:
            return 100000;
    }
    return 0;
}

// The three cash eggs' finds, tier 0 to 2; another tier finds nothing.
int32_t CashEggFind(int32_t tier);

// How a robbery that was played out ended.
enum class RobberyEnding {
    TillEmptied,  // the robbers took everything the till held
    NoneEscaped,  // every robber stopped
    SomeEscaped,  // play over, some got away with the cash
};

namespace RobberyPay {
// The robbers' stake, in dollars: the smaller of the cash and the day's
// takings, in hundreds of dollars, never below this.
inline constexpr int32_t kLeastStake = 1000;
}  // namespace RobberyPay

namespace FightPay {
// The troublesome patron knocked out earns this; the fight always costs the
// shop this much reputation.
inline constexpr int32_t kKnockOutCash = 30000;
inline constexpr float kReputationLoss = 10.0f;
}  // namespace FightPay

namespace ChopperPay {
// Shooting down this many saucers adds the bonus to the cash collected.
inline constexpr int32_t kBonusFrom = 3;
inline constexpr int32_t kBonusDollars = 2000;
}  // namespace ChopperPay

// The chopper's reward in dollars for the saucers shot down and the dollars
// their bubbles left.
int32_t ChopperRewardDollars(int32_t destroyed, int32_t collectedDollars);
