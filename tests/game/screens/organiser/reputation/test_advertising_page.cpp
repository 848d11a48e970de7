/*
 * Checks that the advertising page keeps its knobs, the company's shares and budget, and the
 * sites' spending in step. The helpers write shares and budget straight into the company; the
 * tests then act on the page by moved knobs, pointer, keys or fired labels and read the result
 * back from the company. Pointer positions are worked out from the page's anchor, so the page has
 * to be open before the pointer is placed. The sites' advert values are a later stage: they are
 * filled from budget and shares when the page is left by one of its own ways.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/mouse_device.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/page_ids.h"
#include "game/screens/organiser/advertising_page.h"
#include "tests/game/screens/organiser/reputation/reputation_fixture.h"

namespace reputation_test {
namespace {

using Shares = std::array<float, 6>;

class AdvertisingTest : public ReputationPageTest {
protected:
    AdvertisingPage& Page() const { return PageOf<AdvertisingPage>(kAdvertising); }
    Company& TheCompany() const { return *GetGame().company; }
    // The budget brought to that sum through the page's own steps.
    void SetBudget(int32_t budget) const {
        // Lowering by the whole present budget leaves 0, so the raise lands on the wanted sum
        // whatever an earlier case left behind.
        TheCompany().LowerAdvertBudget(TheCompany().GetAdvertBudget());
        TheCompany().RaiseAdvertBudget(budget);
    }
    // Shares left out of the braces are 0, so {0.5f, 0.5f} sets channels 2 to 5 to nothing. A
    // channel's "on" flag is its lock; all six are cleared first so that locks from the case
    // before do not carry over.
    void SetShares(const Shares& shares, std::initializer_list<int> locked = {}) {
        for (int c = 0; c < 6; ++c) {
            TheCompany().SetAdvertLevel(c, shares[size_t(c)]);
            TheCompany().SetAdvertOn(c, false);
        }
        for (int c : locked) TheCompany().SetAdvertOn(c, true);
    }
    // The sign is checked apart from the value because the tolerance of 1e-5 would let a tiny
    // negative share pass for 0. The knob's x must also agree with the share the company now
    // holds, not with the distance asked for.
    void ExpectShares(const Shares& want) const {
        for (int c = 0; c < 6; ++c) {
            EXPECT_NEAR(TheCompany().GetAdvertLevel(c), want[size_t(c)], 1e-5f) << "channel " << c;
            EXPECT_GE(TheCompany().GetAdvertLevel(c), 0.0f) << "channel " << c;
            EXPECT_FLOAT_EQ(Page().KnobOf(c).x,
                            AdvertisingPage::KnobX(c, TheCompany().GetAdvertLevel(c)));
        }
    }
    // The pointer on a knob's grab point.
    void PointAtKnob(int channel) {
        const AdvertisingPage::Knob& knob = Page().KnobOf(channel);
        driver->PointAt(int(Page().anchorX + knob.x) + 17, int(Page().anchorY + knob.y) + 18);
    }
    // The pointer on a budget button (-1 decrease, 1 increase).
    void PointAtBudget(int direction) {
        driver->PointAt(int(Page().anchorX) + (direction < 0 ? 380 : 610),
                        int(Page().anchorY) + 220);
    }
    std::vector<int32_t> Spends() const {
        std::vector<int32_t> spends;
        for (const auto& site : TheCompany().GetCity()->GetSites())
            spends.push_back(site->GetAdvertValue());
        return spends;
    }
};

TEST_F(AdvertisingTest, AKnobTakesItsShareFromTheUnlockedOthersAndNeverPushesOneBelowZero) {
    const struct {
        const char* name;
        Shares start;
        std::initializer_list<int> locked;
        int channel;
        float dx;
        Shares want;
    } cases[] = {
        {"both give", {0.5f, 0.5f}, {}, 2, 14.7f, {0.45f, 0.45f, 0.1f}},
        {"the locked one keeps", {0.5f, 0.5f}, {1}, 2, 14.7f, {0.4f, 0.5f, 0.1f}},
        {"none can give", {0.5f, 0.5f}, {0, 1}, 2, 14.7f, {0.5f, 0.5f, 0.0f}},
        {"left past the start", {0.3f, 0.2f}, {}, 0, -100.0f, {0.0f, 0.2f}},
        {"to the track's end", {0.1f}, {}, 3, 500.0f, {0.05f, 0, 0, 0.95f}},
        {"a locked knob stays", {0.3f}, {0}, 0, 20.0f, {0.3f}},
        // The balance would leave channel 1 at -0.0033: it stops at 0 and
        // the rest comes from channels 0 and 2.
        {"the overflow past an empty share", {0.95f, 0.02f}, {}, 2, 14.7f, {0.925f, 0, 0.075f}},
    };
    OpenAt(0);
    ASSERT_TRUE(organiser->GoToPage(kAdvertising, kMain));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetShares(c.start, c.locked);
        // The shares were written to the company and not through the page, so the page is entered
        // again before the move to start from them.
        ASSERT_TRUE(organiser->GoToPage(kAdvertising, kAdvertising));
        Page().MoveKnob(c.channel, c.dx);
        ExpectShares(c.want);
    }
}

TEST_F(AdvertisingTest, ADragMovesTheKnobUnderThePointerAndEndsFarFromIt) {
    SetShares({0.2f});
    OpenAt(kAdvertising);
    PointAtKnob(1);
    driver->LeftDown();
    // The first move grabs the knob under the pointer, the next moves it.
    driver->Move(1, 0);
    driver->Move(21, 0);
    EXPECT_EQ(Page().DraggedKnob(), 1);
    // 21 of 147 units is about 0.143; the one-unit move that grabbed the knob adds nothing. With
    // channel 0 at 0.2 the sum stays below 1, so no balancing changes the figure.
    EXPECT_NEAR(TheCompany().GetAdvertLevel(1), 21.0f / 147.0f, 1e-5f);
    // While a knob is held the page's own update waits.
    Page().firstUpdateDone = false;
    // The flag was cleared just before, so it works as a probe: it stays false as long as the
    // update does not reach the page's own part.
    Page().Update(0.1f);
    EXPECT_FALSE(Page().firstUpdateDone);
    EXPECT_EQ(Page().DraggedKnob(), 1);
    // 148 units from the knob's corner lets go; the next update is the page's.
    const AdvertisingPage::Knob& knob = Page().KnobOf(1);
    // The button is still down here, so it is the distance alone that ends the drag.
    driver->PointAt(int(Page().anchorX + knob.x), int(Page().anchorY + knob.y) + 148);
    Page().Update(0.1f);
    EXPECT_EQ(Page().DraggedKnob(), -1);
    Page().Update(0.1f);
    EXPECT_TRUE(Page().firstUpdateDone);
    driver->LeftUp();
}

// A step that does not fit is dropped whole, not cut short: with Shift, 5 less 10 would be below
// zero, so the budget stays 5 and does not become 0. Upwards the same key gives 5 + 10 = 15.
TEST_F(AdvertisingTest, TheBudgetButtonsStepByOneOrTenWithShiftAndNeverBelowZero) {
    const struct {
        int budget;
        bool shift;
        int direction;
        int want;
    } cases[] = {
        {5, true, -1, 5}, {5, false, -1, 4}, {0, false, -1, 0}, {5, false, 1, 6}, {5, true, 1, 15},
    };
    OpenAt(kAdvertising);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.budget << (c.shift ? " shift " : " ") << c.direction);
        SetBudget(c.budget);
        // Shift has to be down before the press, as the step is taken on the click, and it is let
        // go afterwards so that the next case starts without it.
        if (c.shift) driver->KeyEvent(KeyCode::LeftShift, true);
        PointAtBudget(c.direction);
        driver->LeftDown();
        driver->LeftUp();
        if (c.shift) driver->KeyEvent(KeyCode::LeftShift, false);
        EXPECT_EQ(TheCompany().GetAdvertBudget(), c.want);
    }
}

TEST_F(AdvertisingTest, AHeldIncreaseStepsOnceThenEveryFrameAfterASecond) {
    SetBudget(0);
    OpenAt(kAdvertising);
    PointAtBudget(1);
    driver->LeftDown();
    std::vector<int> budgets;
    for (int frame = 0; frame < 6; ++frame) {
        Page().Update(0.25f);
        budgets.push_back(TheCompany().GetAdvertBudget());
    }
    // The press makes the first step. The updates at 0.25, 0.5 and 0.75 seconds add nothing; the
    // fourth completes the second and steps to 2, and the next two frames give 3 and 4.
    EXPECT_EQ(budgets, (std::vector<int>{1, 1, 1, 2, 3, 4}));
    driver->LeftUp();
    // Once the button is up a further frame must leave the 4 alone, or the repeat would have
    // outlived the press.
    Page().Update(0.25f);
    EXPECT_EQ(TheCompany().GetAdvertBudget(), 4);
}

// Sites past the sixth have no channel: they spend nothing.
TEST_F(AdvertisingTest, OnlyThePagesOwnWaysOutSpendTheShares) {
    // Budget times share, with the fraction cut off: 999 * 0.5 = 499.5 gives 499, 999 * 0.25 =
    // 249.75 gives 249, and 999 * 0.15 = 149.85 gives 149.
    const std::vector<int32_t> spent = {499, 249, 99, 0, 0, 149};
    // 7 is a marker that none of the spent figures equals. Even a channel with no share shows
    // whether it was written, since it would turn from 7 to 0.
    const std::vector<int32_t> unspent(spent.size(), 7);
    const struct {
        const char* how;
        bool applies;
    } ways[] = {
        {"back", true},  {"main", true},     {"exit", true},
        {"loans", true}, {"accounts", true}, {"Return on accounts", true},
        {"P", false},    {"Esc", false},
    };
    ASSERT_EQ(TheCompany().GetCity()->GetSites().size(), spent.size());
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The marker is put back for each way, or the figures spent by the way before would pass
        // for this one's.
        for (const auto& site : TheCompany().GetCity()->GetSites()) site->SetAdvertValue(7);
        SetShares({0.5f, 0.25f, 0.1f, 0.0f, 0.0f, 0.15f});
        SetBudget(999);
        OpenAt(kAdvertising);
        const std::string how = way.how;
        if (how == "P") {
            driver->Key(0x19);
        } else if (how == "Esc") {
            driver->Key(KeyCode::Escape);
        } else if (how == "Return on accounts") {
            // One Tab from the freshly opened page reaches the accounts button, as the history
            // below confirms.
            driver->Tab();
            driver->Return();
            EXPECT_EQ(History(), (std::vector<int>{kMain, kAdvertising, PdaPageId::Accounts}));
        } else {
            EXPECT_TRUE(test::PageDriver::Fire(Page(), way.how));
        }
        EXPECT_EQ(Spends(), way.applies ? spent : unspent);
    }
}

TEST_F(AdvertisingTest, ALampLabelTogglesItsChannelsLockWithABeep) {
    OpenAt(kAdvertising);
    SetShares({});
    // Sounds made while the page opened are dropped, so the two beeps counted at the end belong to
    // the two presses.
    sound.played.clear();
    EXPECT_TRUE(test::PageDriver::Fire(Page(), "dl5"));
    // The labels count from 1 and the channels from 0, so "dl5" switches channel 4.
    EXPECT_TRUE(TheCompany().IsAdvertOn(4));
    EXPECT_TRUE(test::PageDriver::Fire(Page(), "dl5"));
    EXPECT_FALSE(TheCompany().IsAdvertOn(4));
    EXPECT_EQ(sound.played, std::vector<std::string>(2, "MenuSounds/SelectedBeep"));
}

TEST_F(AdvertisingTest, WithoutItsAnimationThePageRefusesToOpenAndDrawsNothingOfItsOwn) {
    HideData(OnDisk("Menus/PDA/Advertising/Advertising.anm"));
    OpenAt(0);
    EXPECT_FALSE(organiser->GoToPage(kAdvertising, kMain));
    // The page object exists although it could not be opened, so its update and render must cope
    // without the animation and the knob picture.
    Page().Update(0.1f);
    EXPECT_TRUE(Page().Render());
    EXPECT_EQ(Page().KnobTexture(), nullptr);
}

}  // namespace
}  // namespace reputation_test
