// The story screen: what each outcome plays, what the campaign carries to
// the next city, what follows the cut-scene, and the end-of-game menu with
// its three choices.

#include <gtest/gtest.h>

#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/nine_panel.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_measure.h"
#include "framework/ui/text_state.h"
#include "game/city/country_map_screen.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/girl_def.h"
#include "tests/game/screens/story/story_fixture.h"
#include "tests/support/model/shop_situations.h"

namespace story_test {
namespace {

using StoryScreenTest = StoryTest;

// Looks the settings up through the company on each call, so a check made after a step sees what
// that step left behind.
const GameSettings& Settings() { return GetGame().company->GetSettings(); }

// The campaign at its city of that index, the setup kept.
void ReachCampaignCity(int32_t city) {
    // An ASSERT in a helper leaves only the helper. If a win is refused here, the calling test
    // goes on with the campaign at an earlier city.
    Company& company = *GetGame().company;
    // The setup is kept before the campaign is started again. Tests that need a choice to come
    // through make it with ChooseForNewGame before they call this helper.
    company.KeepSetup();
    company.StartCampaignAgain();
    // Cities count from zero: index 2 takes two wins and leaves the third city to play, index 0
    // takes none.
    for (int32_t won = 0; won < city; ++won) ASSERT_TRUE(company.WinCampaignCity());
}

// A campaign city lost by bankruptcy: its cut-scene runs out and the
// end-of-game menu follows with the campaign's choices.
void LoseCampaignCity(StoryScreen& story) {
    // Only the game type is set here. The campaign length stays as the caller chose it, and it
    // decides whether the menu gets its buttons.
    GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Campaign);
    story.Advance(StoryScreen::Step::Bankrupt);
    // Eight frames of 2.5 seconds allow the scene 20 seconds. The bound makes a scene that never
    // ends fail the check below instead of hanging the test.
    for (int frame = 0; frame < 8 && story.CurrentStep() != StoryScreen::Step::EndMenu; ++frame)
        story.Update(2.5f);
    ASSERT_EQ(story.CurrentStep(), StoryScreen::Step::EndMenu);
    // This holds for any length the tests use, even 2 and -1, for which the menu then shows no
    // buttons.
    ASSERT_TRUE(story.OffersCampaignChoices());
}

// Steps are given as numbers and cast, so the table also pins the values of the enum. Steps 2 and
// 3 share one kind of scene, and step 5 plays none.
TEST_F(StoryScreenTest, EachOutcomeStartsItsCutScene) {
    struct Case {
        int step;
        CutScene::Kind kind;
    };
    for (const Case& c : {Case{0, CutScene::Kind::CityMovie}, Case{1, CutScene::Kind::FinalMovie},
                          Case{2, CutScene::Kind::SellOut}, Case{3, CutScene::Kind::SellOut},
                          Case{4, CutScene::Kind::DonDeath}, Case{5, CutScene::Kind::None}}) {
        ASSERT_TRUE(story->Init());  // no cut-scene left from the case before
        // Each case begins at the first city, whatever the case before did to the progress. From
        // the third city a win would play the final movie instead.
        ReachCampaignCity(0);
        story->Advance(static_cast<StoryScreen::Step>(c.step));
        EXPECT_EQ(story->CurrentStep(), static_cast<StoryScreen::Step>(c.step));
        const CutScene* scene = story->PlayingCutScene();
        // No scene at all is read as kind None, so that step 5 fits the same comparison without
        // following a null pointer.
        EXPECT_EQ(scene ? scene->GetKind() : CutScene::Kind::None, c.kind) << c.step;
    }
}

TEST_F(StoryScreenTest, ThirdWonCityPlaysTheFinalMovieAndStartsTheProgressAgain) {
    // Index 2 is the third city, the one whose win ends the campaign.
    ReachCampaignCity(2);
    story->Advance(StoryScreen::Step::CityWon);
    ASSERT_NE(story->PlayingCutScene(), nullptr);
    EXPECT_EQ(story->PlayingCutScene()->GetKind(), CutScene::Kind::FinalMovie);
    // The step asked for was CityWon, but the screen moves itself on to GameWon and sets the
    // campaign's city back from 2 to 0.
    EXPECT_EQ(story->CurrentStep(), StoryScreen::Step::GameWon);
    EXPECT_EQ(Settings().campaignCity, 0);
}

TEST_F(StoryScreenTest, WonCityCarriesATenthOfTheCashAndPaysGirlsByLevelUnderAPersonality) {
    // Both girls must be hired. Cash ends in 9 so that a tenth of it has a fraction to lose.
    BuildModel({.cash = 123459, .loanKinds = {}, .shops = {}, .rivals = {}, .hired = {0, 1}});
    GirlDef& novice = *GetGirlDef(0);
    GirlDef& skilled = *GetGirlDef(1);
    // All six stats alike fix the level: 20 in each gives level 0, 70 in each gives level 3.
    for (int i = 0; i < 6; ++i) {
        novice.SetStat(i, 20);
        skilled.SetStat(i, 70);
    }
    // The wages expected below hold only for these two levels, so the test stops here if the stats
    // no longer lead to them.
    ASSERT_EQ(novice.GetLevel(), 0);
    ASSERT_EQ(skilled.GetLevel(), 3);
    struct Case {
        int personality;
        int32_t novice, skilled;
    };
    // Personality 0 leaves both wages at 26000. Under 1 or 2 the level decides: the level 0 girl
    // rises to 30000 and the level 3 girl falls to 25300, though both earned and asked the same.
    for (const Case& c : {Case{0, 26000, 26000}, Case{1, 30000, 25300}, Case{2, 30000, 25300}}) {
        // The win rewrites the wages, so each round puts them back. Without this the third round
        // would start from the second round's 30000 and 25300.
        novice.salary = skilled.salary = 26000;
        novice.askingSalary = skilled.askingSalary = 25000;
        ReachCampaignCity(0);
        // Chosen after the campaign was started again and before the win, which reads it to settle
        // the wages.
        GetGame().company->ChooseForNewGame(NewGameChoice::Personality, c.personality);
        story->Advance(StoryScreen::Step::CityWon);
        EXPECT_EQ(Settings().campaignCity, 1);
        // A tenth of 123459 is 12345.9 and the fraction is dropped. The sum is the same in all
        // three rounds, so it does not pile up from one win to the next.
        EXPECT_EQ(Settings().extraStartingCash, 12345);
        EXPECT_EQ(novice.salary, c.novice) << c.personality;
        EXPECT_EQ(skilled.salary, c.skilled) << c.personality;
    }
}

// Runs each outcome to its end under a game type and checks four things together: the mode, the
// menu, the step and whether the screen is still active.
TEST_F(StoryScreenTest, AfterTheCutSceneEachOutcomeGoesWhereItLeads) {
    struct Case {
        int step;
        int32_t gameType;
        int mode;    // 0: unchanged
        bool menu;   // the end-of-game menu offers its choices
        bool stays;  // the story screen stays active
    };
    // The game type matters as much as the step. Step 4 opens the menu in a campaign but leads to
    // the title in a scenario, and step 2 in the tutorial stays on the story screen with no menu.
    const Case cases[] = {
        {0, GameType::Campaign, GameMode::CountryMap, false, false},
        {0, GameType::Scenario, GameMode::Title, false, false},
        {1, GameType::Campaign, GameMode::Title, false, false},
        {2, GameType::Campaign, GameMode::Story, true, true},
        {3, GameType::Campaign, GameMode::Story, true, true},
        {4, GameType::Campaign, GameMode::Story, true, true},
        {4, GameType::Scenario, GameMode::Title, false, false},
        {2, GameType::Tutorial, GameMode::Story, false, true},
    };
    for (const Case& c : cases) {
        // Cases before this one may have left for the title or the country map, and the rows that
        // expect Story need it as their starting point.
        app->screens->SetMode(GameMode::Story);
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, c.gameType);
        GetGame().company->ChooseForNewGame(NewGameChoice::CampaignLength, 0);
        // Comes after both choices, so that they belong to the setup it keeps.
        ReachCampaignCity(0);
        ASSERT_TRUE(story->Init());  // no menu left from the case before
        story->Advance(static_cast<StoryScreen::Step>(c.step));
        // The movies and scenes run out; the outcome follows on.
        for (int frame = 0;
             frame < 8 && story->CurrentStep() == static_cast<StoryScreen::Step>(c.step) &&
             story->active;
             ++frame) {
            story->active = true;
            // One update of 2.5 seconds per turn. The loop stops as soon as the step changes or
            // the screen goes inactive, so an outcome is not pushed past its first result.
            story->Update(2.5f);
        }
        EXPECT_EQ(Mode(), c.mode) << c.step << " " << c.gameType;
        EXPECT_EQ(story->EndGameMenu() != nullptr, c.menu) << c.step << " " << c.gameType;
        // The menu and the EndMenu step go together: neither may appear without the other.
        EXPECT_EQ(story->CurrentStep() == StoryScreen::Step::EndMenu, c.menu);
        EXPECT_EQ(story->active, c.stays) << c.step << " " << c.gameType;
    }
}

