// What the session and the saves do by game mode: an application object
// with a screen manager of fake screens.

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "game/fakes/fake_screen.h"
#include "game/model/game.h"
#include "game/model/page_ids.h"
#include "game/model/save_game.h"
#include "tests/game/model/session_fixture.h"

namespace model_test {
namespace {

// Puts an application with its own screen manager on top of the session fixture, so that a test
// sets the game mode and then sees what Update and BuildSaveBytes make of it.
class ModeTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        app = CreateMainFramework("");
        ASSERT_NE(app, nullptr);
        app->screens = new ScreenManager();
    }
    void TearDown() override {
        // The shops go first, while the application and its screens still exist, and the base
        // fixture goes last: the reverse of SetUp.
        for (const auto& site : GetGame().company->GetCity()->GetSites()) DeleteSiteShop(*site);
        app->Shutdown();
        delete app;
        SessionTest::TearDown();
    }
    // The mode BuildSaveBytes stores: the int after the hired lists.
    static int32_t StoredMode(const std::vector<uint8_t>& bytes, bool shopSite) {
        // Counted back from the end, because the lists before the mode vary in length: 1, 12 and 4
        // bytes, the site's 4 if a shop is stored, then the mode's own 4. Of 100 bytes the mode
        // starts at 79 without a site and at 75 with one.
        const size_t at = bytes.size() - 1 - 12 - 4 - (shopSite ? 4 : 0) - 4;
        return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    }

    MainFramework* app = nullptr;
};

TEST_F(ModeTest, TheOrganiserIsSavedAsTheCityAndTheShopModeWithItsSite) {
    ShopState stored;
    stored.siteIndex = 1;
    stored.reputation = 50.0f;
    PlaceShop(1, stored);
    GetGame().company->SetCurrentShop(Site(1).GetShop());
    app->screens->SetMode(GameMode::Organiser);
    // Site 1's shop is still the current one here, so it is the mode that keeps the site out of
    // the bytes.
    EXPECT_EQ(StoredMode(BuildSaveBytes(), false), GameMode::City);
    app->screens->SetMode(GameMode::Shop);
    const std::vector<uint8_t> bytes = BuildSaveBytes();
    EXPECT_EQ(StoredMode(bytes, true), GameMode::Shop);
    // The low byte of the int right after the mode.
    EXPECT_EQ(bytes[bytes.size() - 1 - 12 - 4 - 4], 1);  // the current shop's site
}

TEST_F(ModeTest, TheNewspaperIsShownOnlyInTheCityOrAShop) {
    AddShop(0, 50.0f);
    GetGame().company->SetNewspaperEvent(2);
    app->screens->SetMode(GameMode::Organiser);
    GetGame().session->Update(0.1f);
    // The story stays pending while the organiser is up; the update in the city takes it, sets it
    // back to 0 and halts the session.
    EXPECT_EQ(GetGame().company->GetNewspaperEvent(), 2);
    EXPECT_FALSE(GetGame().session->IsHalted());
    app->screens->SetMode(GameMode::City);
    GetGame().session->Update(0.1f);
    EXPECT_EQ(GetGame().company->GetNewspaperEvent(), 0);
    EXPECT_TRUE(GetGame().session->IsHalted());
    EXPECT_TRUE(Logged("Newspaper ShowPaper 2"));
}

TEST_F(ModeTest, AWinShownInTheCityIsHandedOverOnTheUpdateAfterTheTick) {
    AddShop(0, 50.0f);
    GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Scenario);
    GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 4);
    app->screens->SetMode(GameMode::City);
    GetGame().session->Update(0.1f);
    EXPECT_EQ(GetGame().session->GetResult(), GameResult::ScenarioWon);
    // The win only puts up its box at first. The mode changes on the first update after the box is
    // answered.
    EXPECT_EQ(app->screens->GetMode(), GameMode::City);
    Answer(GetGame().session->GetAnnouncementBox(), true);
    GetGame().session->Update(0.1f);
    EXPECT_EQ(app->screens->GetMode(), GameMode::Story);
    EXPECT_TRUE(Logged("Story Advance 1"));
    // The story stops the clock.
    const float time = GetGame().session->GetTime();
    GetGame().session->Update(1.0f);
    EXPECT_EQ(GetGame().session->GetTime(), time);
}

TEST_F(ModeTest, TheDayEndOpensItsPagesOnlyWithAnOpenShopAndKeepsTheOrganisersPage) {
    GameServices_Setup().organiserTopPageId = PdaPageId::Loans;
    GameServices_Setup().organiserPageHistory = {PdaPageId::Main, PdaPageId::Loans};
    app->screens->SetMode(GameMode::Organiser);
    // The update below passes no time, so this jump alone brings on the day's end.
    GetGame().session->SetTime(61201.0f);
    GetGame().session->Update(0.0f);
    EXPECT_EQ(app->screens->GetMode(), GameMode::Organiser);
    AddShop(0, 50.0f);
    // Time less time of day is the start of the current day, so the clock lands at 61201 within
    // whichever day it is.
    GetGame().session->SetTime(GetGame().session->GetTime() - GetGame().session->GetTimeOfDay() +
                               61201.0f);
    GetGame().session->Update(0.0f);
    // The organiser's page and history were copied into the session before the day's pages opened.
    EXPECT_EQ(GetGame().session->GetSavedPageId(), PdaPageId::Loans);
    EXPECT_EQ(GetGame().session->GetSavedPageHistory(),
              (std::vector<int>{PdaPageId::Main, PdaPageId::Loans}));
    EXPECT_TRUE(Logged("EndOfDay Open 32794 32773"));
    EXPECT_EQ(app->screens->GetMode(), GameMode::EndOfDay);
    EXPECT_TRUE(app->menuOpen);
    GetGame().session->ReturnToShopAfterDayEnd();
    EXPECT_FALSE(app->menuOpen);
}

}  // namespace
}  // namespace model_test
