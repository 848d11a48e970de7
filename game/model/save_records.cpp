/*
 * Reads and writes the stored records of a save, using the same code for both directions: each
 * call on the archive takes a field in or puts it out, so the order of the calls is the file
 * layout. Has(n) gates a field that came with version n, and an older record leaves that field at
 * the value its caller put there. The company record goes by the archive's own version, while
 * shop, rival and loan records each carry one, which stands in for the archive's until the record
 * ends.
 */
#include "game/model/save_records_internal.h"
#include "game/model/stored_bounds.h"

namespace {

// Writes the record's own version, or reads the stored one, in front of its
// fields; answers the archive's version to restore afterwards.
int32_t Begin(SaveArchive& ar, int32_t format) {
    const int32_t outer = ar.version;
    // Set before the number goes out, so that the gates that follow pick the layout of that
    // format.
    if (ar.Writing()) ar.version = format;
    ar.I32(ar.version);
    return outer;
}

void Slots(SaveArchive& ar, ShopState& shop) {
    // Version here is the shop record's own, not the file's. Older records list only the indexes
    // of installed slots, without dirt or damage.
    if (ar.Has(2)) {
        for (int slot = 0; slot < kShopSlots; ++slot) {
            // A broken slot (the scene's state 3) is stored as installed.
            int32_t state = shop.slotState[static_cast<size_t>(slot)] > 0 ? 1 : 0;
            ar.I32(state);
            // Only reading stores the state back. On writing, a slot in state 3 goes out as 1 but
            // must stay 3 in the running shop.
            if (!ar.Writing()) shop.slotState[static_cast<size_t>(slot)] = state;
            ar.F32(shop.slotDirt[static_cast<size_t>(slot)]);
            ar.I32(shop.slotDamage[static_cast<size_t>(slot)]);
        }
        return;
    }
    int32_t count = 0;
    ar.Count(count, 4, kShopSlots);
    for (int32_t i = 0; i < count && ar.Ok(); ++i) {
        int32_t slot = 0;
        ar.I32(slot);
        // The index comes from the file and is used on an array, so one out of range fails the
        // whole archive before anything is stored.
        if (slot < 0 || slot >= kShopSlots) {
            ar.Fail();
            return;
        }
        shop.slotState[static_cast<size_t>(slot)] = 1;
    }
}

}  // namespace

void SerializeIntMap(SaveArchive& ar, std::map<int32_t, int32_t>& map) {
    int32_t count = static_cast<int32_t>(map.size());
    // An entry takes 8 bytes, four each for key and value. Reading replaces the count with the
    // stored one.
    ar.Count(count, 8, StoredBounds::kMostListEntries);
    if (ar.Writing()) {
        for (const auto& entry : map) {
            int32_t key = entry.first;
            int32_t value = entry.second;
            ar.I32(key);
            ar.I32(value);
        }
        return;
    }
    map.clear();
    for (int32_t i = 0; i < count && ar.Ok(); ++i) {
        int32_t key = 0;
        int32_t value = 0;
        ar.I32(key);
        ar.I32(value);
        // A key stored twice keeps its last value.
        map[key] = value;
    }
}

// A load runs this twice over the same bytes, first into the staging image and then over a copy of
// the running company's fields, so both passes must use the same version and start.
void SerializeCompany(SaveArchive& ar, CompanyState& c, int32_t& currentSite) {
    ar.WideText(c.name);
    ar.U8(c.creationFlag);
    ar.I32(c.cash);
    ar.I32(c.lastMonthTakings);
    ar.I32(c.monthTakings);
    ar.I32(c.monthCosts);
    for (int32_t& value : c.pageValues) ar.I32(value);
    ar.I32(c.dayStartTakings);
    if (ar.Has(25)) ar.I32(c.objectiveSales);
    if (ar.Has(28)) ar.U8(c.lowGaugeNoticeShown);
    if (ar.Has(29)) {
        // The session's event flags are kept by nothing here: stored as 0.
        for (int i = 0; i < 4; ++i) {
            uint8_t unused = 0;
            ar.U8(unused);
        }
    }
    // Versions 18 and 19 alone hold these bytes. They are passed over, or the fields after them
    // would be read from the wrong place.
    if (ar.Only(ar.version == 18)) ar.Skip(12);
    if (ar.Only(ar.version == 19)) ar.Skip(8);
    if (ar.Has(8)) {
        ar.F32(c.donDisposition);
        ar.I32(c.donDealKind);
        ar.I32(c.donDealCharge);
        ar.U8(c.donProtection);
        ar.I32(c.tillPool);
    }
    // This field lies between two runs of version 8 fields, so the two blocks cannot be merged: a
    // version 14 file goes straight from tillPool to contactsMet.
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
        ar.I32(c.scenarioStage);
        ar.U8(c.goalsMet);
        ar.I32(c.goalHoldWeeks);
        ar.U8(c.shopEventFlag);
        ar.I32(c.weekCount);
        ar.I32(c.daysPlayed);
        GameSettings& s = c.settings;
        for (int32_t* value : {&s.campaignLength, &s.campaignCity, &s.difficulty, &s.gameType,
                               &s.personality, &s.variant, &s.scenarioNumber})
            ar.I32(*value);
    }
    if (ar.Has(26)) {
        int32_t count = static_cast<int32_t>(c.settings.objectives.size());
        // 7 bytes is the least per objective: four for kind, one for done and two left for the
        // text.
        ar.Count(count, 7, StoredBounds::kMostListEntries);
        if (!ar.Writing()) c.settings.objectives.assign(static_cast<size_t>(count), {});
        for (ScenarioObjective& objective : c.settings.objectives) {
            ar.WideText(objective.text);
            ar.U8(objective.done);
            ar.I32(objective.kind);
        }
    }
    if (ar.Has(21)) {
        ar.IntList(c.settings.playedCities, StoredBounds::kMostListEntries);
        ar.IntList(c.eventPool, StoredBounds::kMostListEntries);
    }
    ar.I32(currentSite);
    int32_t offered = static_cast<int32_t>(c.offeredGirlIds.size());
    int32_t hired = static_cast<int32_t>(c.hiredGirlIds.size());
    // Both counts come before both lists: 2 offered and 3 hired girls are stored as 2, 3, then
    // five ids.
    ar.Count(offered, 4, StoredBounds::kMostListEntries);
    ar.Count(hired, 4, StoredBounds::kMostListEntries);
    if (!ar.Writing()) {
        c.offeredGirlIds.assign(static_cast<size_t>(offered), 0);
        c.hiredGirlIds.assign(static_cast<size_t>(hired), 0);
    }
    for (int32_t& id : c.offeredGirlIds) ar.I32(id);
    for (int32_t& id : c.hiredGirlIds) ar.I32(id);
    SerializeIntMap(ar, c.wardrobe);
    if (ar.Has(24)) {
        ar.I32(c.advertBase);
        // The number of channels is not stored, so changing kAdvertChannels changes the layout.
        for (int i = 0; i < kAdvertChannels; ++i) {
            ar.F32(c.advertLevel[i]);
            ar.U8(c.advertOn[i]);
        }
    }
}

