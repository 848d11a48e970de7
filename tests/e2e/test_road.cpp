// The road played from the title to a running shop and back; its first
// slot's file is left where ctest ran it for the comparison of two runs.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_saves.h"
#include "tests/support/shell/shell_fixture.h"

namespace road {
namespace {

// Where ctest started the run.
const std::filesystem::path gRunFolder = std::filesystem::current_path();

TEST_F(RoadTest, FromTheTitleToAStaffedAndStockedShop) {
    ToTheTitle();
    NewCampaign();
    IntoTheCity();
    BuyAFreeSite();
    HireAndAllocate();
    StockAtTheWholesaler();
    ADayOfTrade();
    SaveAndLoad();
    RatsPaidOff();
    RobberyHandedOver();
    FrenzyDeclined();
    VirusDeclined();
    ExitToTheTitle();
    std::filesystem::remove(gRunFolder / kRoadSaveCopy);
    EXPECT_EQ(Play(), 0);
    EXPECT_EQ(player.Failure(), "");
    EXPECT_TRUE(player.Done());
    EXPECT_TRUE(test::Shell().boxes.empty());
    const std::filesystem::path saved = SavedSlotFile();
    ASSERT_FALSE(saved.empty());
    std::filesystem::copy_file(saved, gRunFolder / kRoadSaveCopy);
}

}  // namespace
}  // namespace road
