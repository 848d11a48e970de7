/*
 * Exercises the organiser's main page with its written animation: labels, button rectangles,
 * keyboard focus, tutorial limits, pointer clicks and popups. Most tests open the organiser, send
 * input through the driver and compare the page history, the sounds played and the tutorial's
 * reports. Expected rectangles and labels come from the same specification the animation is
 * written from, so the page is checked against its source data. Opening the organiser again resets
 * the history and the focus, which lets the table tests reuse one fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/player.h"
#include "engine/core/image/texture.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/scene/rws_file.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "game/fakes/fake_game.h"
#include "game/model/page_ids.h"
#include "tests/game/screens/organiser/main_page/main_page_fixture.h"
#include "tools/mkdata/pda_main_page.h"

namespace main_page_test {
namespace {

constexpr int kMain = PdaPageId::Main;
constexpr const char* kBeep = "MenuSounds/SelectedBeep";

// The written button of that name.
const PdaButtonSpec& Written(const std::string& name) {
    for (const PdaButtonSpec& b : Mkdata_MainPage().buttons)
        if (b.name == name) return b;
    // Static because the function returns a reference. An unknown name records a failure and hands
    // back this blank button, so the caller can go on.
    static const PdaButtonSpec none;
    ADD_FAILURE() << name << " was not written";
    return none;
}

void ExpectRect(const ButtonRect& got, const PdaButtonSpec& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.width, want.width);
    EXPECT_FLOAT_EQ(got.height, want.height);
}

// Tab's buttons in order.
const char* const kFocusOrder[] = {"mm_reputation-btn", "mm_accounts-btn", "mm_products-btn",
                                   "mm_facilities-btn", "mm_recruit-btn",  "mm_staff-btn",
                                   "back_btn",          "exit_btn"};

TEST_F(MainPageTest, ThePageBindsEveryLabelItsAnimationSendsAndFocusesEachButtonWhereItIs) {
    OpenOrganiser();
    MainPage& page = Main();
    // The tag lookups below need the player, so without one the test stops here.
    ASSERT_NE(page.GetPlayer(), nullptr);
    const std::vector<std::string> labels = PdaPage_Labels(Mkdata_MainPage());
    EXPECT_EQ(labels.size(), 18u);
    for (const std::string& label : labels) {
        // The lookup fills in the tag's index, and the page keeps its handlers under that index
        // rather than under the label's text.
        int32_t index = -1;
        ASSERT_NE(Rt2dPlayer_FindTag(page.GetPlayer(), RT2D_TAG_MESSAGE, label.c_str(), &index),
                  nullptr)
            << label;
        EXPECT_EQ(page.labelHandlers.count(index), 1u) << label;
    }
    for (const PdaButtonSpec& button : Mkdata_MainPage().buttons) {
        SCOPED_TRACE(button.name);
        ButtonRect rect;
        ASSERT_TRUE(page.GetButtonRect(button.name.c_str(), 1, nullptr, &rect, false, false));
        ExpectRect(rect, button);
    }
    for (const char* name : kFocusOrder) {
        SCOPED_TRACE(name);
        // The page opens with no focus, so the first Tab lands on the first name and each further
        // one moves on by one.
        driver->Tab();
        ExpectRect(page.focusRect, Written(name));
        ASSERT_NE(page.focusImage, nullptr);
        EXPECT_STREQ(page.focusImage->name, kPdaFocusTexture);
    }
    // The ninth comes back to the first.
    driver->Tab();
    EXPECT_EQ(page.focusIndex, 0);
    ExpectRect(page.focusRect, Written("mm_reputation-btn"));
    // The image is the animation's: it goes with it.
    page.Cleanup();
    EXPECT_EQ(page.focusImage, nullptr);
    EXPECT_EQ(page.focusIndex, -1);
}

// Each focus button's Return, as its label: where the organiser is after it
// and what the tutorial heard.
TEST_F(MainPageTest, ReturnPressesTheFocusedButton) {
    // The number of Tabs is the button's place in kFocusOrder, counted from one: 4 is the
    // facilities button, 7 and 8 are back and exit, which both leave for the city.
    const struct {
        int tabs;
        std::vector<int> history;  // empty: the organiser was left
        std::vector<TutorialReport> reports;
    } cases[] = {
        {1, {kMain, PdaPageId::PlayerReputation}, {}},
        {2, {kMain, PdaPageId::Accounts}, {}},
        {3, {kMain, PdaPageId::ProductsShopSelection}, {}},
        {4,
         {kMain, PdaPageId::FacilitiesShopSelection},
         {{"FacilitiesPage", PdaPageId::FacilitiesShopSelection}}},
        {5,
         {kMain, PdaPageId::StaffRecruitment},
         {{"SelectRecruitment", PdaPageId::StaffRecruitment}}},
        {6, {kMain, PdaPageId::StaffMain}, {{"SelectStaff", PdaPageId::StaffMain}}},
        {7, {}, {}},
        {8, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabs);
        OpenOrganiser();
        // Opening the organiser may report and sound on its own, so both records are emptied
        // before the keys are pressed.
        reports.clear();
        sound.played.clear();
        // A girl waits to join a shop: leaving through back or exit carries
        // the move out (the view is gone, so she is dropped).
        ASSERT_EQ(organiser->Pending().AddPendingAllocation(3, 0x2003), 3);
        for (int i = 0; i < c.tabs; ++i) driver->Tab();
        driver->Return();
        if (c.history.empty()) {
            EXPECT_EQ(Mode(), GameMode::City);
            EXPECT_TRUE(organiser->Pending().Empty());
        } else {
            EXPECT_EQ(Mode(), GameMode::Organiser);
            EXPECT_EQ(History(), c.history);
            // Turning to another page keeps the pending move. It is cleared by hand so that the
            // next case starts with none.
            EXPECT_FALSE(organiser->Pending().Empty());
            organiser->Pending().Clear();
        }
        EXPECT_EQ(reports, c.reports);
        // The button's beep, then the page turn's or the exit's own; the
        // recruitment page beeps as it selects its first recruit.
        const bool recruitment =
            !c.history.empty() && c.history.back() == PdaPageId::StaffRecruitment;
        EXPECT_EQ(std::count(sound.played.begin(), sound.played.end(), kBeep), recruitment ? 3 : 2);
    }
}

TEST_F(MainPageTest, ReturnWithoutAFocusIsLeftToOthers) {
    OpenOrganiser();
    // A false result means the page did not use the key. The same key sent through the driver then
    // shows that nothing else turns the page.
    EXPECT_FALSE(Main().OnKey(app->input->GetKeyboard(), KeyCode::Enter, true));
    driver->Return();
    EXPECT_EQ(History(), std::vector<int>{kMain});
    // Pointer input drops the focus: Return has nothing to press again.
    driver->Tab();
    driver->PointAt(5, 5);
    driver->LeftDown();
    driver->LeftUp();
    EXPECT_EQ(Main().focusIndex, -1);
    EXPECT_FALSE(Main().OnKey(app->input->GetKeyboard(), KeyCode::Enter, true));
}

TEST_F(MainPageTest, InATutorialGameOnlyTheAllowedButtonsWork) {
    FakeGame_Setup().gameType = 2;
    OpenOrganiser();
    // Set after opening, because activation empties the list.
    MenuPage::AllowedButtons() = {"accounts", "staff"};
    driver->Tab();
    driver->Return();  // reputation: not allowed
    EXPECT_EQ(History(), std::vector<int>{kMain});
    // Focus moves over refused buttons as well, so the second Tab goes from reputation to
    // accounts, which is allowed.
    driver->Tab();
    driver->Return();
    EXPECT_EQ(History(), (std::vector<int>{kMain, PdaPageId::Accounts}));

    // Activation emptied the list: a refused roll-over label still sounds, a
    // refused button label is silent.
    OpenOrganiser();
    sound.played.clear();
    // Fire succeeds for a refused label too: the label has its handler, and the refusal happens
    // inside it. The sounds and the history are what tell the two apart.
    EXPECT_TRUE(test::PageDriver::Fire(Main(), "rReputation"));
    EXPECT_TRUE(test::PageDriver::Fire(Main(), "accounts"));
    EXPECT_EQ(sound.played, std::vector<std::string>{"Druvo/Button Events/Radial Menu/Roll Over"});
    EXPECT_EQ(History(), std::vector<int>{kMain});

    // A click reports the staff page once it is on top.
    OpenOrganiser();
    MenuPage::AllowedButtons() = {"staff"};
    // The click itself lands, but its label is not allowed, so the page stays.
    ASSERT_TRUE(driver->Click(Main(), "mm_facilities-btn"));
    EXPECT_EQ(History(), std::vector<int>{kMain});
    ASSERT_TRUE(driver->Click(Main(), "mm_staff-btn"));
    EXPECT_EQ(History(), (std::vector<int>{kMain, PdaPageId::StaffMain}));
    EXPECT_EQ(reports, (std::vector<TutorialReport>{{"SelectStaff", PdaPageId::StaffMain}}));
}

TEST_F(MainPageTest, ClicksTurnToThePageOfTheButtonReleasedOver) {
    // Coming over a button plays its roll-over sound; home only names itself.
    OpenOrganiser();
    ASSERT_TRUE(driver->Click(Main(), "home_btn"));
    EXPECT_EQ(History(), std::vector<int>{kMain});
    EXPECT_EQ(sound.played,
              std::vector<std::string>(3, "Druvo/Button Events/Radial Menu/Roll Over"));

    // The button under the pointer at release decides. Pressing reputation and releasing over
    // accounts opens accounts, and releasing over home opens nothing.
    const struct {
        const char* pressed;
        const char* released;
        std::vector<int> history;
    } cases[] = {
        {"mm_products-btn", "mm_products-btn", {kMain, PdaPageId::ProductsShopSelection}},
        {"mm_accounts-btn", "mm_accounts-btn", {kMain, PdaPageId::Accounts}},
        {"mm_reputation-btn", "mm_accounts-btn", {kMain, PdaPageId::Accounts}},
        {"mm_reputation-btn", "home_btn", {kMain}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pressed) + " " + c.released);
        OpenOrganiser();
        ASSERT_TRUE(driver->PressAndReleaseOver(Main(), c.pressed, c.released));
        EXPECT_EQ(History(), c.history);
    }
}

TEST_F(MainPageTest, AnOpenBoxHoldsThePageUntilItIsAnsweredThroughTheQueue) {
    auto* queue = new PopupQueue();  // the screen manager's
    ASSERT_TRUE(queue->Init());
    ASSERT_TRUE(app->screens->AddChild(queue));
    OpenOrganiser();
    // With no box open there is nothing to answer, so the queue reports false.
    EXPECT_FALSE(driver->AnswerPopup(true));
    PopupBox box;
    ASSERT_TRUE(box.Show(u"Leave?", 2, true, &Main(), nullptr));
    // While the box is open neither the Tab nor the click reaches the page: no focus is set and
    // the history does not grow.
    driver->Tab();
    ASSERT_TRUE(driver->Click(Main(), "mm_accounts-btn"));
    EXPECT_EQ(Main().focusIndex, -1);
    EXPECT_EQ(History(), std::vector<int>{kMain});
    EXPECT_TRUE(driver->AnswerPopup(false));
    // The cross is recorded in the box for its owner to take, and the tick stays unset.
    EXPECT_TRUE(box.TakeCrossed());
    EXPECT_FALSE(box.TakeTicked());
    driver->Tab();
    // Focus starts at the first button, so the Tab pressed while the box was open was not saved
    // up.
    EXPECT_EQ(Main().focusIndex, 0);
}

TEST_F(MainPageTest, WithoutItsAnimationThePageDoesNotOpenUntilTheFileIsBack) {
    HideData(OnDisk(kMkdataMainPage));
    // Activation fails as a whole and leaves no player behind, so the same page object can be
    // activated again once the file is back.
    EXPECT_FALSE(Main().OnActivate(true));
    EXPECT_EQ(Main().GetPlayer(), nullptr);
    ASSERT_TRUE(RestoreData());
    EXPECT_TRUE(Main().OnActivate(true));
    EXPECT_NE(Main().GetPlayer(), nullptr);
}

}  // namespace
}  // namespace main_page_test
