#pragma once

// What each field a save stores can hold: the values the game's own steps,
// pages and rules leave in it, and no more than its arithmetic can take. The
// save reader refuses a file holding a value outside any of these and names
// the field; the steps that add to or set money, counters, levels and the
// clock stop at the same ends, so every file the game writes loads again.
// Every limit the reader checks lives here, once. A field absent here
// (a name, a byte read as "not 0", a value kept and saved but read by nothing,
// an id checked against the tables) can hold anything its encoding holds.

#include "framework/app/screen_manager.h"
#include "game/model/game_session.h"
#include "game/model/game_settings.h"
#include "game/model/girl_def.h"
#include "game/model/loan.h"
#include "game/model/shop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

struct FieldBound {
    const char* field;
    double least;
    double most;

    bool Holds(double value) const { return value >= least && value <= most; }
    // The value, stopped at the ends.
    int32_t ClampInt(int64_t value) const {
        return static_cast<int32_t>(
            std::clamp<int64_t>(value, static_cast<int64_t>(least), static_cast<int64_t>(most)));
    }
    float ClampFloat(float value) const {
        return std::clamp(value, static_cast<float>(least), static_cast<float>(most));
    }
    // sum + amount, stopped at the ends.
    int32_t Add(int32_t sum, int64_t amount) const { return ClampInt(int64_t{sum} + amount); }
};

