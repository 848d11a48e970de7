// The checks of a save file read aside, in file order: a value the game can
// never hold (game/model/stored_bounds.h), an id the tables do not have or a
// view used twice refuses the file, and the first such field is named.

#include "framework/app/screen_manager.h"
#include "game/model/save_checks_internal.h"
#include "game/model/save_records_internal.h"
#include "game/model/stored_bounds.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

// The bounds are read unqualified here, and nowhere else in the library's unit.
namespace save_checks {
namespace {

using namespace StoredBounds;

// An int field's value and ends exactly; a float's to the digits that tell
// any two floats apart.
template <class Value>
std::string FieldNumber(double number) {
    // Integers skip the float format because nine digits would turn 1234567890 into
    // 1.23456789e+09.
    if constexpr (std::is_integral_v<Value>) return std::to_string(static_cast<int64_t>(number));
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", number);
    return text;
}

// Checks one field after another; the first refused is named in the text it
// was given, and every later check answers false.
class FieldCheck {
public:
    // The text must be empty at the start: a non-empty one counts as a refusal already made, and
    // Holds and Is would answer false from the first field on.
    explicit FieldCheck(std::string& refused) : refused_(refused) {}

    // The record the fields checked next belong to.
    void In(std::string record) { record_ = std::move(record); }
    // Compares as double, which represents every int32 and float exactly. In record "site 2", a
    // value of 9 for a field "x" bounded by 0 and 5 leaves the text "site 2: x 9 is outside 0 to
    // 5". Value is kept as a template type only so that FieldNumber can choose the number's
    // format.
    template <class Value>
    bool Holds(const FieldBound& bound, Value value) {
        if (!refused_.empty()) return false;
        if (bound.Holds(double(value))) return true;
        refused_ = record_ + ": " + bound.field + " " + FieldNumber<Value>(double(value)) +
                   " is outside " + FieldNumber<Value>(bound.least) + " to " +
                   FieldNumber<Value>(bound.most);
        return false;
    }
    // A field that is not a value of a range: an id, a list, a view.
    bool Is(bool holds, const std::string& field) {
        // The arguments are worked out before this test runs, so an expression that relies on an
        // earlier check must stand behind that check's &&, not count on this early return.
        if (!refused_.empty()) return false;
        if (!holds) refused_ = record_ + ": " + field;
        return holds;
    }
    // Stops at the first value refused. An empty list answers true without reaching Holds, even
    // after an earlier refusal, so the result has to be joined to the other checks with &&.
    template <class Values>
    bool AllHold(const FieldBound& bound, const Values& values) {
        return std::all_of(std::begin(values), std::end(values),
                           [&](const auto& value) { return Holds(bound, value); });
    }

private:
    // Copied into the text at the moment of a refusal, so In must be called before the record's
    // first check, or the field is reported under the record before it.
    std::string record_;
    std::string& refused_;
};

// A girl's id is her position in the table: with 10 girls, 0 to 9 pass and 10 does not.
bool IsGirl(const GameTables& tables, int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < tables.girls.size();
}

// Staff ids are searched for, since they are a member's own field and need not match the position
// in the table.
bool IsStaff(const GameTables& tables, int32_t id) {
    return std::any_of(tables.staff.begin(), tables.staff.end(),
                       [id](const auto& member) { return member->id == id; });
}

// Here -1 passes as well as a position in the table. A caller that needs a real item has to rule
// out -1 itself, as CompanyHolds does for the wardrobe.
bool IsAccessory(const GameTables& tables, int32_t id) {
    return id == -1 || (id >= 0 && static_cast<size_t>(id) < tables.accessories.size());
}

template <class Test>
bool All(const std::vector<int32_t>& ids, Test test) {
    return std::all_of(ids.begin(), ids.end(), test);
}

// Each one is paid and written once: the first listed again is named.
bool NoneTwice(FieldCheck& check, const std::vector<int32_t>& ids, const char* who) {
    // The insertion fails for an id already in the set: for 4, 7, 4 the third one fails and the
    // text ends in "4 listed twice". An empty list passes.
    std::set<int32_t> seen;
    for (const int32_t id : ids)
        if (!seen.insert(id).second)
            return check.Is(false, std::string(who) + " " + std::to_string(id) + " listed twice");
    return check.Is(true, who);
}

bool GirlsAre(const GameTables& tables, const std::vector<int32_t>& ids) {
    return All(ids, [&](int32_t id) { return IsGirl(tables, id); });
}

bool StaffAre(const GameTables& tables, const std::vector<int32_t>& ids) {
    return All(ids, [&](int32_t id) { return IsStaff(tables, id); });
}

// A campaign or a scenario reads the difficulty and the personality its
// title pages chose: the campaign's goals and hold, a scenario's targets.
// A game the rules have no goal for could never end.
bool SettingsHold(FieldCheck& check, const GameSettings& s) {
    // At most one of these is true, and both are false for any other game type. They go into the
    // bounds below, so the ends allowed for a choice can depend on the type of game.
    const bool campaign = s.gameType == GameType::Campaign;
    const bool scenario = s.gameType == GameType::Scenario;
    return check.Holds(kCampaignCity, s.campaignCity) &&
           check.Holds(TitleChoice("difficulty", campaign || scenario), s.difficulty) &&
           check.Holds(TitleChoice("personality", campaign || scenario), s.personality) &&
           check.Holds(kVariant, s.variant) && check.Holds(kGameType, s.gameType) &&
           check.Holds(PlayedChoice(kCampaignLength, campaign), s.campaignLength) &&
           check.Holds(PlayedChoice(kScenarioNumber, scenario), s.scenarioNumber) &&
           std::all_of(s.objectives.begin(), s.objectives.end(), [&](const auto& objective) {
               return check.Holds(kObjectiveKind, objective.kind);
           });
}

bool BooksHold(FieldCheck& check, const CompanyState& c) {
    // The order of a chain like this decides which field is named when several are bad, because
    // the first refusal stops it. A new check belongs where its field stands in the file.
    return check.Holds(kCash, c.cash) && check.Holds(kLastMonthTakings, c.lastMonthTakings) &&
           check.Holds(kMonthTakings, c.monthTakings) && check.Holds(kMonthCosts, c.monthCosts) &&
           check.Holds(kDayStartTakings, c.dayStartTakings) &&
           check.Holds(kObjectiveSales, c.objectiveSales) &&
           check.Holds(kClothingSpending, c.pageValues[CompanyState::kClothingSpending]) &&
           check.Holds(kAdvertBudget, c.advertBase) && check.AllHold(kAdvertLevel, c.advertLevel);
}

bool DealingsHold(FieldCheck& check, const CompanyState& c, size_t sites) {
    // A job of kind 0 passes whatever its target holds; for any other kind the target must be a
    // site index, with ends worked out from the number of sites in this file.
    const auto job = [&](const MercenaryJob& j) {
        return check.Holds(kJobKind, j.kind) &&
               (j.kind == 0 || check.Holds(SiteIndex("contact's target", sites, false), j.target));
    };
    return check.Holds(kDonDisposition, c.donDisposition) &&
           check.Holds(kDonCharge, c.donDealCharge) && check.Holds(kGiveAwaysLeft, c.tillPool) &&
           check.Holds(kGiveAwaysEach, c.tillAmount) && check.Holds(DonHit(sites), c.donState) &&
           std::all_of(std::begin(c.mercenaryJobs), std::end(c.mercenaryJobs), job) &&
           check.Holds(kNewspaperEvent, c.newspaperEvent);
}

bool RulesHold(FieldCheck& check, const CompanyState& c) {
    return check.Holds(kScenarioStage, c.scenarioStage) &&
           check.Holds(kGoalHoldWeeks, c.goalHoldWeeks) && check.Holds(kWeekCount, c.weekCount) &&
           check.Holds(kDaysPlayed, c.daysPlayed) && SettingsHold(check, c.settings) &&
           check.AllHold(kPoolEvent, c.eventPool);
}

bool CompanyHolds(FieldCheck& check, const GameTables& tables, const SaveImage& image) {
    const CompanyState& c = image.company;
    const size_t sites = image.sites.size();
    check.In("company");
    // Worked out ahead of the chain below, so a bad wardrobe entry is named before the books are
    // looked at; BooksHold then answers false because the text is already filled. The -1 that
    // IsAccessory lets through is ruled out here.
    const bool wardrobe = std::all_of(c.wardrobe.begin(), c.wardrobe.end(), [&](const auto& entry) {
        return check.Is(entry.first != -1 && IsAccessory(tables, entry.first), "wardrobe item") &&
               check.Holds(kWardrobeCount, entry.second);
    });
    // Below version 4 the current shop's int holds an older value, ignored.
    return BooksHold(check, c) && DealingsHold(check, c, sites) && RulesHold(check, c) &&
           (image.version < 4 ||
            check.Holds(SiteIndex("current shop's site", sites, true), image.companySite)) &&
           check.Is(GirlsAre(tables, c.offeredGirlIds), "offered girl") &&
           check.Is(GirlsAre(tables, c.hiredGirlIds), "hired girl") &&
           NoneTwice(check, c.hiredGirlIds, "hired girl") && wardrobe;
}

// Every entry names a stock item and holds a quantity within the bound.
bool StockHolds(FieldCheck& check, const GameTables& tables, const std::map<int32_t, int32_t>& map,
                const FieldBound& bound) {
    // Both refusals use the bound's field name. An item the tables lack gives the name alone,
    // while a bad quantity also gives the number and its ends.
    return std::all_of(map.begin(), map.end(), [&](const auto& entry) {
        return check.Is(tables.stock.count(entry.first) != 0, bound.field) &&
               check.Holds(bound, entry.second);
    });
}

bool PricesHold(FieldCheck& check, const GameTables& tables,
                const std::map<int32_t, int32_t>& prices) {
    return std::all_of(prices.begin(), prices.end(), [&](const auto& entry) {
        // The price's ends come from the product's own base price, so the product has to be found
        // first: the && below keeps product->second from being read at the end of the map.
        const auto product = tables.products.find(entry.first);
        return check.Is(
                   product != tables.products.end(),
                   "price of product " + std::to_string(entry.first) + ", which the tables lack") &&
               check.Holds(ProductPrice(product->second->GetBasePrice()), entry.second);
    });
}

bool ShopHolds(FieldCheck& check, const GameTables& tables, const SavedSite& site, size_t sites) {
    // The caller must have made sure that the site has a shop, as SitesHold does, since the
    // pointer is followed at once.
    const ShopState& shop = site.shop->GetStored();
    return check.Holds(kShopView, site.viewIndex) &&
           check.Holds(SiteIndex("shop's site", sites, false), shop.siteIndex) &&
           check.Holds(kShopLevel, shop.level) && check.Holds(kReputation, shop.reputation) &&
           check.Holds(kCostsToday, shop.costsToday) && check.Holds(kCostsMonth, shop.costsMonth) &&
           check.Holds(kTakingsToday, shop.takingsToday) &&
           check.AllHold(kVerdicts, shop.eventCounts) &&
           check.Holds(kServiceSetback, shop.serviceSetback) &&
           check.AllHold(kSlotDirt, shop.slotDirt) && check.AllHold(kSlotDamage, shop.slotDamage) &&
           StockHolds(check, tables, shop.stock, kStock) &&
           StockHolds(check, tables, shop.orders, kStandingOrder) &&
           PricesHold(check, tables, shop.prices) &&
           check.Is(GirlsAre(tables, site.shopGirls), "shop's girl") &&
           check.Is(StaffAre(tables, site.shopStaff), "shop's staff");
}

// A shop taken over gets its rival's level, so rivals keep to the shop levels.
bool RivalHolds(FieldCheck& check, const RivalState& rival) {
    // The level is checked before the setback because the setback's ends are worked out from it.
    return check.Holds(kRivalLevel, rival.level) && check.Holds(kReputation, rival.reputation) &&
           check.Holds(RivalSetback(rival.level), rival.setback) &&
           check.Holds(kRivalEffect, rival.lastEffect) && check.Holds(kRivalStyle, rival.style) &&
           check.Holds(kAggression, rival.aggression);
}

bool SitesHold(FieldCheck& check, const GameTables& tables, const SaveImage& image) {
    // Shared by the whole loop, so views are compared across sites. If sites 0 and 3 both use view
    // 2, the insertion fails at site 3 and the refusal is named there.
    std::set<int32_t> views;
    for (size_t i = 0; i < image.sites.size(); ++i) {
        const SavedSite& site = image.sites[i];
        check.In("site " + std::to_string(i));
        // The || chain leaves at the first failure. A view is recorded only after ShopHolds has
        // accepted its index, and a site without a shop or a rival skips the checks for it.
        if (!check.Holds(kBillboardDays, site.billboardDays) ||
            !check.AllHold(kAdvertValue, site.adverts) ||
            (site.shop && !ShopHolds(check, tables, site, image.sites.size())) ||
            (site.shop && !check.Is(views.insert(site.viewIndex).second, "shop view used twice")) ||
            (site.rival && !RivalHolds(check, site.rival->GetStored())))
            return false;
    }
    return true;
}

// A loan of one of the four sizes as the loans page and the weekly step
// leave it.
bool LoanHolds(FieldCheck& check, const Loan& loan) {
    const Loan kind(loan.type);
    // The factor may lie anywhere from the last kind's to kind 0's, whichever kind the loan is.
    // This needs the last kind to have the lowest factor and kind 0 the highest; a new kind placed
    // out of that order would break the range.
    const Loan cheapest(kLoanKinds - 1);
    const FieldBound rate{"interest factor", cheapest.interestFactor, Loan(0).interestFactor};
    // Amount, instalment and number of instalments must equal those of a fresh loan of the same
    // type. The balance's ends are worked out from the loan itself, so its terms, factor and
    // instalments left are checked before it.
    return check.Holds(kLoanSize, loan.type) &&
           check.Is(loan.amount == kind.amount && loan.instalment == kind.instalment &&
                        loan.instalmentsTotal == kind.instalmentsTotal,
                    "loan terms") &&
           check.Holds(rate, loan.interestFactor) &&
           check.Holds({"instalments left", 0, double(kind.instalmentsTotal)},
                       loan.instalmentsLeft) &&
           check.Holds(LoanBalance(loan), loan.balance) &&
           check.Holds({"loan repaid", 0, double(loan.amount)}, loan.repaid);
}

bool LoansHold(FieldCheck& check, const SaveImage& image) {
    check.In("loans");
    // The number of loans is settled first, under the record "loans"; after that each one is named
    // by its position, such as "loan 0".
    if (!check.Holds(kLoans, image.loans.size())) return false;
    for (size_t i = 0; i < image.loans.size(); ++i) {
        check.In("loan " + std::to_string(i));
        if (!LoanHolds(check, *image.loans[i])) return false;
    }
    return true;
}

bool GirlHolds(FieldCheck& check, const GameTables& tables, const SavedGirl& girl) {
    // Unlike the wardrobe test, this one writes no refusal of its own, so a bad girl id is still
    // named ahead of a bad outfit.
    const bool outfit = std::all_of(girl.outfit.begin(), girl.outfit.end(),
                                    [&](const auto& e) { return IsAccessory(tables, e.second); });
    // The details are checked without looking at hasDetails, so the values a record holds without
    // them, such as the default asking salary, must lie within the bounds too.
    return check.Is(IsGirl(tables, girl.id), "girl") && check.Is(outfit, "outfit accessory") &&
           check.Holds(kSalary, girl.salary) && check.Holds(kAskingSalary, girl.askingSalary) &&
           check.Holds(kPaySum, girl.counters[0]) && check.Holds(kPayMinutes, girl.counters[1]) &&
           check.Holds(kMorale, girl.morale) && check.Holds(kSecondGauge, girl.secondGauge) &&
           check.Holds(kExperience, girl.experience);
}

bool StaffHolds(FieldCheck& check, const GameTables& tables, const SavedStaff& member) {
    return check.Is(IsStaff(tables, member.id), "staff member") &&
           check.Holds(kStaffSkill, member.cooking) && check.Holds(kStaffSkill, member.stamina) &&
           check.Holds(kStaffSkill, member.delivery);
}

bool PeopleHold(FieldCheck& check, const GameTables& tables, const SaveImage& image) {
    check.In("offered staff");
    if (!check.Is(GirlsAre(tables, image.offeredGirlIds), "offered girl") ||
        !check.Is(StaffAre(tables, image.offeredStaffIds), "offered staff member"))
        return false;
    for (size_t i = 0; i < image.girls.size(); ++i) {
        check.In("girl " + std::to_string(i));
        if (!GirlHolds(check, tables, image.girls[i])) return false;
    }
    // Gathers the ids while the records are checked; repeats are looked for only once every record
    // has passed, so a bad record is named before a repeated one.
    std::vector<int32_t> hiredStaff;
    for (size_t i = 0; i < image.staff.size(); ++i) {
        check.In("staff " + std::to_string(i));
        if (!StaffHolds(check, tables, image.staff[i])) return false;
        hiredStaff.push_back(image.staff[i].id);
    }
    check.In("hired staff");
    return NoneTwice(check, hiredStaff, "staff member");
}

bool ClockHolds(FieldCheck& check, const SaveImage& image) {
    check.In("mode and clock");
    // The shop's site matters only in shop mode and is left unchecked in the others. Its range
    // check must come before the site is looked up, because the index goes straight into
    // image.sites.
    const bool shop = image.mode == GameMode::Shop;
    return check.Holds(kMode, image.mode) &&
           (!shop ||
            check.Holds(SiteIndex("shop site", image.sites.size(), false), image.shopSite)) &&
           (!shop ||
            check.Is(image.sites[static_cast<size_t>(image.shopSite)].hasShop, "shop site")) &&
           check.Holds(kGameTime, image.gameTime) && check.Holds(kDayOfWeek, image.dayOfWeek) &&
           check.Holds(kMonth, image.month) &&
           check.Holds(DayOfMonth(image.month), image.dayOfMonth);
}

}  // namespace
}  // namespace save_checks

// Runs the parts one after another through a single FieldCheck, so the first refusal anywhere ends
// the check and is the one left in image.refused, the only part of the image written here. The
// tables must already be loaded, because ids and prices are looked up in them.
bool CheckSaveImage(const GameTables& tables, SaveImage& image) {
    using namespace save_checks;
    FieldCheck check(image.refused);
    if (!CompanyHolds(check, tables, image)) return false;
    check.In("city extras");
    // The landmark days belong to "city extras" and are checked before SitesHold names its own
    // records; moving the call would report them under another record.
    return check.Holds(kLandmarkDays, image.landmarkDays) && SitesHold(check, tables, image) &&
           LoansHold(check, image) && PeopleHold(check, tables, image) && ClockHolds(check, image);
}
