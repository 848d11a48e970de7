#pragma once

// The static catalogue of the simulation: the eight table files held in one
// GameTables object. The lookups below read the installed object; a loader
// may build another aside and swap it in, so nothing of the running game is
// touched until the new tables are complete.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/model/customer_profile.h"
#include "game/model/girl_def.h"
#include "game/model/product_def.h"
#include "game/model/table_records.h"

class GameTables {
public:
    static constexpr int kDistrictCount = 3;
    static constexpr int kThoughtBubbleCount = 14;
    static constexpr int kEatingSoundCount = 28;
    // A new shop prices every product from 0 up to this id.
    static constexpr int kShopProductCount = 44;
    // The girl not offered for hire.
    static constexpr int kGirlNotOffered = 12;

    GameTables() = default;
    GameTables(const GameTables&) = delete;
    GameTables& operator=(const GameTables&) = delete;

    // Deletes every record (icon textures released) and empties every list.
    void Clear();

    std::map<int, std::unique_ptr<StockDef>> stock;             // by id
    std::map<int, std::unique_ptr<ProductDef>> products;        // by id
    std::vector<std::unique_ptr<FacilityDef>> facilities;       // file order
    std::vector<std::unique_ptr<GirlDef>> girls;                // by position = id
    std::vector<std::unique_ptr<StaffDef>> staff;               // file order
    std::map<int, std::unique_ptr<CustomerProfile>> customers;  // by type
    std::vector<int16_t> districtCustomers[kDistrictCount];     // customer types
    std::string thoughtBubbles[kThoughtBubbleCount];
    std::string eatingSounds[kEatingSoundCount];
    std::vector<std::unique_ptr<GiftDef>> gifts;
    std::vector<std::unique_ptr<TrainingDef>> trainings;
    std::vector<std::unique_ptr<AccessoryDef>> accessories;  // by position = id
};

// The installed game's tables (empty until something is installed).
GameTables& GetGameTables();
// Makes tables the installed ones and answers those it replaced (never null).
std::unique_ptr<GameTables> InstallGameTables(std::unique_ptr<GameTables> tables);

// Lookups in the installed tables; null when nothing matches.
ProductDef* GetProductDef(int id);
StockDef* FindStockDef(int id);
// The first facility in file order of that type.
FacilityDef* FindFacilityByType(int type);
// The girl at that position; null outside the table.
GirlDef* GetGirlDef(int id);
StaffDef* FindStaffDef(int id);
// Null for -1 and outside the table, else the accessory at that position.
AccessoryDef* GetAccessoryDef(int16_t id);
// The first gift whose type matches (compared as 16-bit).
GiftDef* FindGiftDef(int16_t type);
CustomerProfile* FindCustomerProfile(int type);

// The customer serial: NextCustomerSerial answers it, then adds 1.
int32_t NextCustomerSerial();
void ResetCustomerSerial();

// Days in months 0..11 (no leap years); 0 for any other month.
int32_t MonthLength(int32_t month);
// The lengths as a map, filled by BuildMonthTable.
void BuildMonthTable();
const std::map<int, int>& GetMonthLengths();
