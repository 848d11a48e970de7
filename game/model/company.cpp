/*
 * Applies the company's dealings to its stored state: money, adverts, the Don, contacts' jobs,
 * events, objectives and campaign steps. A purchase pairs a charge through AddCash with the thing
 * bought and does not ask whether the cash covers it; PayDonDueTimes is where cash is tested
 * first. Running totals go through StoredBounds, which keeps them within its limits. Cash, monthly
 * takings and shop costs are separate books, so each operation must touch the ones it affects.
 */
#include "game/model/company.h"

#include "engine/world/random.h"
#include "game/model/cheat_flags.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"

#include "game/model/stored_bounds.h"

#include <algorithm>

namespace {

// The Don likes a rival hurt by a contact's job.
constexpr float kContactJobGoodwill = 0.1f;

// Guards each indexed access by channel: outside the range, readers get zero or false and writers
// do nothing.
bool IsChannel(int channel) { return channel >= 0 && channel < kAdvertChannels; }

// Both outputs are written even when the result is false; a kind of zero or less means there is no
// job.
bool CopyJob(const MercenaryJob& job, int32_t* kind, int32_t* target) {
    *kind = job.kind;
    *target = job.target;
    return job.kind > 0;
}

}  // namespace

// The tables belong to the game; DestroyCompany clears them.
Company::~Company() { DestroyCity(); }

// AddCash still moves the real field during a tutorial, but whoever asks here, PayDonDueTimes
// included, sees the fixed purse.
int32_t Company::GetCash() const {
    // Tutorials show a fixed purse whatever is spent.
    return settings.gameType == GameType::Tutorial ? 5000000 : cash;
}

void Company::SetStartingCash(int32_t amount) { cash = StoredBounds::kCash.ClampInt(amount); }

// With the cheat, a gain of 300 adds 600 while a cost of 300 still takes 300. Loans and till
// errors pass through here, so they double as well. The product is 64-bit because twice a large
// int32_t would overflow before the bounds apply.
void Company::AddCash(int32_t amount) {
    const bool doubled = amount > 0 && (GetGame().cheatFlags & kCheatDoubleCash);
    cash = StoredBounds::kCash.Add(cash, int64_t{amount} * (doubled ? 2 : 1));
}

// Books takings only and leaves cash alone, so a seller calls AddCash as well. Under the cash
// cheat the two differ: a sale of 10 brings 20 in cash but 10 in takings.
void Company::AddSale(int32_t amount, Shop* shop) {
    monthTakings = StoredBounds::kMonthTakings.Add(monthTakings, amount);
    if (shop) shop->AddTakings(amount);
    objectiveSales = StoredBounds::kObjectiveSales.Add(objectiveSales, amount);
}

void Company::SellProduct(Shop& shop, int32_t productId, int32_t amount) {
    shop.MakeProduct(productId);
    AddCash(amount);
    AddSale(amount, &shop);
}

// The price covers all the goods together, so it is charged once, after the loop, and also booked
// as the shop's costs.
void Company::BuyStock(Shop& shop, const std::map<int32_t, int32_t>& goods, int32_t paid) {
    for (const auto& [stockId, quantity] : goods) shop.AddStock(stockId, quantity);
    AddCash(-paid);
    shop.AddCosts(paid);
}

void Company::BuyClothing(const std::map<int32_t, int32_t>& items, int32_t paid) {
    for (const auto& [accessoryId, quantity] : items) AddToWardrobe(accessoryId, quantity);
    AddCash(-paid);
    AddClothingSpending(paid);
}

// A till error moves cash alone; takings keep the proper price.
void Company::MiscountChange(int32_t amount, bool customerGains) {
    AddCash(customerGains ? -amount : amount);
}

void Company::TakeDelivery(Shop& shop, int32_t stockId, int32_t quantity, int32_t cost) {
    AddCash(-cost);
    shop.AddStock(stockId, quantity);
}

void Company::AddMonthCosts(int32_t amount) {
    monthCosts = StoredBounds::kMonthCosts.Add(monthCosts, amount);
}

void Company::AddClothingSpending(int32_t paid) {
    int32_t& spent = pageValues[kClothingSpending];
    spent = StoredBounds::kClothingSpending.Add(spent, paid);
}

// Each salary is divided before summing, so fractions are lost per girl: two at 110 give 15 + 15 =
// 30, where 220 / 7 would give 31. Ids without a definition are skipped.
int32_t Company::GetDailyWages() const {
    int32_t sum = 0;
    for (int32_t id : hiredGirlIds)
        if (const GirlDef* girl = GetGirlDef(id)) sum += girl->salary / 7;
    return sum;
}

// A month is four salaries: two girls at 110 cost 880.
int32_t Company::GetMonthlyWages() const {
    int32_t sum = 0;
    for (int32_t id : hiredGirlIds)
        if (const GirlDef* girl = GetGirlDef(id)) sum += girl->salary;
    return 4 * sum;
}

float Company::GetAdvertLevel(int channel) const {
    return IsChannel(channel) ? advertLevel[channel] : 0.0f;
}

