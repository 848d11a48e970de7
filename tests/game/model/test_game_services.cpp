// The services record: the absent set answers failure and says each missing
// entry once; a record with holes is completed from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/model/game_services.h"
#include "game/model/page_ids.h"
#include "game/model/shop_view.h"

namespace {

class GameServicesTest : public ::testing::Test {
protected:
    void TearDown() override { SetGameServices(nullptr); }
};

size_t Count(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

TEST_F(GameServicesTest, TheAbsentSetAnswersFailureAndSaysEachMissingEntryOnce) {
    GameServices_InstallAbsent();
    const GameServices& services = GetGameServices();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(services.organiserGoToPage(PdaPageId::Accounts, true));
    EXPECT_FALSE(services.organiserGoToPage(PdaPageId::Loans, false));
    EXPECT_FALSE(services.cityPurchaseStore(2, true));
    EXPECT_EQ(services.makeShopView(nullptr, 0), nullptr);
    EXPECT_EQ(services.henchman(), nullptr);
    EXPECT_EQ(services.shopMiniGameMarker(), 0);
    EXPECT_EQ(services.organiserTopPageId(), 0);
    EXPECT_TRUE(services.organiserPageHistory().empty());
    services.menuPagesClearSharedWorld();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(said, "organiserGoToPage"), 1u) << said;
    EXPECT_EQ(Count(said, "makeShopView"), 1u) << said;
    EXPECT_EQ(Count(said, "menuPagesClearSharedWorld"), 1u) << said;
}

TEST_F(GameServicesTest, AnEmptyEntryOfAnInstalledRecordIsTheAbsentOne) {
    // Static for the captureless entry; counted afresh on each pass.
    static int shown;
    shown = 0;
    GameServices partial{};
    partial.tutorialShow = [](bool show) { shown += show ? 1 : 0; };
    SetGameServices(&partial);
    const GameServices& services = GetGameServices();
    services.tutorialShow(true);
    EXPECT_EQ(shown, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(services.organiserGoToPage(1, false));
    EXPECT_EQ(services.makeShopView(nullptr, 3), nullptr);
    services.cityLoad(0);
    testing::internal::GetCapturedStderr();
}

// The absent entries are told by name; a filled one is not among them.
TEST_F(GameServicesTest, TheAbsentEntriesOfARecordAreNamed) {
    const std::vector<std::string> all = GameServices_AbsentEntries(GameServices_Absent());
    EXPECT_EQ(all.size(), sizeof(GameServices) / sizeof(void (*)()));
    for (const char* name :
         {"shopMiniGameMarker", "tutorialSetAdvertDialog", "timeMenuClearMoneyPopups"})
        EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    GameServices partial{};
    partial.tutorialSetAdvertDialog = [](bool) {};
    SetGameServices(&partial);
    const std::vector<std::string> rest = GameServices_AbsentEntries(GetGameServices());
    EXPECT_EQ(rest.size(), all.size() - 1);
    EXPECT_EQ(std::find(rest.begin(), rest.end(), "tutorialSetAdvertDialog"), rest.end());
}

// Two libraries filling one entry is a fault of the program's boot: the
// join names the entry; entries filled once are all taken.
TEST_F(GameServicesTest, AnEntryFilledByTwoLibrariesIsNamed) {
    GameServices joined{};
    GameServices city{};
    city.cityLoad = [](int) {};
    GameServices help{};
    help.helpHide = [] {};
    EXPECT_EQ(GameServices_FilledTwice(joined, city), nullptr);
    GameServices_Join(joined, city);
    EXPECT_EQ(GameServices_FilledTwice(joined, help), nullptr);
    GameServices_Join(joined, help);
    EXPECT_EQ(joined.cityLoad, city.cityLoad);
    EXPECT_EQ(joined.helpHide, help.helpHide);

    GameServices again{};
    again.tutorialShow = [](bool) {};
    again.cityLoad = [](int) {};
    EXPECT_STREQ(GameServices_FilledTwice(joined, again), "cityLoad");
}

#ifndef NDEBUG
TEST(GameServicesDeathTest, AnEntryFilledTwiceStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameServices joined{};
    joined.helpHide = [] {};
    const GameServices again = joined;
    EXPECT_DEATH(GameServices_Join(joined, again), "helpHide is filled twice");
}
#endif

// The recording fakes leave no entry to the absent set: an entry without a
// fake of its own records its name.
TEST_F(GameServicesTest, TheRecordingFakesFillEveryEntry) {
    FakeGame_InstallGameServices();
    EXPECT_EQ(GameServices_AbsentEntries(GetGameServices()), std::vector<std::string>{});
    FakeLog_Clear();
    FakeLog_SetRecording(true);
    GetGameServices().landmarkLaunchBlimp();
    EXPECT_EQ(FakeLog_Lines(), std::vector<std::string>{"landmarkLaunchBlimp"});
    FakeLog_SetRecording(false);
    FakeLog_Clear();
}

}  // namespace
