/*
 * Checks what the organiser's pages share: the queue of staff allocations, the exit that carries
 * it out, the pictures and fonts, and the portrait grid. An allocation is checked against the
 * shop's room when it is queued, and PdaExit later adds the person to the shop's scene. The
 * pictures live from Init to Cleanup, so tests that change the data behind them clean up first and
 * then run Init again.
 */
#include "tests/game/screens/organiser/organiser_fixture.h"

#include "tools/mkdata/game_table_files.h"

#include "engine/core/image/texture.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_globals.h"
#include "game/fakes/shop_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/portrait_grid.h"
#include "platform/d3d9/recording/recording.h"

namespace organiser_test {
namespace {

// A view's id is 0x2000 plus its index, so View(2) is reached as 0x2002.
constexpr int kView0 = 0x2000;
constexpr int kView1 = 0x2001;

// The cast is unchecked: it holds only while the view's scene is the fake simulation.
FakeShopSimulation& SceneOf(ShopScreen* view) {
    return *static_cast<FakeShopSimulation*>(view->GetScene());
}

struct PendingStep {
    int staffId;
    int viewId;
    int result;
};

// The steps run in order on one queue, so an earlier step can use up the room that a later one
// asks for.
struct PendingCase {
    const char* name;
    int level;                 // of the shop of view 0
    std::vector<int> working;  // in its scene
    std::vector<PendingStep> steps;
};

// Room counts those at work and those pending together. At level 3 with girl 2 working, girls 4
// and 5 still fit, making three; at level 2, staff 201 and 202 fill the shop and girl 4 is
// refused. Level 1 takes one girl and no staff. A view that does not exist has no room to check,
// so its allocations are accepted.
TEST_F(OrganiserTest, PendingAllocationsCheckTheShopsRoom) {
    using namespace PendingResult;
    const PendingCase cases[] = {
        {"staff twice", 3, {}, {{201, kView0, Added}, {201, kView1, AlreadyPending}}},
        {"girl twice", 3, {}, {{4, kView0, Added}, {4, kView1, AlreadyPending}}},
        {"capacity 1 refuses staff", 1, {}, {{201, kView0, StaffRefused}}},
        {"capacity 1 with a girl", 1, {2}, {{4, kView0, GirlRefused}}},
        {"capacity 1 with a girl pending", 1, {}, {{2, kView0, Added}, {4, kView0, GirlRefused}}},
        {"capacity 2 with staff pending",
         2,
         {},
         {{201, kView0, Added}, {202, kView0, Added}, {4, kView0, GirlRefused}}},
        {"capacity 3 takes girls", 3, {2}, {{4, kView0, Added}, {5, kView0, Added}}},
        {"girl working there", 3, {4}, {{4, kView0, AlreadyWorking}}},
        {"staff working there", 2, {203}, {{203, kView0, AlreadyWorking}}},
        {"no such view", 1, {}, {{201, 0x2003, Added}, {4, 0x2003, Added}}},
    };
    for (const PendingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Shop& shop = OwnShop({0, c.level, 0});
        shop.SetLevel(c.level);
        // The second shop has room to spare, so a refusal there can only come from the person
        // already being queued for view 0.
        OwnShop({1, 3, 1});
        // The workers are replaced and the queue is new for each case, so nothing carries over
        // from the one before.
        SceneOf(View(0)).workers = c.working;
        PendingAllocations pending;
        for (const PendingStep& step : c.steps)
            EXPECT_EQ(pending.AddPendingAllocation(step.staffId, step.viewId), step.result)
                << step.staffId;
    }
}

// The shop is written into the person's record as soon as the allocation is queued, not at the
// exit. Girls and staff are kept in separate lists.
TEST_F(OrganiserTest, AQueuedGirlIsGivenTheShopAndRemovalsKeepTheOrder) {
    Shop& shop = OwnShop({0, 3, 0});
    PendingAllocations pending;
    for (int id : {4, 5, 6})
        ASSERT_EQ(pending.AddPendingAllocation(id, kView0), PendingResult::Added);
    EXPECT_EQ(GetGirlDef(5)->shop, &shop);
    ASSERT_EQ(pending.AddPendingAllocation(205, kView0), PendingResult::Added);
    EXPECT_EQ(FindStaffDef(205)->shop, &shop);
    EXPECT_TRUE(pending.RemovePendingGirl(5));
    EXPECT_FALSE(pending.RemovePendingGirl(5));
    // Girl 4 is still queued, but the staff removal looks only among the staff and must not find
    // her.
    EXPECT_FALSE(pending.RemovePendingStaff(4));
    ASSERT_EQ(pending.Girls().size(), 2u);
    EXPECT_EQ(pending.Girls()[0].staffId, 4);
    EXPECT_EQ(pending.Girls()[1].staffId, 6);
    EXPECT_TRUE(pending.RemovePendingStaff(205));
    EXPECT_TRUE(pending.Staff().empty());
}

// The ring angle stands in for the loading screen: it changes when that screen is shown, so an
// equal angle means it was not.
TEST_F(OrganiserTest, ExitWithNothingQueuedBeepsAndLeavesWithoutTheLoadingScreen) {
    Open();
    const float angle = app->ringAngle;
    PdaExit();
    EXPECT_EQ(sounds.played, std::vector<std::string>{kBeep});
    EXPECT_EQ(app->screens->GetMode(), GameMode::City);
    EXPECT_EQ(app->ringAngle, angle) << "no loading screen";
}

TEST_F(OrganiserTest, ExitJoinsTheQueuedStaffToTheirShopsUnderTheLoadingScreen) {
    Shop& first = OwnShop({0, 3, 0});
    Shop& second = OwnShop({1, 3, 1});
    Shop& sold = OwnShop({2, 3, 2});
    // All three shops start closed, so a shop found open afterwards was opened by the exit.
    for (Shop* shop : {&first, &second, &sold}) shop->SetClosed(true);
    Open();
    PendingAllocations& pending = organiser->Pending();
    // Staff member 205 is queued before the girls, yet the exit adds the girls first, in queue
    // order, and then the staff: 4, 6, 205.
    ASSERT_EQ(pending.AddPendingAllocation(205, kView1), PendingResult::Added);
    ASSERT_EQ(pending.AddPendingAllocation(4, kView0), PendingResult::Added);
    ASSERT_EQ(pending.AddPendingAllocation(6, kView1), PendingResult::Added);
    ASSERT_EQ(pending.AddPendingAllocation(7, 0x2002), PendingResult::Added);
    // Girl 7's view is taken away after she was queued. The exit must skip her without adding her
    // anywhere, leave that shop closed and still empty the queue.
    app->screens->RemoveChild(View(2));  // its shop sold meanwhile
    sold.ForgetView(View(2));
    const float angle = app->ringAngle;
    FakeLog_Clear();
    PdaExit();
    std::vector<std::string> added;
    for (const std::string& line : FakeLog_Lines())
        if (line.rfind("ShopScene Add", 0) == 0) added.push_back(line);
    EXPECT_EQ(added, (std::vector<std::string>{"ShopScene AddFranchiseStaff 4",
                                               "ShopScene AddFranchiseStaff 6",
                                               "ShopScene AddGeneralStaff 205"}));
    EXPECT_FALSE(first.IsClosed());
    EXPECT_FALSE(second.IsClosed());
    EXPECT_TRUE(sold.IsClosed());
    EXPECT_TRUE(pending.Empty());
    EXPECT_EQ(app->screens->GetMode(), GameMode::City);
    EXPECT_NE(app->ringAngle, angle) << "the loading screen was shown";
    EXPECT_LT(app->loadingProgress, 0.0f) << "and closed";
}

// Init builds the icons from the stock table, so the table is changed between Cleanup and Init.
// Erasing id 5 must not move later icons down: the list keeps 36 places and the gap gives null.
TEST_F(OrganiserTest, IconsAreFoundByIdWhenTheStockTableHasGaps) {
    organiser->Cleanup();
    GameTables& tables = GetGameTables();
    tables.stock.erase(5);
    // Fills the table up to id 36, so the largest id and the expected size of the icon list agree.
    for (int id = kMkdataStockCount; id <= 36; ++id) {
        tables.stock[id] = std::make_unique<StockDef>();
        tables.stock[id]->id = id;
        tables.stock[id]->texturePath = "Food/Textures/stock_06";
    }
    ASSERT_TRUE(organiser->Init());
    const PdaTextures& textures = organiser->Textures();
    ASSERT_EQ(textures.stockIcons.size(), 36u);
    ASSERT_NE(textures.StockIcon(6), nullptr);
    // Stock ids count from 1, so the icon of id 6 is at index 5. Clothing ids count from 0, so id
    // 40 is at index 40.
    EXPECT_EQ(textures.stockIcons[5], textures.StockIcon(6));
    EXPECT_EQ(textures.StockIcon(5), nullptr);
    EXPECT_EQ(textures.StockIcon(37), nullptr);
    EXPECT_EQ(textures.clothingIcons.size(), size_t(kMkdataAccessoryCount));
    EXPECT_EQ(textures.ClothingIcon(40), textures.clothingIcons[40]);
    EXPECT_EQ(textures.ClothingIcon(kMkdataAccessoryCount), nullptr);
}

TEST_F(OrganiserTest, TheSharedPicturesLoadAndAllGoBack) {
    organiser->Cleanup();
    // The count is taken after the clean-up, as the level to which the second Cleanup must return;
    // a higher count then would mean a picture was not released.
    const int before = int(d3d9::Recording().liveObjects);
    RemoveData("Girls/Textures/portrait_03.png");
    // One missing portrait must not make Init fail; only that portrait is null.
    ASSERT_TRUE(organiser->Init());
    const PdaTextures& textures = organiser->Textures();
    EXPECT_GT(int(d3d9::Recording().liveObjects), before);
    EXPECT_EQ(textures.Portrait(3), nullptr) << "a missing picture stays null";
    EXPECT_NE(textures.Portrait(4), nullptr);
    EXPECT_NE(textures.Button(203), nullptr);
    EXPECT_NE(textures.reorderButton, nullptr);
    EXPECT_NE(textures.wholesaleShopButtons[3], nullptr);
    EXPECT_NE(GetPortraitFrameTexture(), nullptr);
    EXPECT_NE(GetMenuFont(), 0);
    organiser->Cleanup();
    EXPECT_EQ(int(d3d9::Recording().liveObjects), before);
    // The shared frame texture and menu font are reset as well, so no page can reach a released
    // object through them; 0 means no font.
    EXPECT_EQ(GetPortraitFrameTexture(), nullptr);
    EXPECT_EQ(GetMenuFont(), 0);
    EXPECT_TRUE(textures.girlPortraits.empty());
    // Puts the removed portrait file back for the tests that follow.
    ASSERT_TRUE(RestoreData());
}

// The hover tip owns its font: the organiser's clean-up leaves it loaded,
// so nothing releases it twice when the UI context goes.
TEST_F(OrganiserTest, TheCleanUpLeavesTheHoverTipsFontToTheTip) {
    HoverTip& tip = GetHoverTip();
    // Showing the tip gives it a valid font handle, which the clean-up could then wrongly release.
    ASSERT_TRUE(tip.Show(true, u"tip", 400.0f, 300.0f));
    const int font = tip.Font();
    ASSERT_GT(font, 0);
    organiser->Cleanup();
    EXPECT_EQ(tip.Font(), font);
    EXPECT_NE(Font_Get(font), nullptr);
    EXPECT_TRUE(tip.text.empty());
}

// The grid starts at index 1 of {3, 7, 201}, so it shows 7 and 201 and fills the remaining two
// rows with -1 and null pictures. Rows are 64 apart: 206, 270, 334, 398.
TEST_F(OrganiserTest, ThePortraitGridShowsFourRowsFromTheFirstIndex) {
    GetGirlDef(7)->hired = 1;
    const auto rows = BuildPortraitGrid({3, 7, 201}, 1, organiser->Textures());
    const int ids[] = {7, 201, -1, -1};
    const float ys[] = {206, 270, 334, 398};
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k].staffId, ids[k]);
        EXPECT_EQ(rows[k].x, 70.0f);
        EXPECT_EQ(rows[k].y, ys[k]);
        EXPECT_EQ(rows[k].portrait, ids[k] < 0 ? nullptr : organiser->Textures().Portrait(ids[k]));
        EXPECT_EQ(rows[k].button, ids[k] < 0 ? nullptr : organiser->Textures().Button(ids[k]));
    }
    EXPECT_EQ(rows[0].hired, 1);
    EXPECT_EQ(rows[1].hired, 0);
}

}  // namespace
}  // namespace organiser_test