void Company::SetAdvertLevel(int channel, float level) {
    // The page's sums of float steps may pass a whole share by a rounding.
    if (IsChannel(channel)) advertLevel[channel] = StoredBounds::kAdvertLevel.ClampFloat(level);
}

void Company::RaiseAdvertBudget(int32_t step) {
    advertBase = StoredBounds::kAdvertBudget.Add(advertBase, step);
}

bool Company::IsAdvertOn(int channel) const { return IsChannel(channel) && advertOn[channel]; }

void Company::SetAdvertOn(int channel, bool on) {
    if (IsChannel(channel)) advertOn[channel] = on;
}

void Company::ClearAdverts() {
    advertBase = 0;
    for (int i = 0; i < kAdvertChannels; ++i) {
        advertLevel[i] = 0.0f;
        advertOn[i] = 0;
    }
}

// A step larger than the budget is refused whole: 50 less 100 stays 50.
void Company::LowerAdvertBudget(int32_t step) {
    if (advertBase >= step) advertBase -= step;
}

void Company::BuyBillboardCampaign(ShopSite& site, int32_t days, int32_t cost) {
    site.StartBillboardCampaign(days);
    AddCash(-cost);
}

void Company::BuyLandmarkCampaign(int32_t days, int32_t cost) {
    AddCash(-cost);
    if (city) city->StartLandmarkCampaign(days);
}

void Company::BuyBlimpCampaign(int32_t days, int32_t cost) {
    AddCash(-cost);
    if (city) city->StartBlimpCampaign(days);
}

void Company::SetDonCharge(int32_t kind, int32_t amount) {
    donDealKind = kind;
    donDealCharge = StoredBounds::kDonCharge.ClampInt(amount);
}

void Company::ChangeDonDisposition(float delta) {
    donDisposition = StoredBounds::kDonDisposition.ClampFloat(donDisposition + delta);
}

// The loan's amount doubles as the deal's kind. Borrowing 5000 at a charge of 500 stores kind
// 5000, and as that is above zero, GetDonDue reports the 500.
void Company::TakeDonLoan(int32_t amount, int32_t charge) {
    AddCash(amount);
    SetDonCharge(amount, charge);
}

void Company::BuyDonContract(int32_t price) {
    AddCash(-price);
    donFlag = 1;
}

DonDue Company::GetDonDue() const {
    DonDue due;
    if (donDealKind > 0) due.charge = donDealCharge;
    if (donProtection) due.protection = GetShopsValue();
    return due;
}

bool Company::PayDonDue() { return PayDonDueTimes(1); }

bool Company::PayLostGamble() { return PayDonDueTimes(2); }

// With 300 due, a lost gamble owes 600; at 599 cash it returns false and takes nothing. The
// product is 64-bit so that doubling cannot overflow before the comparison.
bool Company::PayDonDueTimes(int64_t times) {
    // Paid only when covered, so the sum is within the cash.
    const int64_t owed = times * GetDonDue().Total();
    if (GetCash() < owed) return false;
    AddCash(static_cast<int32_t>(-owed));
    return true;
}
void Company::PayDonTribute(int32_t amount, float goodwill) {
    AddCash(-amount);
    ChangeDonDisposition(goodwill);
}

// Sites are stored one higher, so site 0 becomes 1 and 0 is left to mean no hit. CallOffHitsOn
// relies on the same offset.
void Company::OrderDonHit(int32_t site, int32_t price) {
    AddCash(-price);
    donState = site + 1;
}

void Company::ResetDon() {
    donDisposition = 0.5f;
    donDealKind = 0;
    donDealCharge = 0;
    donProtection = 0;
    tillPool = 0;
    tillAmount = 0;
    donState = -1;
    donFlag = 0;
    contactsMet = 0;
    donOfferCount = 0;
}

bool Company::GetFirstMercenaryJob(int32_t* kind, int32_t* target) const {
    return CopyJob(mercenaryJobs[0], kind, target);
}

bool Company::GetSecondMercenaryJob(int32_t* kind, int32_t* target) const {
    return CopyJob(mercenaryJobs[1], kind, target);
}

void Company::ClearMercenaryJobs() {
    for (MercenaryJob& job : mercenaryJobs) job = {};
    deliveriesHalted = 0;
}

MercenaryJob Company::GetMercenaryJob(int index) const {
    return index >= 0 && index < kMercenaryContacts ? mercenaryJobs[index] : MercenaryJob{};
}

void Company::SetMercenaryJob(int index, MercenaryJob job) {
    if (index >= 0 && index < kMercenaryContacts) mercenaryJobs[index] = job;
}

void Company::BuyContactJob(int index, MercenaryJob job, int32_t price) {
    AddCash(-price);
    ChangeDonDisposition(kContactJobGoodwill);
    SetMercenaryJob(index, job);
}

void Company::CallOffHitsOn(int32_t site) {
    if (donState == site + 1) donState = 0;
    for (MercenaryJob& job : mercenaryJobs)
        if (job.kind > 0 && job.target == site) job = MercenaryJob{};
}

