#pragma once

// The player's business: cash and bookkeeping, advertising, the dealings
// with the Don and the contacts, the current city and shop, staff, the
// wardrobe, loans and the settings of the game being played. One object,
// held by the Game (game/model/game.h).

#include "game/model/city_def.h"
#include "game/model/event_payments.h"
#include "game/model/game_settings.h"
#include "game/model/loan.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct FacilityDef;
struct GiftDef;
struct GirlDef;
struct TrainingDef;
struct ShopOpening;

struct MercenaryJob {
    int32_t target = 0;  // site index of the rival to hit
    int32_t kind = 0;    // 1 to 9, 0 none
};

// What the Don's henchman collects, in hundredths: the deal's charge while a
// deal exists and the value of the shops while protection is bought.
struct DonDue {
    int64_t charge = 0;
    int64_t protection = 0;
    int64_t Total() const { return charge + protection; }
};

inline constexpr int kAdvertChannels = 6;
inline constexpr int kMercenaryContacts = 3;
inline constexpr int32_t kFirstStaffId = 200;
// A new company's purse and a new game's, in hundredths.
inline constexpr int32_t kNewGameCash = 3000000;

// The company's fields a save holds (its table C), read and written as one.
struct CompanyState {
    std::u16string name;
    // Given when the company is made; kept and saved, read by nothing here.
    uint8_t creationFlag = 0;
    int32_t cash = kNewGameCash;
    int32_t lastMonthTakings = 0;
    int32_t monthTakings = 0;
    int32_t monthCosts = 0;
    // Kept and saved for the organiser pages: the clothing wholesaler adds
    // each purchase to kClothingSpending.
    static constexpr int kClothingSpending = 0;
    int32_t pageValues[3] = {};
    int32_t dayStartTakings = 0;
    int32_t objectiveSales = 0;
    // The girls' one notice of a low second gauge was shown this game; the
    // game session clears it.
    uint8_t lowGaugeNoticeShown = 0;
    float donDisposition = 0.5f;
    int32_t donDealKind = 0;
    int32_t donDealCharge = 0;
    uint8_t donProtection = 0;
    int32_t tillPool = 0;
    int32_t tillAmount = 0;
    uint8_t contactsMet = 0;
    uint8_t donFlag = 0;
    int32_t donState = -1;
    MercenaryJob mercenaryJobs[kMercenaryContacts];
    int32_t newspaperEvent = 0;
    uint8_t deliveriesHalted = 0;
    // The campaign and scenario rules' state: scenario 2's stage (0 to 2),
    // whether the goals are reached, the weeks they must be held, and a flag
    // of the shop events.
    int32_t scenarioStage = 0;
    uint8_t goalsMet = 0;
    int32_t goalHoldWeeks = 0;
    uint8_t shopEventFlag = 0;
    // Weeks counted by the weekly step, day ends counted by the day end.
    int32_t weekCount = 0;
    int32_t daysPlayed = 0;
    GameSettings settings;
    std::vector<int32_t> eventPool;
    std::vector<int32_t> offeredGirlIds;
    std::vector<int32_t> hiredGirlIds;
    std::map<int32_t, int32_t> wardrobe;
    int32_t advertBase = 0;
    float advertLevel[kAdvertChannels] = {};
    uint8_t advertOn[kAdvertChannels] = {};
};

// The company's state is closed: the screens and steps read it through the
// getters and change it through the functions named for the event, so the
// books are never left half written. The save reads the stored fields whole.
class Company : private CompanyState {
public:
    Company(const std::u16string& name, bool flag);
    // A company of these stored fields, made aside: the installed game's
    // tables are left alone.
    explicit Company(const CompanyState& stored);
    ~Company();
    Company(const Company&) = delete;
    Company& operator=(const Company&) = delete;

    // The fields a save stores, read whole by the save.
    const CompanyState& GetStored() const { return *this; }
    // What a save holds outside the stored fields, and what the running
    // company keeps across a load.
    void RestoreStaffLists(std::vector<int32_t> offered, std::vector<int32_t> hired);
    void RestoreLoans(std::vector<std::unique_ptr<Loan>> restored) { loans = std::move(restored); }
    void KeepUnsavedState(const Company& running);