TEST_F(StoryScreenTest, EndGameMenuOffersThreeCentredChoicesInACampaignOnly) {
    // Without a lost campaign city there is only the box.
    GetGame().company->ChooseForNewGame(NewGameChoice::CampaignLength, 0);
    // The step is entered directly, with no bankruptcy before it, so the panel has its one fixed
    // child and no buttons.
    story->Advance(StoryScreen::Step::EndMenu);
    ASSERT_NE(story->EndGameMenu(), nullptr);
    EXPECT_EQ(story->EndGameMenu()->children.size(), 1u);
    // Lengths 0 and 1 get the three choices; 2 and -1 stand for values outside them and get none.
    for (const int length : {0, 1, 2, -1}) {
        GetGame().company->ChooseForNewGame(NewGameChoice::CampaignLength, length);
        // No Init is needed between lengths, because going back to Bankrupt drops the menu of the
        // round before. The panel must therefore be fetched anew in each round.
        LoseCampaignCity(*story);
        ASSERT_NE(story->EndGameMenu(), nullptr);
        const Widget& panel = *story->EndGameMenu();
        EXPECT_EQ(panel.width, StoryScreen::kPanelWidth);
        EXPECT_EQ(panel.height, StoryScreen::kPanelHeight);
        ASSERT_FALSE(panel.children.empty());
        // The box's own cross is there but can be neither seen nor pressed, which leaves the three
        // choices as the way out.
        EXPECT_FALSE(panel.children.front()->visible);
        EXPECT_FALSE(panel.children.front()->enabled);
        const bool campaign = length == 0 || length == 1;
        // Four children are the hidden cross and three buttons; one is the cross alone.
        ASSERT_EQ(panel.children.size(), campaign ? 4u : 1u) << length;
        if (!campaign) continue;
        const struct {
            TextKey text;
            int y;
        } texts[3] = {{StoryScreen::kReplayText, 30},
                      {StoryScreen::kRestartText, 60},
                      {StoryScreen::kQuitText, 90}};
        for (int i = 0; i < 3; ++i) {
            // Index 0 is the cross, so choice i is child i + 1. The cast relies on those children
            // being text buttons.
            const auto* button = static_cast<const TextButton*>(panel.children[size_t(i) + 1]);
            const std::u16string caption = Unicode::GetText(texts[i].text);
            EXPECT_EQ(button->caption, caption);
            // Text_GetWidth takes only the text, so the button's font and a scale of 1 have to be
            // set first or the width would be measured with whatever was used last.
            Font_Select(story->ButtonFont());
            Text_SetScale(1.0f);
            // The measured width is cut to whole pixels before 20 are added. A caption 100.7 wide
            // gives a button of 120, placed at half of what the panel has left over.
            const int width = int(Text_GetWidth(caption.c_str())) + 20;
            EXPECT_EQ(button->width, width);
            EXPECT_EQ(button->x, (StoryScreen::kPanelWidth - width) / 2);
            EXPECT_EQ(button->y, texts[i].y);
            EXPECT_EQ(button->height, 20);
            EXPECT_EQ(button->hoverColour.blue, 0);
            EXPECT_EQ(button->normalColour.blue, 255);
        }
    }
}

