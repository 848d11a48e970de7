// The staff page: its rows by list kind, scrolling (the selection follows
// the row index, so the salary buttons change the member shown), the
// salary steps, the refusals, the page turns and the tutorial's report, the
// morale bar, and the keyboard's row walk and Tab.

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/app/key_codes.h"
#include "framework/app/text_key.h"
#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_game.h"
#include "game/fakes/fake_log.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/girl_def.h"
#include "game/screens/organiser/organiser_text_ids.h"
#include "tests/game/screens/organiser/staff/staff_fixture.h"

namespace staff_test {
namespace {

class StaffMainTest : public StaffPageTest {
protected:
    // Hires ids from 0 upwards, so on an unscrolled page the row index and the staff id are the
    // same number.
    void HireGirls(int count) {
        for (int id = 0; id < count; ++id) Hire(id);
    }
};

TEST_F(StaffMainTest, NobodyHiredShowsNoRowsAndKeepsTheSelection) {
    // 200 is general staff while the fixture lists girls, so the list is empty although someone is
    // hired and selected.
    Hire(200);
    SetSelectedStaffIndex(200);
    OpenAt(kStaffMain);
    EXPECT_TRUE(Staff().Rows().Ids().empty());
    EXPECT_EQ(GetSelectedStaffIndex(), 200);
    // Pressing an empty row must leave the selection alone instead of clearing it or reading an id
    // that is not there.
    ASSERT_TRUE(test::PageDriver::Fire(Staff(), "staff1"));
    EXPECT_EQ(GetSelectedStaffIndex(), 200);
    EXPECT_TRUE(DrawnOverAnimation(Staff()).empty());
}

TEST_F(StaffMainTest, ScrollingMovesOnlyPastFourByOneAndNoFurther) {
    const struct {
        int hired;
        std::vector<const char*> labels;
        // The index of the hired member shown in the top row. It can reach the number hired less
        // four: 0 for four, 1 for five and 2 for six, whatever the number of presses. In the
        // fourth case staff0 puts the selection on the top row, so the first scrollUp scrolls back
        // to 0 and the second finds nothing above.
        int first;
    } cases[] = {
        {4, {"scrollDown", "scrollDown"}, 0},
        {5, {"scrollDown"}, 1},
        {5, {"scrollDown", "scrollDown", "scrollDown"}, 1},
        {5, {"scrollDown", "staff0", "scrollUp", "scrollUp"}, 0},
        // The buttons act as the keys: up from the last row walks first.
        {5, {"scrollDown", "scrollUp"}, 1},
        {6, {"scrollDown", "scrollDown", "scrollDown"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hired);
        // Each case hires from id 0 again, so the members of the case before have to go first.
        GetGame().company->ClearHiredLists();
        HireGirls(c.hired);
        OpenAt(kStaffMain);
        // The walk scrolls only from the last row.
        ASSERT_TRUE(test::PageDriver::Fire(Staff(), "staff3"));
        for (const char* label : c.labels) ASSERT_TRUE(test::PageDriver::Fire(Staff(), label));
        EXPECT_EQ(Staff().Rows().First(), c.first);
    }
}

TEST_F(StaffMainTest, AScrollSelectsTheMemberWhoMovedIntoTheSelectedRow) {
    HireGirls(6);
    // Equal salaries make it plain which member the button changed.
    for (int id = 0; id < 6; ++id) Girl(id).salary = 30000;
    OpenAt(kStaffMain);
    ASSERT_TRUE(test::PageDriver::Fire(Staff(), "staff3"));
    ASSERT_TRUE(test::PageDriver::Fire(Staff(), "scrollDown"));
    // After one step the rows show ids 1 to 4, so row 3, still the selected one, has passed from
    // member 3 to member 4.
    ASSERT_EQ(Staff().Rows().Row(3).staffId, 4);
    EXPECT_EQ(GetSelectedStaffIndex(), 4);
    ASSERT_TRUE(test::PageDriver::Fire(Staff(), "salaryUp"));
    EXPECT_EQ(Girl(4).salary, 30500);
    EXPECT_EQ(Girl(3).salary, 30000);
}

TEST_F(StaffMainTest, AMemberBeyondTheFirstFourOpensOnTheFirstRow) {
    HireGirls(6);
    // Id 5 would need a scrolled list to be seen. The page opens unscrolled, so it falls back to
    // row 0 and changes the selection to match.
    SetSelectedStaffIndex(5);
    OpenAt(kStaffMain);
    EXPECT_EQ(Staff().Rows().Selected(), 0);
    EXPECT_EQ(GetSelectedStaffIndex(), 0);
    // One of the first four keeps her row.
    SetSelectedStaffIndex(2);
    ASSERT_TRUE(organiser->GoToPage(kStaffMain, kMain));
    EXPECT_EQ(Staff().Rows().Selected(), 2);
}

TEST_F(StaffMainTest, SalaryStepsStopAtTheCeilingAndTheAskingSalary) {
    // A plain step is 500 and one with Shift 1000. A step that would cross a limit is dropped
    // whole, not shortened: 34500 with Shift would make 35500, above 35000, and stays at 34500,
    // while the plain step lands on 35000. In the same way 25500 with Shift would make 24500,
    // below the 25000 asked, and stays.
    const struct {
        int32_t salary;
        bool shift;
        const char* label;
        int32_t after;
    } cases[] = {
        {35000, false, "salaryUp", 35000},   {34500, true, "salaryUp", 34500},
        {34500, false, "salaryUp", 35000},   {25500, true, "salaryDown", 25500},
        {25500, false, "salaryDown", 25000}, {25000, false, "salaryDown", 25000},
        {30000, true, "salaryDown", 29000},
    };
    Hire(3);
    OpenAt(kStaffMain);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.salary));
        Girl(3).salary = c.salary;
        if (c.shift) driver->KeyEvent(KeyCode::LeftShift, true);
        ASSERT_TRUE(test::PageDriver::Fire(Staff(), c.label));
        // Released within the case, or the following plain steps would count as Shift steps.
        if (c.shift) driver->KeyEvent(KeyCode::LeftShift, false);
        EXPECT_EQ(Girl(3).salary, c.after);
    }
}