namespace StoredBounds {

// Sums of money in hundredths: ten million dollars, far beyond any game's
// takings, and two of them still add within an int.
inline constexpr int32_t kMostMoney = 1000000000;
// Counts no play reaches; one more is still an int.
inline constexpr int32_t kMostCount = 1000000000;
// The days the clock and the day count run to: some 270 years of play.
inline constexpr int32_t kMostDays = 100000;
// Floats the screens turn into ints (a percentage, a bar, a score): a
// hundred times one is still an int.
inline constexpr double kMostGauge = 1000000.0;
// The advertising page's budget a day: its buttons stop here.
inline constexpr int32_t kMostAdvertBudget = 100000;
// A rival's poisoning leaves this many worse services.
inline constexpr int32_t kPoisonSetback = 20;
inline constexpr int32_t kLargestInt = std::numeric_limits<int32_t>::max();
// Far above anything a game holds; the bytes left bound every list first.
inline constexpr int32_t kMostListEntries = 100000;
// The views a company's shops are shown in.
inline constexpr int kShopViews = 4;
// The products page raises a price by a step while its mark-up over the base
// price is below the most, in percent, and lowers it while above a step.
inline constexpr int32_t kPriceStep = 10;
inline constexpr int32_t kMostMarkUp = 500;

constexpr FieldBound Money(const char* field) { return {field, -kMostMoney, kMostMoney}; }

// The screens' mode the game was saved in, and the calendar and the clock,
// in seconds since midnight before day 0.
inline constexpr FieldBound kMode{"mode", 0, GameMode::MiniGame};
inline constexpr FieldBound kDayOfWeek{"day of week", 0, 6};
inline constexpr FieldBound kMonth{"month", 0, 11};
inline constexpr FieldBound kGameTime{"game time", 0, kMostDays* double(GameClock::kDay)};
inline constexpr FieldBound kDaysPlayed{"days played", 0, kMostDays};
inline constexpr FieldBound kWeekCount{"weeks counted", 0, kMostDays / 7};
inline constexpr FieldBound kGoalHoldWeeks{"weeks the goals are held", 0, kMostDays / 7};
// The billboard and landmark campaigns count down to 0.
inline constexpr FieldBound kBillboardDays{"billboard days", 0, kMostDays};
inline constexpr FieldBound kLandmarkDays{"landmark days", 0, kMostDays};

// The company.
inline constexpr FieldBound kCash = Money("cash");
inline constexpr FieldBound kLastMonthTakings = Money("last month's takings");
inline constexpr FieldBound kMonthTakings = Money("month's takings");
inline constexpr FieldBound kMonthCosts = Money("month's costs");
inline constexpr FieldBound kDayStartTakings = Money("takings at the day's start");
inline constexpr FieldBound kObjectiveSales = Money("objective sales");
// The clothing wholesaler's counter stops at the largest int.
inline constexpr FieldBound kClothingSpending{"clothing spending", 0, kLargestInt};
inline constexpr FieldBound kDonCharge{"the Don's charge", 0, kMostMoney};
inline constexpr FieldBound kDonDisposition{"the Don's disposition", -kMostGauge, kMostGauge};
inline constexpr FieldBound kGiveAwaysLeft{"give-aways left", 0, kMostCount};
inline constexpr FieldBound kGiveAwaysEach{"give-aways each", 0, kMostCount};
// 0 none, 1 and 2 the good and the bad press of a contact's job.
inline constexpr FieldBound kNewspaperEvent{"newspaper story", 0, 2};
inline constexpr FieldBound kJobKind{"contact's job", 0, 9};
inline constexpr FieldBound kScenarioStage{"scenario stage", 0, 2};
// Scenario 3 draws the sites of its rivals from its pool.
inline constexpr FieldBound kPoolEvent{"event pool entry", 1, 5};
// Kinds 0 to 4 are ticked by the rules, -1 by none (scenario 0's).
inline constexpr FieldBound kObjectiveKind{"objective kind", -1, 4};
inline constexpr FieldBound kWardrobeCount{"wardrobe count", 0, kMostCount};
inline constexpr FieldBound kAdvertBudget{"advertising budget", 0, kMostAdvertBudget};
inline constexpr FieldBound kAdvertLevel{"advertising share", 0, 1};
// What the page spends on a site: a share of the budget, or a rival's.
inline constexpr FieldBound kAdvertValue{"site advertising", 0, kMostAdvertBudget};

// The settings: the campaign's city is counted on after each won city; the
// variant is kept and named, -1 for none.
inline constexpr FieldBound kCampaignCity{"campaign city", 0, 2};
inline constexpr FieldBound kVariant{"variant", -1, 4};
// The games the rules play: a campaign of either length, or one of the
// scenarios; none (-1) before the title's pages choose.
inline constexpr FieldBound kGameType{"game type", -1, GameType::Scenario};
inline constexpr FieldBound kCampaignLength{"campaign length", 0, 1};
inline constexpr FieldBound kScenarioNumber{"scenario", 0, 4};

// Shops and rivals.
inline constexpr FieldBound kShopLevel{"shop level", 1, kShopLevels};
inline constexpr FieldBound kReputation{"reputation", 0, kMostGauge};
inline constexpr FieldBound kCostsToday = Money("shop's costs today");
inline constexpr FieldBound kCostsMonth = Money("shop's costs this month");
inline constexpr FieldBound kTakingsToday = Money("shop's takings today");
// Not saved, but added to as the day's takings are.
inline constexpr FieldBound kTakingsMonth = Money("shop's takings this month");
inline constexpr FieldBound kVerdicts{"verdict count", 0, kMostCount};
inline constexpr FieldBound kServiceSetback{"service setback", 0, kPoisonSetback};
// The wholesaler's amount buttons stop at 1000 a line; a shop holds far more
// of an item than play reaches.
inline constexpr FieldBound kStandingOrder{"standing order", 0, 1000};
inline constexpr FieldBound kStock{"stock", 0, kMostCount};
inline constexpr FieldBound kShopView{"shop view", 0, kShopViews - 1};
inline constexpr FieldBound kSlotDirt{"appliance dirt", 0, 1};
inline constexpr FieldBound kSlotDamage{"appliance damage", 0, 360};
inline constexpr FieldBound kRivalLevel{"rival level", 1, kShopLevels};
// Grows while the rival is weaker than the shop it faces, shrinks while
// stronger; acting sets it back to 0.
inline constexpr FieldBound kAggression{"rival aggression", -kMostGauge, kMostGauge};
// The effects of a contact's jobs, kinds 1 to 9.
inline constexpr FieldBound kRivalEffect{"rival's last effect", 0, 9};
// Closed down, saboteur, advertiser, the Don's own.
inline constexpr FieldBound kRivalStyle{"rival style", -1, 2};

// People. A salary above the most is ignored by the load.
inline constexpr FieldBound kSalary{"salary", 0, kLargestInt};
inline constexpr FieldBound kAskingSalary{"asking salary", 0, kMostMoney};
inline constexpr FieldBound kPaySum{"day's pay sum", 0, kMostMoney};
inline constexpr FieldBound kPayMinutes{"day's paid minutes", 0, kMostCount};
inline constexpr FieldBound kMorale{"morale", 0, GirlDef::kGaugeMax};
inline constexpr FieldBound kSecondGauge{"second gauge", 0, GirlDef::kGaugeMax};
inline constexpr FieldBound kExperience{"experience", 0, kMostGauge};
inline constexpr FieldBound kStaffSkill{"staff skill", 0, kMostCount};

// Loans: one of the loans page's sizes, two at most.
inline constexpr FieldBound kLoanSize{"loan size", 0, kLoanKinds - 1};
inline constexpr FieldBound kLoans{"loans", 0, 2};

// Bounds that follow another value.
// The difficulty and personality the title's pages choose for a campaign or
// a scenario (chosen); none (-1) in other games.
FieldBound TitleChoice(const char* field, bool chosen);
// A campaign's length or a scenario's number in the game it is played in
// (played); another game holds none (-1), or what the title's pages left.
FieldBound PlayedChoice(const FieldBound& choices, bool played);
// A product's sale price: a step at least, and no more than one step past
// the most mark-up over its base price.
FieldBound ProductPrice(int32_t basePrice);
// Day ends passed in the month: the month change comes after its last day.
FieldBound DayOfMonth(int32_t month);
// A rival's setback grows only while below five a level.
FieldBound RivalSetback(int32_t level);
// A site of the city; none (-1) where the field allows it.
FieldBound SiteIndex(const char* field, size_t sites, bool none);
// The Don's hit: -1 never ordered, 0 done with, else its site + 1.
FieldBound DonHit(size_t sites);
// A loan's balance: what its instalments left pay, and the remainder its
// last one leaves.
FieldBound LoanBalance(const Loan& loan);

}  // namespace StoredBounds
