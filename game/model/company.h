#pragma once

// The player's business: cash and bookkeeping, advertising, the dealings
// with the Don and the contacts, the current city and shop, staff, the
// wardrobe, loans and the settings of the game being played. One object,
// held by the Game (game/model/game.h).

#include "game/model/city_def.h"
#include "game/model/game_settings.h"
#include "game/model/loan.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct MercenaryJob {
    int32_t target = 0;  // site index of the rival to hit
    int32_t kind = 0;    // 1 to 9, 0 none
};

inline constexpr int kAdvertChannels = 6;
inline constexpr int kMercenaryContacts = 3;
inline constexpr int32_t kFirstStaffId = 200;

// The company's fields a save holds (its table C), read and written as one.
struct CompanyState {
    std::u16string name;
    // Given when the company is made; kept and saved, read by nothing here.
    uint8_t creationFlag = 0;
    int32_t cash = 3000000;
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

class Company : public CompanyState {
public:
    Company(const std::u16string& name, bool flag);
    // A company of these stored fields, made aside: the installed game's
    // tables are left alone.
    explicit Company(const CompanyState& stored);
    ~Company();
    Company(const Company&) = delete;
    Company& operator=(const Company&) = delete;

    // Money and bookkeeping.
    int32_t GetCash() const;
    void AddCash(int32_t amount);
    void AddSale(int32_t amount, Shop* shop);
    int32_t GetMonthTakings() const { return monthTakings; }
    void SetLastMonthTakings(int32_t value) { lastMonthTakings = value; }
    void AddMonthCosts(int32_t amount) { monthCosts += amount; }
    void ClearMonthTakings() { monthTakings = 0; }
    void ClearMonthCosts() { monthCosts = 0; }
    void MarkDayStartTakings() { dayStartTakings = monthTakings; }
    // A new game's purse, after the campaign's and the personality's share.
    void SetStartingCash(int32_t amount) { cash = amount; }
    // What the clothing wholesaler was paid; the saved counter stops at its
    // largest value rather than wrap.
    void AddClothingSpending(int32_t paid);
    int32_t GetTodayTakings() const { return monthTakings - dayStartTakings; }
    // The end-of-day accounts' line that always reads zero.
    int32_t GetZeroEntry() const { return 0; }
    int32_t GetDailyWages() const;
    int32_t GetMonthlyWages() const;
    int32_t SumShopCostsToday() const;

    // Advertising channels 0 to 5; others read 0 and change nothing.
    float GetAdvertLevel(int channel) const;
    void SetAdvertLevel(int channel, float level);
    bool IsAdvertOn(int channel) const;
    void SetAdvertOn(int channel, bool on);
    void ClearAdverts();
    void RaiseAdvertBudget(int32_t step) { advertBase += step; }
    // A step below 0 leaves the budget as it is.
    void LowerAdvertBudget(int32_t step);

    // The Don and the contacts.
    void SetDonCharge(int32_t kind, int32_t amount);
    void ResetDon();
    bool GetFirstMercenaryJob(int32_t* kind, int32_t* target) const;
    bool GetSecondMercenaryJob(int32_t* kind, int32_t* target) const;
    void ClearMercenaryJobs();
    // Index 0 is Lillie's job, 2 Tony's; others read no job and change nothing.
    MercenaryJob GetMercenaryJob(int index) const;
    void SetMercenaryJob(int index, MercenaryJob job);
    // The site left alone: a hit ordered from the Don and the contacts' jobs
    // on it are called off.
    void CallOffHitsOn(int32_t site);
    void ChangeDonDisposition(float delta) { donDisposition += delta; }
    void MeetContacts() { contactsMet = 1; }
    void BuyDonProtection() { donProtection = 1; }
    void BuyDonContract() { donFlag = 1; }
    void CountDonOffer() { ++donOfferCount; }
    void OrderDonHit(int32_t site) { donState = site + 1; }
    // The give-aways bought from the Don and how many a customer gets.
    void AddGiveAways(int32_t count) { tillPool += count; }
    void ChooseGiveAwaysEach(int32_t count) { tillAmount = count; }
    void HandOutGiveAways(int32_t count) { tillPool -= count; }
    void NoteLowGaugeNoticeShown() { lowGaugeNoticeShown = 1; }

    // The setup of the game being played, edited by the screens that start
    // a game or a campaign's next city.
    GameSettings& EditSettings() { return settings; }

    // Shops, city and value.
    void SetCurrentShop(Shop* shop) { currentShop = shop; }
    float SumShopReputation() const;
    int32_t GetShopsValue() const;
    void DestroyCity();
    // Reads the city and installs it; false (the city unchanged) when the
    // file cannot be read or holds no such city.
    bool LoadCity(int32_t cityId);
    // Installs a city read aside, replacing the current one.
    void SetCity(std::unique_ptr<CityDef> newCity);

    // Staff: girls below id 200, general staff from 200.
    std::vector<int32_t>& GetAvailableGirlIds() { return offeredGirlIds; }
    std::vector<int32_t>& GetAvailableStaffIds() { return offeredStaffIds; }
    std::vector<int32_t>& GetHiredGirlIds() { return hiredGirlIds; }
    std::vector<int32_t>& GetHiredStaffIds() { return hiredStaffIds; }
    bool Hire(int32_t id);
    bool Fire(int32_t id);
    void ClearHiredLists();

    void AddToWardrobe(int32_t accessoryId, int32_t count);
    // The wardrobe as the outfit page left it after a confirmed outfit.
    void SetWardrobe(const std::map<int32_t, int32_t>& items) { wardrobe = items; }
    void TakeFromWardrobe(int32_t accessoryId);
    void ReturnToWardrobe(int32_t accessoryId);

    // Loans.
    std::vector<std::unique_ptr<Loan>>& GetLoans() { return loans; }
    bool TakeLoan(int32_t type);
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

    // The weekly step's pool of events.
    void AddEvent(int32_t value) { eventPool.push_back(value); }
    int32_t DrawEvent();
    void ClearEventPool() { eventPool.clear(); }
    void ResetEventState();

    int32_t donOfferCount = 0;
    Shop* currentShop = nullptr;
    std::unique_ptr<CityDef> city;
    std::vector<int32_t> offeredStaffIds;
    std::vector<int32_t> hiredStaffIds;
    std::vector<std::unique_ptr<Loan>> loans;
    float reputationCap = 300.0f;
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