TEST_F(StaffMainTest, RefusalsSayWhyAndTurnNoPage) {
    const struct {
        int kind;
        // 200 is a general staff member, who has neither wardrobe nor development here; -1 stands
        // for nobody selected.
        int selected;
        const char* label;
        TextKey text;
    } cases[] = {
        {kGeneral, 200, "salaryUp", OrganiserText::kGeneralStaffSalary},
        {kGeneral, 200, "salaryDown", OrganiserText::kGeneralStaffSalary},
        {kGirls, -1, "staffProfile", StaffMainPage::kNobodySelectedText},
        {kGirls, -1, "staffWardrobe", StaffMainPage::kNoGirlSelectedText},
        {kGeneral, 200, "staffWardrobe", StaffMainPage::kNoGirlSelectedText},
        {kGeneral, 200, "staffDevelopment", StaffMainPage::kNoGirlSelectedText},
    };
    Hire(200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetStaffListKind(c.kind);
        OpenAt(kStaffMain);
        // Set after the page has opened, because opening may choose a selection of its own.
        SetSelectedStaffIndex(c.selected);
        ASSERT_TRUE(test::PageDriver::Fire(Staff(), c.label));
        EXPECT_EQ(BoxText(Staff().Box()), StandInText(c.text));
        EXPECT_EQ(History(), (std::vector<int>{kMain, kStaffMain}));
        // Answers the message so that the next case starts without an open popup.
        ASSERT_TRUE(driver->AnswerPopup(true));
    }
}

TEST_F(StaffMainTest, LinksTurnThePageAndAllocationIsReportedOnceTurned) {
    const struct {
        const char* label;
        int page;
        std::vector<std::string> reported;
    } cases[] = {
        {"staffProfile", kProfile, {}},
        {"staffDevelopment", kDevelopment, {}},
        {"staffRecruitment", kRecruitment, {}},
        {"staffAllocation", kAllocation, {"SelectShopAllocation"}},
    };
    Hire(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        OpenAt(kStaffMain);
        // Emptied after the opening, so that the reports compared below come from the link alone.
        FakeLog_Clear();
        ASSERT_TRUE(test::PageDriver::Fire(Staff(), c.label));
        EXPECT_EQ(History(), (std::vector<int>{kMain, kStaffMain, c.page}));
        EXPECT_EQ(Reported(), c.reported);
    }
}

TEST_F(StaffMainTest, TheTabsRefillTheListOfTheirKind) {
    Hire(1);
    Hire(4);
    Hire(203);
    OpenAt(kStaffMain);
    ASSERT_TRUE(test::PageDriver::Fire(Staff(), "generalStaff"));
    EXPECT_EQ(GetStaffListKind(), kGeneral);
    // Changing the list also moves the selection to its first row, so the buttons never act on a
    // member of the kind just left: 203 here, then girl 1 after the switch back.
    EXPECT_EQ(RowIds(Staff().Rows()), (std::vector<int>{203, -1, -1, -1}));
    EXPECT_EQ(GetSelectedStaffIndex(), 203);
    ASSERT_TRUE(test::PageDriver::Fire(Staff(), "franchiseStaff"));
    EXPECT_EQ(RowIds(Staff().Rows()), (std::vector<int>{1, 4, -1, -1}));
    EXPECT_EQ(GetSelectedStaffIndex(), 1);
}