// Draws without putting back, so an entry comes up once until the pool is refilled. With 3, 7, 9
// and a random 4, 4 % 3 = 1 picks 7 and leaves 3, 9. The empty test must come first, since a
// remainder by zero is undefined.
int32_t Company::DrawEvent() {
    if (eventPool.empty()) return -1;
    const size_t at = RpRandGen_Next() % eventPool.size();
    const int32_t value = eventPool[at];
    eventPool.erase(eventPool.begin() + static_cast<std::ptrdiff_t>(at));
    return value;
}

void Company::ResetEventState() {
    scenarioStage = 0;
    goalsMet = 0;
    goalHoldWeeks = 0;
    shopEventFlag = 0;
    weekCount = 0;
    daysPlayed = 0;
    eventPool.clear();
}

void Company::BuyGiveAways(int32_t count, int32_t price) {
    AddCash(-price);
    tillPool = StoredBounds::kGiveAwaysLeft.Add(tillPool, count);
}

void Company::SetLastMonthTakings(int32_t value) {
    lastMonthTakings = StoredBounds::kLastMonthTakings.ClampInt(value);
}

void Company::SetNewspaperEvent(int32_t story) {
    newspaperEvent = StoredBounds::kNewspaperEvent.ClampInt(story);
}

void Company::ChooseGiveAwaysEach(int32_t count) {
    tillAmount = StoredBounds::kGiveAwaysEach.ClampInt(count);
}

// Takes from the pool that BuyGiveAways fills. Widening before the minus lets even the lowest
// int32_t be negated.
void Company::HandOutGiveAways(int32_t count) {
    tillPool = StoredBounds::kGiveAwaysLeft.Add(tillPool, -int64_t{count});
}

void Company::SetScenarioStage(int32_t stage) {
    scenarioStage = StoredBounds::kScenarioStage.ClampInt(stage);
}

// Personality and difficulty outside the title's choices are ignored and the old value stays; the
// other three are stored as given.
void Company::ChooseForNewGame(NewGameChoice choice, int32_t item) {
    using StoredBounds::TitleChoice;
    switch (choice) {
        case NewGameChoice::GameType:
            settings.gameType = item;
            break;
        case NewGameChoice::Scenario:
            settings.scenarioNumber = item;
            break;
        case NewGameChoice::CampaignLength:
            settings.campaignLength = item;
            break;
        case NewGameChoice::Personality:
            if (TitleChoice("personality", false).Holds(item)) settings.personality = item;
            break;
        case NewGameChoice::Difficulty:
            if (TitleChoice("difficulty", false).Holds(item)) settings.difficulty = item;
            break;
    }
}

void Company::SetOutObjectives(std::vector<ScenarioObjective> objectives) {
    settings.objectives = std::move(objectives);
}

// Returns how many objectives this call newly marked, so repeating it for the same kind gives 0
// until ReopenObjectives.
int Company::TickObjectives(int32_t kind) {
    int opened = 0;
    for (ScenarioObjective& objective : settings.objectives) {
        if (objective.kind != kind || objective.done) continue;
        objective.done = 1;
        ++opened;
    }
    return opened;
}

void Company::ReopenObjectives() {
    for (ScenarioObjective& objective : settings.objectives) objective.done = 0;
}

// The first positive step only starts the clock and is not counted. Three steps of 0.5 return
// false, true, true and add 1.0.
bool Company::CountScenarioTime(float dt) {
    if (!settings.scenarioTimerOn) {
        if (dt > 0.0f) settings.scenarioTimerOn = 1;
        return false;
    }
    settings.scenarioTimer += dt;
    return true;
}

void Company::StartCampaignAgain() {
    // The two resets come after Assign so that they override whatever the kept set-up brought.
    settings.Assign(keptSetup);
    settings.campaignCity = 0;
    settings.playedCities.clear();
}

// False means the last city was won: the index wraps to 0 and the extra cash is left alone.
// Otherwise a tenth of the cash carries over, rounded down, as 25009 gives 2500.
bool Company::WinCampaignCity() {
    if (++settings.campaignCity >= kCampaignCities) {
        settings.campaignCity = 0;
        return false;
    }
    settings.extraStartingCash = GetCash() / 10;
    return true;
}

void Company::HoldGoalsFor(int32_t weeks) {
    goalHoldWeeks = StoredBounds::kGoalHoldWeeks.ClampInt(weeks);
}

void Company::CountWeek() { weekCount = StoredBounds::kWeekCount.Add(weekCount, 1); }

void Company::CountDay() { daysPlayed = StoredBounds::kDaysPlayed.Add(daysPlayed, 1); }

// The week count restarts, so from here it measures the time since the goals were met.
void Company::MeetGoals() {
    goalsMet = 1;
    weekCount = 0;
}

void Company::EndGoalHold() {
    weekCount = 0;
    daysPlayed = 0;
    goalsMet = 0;
}

// A default set stands in when there is no company, so callers need no null test.
const GameSettings& CurrentSettings() {
    static const GameSettings kNone;
    return GetGame().company ? GetGame().company->GetSettings() : kNone;
}

float ReputationCap() { return GetGame().company ? GetGame().company->GetReputationCap() : 300.0f; }
