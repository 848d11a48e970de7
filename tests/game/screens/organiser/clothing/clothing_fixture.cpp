/*
 * Supplies the clothing tests with the numbered texts the pages print, with direct access to the
 * accessory records, and with the tutorial's reports cut down to their action names. Records are
 * handed out by reference, so a test that writes to one changes what the pages read afterwards.
 */
#include "tests/game/screens/organiser/clothing/clothing_fixture.h"

#include "game/model/game_tables.h"
#include "game/model/table_records.h"

namespace clothing_test {

namespace {

// Each text reads as its number, the formats keeping their arguments.
constexpr const char* kTexts[] = {
    "47 0 Price P%.2f",      "47 1 Charisma C%d",   "47 2 Delivery D%d",    "47 3 Confront F%d",
    "47 4 Exposure E%d",     "47 5 Stamina S%d",    "47 6 Clothes t12038",  "47 7 Swimsuit t12039",
    "47 8 Neck t12040",      "47 9 Feet t12041",    "47 10 LeftArm t12042", "47 11 Head t12043",
    "47 12 RightArm t12044", "48 0 One L1 %d %.2f", "48 1 Many L2 %d %.2f", "48 2 NoCash t12290",
    "38 3 Money M%.2f",      "38 4 Number N%d"};

}  // namespace

void ClothingPageTest::ReadPageTexts() { ReadTexts(kTexts); }

AccessoryDef& ClothingPageTest::Item(int id) { return *GetAccessoryDef(int16_t(id)); }

std::vector<int> ClothingPageTest::IdsOfType(int type) {
    std::vector<int> ids;
    // The order is the table's own. Empty entries are skipped, so the ids returned may have gaps.
    for (const auto& item : GetGameTables().accessories)
        if (item && item->type == type) ids.push_back(item->id);
    return ids;
}

std::vector<std::string> ClothingPageTest::Heard() const {
    std::vector<std::string> heard;
    for (const test::TutorialReport& report : reports) heard.push_back(report.action);
    return heard;
}

}  // namespace clothing_test
