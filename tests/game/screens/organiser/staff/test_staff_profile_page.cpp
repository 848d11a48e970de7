// The profile page: firing (the last girl, a pending girl, a member after a
// scroll, a member working in a shop's scene, a member of the other list),
// the level its figures show, the feedback buttons and the about box.

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_log.h"
#include "game/fakes/shop_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "tests/game/screens/organiser/staff/staff_fixture.h"

namespace staff_test {
namespace {

class ProfileTest : public StaffPageTest {
protected:
    static Company& TheCompany() { return *GetGame().company; }
    // Copies the ids into a vector, so that a result stays as it was when taken and compares
    // directly with a list in a test.
    static std::vector<int> HiredGirls() {
        const auto& ids = TheCompany().GetHiredGirlIds();
        return {ids.begin(), ids.end()};
    }
};

TEST_F(ProfileTest, FiringTheLastGirlLeavesEmptyRowsNoSelectionAndThePageOpen) {
    Hire(5);
    SetSelectedStaffIndex(5);
    OpenAt(kProfile);
    ASSERT_NE(Profile().AboutBox(), nullptr);
    // Checked before the firing too, so that the empty box at the end is known to come from it.
    EXPECT_FALSE(Profile().AboutBox()->rows.empty());
    ASSERT_TRUE(test::PageDriver::Fire(Profile(), "fire"));
    EXPECT_TRUE(HiredGirls().empty());
    EXPECT_EQ(Girl(5).hired, 0);
    EXPECT_EQ(RowIds(Profile().Rows()), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(GetSelectedStaffIndex(), -1);
    // The portrait must go together with the index, or the page would keep showing the girl who
    // has left.
    EXPECT_EQ(GetSelectedStaffPortrait(), nullptr);
    EXPECT_TRUE(Profile().AboutBox()->rows.empty());
    EXPECT_EQ(History(), (std::vector<int>{kMain, kProfile}));
}

TEST_F(ProfileTest, FiringAPendingGirlDropsHerMove) {
    OwnShop({0, 3, 0});
    Hire(1);
    Hire(2);
    ASSERT_EQ(organiser->Pending().AddPendingAllocation(1, 0x2000), PendingResult::Added);
    // The second girl waits for the same shop, so the test also catches a firing that drops all
    // pending moves instead of only the fired girl's.
    ASSERT_EQ(organiser->Pending().AddPendingAllocation(2, 0x2000), PendingResult::Added);
    SetSelectedStaffIndex(1);
    OpenAt(kProfile);
    ASSERT_TRUE(test::PageDriver::Fire(Profile(), "fire"));
    ASSERT_EQ(organiser->Pending().Girls().size(), 1u);
    EXPECT_EQ(organiser->Pending().Girls()[0].staffId, 2);
}

TEST_F(ProfileTest, FiringAfterAScrollRebuildsTheRowsFromTheStart) {
    for (int id = 0; id < 6; ++id) Hire(id);
    OpenAt(kProfile);
    ASSERT_TRUE(test::PageDriver::Fire(Profile(), "staff3"));
    ASSERT_TRUE(test::PageDriver::Fire(Profile(), "scrollDown"));
    ASSERT_EQ(Profile().Rows().First(), 1);
    // Scrolled by one, the rows show ids 1 to 4, so row 2 holds id 3. Row index and id differ here
    // on purpose: a firing that took the row for the id would remove girl 2.
    ASSERT_TRUE(test::PageDriver::Fire(Profile(), "staff2"));
    ASSERT_EQ(GetSelectedStaffIndex(), 3);
    ASSERT_TRUE(test::PageDriver::Fire(Profile(), "fire"));
    EXPECT_EQ(HiredGirls(), (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(Profile().Rows().First(), 0);
    // Back at the start, the rows take the first four of those left, so id 4 moves up into the gap
    // and id 5 stays out of sight.
    EXPECT_EQ(RowIds(Profile().Rows()), (std::vector<int>{0, 1, 2, 4}));
}

TEST_F(ProfileTest, AWorkingMemberLeavesTheSceneOfHerShop) {
    const struct {
        int id;
        int kind;
        bool withView;
        std::vector<std::string> scene;
    } cases[] = {
        {3, kGirls, true, {"ShopScene RemoveWorker 3"}},
        {204, kGeneral, true, {"ShopScene RemoveWorker 204"}},
        {3, kGirls, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Id 3 appears in two cases, so the hired lists are emptied before each one.
        TheCompany().ClearHiredLists();
        Shop& shop = OwnShop({c.withView ? 0 : 1, 3, c.withView ? 0 : -1});
        // A shop without a view has no scene to ask, and firing someone who works there must get
        // by without one.
        auto* scene =
            c.withView ? static_cast<FakeShopSimulation*>(shop.GetView()->GetScene()) : nullptr;
        // Places the member in the scene beforehand, so that the empty list after the firing shows
        // a real removal.
        if (scene) scene->workers = {c.id};
        Hire(c.id);
        // Ids below 200 are girls and the others general staff; the two keep their shop in
        // different records.
        if (c.id < 200)
            Girl(c.id).SetShop(&shop);
        else
            FindStaffDef(c.id)->shop = &shop;
        SetStaffListKind(c.kind);
        SetSelectedStaffIndex(c.id);
        OpenAt(kProfile);
        // Drops what the opening logged, leaving only the scene calls made by the firing.
        FakeLog_Clear();
        ASSERT_TRUE(test::PageDriver::Fire(Profile(), "fire"));
        std::vector<std::string> lines;
        for (const std::string& line : FakeLog_Lines())
            if (line.rfind("ShopScene", 0) == 0) lines.push_back(line);
        EXPECT_EQ(lines, c.scene);
        if (scene) {
            EXPECT_TRUE(scene->workers.empty());
        }
    }
}

TEST_F(ProfileTest, FiringAMemberOfTheOtherListChangesNothingInTheCompany) {
    Hire(1);
    Hire(201);
    SetStaffListKind(kGeneral);
    OpenAt(kProfile);
    // Set after the opening to a girl while the page lists general staff, so the id is hired but
    // not in the list that the firing works on. Neither list may lose anyone, yet the selection
    // and the about box are still cleared.
    SetSelectedStaffIndex(1);
    ASSERT_TRUE(test::PageDriver::Fire(Profile(), "fire"));
    EXPECT_EQ(HiredGirls(), std::vector<int>{1});
    EXPECT_EQ(TheCompany().GetHiredStaffIds().size(), 1u);
    EXPECT_EQ(GetSelectedStaffIndex(), -1);
    EXPECT_TRUE(Profile().AboutBox()->rows.empty());
}

TEST_F(ProfileTest, TheLevelCountsEverySeventyPointsPastTwoHundredAndFifty) {
    const struct {
        uint32_t sum;
        // The level is 1 plus the whole seventies above 250: 319 is 69 above and stays at 1, 320
        // is 70 above and gives 2, 390 is 140 above and gives 3. Just below the start, 249 still
        // gives 1.
        int32_t level;
    } cases[] = {{250, 1}, {320, 2}, {249, 1}, {319, 1}, {390, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sum);
        GirlDef girl;
        // One stat carries the whole sum, which works as long as the others of a new GirlDef start
        // at zero.
        girl.stats[0] = c.sum;
        EXPECT_EQ(girl.GetLevel(), c.level);
    }
}

TEST_F(ProfileTest, TheFeedbackButtonsOnlyBeep) {
    Hire(0);
    Hire(1);
    // Selects the second girl, because a button that wrongly reset the selection to the first row
    // would go unnoticed with the first.
    SetSelectedStaffIndex(1);
    OpenAt(kProfile);
    for (const char* label : {"feedbackUp", "feedbackDown"}) {
        SCOPED_TRACE(label);
        // Emptied in each round, so that the comparison demands exactly one beep from this button
        // and no other sound.
        sound.played.clear();
        ASSERT_TRUE(test::PageDriver::Fire(Profile(), label));
        EXPECT_EQ(sound.played, std::vector<std::string>{kBeep});
        EXPECT_EQ(GetSelectedStaffIndex(), 1);
        EXPECT_EQ(Profile().Rows().Selected(), 1);
        EXPECT_EQ(HiredGirls(), (std::vector<int>{0, 1}));
    }
}

}  // namespace
}  // namespace staff_test
