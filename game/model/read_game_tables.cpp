/*
 * Fills a caller's GameTables from the eight table files, one after another through a single
 * XmlDocument, and stops at the first file it has to refuse, with the reason left in failure.
 * Nothing is installed here. After a false answer the tables still hold what was read up to then,
 * so they are fit to install only after true. ListOfferedStaff draws the lists of ids from tables
 * already filled.
 */
#include "game/model/table_readers.h"

#include "framework/scene/xml_document.h"
#include "game/model/game_tables.h"

namespace {

// The ids 0..43 the product table lacks, as " 3, 17", empty when complete.
std::string MissingProducts(const GameTables& tables) {
    std::string missing;
    for (int id = 0; id < GameTables::kShopProductCount; ++id)
        if (!tables.products.count(id))
            missing += (missing.empty() ? " " : ", ") + std::to_string(id);
    return missing;
}

// A file without an element is refused, not read as a table without
// records: the reader has already named it.
bool LoadFile(XmlDocument& document, const char* file, std::string& failure) {
    if (!document.Load(file)) {
        failure = std::string("Cannot read \"") + file + "\".";
        return false;
    }
    if (document.GetRoot()) return true;
    failure = std::string("\"") + file + "\" holds no element.";
    return false;
}

// A shop cannot be stocked, fitted, staffed or visited from a table without
// records: one that reads empty is refused.
bool HoldsRecords(bool empty, const char* file, std::string& failure) {
    if (!empty) return true;
    failure = std::string("\"") + file + "\" holds no records.";
    return false;
}

}  // namespace

bool ReadGameTables(GameTables& tables, std::string& failure) {
    // Emptied first so that a message from an earlier attempt does not outlast a successful read.
    failure.clear();
    XmlDocument document;
    if (!LoadFile(document, kStockFile, failure)) return false;
    ReadStockTable(document, tables);
    if (!HoldsRecords(tables.stock.empty(), kStockFile, failure)) return false;
    if (!LoadFile(document, kProductFile, failure)) return false;
    ReadProductTable(document, tables);
    // Stricter than the test for an empty table, since a single gap refuses the file: without 3
    // and 17 the message ends in "lacks the products 3, 17."
    if (const std::string missing = MissingProducts(tables); !missing.empty()) {
        failure = std::string("\"") + kProductFile + "\" lacks the products" + missing + ".";
        return false;
    }
    if (!LoadFile(document, kFacilityFile, failure)) return false;
    ReadFacilityTable(document, tables);
    if (!HoldsRecords(tables.facilities.empty(), kFacilityFile, failure)) return false;
    // The order counts: the girl reader can refuse the file and is given failure for its reason,
    // and stopping there keeps HoldsRecords from writing over it.
    if (!LoadFile(document, kGirlFile, failure) || !ReadGirlTable(document, tables, failure) ||
        !HoldsRecords(tables.girls.empty(), kGirlFile, failure))
        return false;
    if (!LoadFile(document, kStaffFile, failure)) return false;
    ReadStaffTable(document, tables);
    if (!HoldsRecords(tables.staff.empty(), kStaffFile, failure)) return false;
    if (!LoadFile(document, kCustomerFile, failure)) return false;
    ReadCustomerTable(document, tables);
    if (!HoldsRecords(tables.customers.empty(), kCustomerFile, failure)) return false;
    // Gifts may be missing altogether: an empty gift table is not refused, though the file must
    // still load and hold an element.
    if (!LoadFile(document, kGiftFile, failure)) return false;
    ReadGiftTable(document, tables);
    return LoadFile(document, kAccessoryFile, failure) &&
           ReadAccessoryTable(document, tables, failure);
}

void ListOfferedStaff(const GameTables& tables, std::vector<int>& girlIds,
                      std::vector<int>& staffIds) {
    // Both lists are replaced, not added to.
    girlIds.clear();
    staffIds.clear();
    // The girl left out is recognised by her id; the staff below are listed without exception, in
    // file order.
    for (const auto& girl : tables.girls)
        if (girl->id != GameTables::kGirlNotOffered) girlIds.push_back(girl->id);
    for (const auto& member : tables.staff) staffIds.push_back(member->id);
}