TEST_F(StoryScreenTest, PressedChoiceIsCarriedOutByTheNextUpdate) {
    app->screens->SetMode(GameMode::Story);
    GetGame().company->ChooseForNewGame(NewGameChoice::CampaignLength, 0);
    LoseCampaignCity(*story);
    // Quit is the last of the three choices and so the last child.
    Widget* quit = story->EndGameMenu()->children.back();
    quit->OnPress();
    // The press only notes the choice. The mode must not change while the button is still inside
    // its own handler.
    EXPECT_EQ(Mode(), GameMode::Story);
    // No time passes in this update, so the choice does not wait for any. The menu is gone
    // afterwards, and quit must not be used again.
    story->Update(0.0f);
    EXPECT_EQ(Mode(), GameMode::Title);
    EXPECT_EQ(story->CurrentStep(), StoryScreen::Step::Done);
    EXPECT_FALSE(story->OffersCampaignChoices());
    EXPECT_FALSE(story->active);
    EXPECT_EQ(story->EndGameMenu(), nullptr);
}

// The lost city's books do not follow the player into the restarted
// campaign: a new game's purse, no loans, wages, Don's deal, contact's job,
// wardrobe or shop.
TEST_F(StoryScreenTest, ARestartedCampaignStartsFromANewGamesBooks) {
    Company& company = *GetGame().company;
    // The values stand in the order cash, loan kinds, shops, rivals, hired girls. With the three
    // calls below they put an entry in each of the books that is checked at the end.
    BuildModel({0, {0, 1}, {{1, 1, -1}}, {}, {0}});
    company.TakeDonLoan(1500000, 100000);
    company.BuyContactJob(0, {2, 4}, 50000);
    company.BuyClothing({{80, 2}}, 300);
    // Set after the purchases, as they move the cash themselves.
    model_kit::ReachCash(company, -250000);  // bankrupt
    // Shows that there are wages to clear; otherwise the zero expected below would prove nothing.
    ASSERT_NE(company.GetDailyWages(), 0);
    app->screens->SetMode(GameMode::Story);
    GetGame().company->ChooseForNewGame(NewGameChoice::CampaignLength, 0);
    LoseCampaignCity(*story);
    constexpr size_t kRestartButton = 2;  // after the hidden cross and the replay
    story->EndGameMenu()->children.at(kRestartButton)->OnPress();
    story->Update(0.0f);
    EXPECT_EQ(Mode(), GameMode::CountryMap);
    EXPECT_EQ(company.GetBookedCash(), 3000000);
    EXPECT_EQ(company.SumLoanInstalments(), 0);
    EXPECT_EQ(company.GetDailyWages(), 0);
    EXPECT_EQ(company.GetDonDealKind(), 0);
    EXPECT_EQ(company.GetDonCharge(), 0);
    EXPECT_EQ(company.GetMercenaryJob(0).kind, 0);
    EXPECT_TRUE(company.GetWardrobe().empty());
    EXPECT_EQ(company.GetCurrentShop(), nullptr);
    // The restart ends on the country map with no city loaded.
    EXPECT_EQ(company.GetCity(), nullptr);
}

