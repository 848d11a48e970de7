// The recruitment page: everyone offered but girl 12, hired members kept
// with their mark, hiring once with its tutorial report, rows past a short
// list, salaries only once hired, the selection left behind, scrolling and
// the keyboard's hire.

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/app/key_codes.h"
#include "framework/app/text_key.h"
#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_log.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/girl_def.h"
#include "game/screens/organiser/organiser_text_ids.h"
#include "tests/game/screens/organiser/staff/staff_fixture.h"

namespace staff_test {
namespace {

// Works on the one company of the running game, so a hire made through the page's buttons can be
// checked in the company's own lists as well as in the girl's record and the row shown.
class RecruitmentTest : public StaffPageTest {
protected:
    static Company& TheCompany() { return *GetGame().company; }
    // Adds up how often the id stands in the girls' list and the staff list and asks for exactly
    // one. A member entered twice therefore counts as not hired, which is how a repeated hire
    // would show up.
    static bool Hired(int id) {
        const auto& girls = TheCompany().GetHiredGirlIds();
        const auto& staff = TheCompany().GetHiredStaffIds();
        return std::count(girls.begin(), girls.end(), id) +
                   std::count(staff.begin(), staff.end(), id) ==
               1;
    }
};

// Girl 2 is hired before the page opens, so her mark has to come from the company's state and not
// from a press on this page.
TEST_F(RecruitmentTest, EveryGirlButTwelveIsOfferedAndTheHiredStayMarked) {
    Hire(2);
    OpenAt(kRecruitment);
    const std::vector<int>& ids = Recruitment().Rows().Ids();
    // Thirteen ids with 12 left out; the hired girl 2 is still one of them.
    EXPECT_EQ(ids.size(), 13u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 12), 0);
    EXPECT_EQ(RowIds(Recruitment().Rows()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Recruitment().Rows().Row(2).hired, 1);
    EXPECT_EQ(Recruitment().Rows().Row(1).hired, 0);
    EXPECT_EQ(GetSelectedStaffIndex(), 0);
    // The hired mark is drawn over her row and no other.
    const size_t marked = DrawnOverAnimation(Recruitment()).size();
    // Entering the page again after the firing lets it build its rows anew. One draw fewer than
    // before means that her mark was a single draw.
    TheCompany().Fire(2);
    ASSERT_TRUE(organiser->GoToPage(kRecruitment, kMain));
    EXPECT_EQ(DrawnOverAnimation(Recruitment()).size(), marked - 1);
}

// Buttons count rows from zero, so "recruit1" picks row 1, which holds girl 1. "recruit" then
// hires whoever is selected.
TEST_F(RecruitmentTest, HiringJoinsTheCompanyOnceAndReportsOnce) {
    OpenAt(kRecruitment);
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "recruit1"));
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "recruit"));
    EXPECT_TRUE(Hired(1));
    EXPECT_EQ(Girl(1).hired, 1);
    EXPECT_EQ(Recruitment().Rows().Row(1).hired, 1);
    EXPECT_EQ(Reported(), std::vector<std::string>{"RecruitStaff"});
    // Taken after the first hire, so the comparison below shows that pressing again costs nothing.
    const int32_t cash = TheCompany().GetCash();
    FakeLog_Clear();
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "recruit"));
    EXPECT_TRUE(Hired(1));
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(TheCompany().GetCash(), cash);

    // General staff join the staff list.
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "generalStaff"));
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "recruit"));
    EXPECT_TRUE(Hired(Recruitment().Rows().Row(0).staffId));
    // Ids from 200 up belong to general staff, so this shows that the tab changed the rows and not
    // just the heading.
    EXPECT_GE(Recruitment().Rows().Row(0).staffId, 200);
}