// The ids of the people in the shop travel beside ShopState, and the load later uses them to point
// girls and staff at the built shop.
void SerializeShop(SaveArchive& ar, ShopState& shop, std::vector<int32_t>& girls,
                   std::vector<int32_t>& staff) {
    const int32_t outer = Begin(ar, kShopFormat);
    if (ar.Has(3)) ar.I32(shop.siteIndex);
    ar.WideText(shop.name);
    ar.I32(shop.level);
    ar.I32(shop.value);
    ar.I32(shop.extraInts[0]);
    ar.I32(shop.extraInts[1]);
    ar.F32(shop.reputation);
    ar.F32(shop.recovery);
    ar.I32(shop.costsToday);
    ar.I32(shop.costsMonth);
    ar.U8(shop.closed);
    for (int32_t& count : shop.eventCounts) ar.I32(count);
    if (ar.Has(5)) ar.I32(shop.takingsToday);
    if (ar.Has(6)) ar.F32(shop.costFactor);
    if (ar.Has(7)) ar.I32(shop.serviceSetback);
    if (ar.Has(10)) ar.U8(shop.takenFromRival);
    if (ar.Only(ar.version < 4)) ar.Skip(4);
    SerializeIntMap(ar, shop.stock);
    SerializeIntMap(ar, shop.prices);
    if (ar.Has(8)) SerializeIntMap(ar, shop.orders);
    ar.IntList(girls, StoredBounds::kMostListEntries);
    ar.IntList(staff, StoredBounds::kMostListEntries);
    Slots(ar, shop);
    if (ar.Has(9))
        for (std::vector<int32_t>& list : shop.levelLists)
            ar.IntList(list, StoredBounds::kMostListEntries);
    // Without this the next site of a version 31 file would be read as version 10, and its
    // billboardDays, gated by Has(16), would be missed.
    ar.version = outer;
}

// Later fields were added at the end only, so an older record is the start of a newer one: version
// 3 stops after aggression.
void SerializeRival(SaveArchive& ar, RivalState& rival) {
    const int32_t outer = Begin(ar, kRivalFormat);
    ar.I32(rival.id);
    ar.WideText(rival.name);
    ar.I32(rival.level);
    ar.F32(rival.reputation);
    ar.F32(rival.recovery);
    ar.I32(rival.setback);
    if (ar.Has(2)) {
        ar.U8(rival.acted);
        ar.I32(rival.lastEffect);
    }
    if (ar.Has(3)) ar.F32(rival.aggression);
    if (ar.Has(4)) ar.I32(rival.style);
    if (ar.Has(5)) ar.ByteText(rival.icon);
    if (ar.Has(6)) ar.I32(rival.district);
    ar.version = outer;
}

void SerializeLoan(SaveArchive& ar, Loan& loan) {
    const int32_t outer = Begin(ar, kLoanFormat);
    if (ar.Has(3)) ar.I16(loan.reserved);
    ar.I32(loan.amount);
    ar.F32(loan.interestFactor);
    ar.I16(loan.instalmentsTotal);
    ar.I16(loan.instalmentsLeft);
    ar.I32(loan.instalment);
    // Version 3 fields are spread through the loan record, so an older one is no mere prefix: it
    // starts at amount and goes from instalment to repaid.
    if (ar.Has(3)) ar.I32(loan.balance);
    ar.I32(loan.repaid);
    if (ar.Has(3)) ar.I32(loan.type);
    ar.version = outer;
}
