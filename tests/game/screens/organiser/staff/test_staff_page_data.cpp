// The generated staff animations against their pages: every label written
// is bound and Tab frames each focus button where it was written; a page
// whose animation is missing does not open, and a missing hired mark or
// portrait draws nothing in its place.

#include <gtest/gtest.h>

#include "engine/2d/player.h"
#include "engine/core/image/texture.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "tests/game/screens/organiser/staff/staff_fixture.h"
#include "tools/mkdata/pda_staff_list_pages.h"

namespace staff_test {
namespace {

const PdaButtonSpec* WrittenButton(const PdaPageSpec& spec, const std::string& name) {
    for (const PdaButtonSpec& b : spec.buttons)
        if (b.name == name) return &b;
    return nullptr;
}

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
        ASSERT_NE(page.GetPlayer(), nullptr);
        const std::vector<std::string> labels = PdaPage_Labels(c.spec);
        EXPECT_EQ(labels.size(), c.labels);
        for (const std::string& label : labels) {
            int32_t index = -1;
            ASSERT_NE(Rt2dPlayer_FindTag(page.GetPlayer(), RT2D_TAG_MESSAGE, label.c_str(), &index),
                      nullptr)
                << label;
            EXPECT_EQ(page.labelHandlers.count(index), 1u) << label;
        }
        page.ClearFocus();
        for (int i = 0; i < page.focusButtonCount; ++i) {
            const FocusButton& focus = page.focusButtons[i];
            SCOPED_TRACE(focus.name);
            page.FocusOn(i);
            const PdaButtonSpec* written = WrittenButton(c.spec, focus.name);
            ASSERT_NE(written, nullptr);
            EXPECT_FLOAT_EQ(page.focusRect.x, written->x);
            EXPECT_FLOAT_EQ(page.focusRect.y, written->y);
            EXPECT_FLOAT_EQ(page.focusRect.width, written->width);
            EXPECT_FLOAT_EQ(page.focusRect.height, written->height);
            ASSERT_NE(page.focusImage, nullptr);
            EXPECT_STREQ(page.focusImage->name, kPdaFocusTexture);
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

}  // namespace
}  // namespace staff_test
