#pragma once

// The stored layouts of the company (read into the company or into a
// CompanyRecord of the same field names), shop, rival and loan records.

#include "game/model/company.h"
#include "game/model/rival_shop.h"
#include "game/model/save_archive.h"
#include "game/model/shop.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr int32_t kCompanyFormat = 31;
inline constexpr int32_t kShopFormat = 10;
inline constexpr int32_t kRivalFormat = 7;
inline constexpr int32_t kLoanFormat = 3;
// Far above anything a game holds; the bytes left bound every list first.
inline constexpr int32_t kMostListEntries = 100000;

// Table C's fields, for reading a file aside before the company changes.
struct CompanyRecord {
    std::u16string name;
    uint8_t flag = 0;
    int32_t cash = 0;
    int32_t lastMonthTakings = 0;
    int32_t monthTakings = 0;
    int32_t monthCosts = 0;
    int32_t storedInts[3] = {};
    int32_t dayStartTakings = 0;
    int32_t objectiveSales = 0;
    uint8_t ruleFlag1 = 0;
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
    int32_t ruleInt1 = 0;
    uint8_t ruleFlag2 = 0;
    int32_t ruleInt2 = 0;
    uint8_t ruleFlag3 = 0;
    int32_t sessionInts[2] = {};
    GameSettings settings;
    std::vector<int32_t> eventPool;
    std::vector<int32_t> offeredGirlIds;
    std::vector<int32_t> hiredGirlIds;
    std::map<int32_t, int32_t> wardrobe;
    int32_t advertBase = 0;
    float advertLevel[kAdvertChannels] = {};
    uint8_t advertOn[kAdvertChannels] = {};
};

// A map of ints: its count, then key and value per entry in key order.
void SerializeIntMap(SaveArchive& ar, std::map<int32_t, int32_t>& map);

// The company's version is the archive's; it calls no Begin of its own.
template <class C>
void SerializeCompany(SaveArchive& ar, C& c, int32_t& currentSite) {
    ar.WideText(c.name);
    ar.U8(c.flag);
    ar.I32(c.cash);
    ar.I32(c.lastMonthTakings);
    ar.I32(c.monthTakings);
    ar.I32(c.monthCosts);
    for (int32_t& value : c.storedInts) ar.I32(value);
    ar.I32(c.dayStartTakings);
    if (ar.Has(25)) ar.I32(c.objectiveSales);
    if (ar.Has(28)) ar.U8(c.ruleFlag1);
    if (ar.Has(29)) {
        // The session's event flags are kept by nothing here: stored as 0.
        for (int i = 0; i < 4; ++i) {
            uint8_t unused = 0;
            ar.U8(unused);
        }
    }
    if (ar.Only(ar.version == 18)) ar.Skip(12);
    if (ar.Only(ar.version == 19)) ar.Skip(8);
    if (ar.Has(8)) {
        ar.F32(c.donDisposition);
        ar.I32(c.donDealKind);
        ar.I32(c.donDealCharge);
        ar.U8(c.donProtection);
        ar.I32(c.tillPool);
    }
    if (ar.Has(15)) ar.I32(c.tillAmount);
    if (ar.Has(8)) {
        ar.U8(c.contactsMet);
        ar.U8(c.donFlag);
        ar.I32(c.donState);
        for (MercenaryJob& job : c.mercenaryJobs) {
            ar.I32(job.target);
            ar.I32(job.kind);
        }
    }
    if (ar.Has(9)) ar.I32(c.newspaperEvent);
    if (ar.Has(14)) ar.U8(c.deliveriesHalted);
    if (ar.Has(21)) {
        ar.I32(c.ruleInt1);
        ar.U8(c.ruleFlag2);
        ar.I32(c.ruleInt2);
        ar.U8(c.ruleFlag3);
        ar.I32(c.sessionInts[0]);
        ar.I32(c.sessionInts[1]);
        GameSettings& s = c.settings;
        for (int32_t* value : {&s.campaignLength, &s.campaignCity, &s.difficulty, &s.gameType,
                               &s.personality, &s.variant, &s.scenarioNumber})
            ar.I32(*value);
    }
    if (ar.Has(26)) {
        int32_t count = static_cast<int32_t>(c.settings.objectives.size());
        ar.Count(count, 7, kMostListEntries);
        if (!ar.Writing()) c.settings.objectives.assign(static_cast<size_t>(count), {});
        for (ScenarioObjective& objective : c.settings.objectives) {
            ar.WideText(objective.text);
            ar.U8(objective.done);
            ar.I32(objective.kind);
        }
    }
    if (ar.Has(21)) {
        ar.IntList(c.settings.numbers, kMostListEntries);
        ar.IntList(c.eventPool, kMostListEntries);
    }
    ar.I32(currentSite);
    int32_t offered = static_cast<int32_t>(c.offeredGirlIds.size());
    int32_t hired = static_cast<int32_t>(c.hiredGirlIds.size());
    ar.Count(offered, 4, kMostListEntries);
    ar.Count(hired, 4, kMostListEntries);
    if (!ar.Writing()) {
        c.offeredGirlIds.assign(static_cast<size_t>(offered), 0);
        c.hiredGirlIds.assign(static_cast<size_t>(hired), 0);
    }
    for (int32_t& id : c.offeredGirlIds) ar.I32(id);
    for (int32_t& id : c.hiredGirlIds) ar.I32(id);
    SerializeIntMap(ar, c.wardrobe);
    if (ar.Has(24)) {
        ar.I32(c.advertBase);
        for (int i = 0; i < kAdvertChannels; ++i) {
            ar.F32(c.advertLevel[i]);
            ar.U8(c.advertOn[i]);
        }
    }
}

// The shop's record; girls and staff: the ids working in its scene.
void SerializeShop(SaveArchive& ar, Shop& shop, std::vector<int32_t>& girls,
                   std::vector<int32_t>& staff);
void SerializeRival(SaveArchive& ar, RivalShop& rival);
void SerializeLoan(SaveArchive& ar, Loan& loan);
