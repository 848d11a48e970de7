/*
 * Checks the bars, icons and comments that the player's and the competitors' reputation pages make
 * out of shops, rivals and events placed in the model. The bar tests fill the sites first, open a
 * page through the organiser, render it once into a list of quads and look each bar up by its
 * exact corner. Comments take another path: Update moves them from the current shop's event log
 * into the page's box, so that test calls Update and then reads both ends. The last tests walk the
 * buttons by keyboard and read the organiser's history.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/app/key_codes.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_panel.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/organiser/reputation_pages.h"
#include "tests/game/screens/organiser/reputation/reputation_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/save_golden.h"

namespace reputation_test {
namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000u, kOpaqueGreen = 0xFF00FF00u;

// Opaque green of the given strength: 127 gives 0xFF007F00. The strength must lie in 0 to 255, as
// a larger one would spill into the red byte.
uint32_t Green(int g) { return 0xFF000000u | uint32_t(g) << 8; }

class ReputationTest : public ReputationPageTest {
protected:
    PlayerReputationPage& Player() const { return PageOf<PlayerReputationPage>(kPlayer); }
    CompetitorReputationPage& Competitors() const {
        return PageOf<CompetitorReputationPage>(kCompetitors);
    }
    Company& TheCompany() const { return *GetGame().company; }
    // The quad drawn with its top-left corner at the page's (x, y), or null.
    static const Quad* At(const std::vector<Quad>& quads, const MenuPage& page, float x, float y) {
        // The match is exact, so the anchor is cut to a whole number before the offset is added.
        // The first quad drawn at that corner wins. The result points into the list, which
        // therefore has to outlive it.
        for (const Quad& q : quads)
            if (q.x == float(int(page.anchorX)) + x && q.y == float(int(page.anchorY)) + y)
                return &q;
        return nullptr;
    }
    // The text depends on the index alone: 0 gives "ca", 15 gives "cp". Indices up to 25 stay
    // within the letters, and a second batch has to start where the first ended if its texts are
    // to differ.
    void AddComments(Shop& shop, int first, int count) {
        for (int i = first; i < first + count; ++i)
            shop.AddEvent({i % 3, 0, u"c" + std::u16string(1, char16_t(u'a' + i))});
    }
    std::u16string BoxText() const { return Player().Comments()->text; }
};

// One shop at 150 is half the cap of 300: 221.5 of 443 pixels is cut to 221, the green 127.5 to
// 127, and the site bar is 57 of 114. At 360 the overall bar stops at its full 443 and 255, while
// the site bar may run past 114 but is held at 118, short of the 136.8 that plain scaling would
// give.
TEST_F(ReputationTest, TheOverallBarFollowsTheAverageAndTheFigureTheSum) {
    const struct {
        std::vector<float> shops;
        float width;
        int green;
        float siteBar;
    } cases[] = {
        {{150.0f}, 221, 127, 57},
        {{300.0f, 300.0f}, 443, 255, 114},
        {{360.0f}, 443, 255, 118},  // above the cap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shops.size());
        for (size_t i = 0; i < c.shops.size(); ++i) {
            Shop& shop = OwnShop({int(i), 1, int(i)});
            // Shops within the cap are raised to their figure in play; the one at 360 has to come
            // from a stored record.
            if (c.shops[i] <= ReputationCap()) {
                model_kit::ReachReputation(shop, c.shops[i]);
                continue;
            }
            // Only a stored shop holds more than the cap; it keeps the site's view.
            test::GoldenShop record;
            record.reputation = c.shops[i];
            Shop* stored = model_kit::PlaceStoredShop(int(i), record);
            ASSERT_NE(stored, nullptr);
            stored->SetView(View(int(i)));
        }
        TheCompany().SetCurrentShop(TheCompany().GetCity()->GetSites()[0]->GetShop());
        OpenAt(kPlayer);
        const std::vector<Quad> quads = Drawn(Player());
        const Quad* overall = At(quads, Player(), 192, 191);
        ASSERT_NE(overall, nullptr);
        EXPECT_EQ(overall->width, c.width);
        EXPECT_EQ(overall->height, 11.0f);
        EXPECT_EQ(overall->left, kOpaqueRed);
        EXPECT_EQ(overall->right, Green(c.green));
        const Quad* site = At(quads, Player(), 115, 252);
        ASSERT_NE(site, nullptr);
        EXPECT_EQ(site->width, c.siteBar);
        EXPECT_EQ(site->right, kOpaqueGreen);
        // The competitors' bar goes by the sum.
        OpenAt(kCompetitors);
        const std::vector<Quad> theirs = Drawn(Competitors());
        const Quad* player = At(theirs, Competitors(), 183, 194);
        ASSERT_NE(player, nullptr);
        // Two shops at 300 sum to 600, twice the cap, and the green must still stop at 255.
        if (c.shops.size() == 2) {
            EXPECT_EQ(player->right, Green(255));
        }
    }
}

TEST_F(ReputationTest, SitesFillSixCellsRowByRowARivalAloneShowsOnlyItsRedBar) {
    TheCompany().GetCity()->AddSite(std::make_unique<ShopSite>(6, "seventh", u"Seventh", "loc", 100,
                                                               0, 0, 0, 0, 0, 0, 0, 0, "", ""));
    for (int site = 0; site < 7; ++site) PlaceRival({site, site % 4, 1, 150.0f});
    // Site 0 is the one place with both an own shop and a rival; the other six hold a rival alone.
    model_kit::ReachReputation(OwnShop({0, 1, 0}), 150.0f);
    TheCompany().SetCurrentShop(TheCompany().GetCity()->GetSites()[0]->GetShop());
    OpenAt(kPlayer);
    const std::vector<Quad> quads = Drawn(Player());
    // Two columns 182 apart and three rows 60 apart, listed in the order the sites fill them.
    const float cells[6][2] = {{115, 252}, {297, 252}, {115, 312},
                               {297, 312}, {115, 372}, {297, 372}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell[0] + cell[1]);
        // The rival's bar lies 14 below the cell's corner, where the own shop's bar would start.
        // 150 of 300 gives 57 of its 114 pixels.
        const Quad* red = At(quads, Player(), cell[0], cell[1] + 14);
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(red->width, 57.0f);
        EXPECT_EQ(red->left, kOpaqueRed);
        EXPECT_EQ(red->right, kOpaqueRed);
    }
    // Only the first site has a green bar and an icon; no seventh cell.
    EXPECT_NE(At(quads, Player(), 115, 252), nullptr);
    EXPECT_EQ(At(quads, Player(), 297, 252), nullptr);
    const auto icons = std::count_if(quads.begin(), quads.end(), [&](const Quad& q) {
        return q.width == 33.0f && q.height == 33.0f;
    });
    EXPECT_EQ(icons, 1);
    // Six red bars and one green one are 9 high. The overall bar is 11 high and so not counted; a
    // seventh cell would raise the count to 8.
    EXPECT_EQ(
        std::count_if(quads.begin(), quads.end(), [](const Quad& q) { return q.height == 9.0f; }),
        7);

    // The competitors: three rows a column, columns 225 apart.
    OpenAt(kPlayer);
    ASSERT_TRUE(organiser->GoToPage(kCompetitors, kPlayer));
    const std::vector<Quad> rivals = Drawn(Competitors());
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        // Rivals fill a column before starting the next: k = 4 lies in column 1, row 1, at (464,
        // 365), and k = 6 starts column 2 at (689, 298). Here the seventh site does get its bar.
        const Quad* bar = At(rivals, Competitors(), 239.0f + 225.0f * float(k / 3),
                             298.0f + 67.0f * float(k % 3));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->height, 8.0f);
    }
}

// The green is the share of the cap times 255: 240 of 300 gives 204 and 100 gives 85, while 360
// would give 306 and is held to 255. The width has no such limit: 360 draws 161 pixels, past the
// 134 of a rival at the cap.
TEST_F(ReputationTest, RivalBarsTruncateInDoubleAndHoldTheirGreenTo255) {
    const struct {
        float reputation;
        int chain;
        float width;
        int green;
        bool icon;
    } cases[] = {
        {300.0f, 0, 134, 255, true},
        {240.0f, 3, 107, 204, true},
        {360.0f, 1, 161, 255, true},  // hard difficulty's start
        {100.0f, 7, 44, 85, false},   // no such chain: no icon
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reputation);
        PlaceRival({0, c.chain, 1, c.reputation});
        OpenAt(kCompetitors);
        const std::vector<Quad> quads = Drawn(Competitors());
        const Quad* bar = At(quads, Competitors(), 239, 298);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->width, c.width);
        EXPECT_EQ(bar->right, Green(c.green));
        // 64 square, 54 left of and 30 above the bar.
        const Quad* icon = At(quads, Competitors(), 185, 268);
        // A missing quad counts as no icon, so the chain without a picture passes when nothing is
        // drawn at that corner.
        EXPECT_EQ(icon && icon->width == 64.0f, c.icon);
    }
}

TEST_F(ReputationTest, TheCurrentShopsCommentsGoNewestFirstIntoTheBoxAndLeaveTheShop) {
    Shop& current = OwnShop({0, 1, 2});
    Shop& other = OwnShop({1, 1, 0});
    TheCompany().SetCurrentShop(&current);
    // Before the page was ever shown there is nothing to empty.
    GetGameServices().organiserClearReputationComments();
    EXPECT_EQ(Player().Comments(), nullptr);

    // Raised once so that the check further down can tell that taking the comments empties the
    // event log but leaves the shop's counters as they were.
    current.IncrementCounter(0);
    AddComments(current, 0, 15);
    AddComments(other, 0, 3);
    OpenAt(kPlayer);
    Player().Update(0.1f);
    // The second batch arrives after the first was taken, so the box must put new lines above
    // those it already holds.
    AddComments(current, 15, 10);
    Player().Update(0.1f);
    std::u16string want;
    // 25 comments were taken but the box keeps the newest 20, from index 24 ("cy") down to 5
    // ("cf"). The number in brackets is 3 on each line although the events' first field runs
    // through 0, 1 and 2, so it does not come from that field.
    for (int i = 24; i >= 5; --i) want += u"[3] c" + std::u16string(1, char16_t(u'a' + i)) + u"\n";
    EXPECT_EQ(BoxText(), want);
    EXPECT_TRUE(current.GetEventLog().empty());
    EXPECT_EQ(current.GetCounter(0), 1);
    EXPECT_EQ(other.GetEventLog().size(), 3u);

    // A queued box holds the intake.
    auto* queue = new PopupQueue();  // the screen manager's
    // The fixture starts the organiser without a popup queue, so one is added here before a box
    // can be shown.
    ASSERT_TRUE(queue->Init());
    ASSERT_TRUE(app->screens->AddChild(queue));
    PopupBox box;
    ASSERT_TRUE(box.Show(u"Wait", 2, true, &Player(), nullptr));
    AddComments(current, 0, 1);
    Player().Update(0.1f);
    // The comment waits in the shop's log and is not lost: the update neither takes it nor touches
    // the text.
    EXPECT_EQ(current.GetEventLog().size(), 1u);
    EXPECT_EQ(BoxText(), want);

    GetGameServices().organiserClearReputationComments();
    EXPECT_EQ(BoxText(), u"");
}

TEST_F(ReputationTest, WithoutItsAnimationThePageStillDrawsItsBarsButTakesNoComments) {
    HideData(OnDisk("Menus/PDA/PlayerReputation/PlayerReputation.anm"));
    Shop& shop = OwnShop({0, 1, 0});
    model_kit::ReachReputation(shop, 150.0f);
    TheCompany().SetCurrentShop(&shop);
    AddComments(shop, 0, 2);
    OpenAt(0);
    EXPECT_FALSE(organiser->GoToPage(kPlayer, kMain));
    Player().Update(0.1f);
    // Both comments must still be in the log, since a page that did not open has no box to put
    // them in.
    EXPECT_EQ(shop.GetEventLog().size(), 2u);
    const std::vector<Quad> quads = Drawn(Player());
    // The bars are drawn from the model's figures, so the overall bar appears even though the
    // page's animation is hidden.
    EXPECT_NE(At(quads, Player(), 192, 191), nullptr);
}

// The page has four buttons, and the Tab order starts at the competitors' button. The fifth Tab
// therefore wraps round to it, the second and third reach buttons that lead to the main page, and
// the fourth leaves the organiser for the city.
TEST_F(ReputationTest, TabAndReturnWalkThePagesButtons) {
    const struct {
        int tabs;
        std::vector<int> history;  // empty: the organiser was left
    } cases[] = {
        {5, {kMain, kPlayer, kCompetitors}},
        {2, {kMain}},
        {3, {kMain}},
        {4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabs);
        OpenAt(kPlayer);
        for (int i = 0; i < c.tabs; ++i) driver->Tab();
        driver->Return();
        if (c.history.empty())
            EXPECT_EQ(Mode(), GameMode::City);
        else
            EXPECT_EQ(History(), c.history);
    }
    // The competitors' three: back returns to the player's page.
    OpenAt(kPlayer);
    ASSERT_TRUE(organiser->GoToPage(kCompetitors, kPlayer));
    driver->Tab();
    driver->Return();
    EXPECT_EQ(History(), (std::vector<int>{kMain, kPlayer}));
}

TEST_F(ReputationTest, InATutorialGameReturnOnlyPressesAnAllowedButton) {
    FakeGame_Setup().gameType = 2;
    OpenAt(kPlayer);
    // The competitors' button is left off the list, so the first Return below has something to
    // refuse.
    MenuPage::AllowedButtons() = {"back"};
    driver->Tab();
    driver->Return();  // competitors: not allowed
    EXPECT_EQ(History(), (std::vector<int>{kMain, kPlayer}));
    // A refused press leaves the focus where it was, so one more Tab moves on to the back button,
    // which is on the list.
    driver->Tab();
    driver->Return();
    EXPECT_EQ(History(), std::vector<int>{kMain});
}

}  // namespace
}  // namespace reputation_test