    const std::u16string& GetName() const { return name; }

    // Money and bookkeeping.
    int32_t GetCash() const;
    // The cash as booked: a tutorial shows a fixed purse but still spends.
    int32_t GetBookedCash() const { return cash; }
    void AddSale(int32_t amount, Shop* shop);
    // A sale at the till: the product made from the shop's stock, the amount
    // paid into the cash and booked as the company's and the shop's takings.
    void SellProduct(Shop& shop, int32_t productId, int32_t amount);
    // The food wholesaler's goods delivered to the shop at once, paid from
    // the cash and counted as the shop's costs.
    void BuyStock(Shop& shop, const std::map<int32_t, int32_t>& goods, int32_t paid);
    // A standing order delivered to the shop at the day's start, paid from
    // the cash.
    void TakeDelivery(Shop& shop, int32_t stockId, int32_t quantity, int32_t cost);
    // Change miscounted at the till: the amount lost to the customer, or
    // taken from him.
    void MiscountChange(int32_t amount, bool customerGains);
    // The shop's events and the mini-games, each booked whole at the sums
    // game/model/event_payments.h sets (company_event_payments.cpp).
    void PayCharge(EventCharge charge);
    void FindCashEgg(int32_t tier);
    // A food-frenzy order served, paid at a new shop's price of the product;
    // a product the tables lack pays nothing.
    void ServeFrenzyOrder(int32_t productId);
    // The robbers' stake in dollars: the smaller of the cash and the shop's
    // takings today, in hundreds of dollars, at least the least stake.
    int32_t RobberyStake(const Shop* shop) const;
    // The robbers handed a quarter of the stake or more, by the draw, without
    // a fight; answers the dollars they took.
    int32_t HandOverToRobbers(const Shop* shop, uint32_t draw);
    // A robbery played out: the score earned and the stolen dollars lost,
    // by the ending, and the shop's reputation moved by its share.
    void EndRobbery(Shop* shop, RobberyEnding ending, int32_t score, int32_t stolen);
    // The fight with a troublesome patron over: the knock-out's prize, and
    // the shop's reputation lost either way.
    void EndFight(Shop* shop, bool knockedOut);
    // The chopper's reward (ChopperRewardDollars) paid.
    void EndChopperGame(int32_t destroyed, int32_t collectedDollars);
    // The clothing wholesaler's items put in the wardrobe, paid from the
    // cash and counted as the clothing spent.
    void BuyClothing(const std::map<int32_t, int32_t>& items, int32_t paid);
    int32_t GetMonthTakings() const { return monthTakings; }
    int32_t GetLastMonthTakings() const { return lastMonthTakings; }
    int32_t GetMonthCosts() const { return monthCosts; }
    void SetLastMonthTakings(int32_t value);
    void AddMonthCosts(int32_t amount);
    void ClearMonthTakings() { monthTakings = 0; }
    void ClearMonthCosts() { monthCosts = 0; }
    void MarkDayStartTakings() { dayStartTakings = monthTakings; }
    // A new game's purse, after the campaign's and the personality's share.
    // Money, counts and the budget stop at what a save can hold
    // (game/model/stored_bounds.h) rather than wrap, and so do the values
    // set below.
    void SetStartingCash(int32_t amount);
    // What the clothing wholesaler was paid.
    void AddClothingSpending(int32_t paid);
    int32_t GetClothingSpending() const { return pageValues[kClothingSpending]; }
    int32_t GetTodayTakings() const { return monthTakings - dayStartTakings; }
    // The end-of-day accounts' line that always reads zero.
    int32_t GetZeroEntry() const { return 0; }
    int32_t GetDailyWages() const;
    int32_t GetMonthlyWages() const;
    int32_t SumShopCostsToday() const;

    // The city's advertising campaigns, each paid as it starts: a site's
    // billboard, the landmark, the blimp (every billboard as long).
    void BuyBillboardCampaign(ShopSite& site, int32_t days, int32_t cost);
    void BuyLandmarkCampaign(int32_t days, int32_t cost);
    void BuyBlimpCampaign(int32_t days, int32_t cost);