TEST_F(StoryScreenTest, TheQueueHoldsTheEndGameMenuInItsStepOnly) {
    auto* queue = new PopupQueue();  // the screen manager's
    ASSERT_TRUE(queue->Init());
    ASSERT_TRUE(app->screens->AddChild(queue));
    app->screens->SetMode(GameMode::Story);
    GetGame().company->ChooseForNewGame(NewGameChoice::CampaignLength, 0);
    // Both ways out are tried: on to Done, and back to Bankrupt, which starts a cut-scene again.
    for (const StoryScreen::Step next : {StoryScreen::Step::Done, StoryScreen::Step::Bankrupt}) {
        LoseCampaignCity(*story);
        ASSERT_EQ(queue->Count(), 1);
        // The queue holds the very panel the screen reports, not a second one.
        EXPECT_EQ(queue->First()->textPanel.get(), story->EndGameMenu());
        story->Advance(next);
        EXPECT_EQ(queue->Count(), 0) << int(next);
        EXPECT_EQ(story->EndGameMenu(), nullptr) << int(next);
        // Clears the cut-scene that the Bankrupt round leaves playing.
        ASSERT_TRUE(story->Init());
    }
}

TEST_F(StoryScreenTest, ChoicesQuitReplayOrRestartWithTheSettingsCarriedOver) {
    struct Case {
        int choice;
        int32_t length;
        int mode;
        bool kept;  // the settings come back, timer and its flag reset
    };
    // Replay goes to the shop at length 1. At length 0 the mode stays at Story here, while the
    // replay test further down, which adds a map and a city screen, reaches the city.
    const Case cases[] = {{StoryScreen::kQuit, 0, GameMode::Title, false},
                          {StoryScreen::kReplayCity, 1, GameMode::Shop, true},
                          {StoryScreen::kReplayCity, 0, GameMode::Story, true},
                          {StoryScreen::kRestartCampaign, 0, GameMode::CountryMap, true}};
    for (const Case& c : cases) {
        app->screens->SetMode(GameMode::Story);
        Company& company = *GetGame().company;
        company.ChooseForNewGame(NewGameChoice::GameType, GameType::Campaign);
        company.ChooseForNewGame(NewGameChoice::CampaignLength, c.length);
        company.ChooseForNewGame(NewGameChoice::Difficulty, 2);
        // Follows the three choices, so that type, length and difficulty are part of the setup
        // that is kept.
        ReachCampaignCity(1);
        company.NoteCityPlayed(0);
        company.NoteCityPlayed(1);
        // The scenario timer started, then counting.
        company.CountScenarioTime(1.0f);
        company.CountScenarioTime(7.0f);
        // The case before ended with the screen inactive, and the check below needs a change to
        // see.
        story->active = true;
        // Called directly, the choice is carried out at once, without the wait for the next update
        // that a pressed button has.
        story->OnEndGameChoice(c.choice);
        EXPECT_EQ(Mode(), c.mode) << c.choice << " " << c.length;
        EXPECT_EQ(story->CurrentStep(), StoryScreen::Step::Done);
        EXPECT_FALSE(story->active);
        EXPECT_EQ(Settings().scenarioTimer, 0.0f);
        EXPECT_EQ(Settings().scenarioTimerOn, 0);
        // Quitting forgets the difficulty and leaves -1; replay and restart bring back the 2
        // chosen above.
        EXPECT_EQ(Settings().difficulty, c.kept ? 2 : -1) << c.choice;
        const bool restart = c.choice == StoryScreen::kRestartCampaign;
        if (c.kept) {
            EXPECT_EQ(Settings().campaignLength, c.length);
            // A replay stays at city 1 with both played cities noted. A restart goes back to city
            // 0 and empties the list.
            EXPECT_EQ(Settings().campaignCity, restart ? 0 : 1);
            EXPECT_EQ(Settings().playedCities.size(), restart ? 0u : 2u);
        }
    }
}

