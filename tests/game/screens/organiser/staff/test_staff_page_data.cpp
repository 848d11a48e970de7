// The generated staff animations against their pages: every label written
// is bound and Tab frames each focus button where it was written; a page
// whose animation is missing does not open, and a missing hired mark or
// portrait draws nothing in its place; the about boxes follow the page.

#include <gtest/gtest.h>

#include "framework/ui/menu_globals.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "tests/game/screens/organiser/staff/staff_fixture.h"
#include "tests/support/organiser/pda_page_check.h"
#include "tools/mkdata/pda_staff_list_pages.h"

namespace staff_test {
namespace {

TEST_F(StaffPageTest, EveryWrittenLabelIsBoundAndEveryFocusButtonFramedWhereItIs) {
    const struct {
        int pageId;
        const PdaPageSpec& spec;
        size_t labels;
    } cases[] = {
        {kStaffMain, Mkdata_StaffMainPage(), 37},
        {kRecruitment, Mkdata_StaffRecruitmentPage(), 30},
        {kProfile, Mkdata_StaffProfilePage(), 32},
    };
    Hire(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        OpenAt(c.pageId);
        MenuPage& page = *organiser->FindPage(c.pageId);
        const std::vector<std::string> labels = PdaPage_Labels(c.spec);
        EXPECT_EQ(labels.size(), c.labels);
        ASSERT_NO_FATAL_FAILURE(test::CheckLabelsBound(page, labels));
        page.ClearFocus();
        for (int i = 0; i < page.focusButtonCount; ++i) {
            const FocusButton& focus = page.focusButtons[i];
            page.FocusOn(i);
            ASSERT_NO_FATAL_FAILURE(test::CheckFramedAsWritten(page, c.spec, focus.name));
            EXPECT_EQ(std::count(labels.begin(), labels.end(), focus.label), 1) << focus.label;
        }
    }
}

TEST_F(StaffPageTest, APageWithoutItsAnimationDoesNotOpen) {
    const struct {
        int pageId;
        const PdaPageSpec& spec;
    } cases[] = {
        {kStaffMain, Mkdata_StaffMainPage()},
        {kRecruitment, Mkdata_StaffRecruitmentPage()},
        {kProfile, Mkdata_StaffProfilePage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        HideData(OnDisk(c.spec.path));
        PdaPage& page = *organiser->FindPage(c.pageId);
        EXPECT_FALSE(page.OnActivate(true));
        EXPECT_EQ(page.GetPlayer(), nullptr);
        ASSERT_TRUE(RestoreData());
    }
}

TEST_F(StaffPageTest, MissingPicturesDrawNothingInTheirPlace) {
    HideData("Misc/Textures/tex_misc_portrait_hired.png");
    HideData("Girls/Textures/portrait_00.png");
    HideData("Girls/Textures/button_00.png");
    Hire(0);
    Hire(1);
    SetSelectedStaffIndex(0);
    const struct { int pageId; } cases[] = {{kStaffMain}, {kRecruitment}, {kProfile}};
    // The organiser reads the shared pictures as it starts.
    ASSERT_TRUE(organiser->Cleanup());
    ASSERT_TRUE(organiser->Init());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        OpenAt(c.pageId);
        SetSelectedStaffIndex(0);
        MenuPage& page = *organiser->FindPage(c.pageId);
        const size_t withoutHers = DrawnOverAnimation(page).size();
        ASSERT_TRUE(test::PageDriver::Fire(page, c.pageId == kRecruitment ? "recruit1" : "staff1"));
        // Her row lacks its button, the frame is on the row of the other.
        EXPECT_GT(DrawnOverAnimation(page).size(), withoutHers);
    }
}

TEST_F(StaffPageTest, TheAboutBoxFollowsTheOrganiserWhenItMoves) {
    Hire(0);
    const struct {
        int pageId;
        float x, y;  // the box's place on the page
    } cases[] = {{kRecruitment, 161, 379}, {kProfile, 159, 362}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        OpenAt(c.pageId);
        PdaPage& page = *organiser->FindPage(c.pageId);
        const TextPanel* box =
            c.pageId == kProfile ? Profile().AboutBox() : Recruitment().AboutBox();
        ASSERT_NE(box, nullptr);
        EXPECT_FLOAT_EQ(box->rect[0], page.anchorX + c.x);
        const float startX = page.anchorX;
        page.SetAnchorX(page.anchorX + 30);
        page.SetAnchorY(page.anchorY - 20);
        page.Update(0.0f);
        ASSERT_FLOAT_EQ(page.anchorX, startX + 30);
        EXPECT_FLOAT_EQ(box->rect[0], page.anchorX + c.x);
        EXPECT_FLOAT_EQ(box->rect[1], page.anchorY + c.y);
    }
}

}  // namespace
}  // namespace staff_test