    // Advertising channels 0 to 5; others read 0 and change nothing.
    float GetAdvertLevel(int channel) const;
    void SetAdvertLevel(int channel, float level);
    bool IsAdvertOn(int channel) const;
    void SetAdvertOn(int channel, bool on);
    void ClearAdverts();
    int32_t GetAdvertBudget() const { return advertBase; }
    void RaiseAdvertBudget(int32_t step);
    // A step larger than the budget leaves it as it is.
    void LowerAdvertBudget(int32_t step);

    // The Don and the contacts.
    float GetDonDisposition() const { return donDisposition; }
    int32_t GetDonDealKind() const { return donDealKind; }
    int32_t GetDonCharge() const { return donDealCharge; }
    bool HasDonProtection() const { return donProtection != 0; }
    bool HasDonContract() const { return donFlag != 0; }
    bool HasMetContacts() const { return contactsMet != 0; }
    int32_t GetDonOfferCount() const { return donOfferCount; }
    // The site the Don's hit is ordered on, -1 when none is.
    int32_t GetDonHitSite() const { return donState > 0 ? donState - 1 : -1; }
    // The hit ordered on the site was carried out, or came to nothing.
    void EndDonHit() { donState = 0; }
    // The Don's weekly report closes the contract bought from him.
    void EndDonContract() { donFlag = 0; }
    bool AreDeliveriesHalted() const { return deliveriesHalted != 0; }
    void HaltDeliveries() { deliveriesHalted = 1; }
    void ResumeDeliveries() { deliveriesHalted = 0; }
    // The story a contact's job put in the newspaper, 0 none.
    int32_t GetNewspaperEvent() const { return newspaperEvent; }
    void SetNewspaperEvent(int32_t story);
    void SetDonCharge(int32_t kind, int32_t amount);
    void ResetDon();
    bool GetFirstMercenaryJob(int32_t* kind, int32_t* target) const;
    bool GetSecondMercenaryJob(int32_t* kind, int32_t* target) const;
    void ClearMercenaryJobs();
    // Index 0 is Lillie's job, 2 Tony's; others read no job and change nothing.
    MercenaryJob GetMercenaryJob(int index) const;
    void SetMercenaryJob(int index, MercenaryJob job);
    // A contact's job bought: paid, the Don's goodwill gained, the job set.
    void BuyContactJob(int index, MercenaryJob job, int32_t price);
    // The site left alone: a hit ordered from the Don and the contacts' jobs
    // on it are called off.
    void CallOffHitsOn(int32_t site);
    void ChangeDonDisposition(float delta);
    void MeetContacts() { contactsMet = 1; }
    // The Don's deals, each paid from the cash as it is struck.
    void TakeDonLoan(int32_t amount, int32_t charge);
    void BuyDonProtection() { donProtection = 1; }
    void BuyDonContract(int32_t price);
    void PayDonTribute(int32_t amount, float goodwill);
    DonDue GetDonDue() const;
    // What the Don's henchman came to collect paid, or twice that after his
    // gamble is lost; false, nothing paid, when the cash falls short.
    bool PayDonDue();
    bool PayLostGamble();
    void CountDonOffer() { ++donOfferCount; }
    void OrderDonHit(int32_t site, int32_t price);
    // The give-aways bought from the Don and how many a customer gets.
    void BuyGiveAways(int32_t count, int32_t price);
    void ChooseGiveAwaysEach(int32_t count);
    void HandOutGiveAways(int32_t count);
    int32_t GetGiveAwaysLeft() const { return tillPool; }
    int32_t GetGiveAwaysEach() const { return tillAmount; }
    bool WasLowGaugeNoticeShown() const { return lowGaugeNoticeShown != 0; }
    void NoteLowGaugeNoticeShown() { lowGaugeNoticeShown = 1; }
    void ClearLowGaugeNotice() { lowGaugeNoticeShown = 0; }

