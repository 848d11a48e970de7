// The end-of-day report opened by the real session's day end: the day's
// figures (wages a truncated seventh of each salary, the day costs read
// before the day end's site pass clears them), the best seller (a tie to
// the lower id, nothing sold), where the figures are drawn, every way of
// closing and what closing does, each page's 60 seconds, a page without its
// animation, and the organiser's page and history given back.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/pda_page.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "game/fakes/fake_screen.h"
#include "game/model/company.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/product_def.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "tests/game/screens/organiser/end_of_day/end_of_day_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/organiser/pda_page_check.h"
#include "tests/support/sk_city_test_seam.h"
#include "tools/mkdata/end_of_day_data.h"

namespace end_of_day_test {
namespace {

// Adds the situations the report's figures are made of: open shops of the company, hired girls
// with a set salary, and takings divided into those before today and today's own.
class ReportTest : public EndOfDayTest {
protected:
    static Company& TheCompany() { return *GetGame().company; }
    // Open (the day end shows the report only then), with a reputation (or
    // the session's rules end the game).
    Shop& OpenShop(int site) {
        Shop& shop = OwnShop({site, 1, site});
        shop.SetClosed(false);
        model_kit::ReachReputation(shop, 50.0f);
        return shop;
    }
    // The salary is written after hiring, so the report works with the test's number whatever the
    // record held before.
    static void PayGirl(int32_t id, int32_t salary) {
        ASSERT_TRUE(TheCompany().Hire(id));
        GetGirlDef(id)->salary = salary;
    }
    // 200.00 taken today of the month's 500.00 in the shop.
    static void TakeToday(Shop& shop) {
        // The mark between the two sales divides them: the 300.00 before it belongs to earlier
        // days, the 200.00 after it to today.
        model_kit::SellFor(shop, 30000);
        TheCompany().MarkDayStartTakings();
        model_kit::SellFor(shop, 20000);
    }
    int Mode() const { return app->screens->GetMode(); }
};

// Glyph corners drawn inside a box of the window.
int GlyphCorners(const std::vector<test::EngineCall>& draws, float left, float right, float top,
                 float bottom) {
    // Text is found through the vertices of indexed 2D draws. The left and top edges belong to the
    // box and the right and bottom ones do not, so a corner on the border of two adjoining boxes
    // is counted once.
    int count = 0;
    for (const test::EngineCall& draw : draws)
        if (draw.kind == test::EngineCall::DrawIndexed2D)
            for (const RwDxIm2DVertex& v : draw.vertices)
                count += v.x >= left && v.x < right && v.y >= top && v.y < bottom;
    return count;
}

TEST_F(ReportTest, TheDaysFiguresTakeTruncatedSeventhsOfSalariesAndTheCostsReadAtOpening) {
    Shop& first = OpenShop(0);
    Shop& second = OpenShop(1);
    // 25000 / 7 is cut to 3571 and 30000 / 7 to 4285, together 7856. Cutting only the sum, 55000 /
    // 7, would give 7857, so the two salaries tell the methods apart.
    PayGirl(0, 25000);
    PayGirl(1, 30000);
    TakeToday(first);
    first.AddCosts(1200);
    second.AddCosts(300);
    // A speed other than 0, so that the check after the day end shows the session was paused.
    Session().SetSpeed(2);
    app->screens->SetMode(GameMode::City);

    EndTheDay();
    ASSERT_EQ(Mode(), GameMode::EndOfDay);
    // The day end's site pass has cleared the shops' day costs by now.
    EXPECT_EQ(first.GetCostsToday() + second.GetCostsToday(), 0);
    EXPECT_EQ(Session().GetSpeedSetting(), 0);
    // Opening the page does not take the figures; the first frame after it does. The shops' costs
    // are already 0 by then, so the 1500 expected below must have been kept from before they were
    // cleared.
    EXPECT_FALSE(Accounts().FiguresTaken());
    Frame(0.1f);

    const DayFigures& f = Accounts().Figures();
    EXPECT_TRUE(Accounts().FiguresTaken());
    EXPECT_EQ(f.wages, 3571 + 4285);
    EXPECT_EQ(f.stockPurchases, 1500);
    EXPECT_EQ(f.totalCosts, 7856 + 1500);
    // Only today's 20000 count as income, not the 30000 sold before the mark. Less 7856 in wages
    // and 1500 in stock, 10644 remain.
    EXPECT_EQ(f.profit, 20000 - 9356);
    EXPECT_EQ(f.cash, TheCompany().GetCash());
}

TEST_F(ReportTest, EveryPageActivationClosesTheContextMenuAndStartsFromClearedFiguresOnly) {
    OpenShop(0);
    app->screens->SetMode(GameMode::City);
    // The log is emptied and switched on only now, so that lines from the setup do not enter the
    // counts.
    FakeLog_Clear();
    FakeLog_SetRecording(true);
    // Counts over the whole log, so the numbers expected below are running totals: 2 after the
    // opening, 3 after showing the report again, 4 after changing the page.
    const auto closes = [] {
        const auto& lines = FakeLog_Lines();
        return std::count(lines.begin(), lines.end(), "ContextMenu Close");
    };
    // The buttons a tutorial step allows stay as it set them.
    MenuPage::AllowedButtons() = {"ClickPDA"};
    // The session's ShowPage, then the mode's activation.
    EndTheDay();
    EXPECT_EQ(closes(), 2);
    EXPECT_EQ(MenuPage::AllowedButtons(), std::vector<std::string>{"ClickPDA"});
    // The list belongs to the class and not to one page, so it is emptied before the click below
    // and for the tests that follow.
    MenuPage::AllowedButtons().clear();
    Frame(0.1f);
    ASSERT_TRUE(Accounts().FiguresTaken());
    // The figures have been taken by now. Showing the report again must drop them at once, before
    // the next frame takes new ones.
    EXPECT_TRUE(report->SetShown(true));
    EXPECT_FALSE(Accounts().FiguresTaken());
    EXPECT_EQ(Accounts().Figures().cash, 0);
    EXPECT_EQ(closes(), 3);
    ASSERT_TRUE(driver->Click(Accounts(), "inventorySales-btn"));
    EXPECT_EQ(closes(), 4);
}

TEST_F(ReportTest, TheBestSellerIsTheFirstLowestIdOfTheMostSoldAndTheShopIsOnlyRead) {
    Shop& shop = OpenShop(0);
    TakeToday(shop);
    // Each map gives the units sold by product id. In the last case product 3 has the lowest id
    // but sold only 2, so the tie at 4 is between 5 and 7, and 5 wins.
    const struct {
        const char* name;
        std::map<int32_t, int32_t> sales;
        int32_t productId, units;
    } cases[] = {
        {"nothing sold", {}, -1, 0},
        {"a tie", {{5, 3}, {3, 3}}, 3, 3},
        {"a tie below the most", {{3, 2}, {5, 4}, {7, 4}}, 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model_kit::RecordDay(shop, c.sales, 9);
        TheCompany().SetCurrentShop(&shop);
        // The figures come straight from the company and its current shop, so no page has to be
        // open.
        const ProductFigures f = HottestProduct::TakeFigures();
        EXPECT_EQ(f.productId, c.productId);
        EXPECT_EQ(f.unitsSold, c.units);
        EXPECT_EQ(f.name,
                  c.productId < 0 ? u"Nothing sold" : GetProductDef(c.productId)->GetName());
        EXPECT_EQ(f.dayCount, 9);
        EXPECT_EQ(f.takings, 20000);
        // Taking the figures must leave the shop's sales and day count as they were; they are
        // cleared when the report closes.
        EXPECT_EQ(shop.GetSales(), c.sales);
        EXPECT_EQ(shop.GetDayCount(), 9);
    }
    // Without a current shop only the takings are taken.
    TheCompany().SetCurrentShop(nullptr);
    const ProductFigures none = HottestProduct::TakeFigures();
    EXPECT_EQ(none.name, u"Nothing sold");
    EXPECT_EQ(none.unitsSold + none.dayCount, 0);
    // The takings belong to the company, so they are there even without a current shop.
    EXPECT_EQ(none.takings, 20000);
}

TEST_F(ReportTest, EachPageDrawsItsFiguresInItsColumnAtItsRows) {
    Shop& shop = OpenShop(0);
    model_kit::RecordDay(shop, {{3, 2}}, 0);
    TheCompany().SetCurrentShop(&shop);
    app->screens->SetMode(GameMode::City);
    EndTheDay();
    Frame(0.1f);
    const struct {
        const char* name;
        float column;
        std::vector<float> rows;
    } pages[] = {
        {"day's money", 475, {218, 253, 290, 324, 359, 430}},
        {"best seller", 406, {205, 241, 270, 306}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        // Asks the report which page is shown, so the second round measures the best seller that
        // the first round opened at its end.
        MenuPage& shown = *report->FindPage(report->GetShownPageId());
        const std::vector<test::EngineCall> draws = Rendered(shown);
        const float left = kPageX + page.column;
        // Each row must have glyphs from the column on and none in the 59 pixels before it, which
        // shows that the figure starts at the column and does not reach across it.
        for (const float row : page.rows) {
            SCOPED_TRACE(row);
            const float top = kPageY + row - 1, bottom = kPageY + row + 10;
            EXPECT_GT(GlyphCorners(draws, left - 1, left + 200, top, bottom), 0);
            EXPECT_EQ(GlyphCorners(draws, left - 60, left - 1, top, bottom), 0);
        }
        // The entry is recognised by its address. Only the first round goes on to open the other
        // page, and the frame after the click lets that page take its figures.
        if (&page != &pages[0]) continue;
        ASSERT_TRUE(driver->Click(Accounts(), "inventorySales-btn"));
        EXPECT_EQ(report->GetShownPageId(), kHottestProduct);
        Frame(0.1f);
    }
}

TEST_F(ReportTest, AShownPageStaysCentredThroughResizesAHiddenOneIsLeftAlone) {
    OpenShop(0);
    app->screens->SetMode(GameMode::City);
    EndTheDay();
    EXPECT_FLOAT_EQ(Accounts().anchorX, kPageX);
    EXPECT_FLOAT_EQ(Accounts().anchorY, kPageY);
    // A value that centring would not give for the sizes below, so finding it unchanged shows that
    // the hidden page was skipped.
    Hottest().anchorX = Hottest().anchorY = -5;
    // The page is centred as 800 x 600: at 1280 x 1024 its corner is at (1280 - 800) / 2 = 240 and
    // (1024 - 600) / 2 = 212. The last size brings back the position it opened at.
    const struct {
        int width, height;
        float x, y;
    } cases[] = {{1280, 1024, 240, 212}, {800, 600, 0, 0}, {1024, 768, kPageX, kPageY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_TRUE(report->OnResize(c.width, c.height));
        EXPECT_FLOAT_EQ(Accounts().anchorX, c.x);
        EXPECT_FLOAT_EQ(Accounts().anchorY, c.y);
        EXPECT_FLOAT_EQ(Hottest().anchorX, -5);
    }
}

TEST_F(ReportTest, EveryWayOfClosingEndsTheDayAndEveryShopForgetsItsSales) {
    Shop& first = OpenShop(0);
    Shop& second = OpenShop(1);
    enum Way { kEscape, kExitButton, kTimeOut };
    const struct {
        const char* name;
        bool bestSeller;
        Way way;
    } cases[] = {
        {"Esc on the day's money", false, kEscape},
        {"exit on the day's money", false, kExitButton},
        {"time-out of the day's money", false, kTimeOut},
        {"Esc on the best seller", true, kEscape},
        {"exit on the best seller", true, kExitButton},
        {"time-out of the best seller", true, kTimeOut},
    };
    // The shops live through all the cases, so each round records again the sales, the day count
    // and the takings that the previous closing cleared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->screens->SetMode(GameMode::City);
        for (Shop* shop : {&first, &second}) {
            model_kit::RecordDay(*shop, {{3, 4}}, 7);
        }
        TheCompany().SetCurrentShop(&first);
        TakeToday(first);
        EndTheDay();
        ASSERT_EQ(Mode(), GameMode::EndOfDay);
        EXPECT_TRUE(app->menuOpen);
        // Every opening starts on the day's money.
        EXPECT_EQ(report->GetShownPageId(), kDailyAccounts);
        Frame(0.1f);
        MenuPage* page = &Accounts();
        if (c.bestSeller) {
            ASSERT_TRUE(driver->Click(Accounts(), "inventorySales-btn"));
            page = &Hottest();
            EXPECT_EQ(Hottest().Figures().unitsSold, 4);
        }
        // Emptied after the pages have been opened, so that the single beep expected below is the
        // one of closing.
        sound.played.clear();
        if (c.way == kEscape) driver->Key(KeyCode::Escape);
        if (c.way == kExitButton) {
            ASSERT_TRUE(driver->Click(*page, "exit-btn"));
        }
        // The two frames add up to 60 seconds and the page is still open after them. The next
        // frame closes it, even with a length of 0.
        if (c.way == kTimeOut) {
            Frame(30.0f);
            Frame(30.0f);
            EXPECT_EQ(Mode(), GameMode::EndOfDay);
            Frame(0.0f);
        }
        EXPECT_EQ(Mode(), GameMode::City);
        EXPECT_FALSE(report->active);
        EXPECT_EQ(Beeps(), 1);
        EXPECT_EQ(TheCompany().GetTodayTakings(), 0);
        // The second shop is not the current one, so this shows that closing clears both and not
        // just the shop the best seller was read from.
        for (Shop* shop : {&first, &second}) {
            EXPECT_TRUE(shop->GetSales().empty());
            EXPECT_EQ(shop->GetDayCount(), 0);
        }
        EXPECT_FALSE(app->menuOpen);
    }
}

TEST_F(ReportTest, EveryWrittenLabelIsBoundTheTipsRollOverAndTheBestSellerButtonBeeps) {
    OpenShop(0);
    app->screens->SetMode(GameMode::City);
    EndTheDay();
    Frame(0.1f);
    const struct {
        const char* name;
        MenuPage& page;
        const PdaPageSpec& spec;
        size_t labels;
    } cases[] = {
        {"day's money", Accounts(), Mkdata_DailyAccountsPage(), 4},
        {"best seller", Hottest(), Mkdata_HottestProductPage(), 2},
    };
    // The best seller is checked after the click at the end of the first round has shown it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> labels = PdaPage_Labels(c.spec);
        EXPECT_EQ(labels.size(), c.labels);
        ASSERT_NO_FATAL_FAILURE(test::CheckLabelsBound(c.page, labels));
        for (const std::string& label : labels) {
            // Only the labels that start with T are fired here; each must play the roll-over sound
            // and nothing else.
            if (label[0] != 'T') continue;
            sound.played.clear();
            ASSERT_TRUE(test::PageDriver::Fire(c.page, label.c_str()));
            EXPECT_EQ(sound.played, std::vector<std::string>{"MenuSounds/RollOver1"}) << label;
        }
        if (&c.page != &Accounts()) continue;
        sound.played.clear();
        ASSERT_TRUE(driver->Click(Accounts(), "inventorySales-btn"));
        EXPECT_EQ(Beeps(), 1);
    }
}

TEST_F(ReportTest, EachPageClosesSixtySecondsAfterItsOwnActivation) {
    OpenShop(0);
    app->screens->SetMode(GameMode::City);
    EndTheDay();
    // The 50 seconds on the first page must not count for the second. With a shared clock, 50 + 30
    // would already have passed the limit in the first of the frames below.
    Frame(50.0f);
    ASSERT_TRUE(driver->Click(Accounts(), "inventorySales-btn"));
    // 30 + 29 + 1 is exactly 60, and the page stays open through the frame that reaches it.
    for (const float dt : {30.0f, 29.0f, 1.0f}) {
        Frame(dt);
        EXPECT_EQ(Mode(), GameMode::EndOfDay);
    }
    Frame(0.0f);
    EXPECT_EQ(Mode(), GameMode::City);
}

TEST_F(ReportTest, APageWithoutItsAnimationDrawsNothingAndStillCloses) {
    // SetUp has already initialised the report, so the missing file is met only when the day end
    // opens the page.
    HideData(OnDisk(kMkdataDailyAccountsPage));
    OpenShop(0);
    app->screens->SetMode(GameMode::City);
    EndTheDay();
    ASSERT_EQ(Mode(), GameMode::EndOfDay);
    Frame(0.1f);
    // The page has no player from here on, and the frame, the drawing and the Escape key must all
    // work without it.
    EXPECT_EQ(Accounts().player, nullptr);
    EXPECT_TRUE(Rendered(Accounts()).empty());
    driver->Key(KeyCode::Escape);
    EXPECT_EQ(Mode(), GameMode::City);
}

TEST_F(ReportTest, OnlyTheDaysMoneyClosedOverTheDonsRoomSwitchesTheCityControlsOff) {
    OpenShop(0);
    // A city view that stays active, so entering the city loads nothing.
    auto* city = new SKCity();
    city->active = true;
    SKCityTestSeam::GiveDonsRoom(*city);
    // The screen manager takes over both screens added here, so the test does not delete them.
    ASSERT_TRUE(app->screens->AddChild(city));
    auto* timeMenu = new FakeScreen(ScreenId::TimeMenu);
    ASSERT_TRUE(app->screens->AddChild(timeMenu));
    // Controls stay off only when both conditions meet. The second case takes away the open room
    // and the third closes from the other page, and each of them alone brings the controls back.
    const struct {
        const char* name;
        bool bestSeller, roomOpen, controlsAfter;
    } cases[] = {
        {"day's money over the room", false, true, false},
        {"day's money", false, false, true},
        {"best seller over the room", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->screens->SetMode(GameMode::City);
        // Set before the day ends, so that the room is already open or closed when the report
        // covers the city.
        city->Room()->active = c.roomOpen;
        EndTheDay();
        ASSERT_EQ(Mode(), GameMode::EndOfDay);
        if (c.bestSeller) report->ShowPage(kHottestProduct, kDailyAccounts);
        driver->Key(KeyCode::Escape);
        ASSERT_EQ(Mode(), GameMode::City);
        // The time menu's active flag stands for the city controls, which is why a fake screen is
        // enough here.
        EXPECT_EQ(timeMenu->active, c.controlsAfter);
    }
}

TEST_F(ReportTest, TheDayEndInTheOrganiserReturnsToItsPageWithBackStillLeadingToMain) {
    OpenShop(0);
    const struct {
        const char* name;
        bool bestSeller, exitButton;
    } cases[] = {
        {"Esc", false, false},
        {"exit on the day's money", false, true},
        {"exit on the best seller", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves the organiser open on its main page, so the game returns to the
        // city before the organiser is opened again.
        app->screens->SetMode(GameMode::City);
        OpenAt(PdaPageId::StaffMain);
        EndTheDay();
        ASSERT_EQ(Mode(), GameMode::EndOfDay);
        // This saved id is what sends the closing back to the organiser and to the staff page
        // instead of to the city.
        EXPECT_EQ(Session().GetSavedPageId(), PdaPageId::StaffMain);
        Frame(0.1f);
        MenuPage* page = &Accounts();
        if (c.bestSeller) {
            ASSERT_TRUE(driver->Click(Accounts(), "inventorySales-btn"));
            page = &Hottest();
        }
        if (c.exitButton)
            ASSERT_TRUE(driver->Click(*page, "exit-btn"));
        else
            driver->Key(KeyCode::Escape);

        ASSERT_EQ(Mode(), GameMode::Organiser);
        // Main stands in the history without being active, so only the staff page may be shown.
        EXPECT_EQ(History(), (std::vector<int>{kMain, PdaPageId::StaffMain}));
        MenuPage& staff = *organiser->FindPage(PdaPageId::StaffMain);
        EXPECT_TRUE(staff.active);
        EXPECT_FALSE(organiser->FindPage(kMain)->active);
        // Back works here only if the history was given back together with the page; with the page
        // alone there would be no main page to return to.
        ASSERT_TRUE(test::PageDriver::Fire(staff, "back"));
        EXPECT_EQ(History(), (std::vector<int>{kMain}));
        EXPECT_EQ(Mode(), GameMode::Organiser);
    }
}

TEST_F(ReportTest, ASavedPageTheOrganiserDoesNotRegisterLeavesItOnMain) {
    OpenShop(0);
    // The organiser has no page for 0 and 0x7fff. Loans is one it does have, which shows that a
    // known id is still opened when the history kept with it does not fit.
    for (const int saved : {0, 0x7fff, PdaPageId::Loans}) {
        SCOPED_TRACE(saved);
        OpenAt(PdaPageId::Accounts);
        // The day end saves the Accounts page by itself. The call below replaces that with the
        // case's id before closing reads it.
        EndTheDay();
        ASSERT_EQ(Mode(), GameMode::EndOfDay);
        // A copy that does not lead to the saved page is not installed either.
        Session().KeepPageForReturn(saved, {kMain, PdaPageId::Accounts, 0x7fff});
        driver->Key(KeyCode::Escape);
        ASSERT_EQ(Mode(), GameMode::Organiser);
        // For Loans the kept history ends in 0x7fff and is not used, so a new one is made of main
        // and Loans. For the other two ids only main remains.
        EXPECT_EQ(History(), saved == PdaPageId::Loans ? (std::vector<int>{kMain, PdaPageId::Loans})
                                                       : (std::vector<int>{kMain}));
        // Leaves the organiser so that the next case opens it from the city again.
        app->screens->SetMode(GameMode::City);
    }
}

}  // namespace
}  // namespace end_of_day_test
