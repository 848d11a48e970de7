// Both shop-selection pages: greyed rows of shops not owned that the
// pointer cannot press, the refusal, the pick that turns the page (with the
// facilities page's tutorial report on a click only), the focus each keeps
// or drops, and a shop bought between visits.

#include <gtest/gtest.h>

#include "framework/app/key_codes.h"
#include "framework/app/text_key.h"
#include "framework/ui/menu_globals.h"
#include "game/fakes/fake_game.h"
#include "tests/game/screens/organiser/shop_pages/shop_pages_fixture.h"

namespace shop_pages_test {
namespace {

// Pairs a selection page with the page its pick leads to and the text it refuses with, so that one
// loop can hold both pages to the same rules.
struct SelectionCase {
    int pageId;
    int destination;
    TextKey refusal;
};
constexpr SelectionCase kSelections[] = {
    {kProductsSelection, kProducts, ShopSelectionPage::kProductsRefusalText},
    {kFacilitiesSelection, kFacilities, ShopSelectionPage::kFacilitiesRefusalText},
};

// A point inside row n (0..3) of the page.
constexpr int kShopRowX = 300;
// Row n answers to y from 200 + 68n to 264 + 68n, so this gives the middle of the row: 232 for row
// 0, 436 for row 3, whose box runs from 404 to 468.
int ShopRowY(int row) { return 232 + 68 * row; }

class SelectionTest : public ShopPagesTest {};

TEST_F(SelectionTest, RowsAreStrictBoxesSixtyEightApart) {
    // The points sit on either side of each edge. Across, 146 and 471 are the outermost hits;
    // down, row 0 ends at 264, the gap of 265 to 267 belongs to no row, and row 1 starts at 268.
    const struct {
        int x, y, row;
    } cases[] = {{146, 200, 0},  {145, 200, -1}, {471, 264, 0}, {472, 230, -1}, {300, 199, -1},
                 {300, 265, -1}, {300, 267, -1}, {300, 268, 1}, {300, 404, 3},  {300, 469, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ShopSelectionPage::RowAt(c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST_F(SelectionTest, WithOnlyShopOneTheOtherRowsAreGreyAndTheirClicksDoNothing) {
    Shop& first = OwnShop({0, 1, 0});
    for (const SelectionCase& c : kSelections) {
        SCOPED_TRACE(c.pageId);
        // The selection outlives a page, so without this the second case would start with the shop
        // picked at the end of the first.
        SetSelectedShop(nullptr);
        OpenAt(c.pageId);
        ShopSelectionPage& page = Selection(c.pageId);
        int greyHalves = 0;
        for (const test::EngineCall& draw : Rendered(page))
            if (draw.kind == test::EngineCall::Draw2D ||
                draw.kind == test::EngineCall::DrawIndexed2D)
                for (size_t v = 0; v < draw.vertices.size(); v += 4)
                    greyHalves += draw.vertices[v].colour == 0x80808080u;
        EXPECT_EQ(greyHalves, 6);

        // Counted after the page has opened, so that only the clicks below can change it.
        const int beeps = Beeps();
        for (int row = 1; row < 4; ++row) {
            PointAtPage(kShopRowX, ShopRowY(row));
            Click();
        }
        // The pointer gets silence on a grey row, with no beep, no page turn and no message; the
        // keyboard is the way to the refusal, as the next test shows.
        EXPECT_EQ(Beeps(), beeps);
        EXPECT_EQ(History(), (std::vector<int>{kMain, c.pageId}));
        EXPECT_EQ(BoxText(page.RefusalBox()), u"");

        // The owned row is clicked in the same visit, which proves that the pointer was working
        // and that the earlier clicks failed because of the rows.
        PointAtPage(kShopRowX, ShopRowY(0));
        Click();
        EXPECT_EQ(GetSelectedShop(), &first);
        EXPECT_EQ(History(), (std::vector<int>{kMain, c.pageId, c.destination}));
    }
}

TEST_F(SelectionTest, ReturnOnAShopNotOwnedRefusesAndChangesNothing) {
    OwnShop({0, 1, 0});
    for (const SelectionCase& c : kSelections) {
        SCOPED_TRACE(c.pageId);
        SetSelectedShop(nullptr);
        OpenAt(c.pageId);
        // Focus starts on nothing, so three Tabs step through indices 0 and 1 to 2, the third
        // shop, which is not owned.
        for (int i = 0; i < 3; ++i) driver->Tab();
        driver->Return();
        EXPECT_EQ(BoxText(Selection(c.pageId).RefusalBox()), StandInText(c.refusal));
        EXPECT_EQ(GetSelectedShop(), nullptr);
        EXPECT_EQ(History(), (std::vector<int>{kMain, c.pageId}));
        Selection(c.pageId).RefusalBox().Reset();
    }
}

// Every pick beeps, the page turn beeps and the products page beeps as it
// goes; the facilities page's "shop1" beeps once more.
TEST_F(SelectionTest, ReturnOnShopOneTurnsThePageWithoutATutorialReport) {
    Shop& first = OwnShop({0, 1, 0});
    const struct {
        int pageId;
        int destination;
        int beeps;
    } cases[] = {{kProductsSelection, kProducts, 3}, {kFacilitiesSelection, kFacilities, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        reports.clear();
        SetSelectedShop(nullptr);
        OpenAt(c.pageId);
        driver->Tab();
        // Read after the Tab, so that the difference holds only what Return sets off.
        const int beeps = Beeps();
        driver->Return();
        EXPECT_EQ(GetSelectedShop(), &first);
        EXPECT_EQ(History(), (std::vector<int>{kMain, c.pageId, c.destination}));
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(Beeps() - beeps, c.beeps);
    }
}

// Fires the button itself where the test above presses Return. For the facilities page that path
// adds the report and the third beep; for the products page the two paths end alike.
TEST_F(SelectionTest, FacilitiesShopOneReportsTheClickBeforeThePageTurnsAndBeepsOnceMore) {
    Shop& first = OwnShop({0, 1, 0});
    const struct {
        int pageId;
        // The expected report carries the id of the selection page, not of the page it leads to,
        // which ties it to the moment before the turn.
        std::vector<TutorialReport> reports;
        int beeps;
    } cases[] = {{kProductsSelection, {}, 3},
                 {kFacilitiesSelection, {{"ClickShop0", kFacilitiesSelection}}, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        reports.clear();
        OpenAt(c.pageId);
        const int beeps = Beeps();
        ASSERT_TRUE(test::PageDriver::Fire(Selection(c.pageId), "shop1"));
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(Beeps() - beeps, c.beeps);
        EXPECT_EQ(GetSelectedShop(), &first);
    }
}

TEST_F(SelectionTest, FacilitiesKeepsItsFocusAcrossVisitsAndProductsDropsIt) {
    OwnShop({0, 1, 0});
    const struct {
        int pageId;
        // The focus index expected on the second visit, where -1 means that nothing is focused.
        int focusAfter;
    } cases[] = {{kProductsSelection, -1}, {kFacilitiesSelection, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        OpenAt(c.pageId);
        for (int i = 0; i < 3; ++i) driver->Tab();
        ASSERT_EQ(Selection(c.pageId).focusIndex, 2);
        // Leaving and returning within the same organiser makes this a second visit to the same
        // page object, which is what lets a focus survive.
        organiser->GoBack(c.pageId);
        ASSERT_TRUE(organiser->GoToPage(c.pageId, kMain));
        EXPECT_EQ(Selection(c.pageId).focusIndex, c.focusAfter);
        // The index and the frame image have to agree: a kept focus must still have its image, and
        // a dropped one must not leave an image behind.
        EXPECT_EQ(Selection(c.pageId).focusImage != nullptr, c.focusAfter >= 0);
    }
}

TEST_F(SelectionTest, AShopBoughtBetweenVisitsLightsItsRowWithoutReloading) {
    OwnShop({0, 1, 0});
    OpenAt(kProductsSelection);
    ShopSelectionPage& page = Selection(kProductsSelection);
    // Kept for comparison after the second visit: an unchanged pointer means the page went on with
    // the animation it already had.
    Rt2dPlayer* const player = page.GetPlayer();
    EXPECT_NE(page.Rows()[0].overlay, nullptr);
    organiser->GoBack(kProductsSelection);
    Shop& second = OwnShop({1, 1, 1});
    ASSERT_TRUE(organiser->GoToPage(kProductsSelection, kMain));
    EXPECT_EQ(page.GetPlayer(), player);
    // The overlay is expected to move with the purchase, from row 0 on the first visit to row 1 on
    // the second, so the rows must be worked out again at each opening even though the animation
    // is not.
    EXPECT_EQ(page.Rows()[0].overlay, nullptr);
    EXPECT_NE(page.Rows()[1].overlay, nullptr);
    Rendered(page);
    PointAtPage(kShopRowX, ShopRowY(1));
    Click();
    EXPECT_EQ(GetSelectedShop(), &second);
    EXPECT_EQ(History(), (std::vector<int>{kMain, kProductsSelection, kProducts}));
}

TEST_F(SelectionTest, InATutorialGameReturnOnAButtonNotAllowedDoesNothing) {
    OwnShop({0, 1, 0});
    for (const SelectionCase& c : kSelections) {
        SCOPED_TRACE(c.pageId);
        SetSelectedShop(nullptr);
        OpenAt(c.pageId);
        // Switched on only once the page is open, so that the opening itself runs as in an
        // ordinary game.
        FakeGame_Setup().gameType = 2;
        driver->Tab();
        driver->Return();
        EXPECT_EQ(GetSelectedShop(), nullptr);
        EXPECT_EQ(History(), (std::vector<int>{kMain, c.pageId}));
        // The focus has not moved since the refused Return, so the permission is the one thing
        // that differs when the same key now turns the page.
        MenuPage::AllowedButtons().push_back("shop1");
        driver->Return();
        EXPECT_EQ(History(), (std::vector<int>{kMain, c.pageId, c.destination}));
        // Put back inside the loop so that the next case also opens its page outside the tutorial.
        FakeGame_Setup().gameType = 0;
    }
}

}  // namespace
}  // namespace shop_pages_test