    // The setup of the game being played, changed by the events below.
    const GameSettings& GetSettings() const { return settings; }
    // The title shown or the game quit: no game chosen.
    void ClearGameSetup() { settings.Clear(); }
    // One of the title's choices for a new game made; a difficulty or a
    // personality the title does not offer is not taken.
    void ChooseForNewGame(NewGameChoice choice, int32_t item);
    // The city entered from the country map, noted as played this game.
    void NoteCityPlayed(int32_t cityId) { settings.playedCities.push_back(cityId); }
    // The objectives the city set out for the game, none ticked.
    void SetOutObjectives(std::vector<ScenarioObjective> objectives);
    // Every objective of the kind ticked off; answers how many were open.
    int TickObjectives(int32_t kind);
    // The objectives open again for the next city.
    void ReopenObjectives();
    // The scenario's timer started by the first update that moves, counting
    // from the next; true when it counted.
    bool CountScenarioTime(float dt);
    // The setup put aside before a game is reset, for a city played over or
    // the campaign started again.
    void KeepSetup() { keptSetup = settings; }
    // The kept setup again for a city played over, its scenario timer
    // started anew.
    void ReplaySetup() { settings.Assign(keptSetup); }
    // A campaign's city won: a tenth of the cash is carried into the next
    // one. False when it was the last: the campaign is won and its cities
    // start over.
    bool WinCampaignCity();
    // The kept setup again, the campaign from its first city, none played.
    void StartCampaignAgain();

    // The campaign and scenario rules' counts and stage.
    int32_t GetWeekCount() const { return weekCount; }
    int32_t GetDaysPlayed() const { return daysPlayed; }
    void CountWeek();
    void CountDay();
    int32_t GetObjectiveSales() const { return objectiveSales; }
    void ClearObjectiveSales() { objectiveSales = 0; }
    bool AreGoalsMet() const { return goalsMet != 0; }
    int32_t GetGoalHoldWeeks() const { return goalHoldWeeks; }
    void HoldGoalsFor(int32_t weeks);
    // The goals are reached: the weeks they must be held count from now.
    void MeetGoals();
    // The goals were held long enough: the counts start over.
    void EndGoalHold();
    void ClearGoalsMet() { goalsMet = 0; }
    int32_t GetScenarioStage() const { return scenarioStage; }
    void SetScenarioStage(int32_t stage);

    // Shops, city and value.
    // The site bought at its cost and its shop opened on it (the view
    // 0x2000 + viewIndex), the working day going on. False, nothing paid and
    // no shop left, when the cash is short or the shop does not open.
    bool BuySite(ShopSite& site, int32_t viewIndex);
    // The shop opened on the site of a rival bought out: the rival sells out
    // and the hits on the site are called off. False, no shop left, when the
    // shop does not open.
    bool TakeOverSite(ShopSite& site, int32_t viewIndex);
    // An appliance the shop's scene installed, paid at its price, its slot
    // without wear.
    void BuyAppliance(Shop& shop, const FacilityDef& facility);
    // The appliance's damage repaired at its cost (answered); none when the
    // cash does not cover it.
    std::optional<int32_t> RepairAppliance(Shop& shop, int32_t type);
    // The appliance's slot emptied for half its price back (answered).
    int32_t RemoveAppliance(Shop& shop, const FacilityDef& facility);
    // The shop raised a level, its scene loaded for it (keeping what it
    // holds), paid at the price.
    void UpgradeShop(Shop& shop, int32_t price);
    // A rival's store bought out at the price through the city's takeover;
    // a refused takeover (four shops, a shop that did not open) is not paid.
    bool BuyOutRival(int32_t site, int32_t price);
    // The site's shop sold: its staff taken off, the refund paid (answered),
    // the shop and its view deleted, no shop current.
    int32_t SellShop(ShopSite& site);
    // A const company hands out its shop and city const.
    const Shop* GetCurrentShop() const { return currentShop; }
    Shop* GetCurrentShop() { return currentShop; }
    void SetCurrentShop(Shop* shop) { currentShop = shop; }
    const CityDef* GetCity() const { return city.get(); }
    CityDef* GetCity() { return city.get(); }
    float GetReputationCap() const { return reputationCap; }
    float SumShopReputation() const;
    int32_t GetShopsValue() const;
    void DestroyCity();
    // Reads the city and installs it; false (the city unchanged) when the
    // file cannot be read or holds no such city.
    bool LoadCity(int32_t cityId);
    // Installs a city read aside, replacing the current one.
    void SetCity(std::unique_ptr<CityDef> newCity);

