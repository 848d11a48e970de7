/*
 * Gives the tests of the staff pages their texts, typed access to both pages and the clean-up
 * after each test. The texts are generated, so a shown string leads straight back to its number.
 */
#include "tests/game/screens/organiser/staff_alloc/staff_fixture.h"

#include "framework/ui/popup_box.h"
#include "framework/ui/text_panel.h"
#include "game/fakes/fake_game.h"

namespace staff_test {

namespace {

// Every text the pages show as "t" and its number; the price keeps its format.
std::string Texts() {
    // 3331 is left out because the price line below takes that place: 13 * 256 + 3.
    std::vector<int> ids = {3073, 3075, 3076, 3077, 3078, 3079, 3080, 3082, 3083, 3328, 3329, 3330};
    for (int id = 16640; id <= 16677; ++id) ids.push_back(id);
    std::string table = "13 3 Price P%.2f\r\n";
    // A number splits into page and line: 3073 becomes 12 and 1.
    for (int id : ids)
        table += std::to_string(id / 256) + " " + std::to_string(id % 256) + " T" +
                 std::to_string(id) + " t" + std::to_string(id) + "\r\n";
    return table;
}

}  // namespace

void StaffPageTest::ReadPageTexts() { ReadTexts(Texts()); }

void StaffPageTest::TearDown() {
    FakeGame_Setup() = {};
    MenuPage::AllowedButtons().clear();
    OrganiserPageTest::TearDown();
}

StaffAllocationPage& StaffPageTest::Allocation() const {
    return *static_cast<StaffAllocationPage*>(organiser->FindPage(kAllocation));
}

StaffDevelopmentPage& StaffPageTest::Development() const {
    return *static_cast<StaffDevelopmentPage*>(organiser->FindPage(kDevelopment));
}

// Closing the box after reading means that the next call sees a new message or nothing.
std::u16string StaffPageTest::TakeBoxText(PopupBox& box) {
    if (!box.active || !box.textList || box.textList->rows.empty()) return {};
    std::u16string text = box.textList->rows.front();
    box.Reset();
    return text;
}

}  // namespace staff_test
