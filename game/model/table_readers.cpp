#include "game/model/table_readers.h"

#include "framework/scene/xml_document.h"
#include "game/model/game_tables.h"

// The readers land next; until then every file reads as empty.
void ReadStockTable(const XmlDocument&, GameTables&) {}
void ReadProductTable(const XmlDocument&, GameTables&) {}
void ReadFacilityTable(const XmlDocument&, GameTables&) {}
bool ReadGirlTable(const XmlDocument&, GameTables&, std::string&) { return true; }
void ReadStaffTable(const XmlDocument&, GameTables&) {}
void ReadCustomerTable(const XmlDocument&, GameTables&) {}
void ReadGiftTable(const XmlDocument&, GameTables&) {}
bool ReadAccessoryTable(const XmlDocument&, GameTables&, std::string&) { return true; }

bool ReadGameTables(GameTables&, std::string& failure) {
    failure = "The game tables cannot be read yet.";
    return false;
}

void ListOfferedStaff(const GameTables& tables, std::vector<int>& girlIds, std::vector<int>& staffIds) {
    girlIds.clear();
    staffIds.clear();
    for (const auto& girl : tables.girls)
        if (girl->id != GameTables::kGirlNotOffered) girlIds.push_back(girl->id);
    for (const auto& member : tables.staff) staffIds.push_back(member->id);
}
