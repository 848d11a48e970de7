/*
 * Answers lookups in the one GameTables object the Game holds, and keeps the customer counter and
 * the month lengths as globals beside it. The lookups fetch the installed object anew on each
 * call, so they read the new records as soon as InstallGameTables has swapped another object in.
 * The pointers they give are borrowed: the tables own the records, and Clear or the end of a
 * replaced object leaves such pointers dangling.
 */
#include "game/model/game_tables.h"

#include "game/model/game.h"

namespace {

int32_t g_customerSerial = 0;
std::map<int, int> g_monthLengths;

template <typename Record>
Record* FindInMap(const std::map<int, std::unique_ptr<Record>>& records, int key) {
    const auto found = records.find(key);
    return found == records.end() ? nullptr : found->second.get();
}

template <typename Record>
Record* AtPosition(const std::vector<std::unique_ptr<Record>>& records, int position) {
    return position >= 0 && static_cast<size_t>(position) < records.size() ? records[position].get()
                                                                           : nullptr;
}

}  // namespace

void GameTables::Clear() {
    stock.clear();
    products.clear();
    facilities.clear();
    girls.clear();
    staff.clear();
    customers.clear();
    // The three arrays have a fixed length, so their entries are emptied where they stand.
    for (auto& list : districtCustomers) list.clear();
    for (auto& path : thoughtBubbles) path.clear();
    for (auto& path : eatingSounds) path.clear();
    gifts.clear();
    trainings.clear();
    accessories.clear();
}

GameTables& GetGameTables() { return *GetGame().tables; }

std::unique_ptr<GameTables> InstallGameTables(std::unique_ptr<GameTables> tables) {
    // Null stands for empty tables, because GetGameTables dereferences the installed pointer
    // without a test.
    if (!tables) tables = std::make_unique<GameTables>();
    // After the swap the parameter owns the former tables; a caller that drops the answer deletes
    // them with their records.
    GetGame().tables.swap(tables);
    return tables;
}

ProductDef* GetProductDef(int id) { return FindInMap(GetGameTables().products, id); }

StockDef* FindStockDef(int id) { return FindInMap(GetGameTables().stock, id); }

FacilityDef* FindFacilityByType(int type) {
    for (const auto& facility : GetGameTables().facilities)
        if (facility->type == type) return facility.get();
    return nullptr;
}

GirlDef* GetGirlDef(int id) { return AtPosition(GetGameTables().girls, id); }

StaffDef* FindStaffDef(int id) {
    for (const auto& member : GetGameTables().staff)
        if (member->id == id) return member.get();
    return nullptr;
}

AccessoryDef* GetAccessoryDef(int16_t id) { return AtPosition(GetGameTables().accessories, id); }

GiftDef* FindGiftDef(int16_t type) {
    for (const auto& gift : GetGameTables().gifts)
        if (static_cast<int16_t>(gift->type) == type) return gift.get();
    return nullptr;
}

CustomerProfile* FindCustomerProfile(int type) {
    return FindInMap(GetGameTables().customers, type);
}

int32_t NextCustomerSerial() { return g_customerSerial++; }

void ResetCustomerSerial() { g_customerSerial = 0; }

int32_t MonthLength(int32_t month) {
    static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 0 && month < 12 ? kDays[month] : 0;
}

void BuildMonthTable() {
    g_monthLengths.clear();
    // The keys count from 0, so 1 gives 28 and 11 gives 31.
    for (int month = 0; month < 12; ++month) g_monthLengths[month] = MonthLength(month);
}

const std::map<int, int>& GetMonthLengths() { return g_monthLengths; }
