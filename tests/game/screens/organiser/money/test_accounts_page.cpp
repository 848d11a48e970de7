// The accounts page: its strict tab boxes, tabs only for the views that have
// a shop (also past a gap left by a sale), the month's figures of a shop and
// of all shops, where figures, labels and the highlight are drawn, its
// buttons and keys, and the page without its animation.

#include <gtest/gtest.h>

#include <cmath>

#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "game/fakes/fake_game.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "tests/game/screens/organiser/money/money_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tools/mkdata/pda_money_pages.h"

namespace money_test {
namespace {

// Halfway between the rows 158 and 204, the first ones outside the tabs above and below.
constexpr int kTabY = 181;
// A point inside each tab.
constexpr int kTabX[5] = {130, 200, 270, 340, 420};

class AccountsTest : public MoneyPageTest {
protected:
    void ClickTab(int tab) {
        PointAtPage(kTabX[tab], kTabY);
        Click();
    }
    static Company& TheCompany() { return *GetGame().company; }
    // The girl must be hired before she is placed. Shop and salary are written straight into her
    // definition, and the salary is per week, so 25000 becomes 100000 in a month's wages.
    static void Employ(int girlId, Shop* shop, int32_t salary) {
        ASSERT_TRUE(TheCompany().Hire(girlId));
        GirlDef* girl = GetGirlDef(girlId);
        girl->shop = shop;
        girl->salary = salary;
    }
};

// Equal to within a hundredth of a pixel, as the corners are float sums that need not match
// exactly.
bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

// Each box is tried on its last point inside and the first outside: x 101 to 167 is tab 0, 168 to
// 171 is nobody's, and 172 starts tab 1. Vertically 159 and 203 are in, 158 and 204 out.
TEST_F(AccountsTest, TabsAreStrictBoxesAndTheGapsBetweenThemBelongToNone) {
    const struct {
        int x, y, tab;
    } cases[] = {
        {101, 181, 0},  {100, 181, -1}, {167, 181, 0},  {168, 181, -1}, {170, 181, -1},
        {171, 181, -1}, {172, 181, 1},  {237, 181, 1},  {238, 181, -1}, {242, 181, 2},
        {309, 181, 2},  {314, 181, 3},  {381, 181, 3},  {383, 181, -1}, {385, 181, 4},
        {452, 181, 4},  {453, 181, -1}, {200, 158, -1}, {200, 159, 1},  {200, 203, 1},
        {200, 204, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountsPage::TabAt(c.x, c.y), c.tab) << c.x << "," << c.y;
}

TEST_F(AccountsTest, OnlyTabsWithAShopOrOfAllShopsAreSelectedAndEachClickBeeps) {
    OwnShop({0, 1, 0});
    OwnShop({1, 1, 1});
    OpenAt(kAccounts);
    // Drops the sounds of opening the page, so that Beeps counts the clicks alone.
    sound.played.clear();
    // There is no shop behind tab 2, so the click neither selects nor beeps, and the selection
    // stays at -1, which stands for none.
    ClickTab(2);
    EXPECT_EQ(Accounts().SelectedTab(), -1);
    EXPECT_EQ(Beeps(), 0);
    ClickTab(1);
    EXPECT_EQ(Accounts().SelectedTab(), 1);
    EXPECT_EQ(Beeps(), 1);
    // A second click on the selected tab beeps again but does not deselect it.
    ClickTab(1);
    EXPECT_EQ(Accounts().SelectedTab(), 1);
    EXPECT_EQ(Beeps(), 2);
    ClickTab(4);
    EXPECT_EQ(Accounts().SelectedTab(), 4);
    EXPECT_EQ(History(), (std::vector<int>{kMain, kAccounts}));
}

// Tabs 0 and 2 have shops and tab 1 is the gap, so a tab follows the shop's own place and not a
// running count. Tab 4 is all shops.
TEST_F(AccountsTest, ATabPerViewWithAShopAlsoPastAGapLeftByASale) {
    OwnShop({0, 1, 0});
    OwnShop({2, 1, 2});
    OpenAt(kAccounts);
    EXPECT_TRUE(Accounts().TabExists(0));
    EXPECT_FALSE(Accounts().TabExists(1));
    EXPECT_TRUE(Accounts().TabExists(2));
    EXPECT_FALSE(Accounts().TabExists(3));
    EXPECT_TRUE(Accounts().TabExists(4));
    ClickTab(2);
    EXPECT_EQ(Accounts().SelectedTab(), 2);

    // Leaving keeps the selection; the tabs are taken again on entry.
    organiser->GoBack(kAccounts);
    // The gap is filled while the page is closed, so tab 1 can only appear if entering the page
    // looks at the shops again.
    OwnShop({1, 1, 1});
    ASSERT_TRUE(organiser->GoToPage(kAccounts, kMain));
    EXPECT_EQ(Accounts().SelectedTab(), 2);
    EXPECT_TRUE(Accounts().TabExists(1));
}

// The loan instalment is reported in every row but counts as a cost only for all shops. The first
// shop costs 200000 + 20000 = 220000, leaving 123456 - 220000 = -96544. All shops cost 320000 +
// 27000 + 56000 = 403000, leaving 128456 - 403000 = -274544.
TEST_F(AccountsTest, AShopsMonthLeavesTheLoansOutOfItsCostsAndAllShopsTakeThemIn) {
    Shop& first = OwnShop({0, 1, 0});
    Shop& second = OwnShop({1, 1, 1});
    model_kit::SellFor(first, 123456);
    first.AddCosts(20000);
    model_kit::SellFor(second, 5000);
    second.AddCosts(7000);
    Employ(0, &first, 25000);
    Employ(1, &first, 25000);
    Employ(2, &second, 30000);
    ASSERT_TRUE(TheCompany().TakeLoan(0));  // ten instalments of 56000
    OpenAt(kAccounts);

    const struct {
        int tab;
        AccountFigures want;
    } cases[] = {
        // A month of weekly salaries: four weeks of 25000 for two girls.
        {0, {123456, 200000, 20000, 56000, 220000, -96544}},
        {1, {5000, 120000, 7000, 56000, 127000, -122000}},
        {4, {128456, 320000, 27000, 56000, 403000, -274544}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        AccountFigures got;
        ASSERT_TRUE(Accounts().Figures(c.tab, &got));
        EXPECT_EQ(got.takings, c.want.takings);
        EXPECT_EQ(got.wages, c.want.wages);
        EXPECT_EQ(got.stock, c.want.stock);
        EXPECT_EQ(got.loans, c.want.loans);
        EXPECT_EQ(got.costs, c.want.costs);
        EXPECT_EQ(got.profit, c.want.profit);
    }
    AccountFigures none;
    // Neither a tab without a shop nor the -1 of no selection has figures, and the call reports
    // that by returning false.
    EXPECT_FALSE(Accounts().Figures(2, &none));
    EXPECT_FALSE(Accounts().Figures(-1, &none));
}

TEST_F(AccountsTest, FiguresShowOnlyForASelectedTabWithItsHighlightAndLitLabel) {
    OwnShop({0, 1, 0});
    OwnShop({1, 1, 1});
    OpenAt(kAccounts);
    // Glyph corners in the figures' column and in the labels' row.
    const auto glyphs = [](const std::vector<test::EngineCall>& draws, float left, float right,
                           float top, float bottom, uint32_t colour) {
        // Counts vertices, not glyphs, so the tests compare with zero and not with a number of
        // letters. Left and top edges belong to the area, right and bottom don't, and a colour of
        // 0 accepts every colour.
        int count = 0;
        for (const test::EngineCall& draw : draws)
            if (draw.kind == test::EngineCall::DrawIndexed2D)
                for (const RwDxIm2DVertex& v : draw.vertices)
                    count += v.x >= left && v.x < right && v.y >= top && v.y < bottom &&
                             (colour == 0 || v.colour == colour);
        return count;
    };
    const float figuresLeft = kPageX + 477, figuresRight = kPageX + 590;
    const float figuresTop = kPageY + 215, figuresBottom = kPageY + 460;
    const float labelsTop = kPageY + 175, labelsBottom = kPageY + 200;
    constexpr uint32_t kWhite = 0xFFFFFFFFu, kDim = 0xFF96A6B5u;

    // Nothing is selected yet, so the figures' column must be empty and the labels all dim.
    std::vector<test::EngineCall> draws = Rendered(Accounts());
    EXPECT_EQ(glyphs(draws, figuresLeft, figuresRight, figuresTop, figuresBottom, 0), 0);
    EXPECT_GT(glyphs(draws, kPageX + 100, kPageX + 460, labelsTop, labelsBottom, kDim), 0);
    EXPECT_EQ(glyphs(draws, kPageX + 100, kPageX + 460, labelsTop, labelsBottom, kWhite), 0);

    ClickTab(1);
    // Moving the pointer away leaves selection as the only reason for a white label, and shows
    // that a click beside the tabs keeps the selection.
    PointAtPage(600, 500);  // a click off the tabs: nothing hovered
    Click();
    draws = Rendered(Accounts());
    EXPECT_GT(glyphs(draws, figuresLeft, figuresRight, figuresTop, figuresBottom, kWhite), 0);
    // Only the selected tab's label is lit.
    EXPECT_GT(glyphs(draws, kPageX + 180, kPageX + 238, labelsTop, labelsBottom, kWhite), 0);
    EXPECT_EQ(glyphs(draws, kPageX + 100, kPageX + 168, labelsTop, labelsBottom, kWhite), 0);
    int highlights = 0;
    for (const test::EngineCall& draw : draws)
        if (draw.kind == test::EngineCall::Draw2D && draw.vertices.size() == 4) {
            // The limits start inverted, so the first vertex replaces all four and the result is
            // the bounding box, whatever the order of the corners.
            float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (const RwDxIm2DVertex& v : draw.vertices) {
                left = std::min(left, v.x);
                right = std::max(right, v.x);
                top = std::min(top, v.y);
                bottom = std::max(bottom, v.y);
            }
            // Adds one for a quad of 68 by 25 at 171, 179 on the page, which is where tab 1 lies.
            // A second highlight on the same spot would make the count 2 and fail.
            highlights += Near(left, kPageX + 171) && Near(top, kPageY + 179) &&
                          Near(right - left, 68) && Near(bottom - top, 25);
        }
    EXPECT_EQ(highlights, 1);
}

TEST_F(AccountsTest, ButtonsAndTheirFocusTurnThePagesAndBackFromAShopLeavesTheOrganiser) {
    const struct {
        int tabs;
        std::vector<int> history;  // empty: the organiser was left
    } cases[] = {
        {1, {kMain, kAccounts, kAdvertising}},
        {2, {kMain, kAccounts, kLoans}},
        {3, {kMain}},
        {4, {kMain}},
        {5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabs);
        OpenAt(kAccounts);
        // The focus starts before the first button on each opening, so the number of Tabs is the
        // number of the button that Return then presses.
        for (int i = 0; i < c.tabs; ++i) driver->Tab();
        driver->Return();
        if (c.history.empty())
            EXPECT_EQ(Mode(), GameMode::City);
        else
            EXPECT_EQ(History(), c.history);
    }

    // Opened from a shop's cash register, back leaves and forgets it was.
    OpenAt(kAccounts);
    // The third button led to the main page in the table above. With this flag set the same button
    // leaves for the city and clears the flag, so the next visit starts without it.
    Accounts().SetOpenedFromOutside(true);
    for (int i = 0; i < 3; ++i) driver->Tab();
    driver->Return();
    EXPECT_EQ(Mode(), GameMode::City);
    EXPECT_FALSE(Accounts().openedFromOutside);
}

TEST_F(AccountsTest, InATutorialGameReturnOnAButtonNotAllowedDoesNothing) {
    FakeGame_Setup().gameType = 2;
    OpenAt(kAccounts);
    // Only loans may fire. The first Return, on advertising, is swallowed but the focus stays
    // there, so one more Tab reaches loans.
    MenuPage::AllowedButtons() = {"loans"};
    driver->Tab();
    driver->Return();  // advertising
    EXPECT_EQ(History(), (std::vector<int>{kMain, kAccounts}));
    driver->Tab();
    driver->Return();
    EXPECT_EQ(History(), (std::vector<int>{kMain, kAccounts, kLoans}));
}

TEST_F(AccountsTest, WithoutItsAnimationThePageDoesNotOpenAndWithoutTheHighlightDrawsNone) {
    // With the animation's file gone, activation has to fail and leave no player behind.
    HideData(OnDisk(kMkdataAccountsPage));
    EXPECT_FALSE(Accounts().OnActivate(true));
    EXPECT_EQ(Accounts().GetPlayer(), nullptr);
    ASSERT_TRUE(RestoreData());
    // The page's own data is back by now, so only the highlight picture is absent and the page
    // must open without it.
    HideData("Menus/PDA/Accounts/Accounts_018.png");
    OpenAt(kAccounts);
    EXPECT_EQ(Accounts().Highlight(), nullptr);
    // All shops can be selected although this test adds no shop.
    ClickTab(4);
    EXPECT_EQ(Accounts().SelectedTab(), 4);
    // Rendered itself expects Render to succeed, here with a tab selected and no highlight to draw
    // for it.
    Rendered(Accounts());
}

}  // namespace
}  // namespace money_test
