/*
 * Supplies the page's texts from a small table and gives the tests short ways to the item records,
 * the clothing page and the tutorial's reports.
 */
#include "tests/game/screens/organiser/wardrobe/wardrobe_fixture.h"

#include <gtest/gtest.h>

#include "framework/ui/menu_globals.h"

namespace wardrobe_test {

namespace {

// Each text reads as its number; the formats keep their arguments.
constexpr const char* kTexts[] = {
    "38 4 Count n%d",          "47 1 Charisma t12033 %u", "47 2 Delivery t12034 %u",
    "47 3 Confront t12035 %u", "47 4 Exposure t12036 %u", "47 5 Stamina t12037 %u",
    "69 0 TakeOff t17664",     "71 1 About28 t18177",     "71 2 About29 t18178",
    "71 8 About35 t18184",     "71 26 About53 t18202",    "71 27 About54 t18203",
    "71 39 About66 t18215",    "71 40 About67 t18216",    "71 80 About107 t18256",
    "71 108 About135 t18284"};

}  // namespace

void WardrobeTest::ReadPageTexts() { ReadTexts(kTexts); }

// Hands out the table's own record, so copy it before changing a field. The id must be in the
// table.
const AccessoryDef& WardrobeTest::Item(int id) {
    const AccessoryDef* def = GetAccessoryDef(int16_t(id));
    EXPECT_NE(def, nullptr) << id;
    return *def;
}

StaffClothingPage& WardrobeTest::Page() const {
    return *static_cast<StaffClothingPage*>(organiser->FindPage(kClothingPage));
}

// The member is selected first, so the page opens on them.
void WardrobeTest::OpenFor(int staffId) {
    SetSelectedStaffIndex(staffId);
    OpenAt(kClothingPage);
}

// Keeps each report's action only, in the order they came.
std::vector<std::string> WardrobeTest::Heard() const {
    std::vector<std::string> heard;
    for (const test::TutorialReport& report : reports) heard.push_back(report.action);
    return heard;
}

}  // namespace wardrobe_test