TEST_F(RecruitmentTest, ARowPastAShortListMovesOnlyTheRowIndex) {
    // The offered staff as a save left them.
    TheCompany().RestoreStaffLists({200, 201, 202}, TheCompany().GetHiredStaffIds());
    // Three members are offered for four rows: rows 0 to 2 hold 200 to 202 and row 3 is empty.
    SetStaffListKind(kGeneral);
    OpenAt(kRecruitment);
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "recruit1"));
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "recruit3"));
    // Pressing the empty row moves the row index to 3, while the current row and the selected id
    // stay with the last real choice, row 1 and member 201. The hire that follows must take 201.
    EXPECT_EQ(Recruitment().Rows().Selected(), 3);
    EXPECT_EQ(Recruitment().CurrentRow(), 1);
    EXPECT_EQ(GetSelectedStaffIndex(), 201);
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "recruit"));
    EXPECT_TRUE(Hired(201));
}

TEST_F(RecruitmentTest, ASalaryChangesOnlyOnceSheIsHired) {
    // The order matters, because the cases share one company: the two refusals need the first girl
    // unhired, and the third case hires her. One step up takes her from 25000 to 25500. The salary
    // column is not checked for general staff.
    const struct {
        int kind;
        bool hired;
        const char* label;
        TextKey text;    // 0: none
        int32_t salary;  // of the first row's member afterwards
    } cases[] = {
        {kGirls, false, "salaryUp", StaffRecruitmentPage::kNotHiredText, 25000},
        {kGirls, false, "salaryDown", StaffRecruitmentPage::kNotHiredText, 25000},
        {kGirls, true, "salaryUp", TextKey{}, 25500},
        {kGeneral, true, "salaryUp", OrganiserText::kGeneralStaffSalary, 25000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label + std::to_string(c.hired));
        SetStaffListKind(c.kind);
        OpenAt(kRecruitment);
        const int id = Recruitment().Rows().Row(0).staffId;
        if (c.hired && !Hired(id)) Hire(id);
        // The page was opened before the hire, so it is entered again to take the new state in.
        ASSERT_TRUE(organiser->GoToPage(kRecruitment, kMain));
        ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), c.label));
        EXPECT_EQ(BoxText(Recruitment().Box()), c.text != TextKey{} ? StandInText(c.text) : u"");
        if (c.kind == kGirls) {
            EXPECT_EQ(Girl(id).salary, c.salary);
        }
        // Closes the box, so that it does not stand in the way of the next case.
        driver->AnswerPopup(true);
    }
}

TEST_F(RecruitmentTest, LeavingKeepsTheSelectionOnlyForTheHired) {
    const struct {
        const char* label;
        bool hired;
        int selected;
    } cases[] = {{"back", false, -1}, {"back", true, 3}, {"main", false, -1}, {"exit", true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label + std::to_string(c.hired));
        // The hired lists and the flag in her record are separate, so both are reset before each
        // case.
        TheCompany().ClearHiredLists();
        Girl(3).hired = 0;
        if (c.hired) Hire(3);
        OpenAt(kRecruitment);
        ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "recruit3"));
        // Shows that the selection was really made, so a later -1 comes from leaving the page.
        ASSERT_EQ(GetSelectedStaffIndex(), 3);
        ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), c.label));
        EXPECT_EQ(GetSelectedStaffIndex(), c.selected);
    }
}

TEST_F(RecruitmentTest, ScrollingShowsWhoMovedIntoTheRowAndReturnHiresDuringTheWalk) {
    OpenAt(kRecruitment);
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "recruit3"));
    ASSERT_TRUE(test::PageDriver::Fire(Recruitment(), "scrollDown"));
    EXPECT_EQ(Recruitment().Rows().First(), 1);
    // Row 3 stays selected while the list moves up by one under it: first id 1 plus row 3 gives
    // girl 4.
    EXPECT_EQ(GetSelectedStaffIndex(), 4);
    driver->Key(KeyCode::Up);
    EXPECT_EQ(GetSelectedStaffIndex(), 3);
    // Up goes to row 2, where girl 3 now stands (1 + 2). The row buttons start at focus 2, so row
    // 2 has focus 4.
    EXPECT_EQ(Recruitment().focusIndex, 4);
    driver->Return();
    EXPECT_TRUE(Hired(3));
    EXPECT_EQ(Reported(), std::vector<std::string>{"RecruitStaff"});
    // The walk is over: Return fires the focused button, the same row.
    FakeLog_Clear();
    driver->Return();
    EXPECT_TRUE(Reported().empty());
}

}  // namespace
}  // namespace staff_test
