/*
 * Works out the ends of a saved value's range where they depend on another value, such as a month,
 * a rival's level or a loan.
 */
#include "game/model/stored_bounds.h"

#include "game/model/game_tables.h"
#include "game/model/loan.h"

#include <algorithm>

namespace StoredBounds {

FieldBound TitleChoice(const char* field, bool chosen) { return {field, chosen ? 0.0 : -1.0, 2}; }

FieldBound PlayedChoice(const FieldBound& choices, bool played) {
    return {choices.field, played ? choices.least : -1.0, choices.most};
}

FieldBound ProductPrice(int32_t basePrice) {
    const double base = std::max(basePrice, 0);
    // A base of 200 gives 200 * 600 / 100 + 10 = 1210; a negative base counts as 0.
    return {"price", 1, base * (100 + kMostMarkUp) / 100 + kPriceStep};
}

FieldBound DayOfMonth(int32_t month) { return {"day of month", 0, double(MonthLength(month))}; }

FieldBound RivalSetback(int32_t level) { return {"rival setback", 0, double(level) * 5.0}; }

FieldBound SiteIndex(const char* field, size_t sites, bool none) {
    return {field, none ? -1.0 : 0.0, double(sites) - 1.0};
}

FieldBound DonHit(size_t sites) { return {"the Don's hit", -1, double(sites)}; }

FieldBound LoanBalance(const Loan& loan) {
    const double instalment = loan.instalment;
    // 1000 in 3 instalments of 333 leaves 1, so with 2 left the most is 667.
    const double remainder = double(loan.amount) - instalment * loan.instalmentsTotal;
    return {"loan balance", 0, instalment * loan.instalmentsLeft + remainder};
}

}  // namespace StoredBounds
