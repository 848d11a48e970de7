// The road played from the title to a running shop and back; its two saved
// slots' files are left where ctest ran it for the comparison of two runs.
// The second run (VELLORAN_ROAD_UNTIL_SAVED set) stops once the second slot
// is saved: nothing after it reaches the files compared.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/services/load_failures.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_saves.h"
#include "tests/support/shell/shell_fixture.h"

namespace road {
namespace {

// Where ctest started the run.
const std::filesystem::path gRunFolder = std::filesystem::current_path();
const bool gUntilSaved = std::getenv("VELLORAN_ROAD_UNTIL_SAVED") != nullptr;

// Every file the program asked for and did not find or could not read.
std::vector<std::string> gNotLoaded;

void NoteNotLoaded(const char* kind, const std::string& file) {
    gNotLoaded.push_back(std::string(kind) + " " + file);
}

TEST_F(RoadTest, FromTheTitleToAStaffedAndStockedShop) {
    ToTheTitle();
    NewCampaign();
    IntoTheCity();
    BuyAFreeSite();
    HireAndAllocate();
    StockAtTheWholesaler();
    ADayOfTrade();
    SaveAndLoad();
    PoundAPatron();
    RatsPaidOff();
    RobberyHandedOver();
    FrenzyDeclined();
    VirusDeclined();
    ChopperOverTheCity();
    GeezerGamble();
    WalkOut();
    SaveAgain();
    if (!gUntilSaved) ExitToTheTitle();
    for (const char* copy : kRoadSaveCopies) {
        std::filesystem::remove(gRunFolder / copy);
        std::filesystem::remove(gRunFolder / (std::string(copy) + kRoadRecordsSuffix));
    }
    gNotLoaded.clear();
    SetLoadFailureObserver(NoteNotLoaded);
    EXPECT_EQ(Play(), 0);
    SetLoadFailureObserver(nullptr);
    EXPECT_EQ(player.Failure(), "");
    // The sample data holds every picture, scene and text the road asks for.
    for (const std::string& file : gNotLoaded) ADD_FAILURE() << "not in the sample data: " << file;
    EXPECT_TRUE(player.Done());
    EXPECT_TRUE(test::Shell().boxes.empty());
    for (int slot : {0, 1}) {
        const std::filesystem::path savedGame = SavedSlotFile(slot);
        ASSERT_FALSE(savedGame.empty());
        const std::string copy = kRoadSaveCopies[slot];
        std::filesystem::copy_file(savedGame, gRunFolder / copy);
        std::ofstream records(gRunFolder / (copy + kRoadRecordsSuffix));
        for (const SaveRecordStart& record : slotRecords[slot])
            records << record.offset << ' ' << record.name << '\n';
    }
}

}  // namespace
}  // namespace road