TEST_F(StoryScreenTest, TheSessionReachesTheScreenThroughItsService) {
    app->screens->SetMode(GameMode::Story);
    // The service takes the step as a plain number, so the caller needs no knowledge of the
    // screen's enum.
    GetGameServices().storyAdvance(static_cast<int>(StoryScreen::Step::Bankrupt));
    EXPECT_EQ(story->CurrentStep(), StoryScreen::Step::Bankrupt);
    ASSERT_NE(story->PlayingCutScene(), nullptr);
    EXPECT_EQ(story->PlayingCutScene()->GetKind(), CutScene::Kind::SellOut);
}

}  // namespace
}  // namespace story_test

namespace story_test {
namespace {

TEST_F(StoryScreenTest, ReplayEntersTheSameCityFullInTheCityQuickInItsShop) {
    // The city's loading screen draws into the application's camera.
    app->mainCamera = CreateMenuCamera();
    ASSERT_NE(app->mainCamera, nullptr);
    // The test owns the map while the screen manager only lists it, so it has to be taken off the
    // list before this pointer goes out of scope.
    auto map = std::make_unique<CountryMapScreen>();
    ASSERT_TRUE(app->screens->AddChild(map.get()));
    // This one is held by the fixture and outlives the test body, which is why only the map is
    // removed at the end.
    city = std::make_unique<SKCity>();
    ASSERT_TRUE(app->screens->AddChild(city.get()));
    struct Case {
        int32_t length;
        int mode;
    };
    for (const Case& c : {Case{0, GameMode::City}, Case{1, GameMode::Shop}}) {
        // Loaded afresh for each length, so that there is a city to replay and its id can be
        // compared afterwards.
        ASSERT_TRUE(GetGame().company->LoadCity(1));
        app->screens->SetMode(GameMode::Story);
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Campaign);
        GetGame().company->ChooseForNewGame(NewGameChoice::CampaignLength, c.length);
        GetGame().company->ChooseForNewGame(NewGameChoice::Difficulty, 1);
        story->OnEndGameChoice(StoryScreen::kReplayCity);
        ASSERT_NE(GetGame().company->GetCity(), nullptr);
        EXPECT_EQ(GetGame().company->GetCity()->GetId(), 1) << c.length;
        EXPECT_EQ(Mode(), c.mode) << c.length;
        EXPECT_EQ(Settings().campaignLength, c.length);
        EXPECT_EQ(Settings().difficulty, 1);
    }
    app->screens->RemoveChild(map.get());
    DestroyWindowCamera(app->mainCamera);
    // Cleared so that nothing that runs later finds the destroyed camera.
    app->mainCamera = nullptr;
}

}  // namespace
}  // namespace story_test