    // Staff: girls below id 200, general staff from 200.
    const std::vector<int32_t>& GetAvailableGirlIds() const { return offeredGirlIds; }
    const std::vector<int32_t>& GetAvailableStaffIds() const { return offeredStaffIds; }
    const std::vector<int32_t>& GetHiredGirlIds() const { return hiredGirlIds; }
    const std::vector<int32_t>& GetHiredStaffIds() const { return hiredStaffIds; }
    bool Hire(int32_t id);
    // A gift bought for the girl: her morale raised, its value paid.
    void GiveGift(GirlDef& girl, const GiftDef& gift);
    // A course bought for the girl; false, nothing paid, when the skill is
    // already full.
    bool BuyCourse(GirlDef& girl, const TrainingDef& course);
    bool Fire(int32_t id);
    void ClearHiredLists();

    const std::map<int32_t, int32_t>& GetWardrobe() const { return wardrobe; }
    void AddToWardrobe(int32_t accessoryId, int32_t count);
    // The wardrobe as the outfit page left it after a confirmed outfit.
    void SetWardrobe(const std::map<int32_t, int32_t>& items);
    void TakeFromWardrobe(int32_t accessoryId);
    void ReturnToWardrobe(int32_t accessoryId);

    // Loans.
    const std::vector<std::unique_ptr<Loan>>& GetLoans() const { return loans; }
    bool TakeLoan(int32_t type);
    // A lump sum paid from the cash and spread over the loans.
    void PayLumpSum(int32_t amount);
    // The sum spread over the loans; what a loan no longer needs comes back.
    void RepayLoans(int32_t amount);
    void DropRepaidLoans();
    void DeleteLoans() { loans.clear(); }
    int32_t SumLoanBalances() const;
    int32_t SumLoanRepaid() const;
    int32_t SumLoanInstalments() const;
    int16_t GetMostInstalmentsLeft() const;

    // Empties the staff lists, loans and wardrobe, then reads the eight
    // table files into new tables and installs them; false (tablesFailure
    // naming the file and entries) at the first file that fails.
    bool LoadGameTables();
    // Deletes the tables' records, the city, the loans; clears the settings.
    bool ClearGameTables();
    const std::string& GetTablesFailure() const { return tablesFailure; }

    // The weekly step's pool of events.
    const std::vector<int32_t>& GetEventPool() const { return eventPool; }
    void AddEvent(int32_t value) { eventPool.push_back(value); }
    int32_t DrawEvent();
    void ClearEventPool() { eventPool.clear(); }
    void ResetEventState();

private:
    // Every payment is an event of the company's or the session's, which
    // referees the working day (wages, weekly charges, rewards); the tests
    // reach a purse through their seam.
    friend class GameSession;
    friend class CompanyTestSeam;

    // A gain doubled by the cheat; the cash stops at what a save holds.
    void AddCash(int32_t amount);
    bool PayDonDueTimes(int64_t times);

    // The shop opened; failed, it is taken down and the current shop kept.
    bool OpenShopOn(ShopSite& site, const ShopOpening& opening, int32_t viewIndex);

    int32_t donOfferCount = 0;
    Shop* currentShop = nullptr;
    std::unique_ptr<CityDef> city;
    std::vector<int32_t> offeredStaffIds;
    std::vector<int32_t> hiredStaffIds;
    std::vector<std::unique_ptr<Loan>> loans;
    float reputationCap = 300.0f;
    GameSettings keptSetup;
    // Why LoadGameTables last failed.
    std::string tablesFailure;
};

// Makes the company "New company" and reads the game tables into it.
bool CreateCompanyAndTables();
void DestroyCompany();

float GetAverageShopReputation();
// True when a girl, else a general staff member, of that shop is on duty 3.
bool IsShopManned(const Shop* shop);

// What the shops and rivals read of the company; the defaults without one.
const GameSettings& CurrentSettings();
float ReputationCap();
