/*
 * Puts the shared staff state at a known start before each test and reads back what a page did:
 * the ids in its rows, the draws it adds to its animation, and the tutorial reports found in the
 * fake log. SetUp lets the base fixture go first and starts recording last; TearDown stops and
 * empties the log before the base goes down, so no line reaches the next test. The page getters
 * cast the result of FindPage unchecked, so the organiser must exist by then.
 */
#include "tests/game/screens/organiser/staff/staff_fixture.h"

#include "framework/ui/menu_globals.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/text_panel.h"
#include "game/fakes/fake_log.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"

namespace staff_test {

namespace {

// Each text reads as its number; the formats show what they were given.
constexpr const char* kTexts[] = {
    "14 0 NobodySelected t3584", "14 1 NoGirlSelected t3585", "14 2 GeneralStaffSalary t3586",
    "15 0 NotHired t3840",       "38 4 Number N%d",           "38 15 Money M%.1f",
    "46 0 Intelligence t11776",  "46 1 Stamina t11777",       "46 2 Charisma t11778",
    "46 3 Delivery t11779",      "46 4 Confrontation t11780", "46 5 Boldness t11781",
    "46 6 Cooking t11782"};

constexpr char kTutorialPrefix[] = "Tutorial Notify ";

}  // namespace

void StaffPageTest::ReadPageTexts() { ReadTexts(kTexts); }

void StaffPageTest::SetUp() {
    OrganiserPageTest::SetUp();
    SetSelectedStaffIndex(-1);
    SetStaffListKind(kGirls);
    FakeLog_Clear();
    FakeLog_SetRecording(true);
}

void StaffPageTest::TearDown() {
    FakeLog_SetRecording(false);
    FakeLog_Clear();
    OrganiserPageTest::TearDown();
}

StaffMainPage& StaffPageTest::Staff() const {
    return *static_cast<StaffMainPage*>(organiser->FindPage(kStaffMain));
}

StaffRecruitmentPage& StaffPageTest::Recruitment() const {
    return *static_cast<StaffRecruitmentPage*>(organiser->FindPage(kRecruitment));
}

StaffProfilePage& StaffPageTest::Profile() const {
    return *static_cast<StaffProfilePage*>(organiser->FindPage(kProfile));
}

std::vector<std::string> StaffPageTest::Reported() const {
    std::vector<std::string> reported;
    for (const std::string& line : FakeLog_Lines())
        if (line.rfind(kTutorialPrefix, 0) == 0)
            reported.push_back(line.substr(sizeof kTutorialPrefix - 1));
    return reported;
}

// Renders twice: the qualified call runs only the base class's drawing, whose count is then
// skipped in the full render. With 10 base draws and 14 in all, the last 4 are returned. This
// holds only while the page draws its animation first and equally often both times.
std::vector<test::EngineCall> StaffPageTest::DrawnOverAnimation(MenuPage& page) {
    size_t animation = 0;
    {
        test::EngineCallLog log;
        EXPECT_TRUE(page.MenuPage::Render());
        animation = log.Draws().size();
    }
    test::EngineCallLog log;
    EXPECT_TRUE(page.Render());
    std::vector<test::EngineCall> draws;
    const std::vector<const test::EngineCall*> all = log.Draws();
    for (size_t i = animation; i < all.size(); ++i) draws.push_back(*all[i]);
    return draws;
}

GirlDef& StaffPageTest::Girl(int id) { return *GetGirlDef(id); }

std::vector<int> StaffPageTest::RowIds(const StaffRows& rows) {
    std::vector<int> ids;
    for (const PortraitRow& row : rows.Rows()) ids.push_back(row.staffId);
    return ids;
}

}  // namespace staff_test