TEST_F(StaffMainTest, MoraleIsARampCoveredBeyondTheMorale) {
    const struct {
        float morale;
        // The figures agree with 185 pixels for 300 points of morale, the fraction dropped: 150
        // gives 92.5 and so 92, 299 gives 184.4 and so 184.
        int32_t shown;  // pixels of the ramp left uncovered
    } cases[] = {{150.0f, 92}, {0.0f, 0}, {299.0f, 184}};
    Hire(2);
    OpenAt(kStaffMain);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.morale);
        Girl(2).morale = c.morale;
        // The cover runs from the end of the shown part to the fixed right edge of the ramp, so it
        // shrinks as morale rises; at morale 0 it hides the full 185 pixels.
        const float left = Staff().anchorX + 352 + float(c.shown);
        const float right = Staff().anchorX + 352 + 185;
        const float top = Staff().anchorY + 419;
        const std::vector<test::EngineCall> draws = DrawnOverAnimation(Staff());
        // The last such draw: the ramp under it may share its span.
        const auto cover =
            std::find_if(draws.rbegin(), draws.rend(), [&](const test::EngineCall& d) {
                if (d.vertices.empty()) return false;
                float minX = 1e9f, maxX = -1e9f, minY = 1e9f;
                for (const auto& v : d.vertices) {
                    minX = std::min(minX, v.x);
                    maxX = std::max(maxX, v.x);
                    minY = std::min(minY, v.y);
                }
                return minX == left && maxX == right && minY == top;
            });
        ASSERT_NE(cover, draws.rend());
        // Shaded from the top down.
        uint32_t topColour = 0, bottomColour = 0;
        // Vertices on the top edge set one colour and the remaining ones the other. Later vertices
        // overwrite earlier ones, so the last vertex of each edge is the one compared.
        for (const auto& v : cover->vertices) (v.y == top ? topColour : bottomColour) = v.colour;
        EXPECT_EQ(topColour, 0xFF9696C8u);
        EXPECT_EQ(bottomColour, 0xFFDCDCFFu);
    }
}

TEST_F(StaffMainTest, UpAndDownWalkTheRowsAndTabLandsAfterTheSelectedRow) {
    HireGirls(5);
    OpenAt(kStaffMain);
    driver->Key(KeyCode::Down);
    EXPECT_EQ(Staff().Rows().Selected(), 1);
    EXPECT_EQ(GetSelectedStaffIndex(), 1);
    // Row n is focus button n + 2, so row 1 is 3 and the last row is 5.
    EXPECT_EQ(Staff().focusIndex, 3);
    driver->Tab();
    EXPECT_EQ(Staff().focusIndex, 4);
    EXPECT_EQ(GetSelectedStaffIndex(), 2);
    // From the last row Down scrolls, and the row shows who moved in.
    for (int i = 0; i < 3; ++i) driver->Key(KeyCode::Down);
    EXPECT_EQ(Staff().Rows().First(), 1);
    EXPECT_EQ(Staff().Rows().Selected(), 3);
    EXPECT_EQ(GetSelectedStaffIndex(), 4);
    // Tab leaves the walk after the row; then it steps on, and Return fires
    // the focused button.
    driver->Tab();
    EXPECT_EQ(Staff().focusIndex, 6);
    driver->Tab();
    driver->Tab();
    driver->Tab();
    // Button 9 is the recruitment link, as the page turned by Return confirms.
    EXPECT_EQ(Staff().focusIndex, 9);
    driver->Return();
    EXPECT_EQ(History(), (std::vector<int>{kMain, kStaffMain, kRecruitment}));
}

TEST_F(StaffMainTest, InATutorialGameReturnOnAButtonNotAllowedDoesNothing) {
    FakeGame_Setup().gameType = 2;
    Hire(0);
    OpenAt(kStaffMain);
    // Only the allocation link is allowed, so Return on recruitment must do nothing, and one Tab
    // further the same key must turn the page.
    MenuPage::AllowedButtons() = {"staffAllocation"};
    while (Staff().focusIndex != 9) driver->Tab();  // recruitment
    driver->Return();
    EXPECT_EQ(History(), (std::vector<int>{kMain, kStaffMain}));
    driver->Tab();
    driver->Return();
    EXPECT_EQ(History(), (std::vector<int>{kMain, kStaffMain, kAllocation}));
}

}  // namespace
}  // namespace staff_test
