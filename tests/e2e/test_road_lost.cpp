// A campaign lost on the road: a shop bought in the first city, then the cash
// below zero. The session announces the bankruptcy, the announcement ticked
// with the mouse hands the game to the story screen, which plays the sell-out
// scene behind the program's own loading screen and offers the end-of-game
// choices; the pointer takes "back to the title". On the recording device and
// on OpenGL. Then every end of a game in turn, handed to the story screen as
// the session hands it over, each cut-scene or movie played once and its
// outcome reached, the three end-of-game choices each taken with the mouse.
// In a ctest entry of its own: the road's saves are not touched.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "framework/app/main_framework.h"
#include "framework/app/movie_player.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "framework/ui/text_button.h"
#include "framework/ui/widget.h"
#include "game/city/city_game.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/screens/cut_scene.h"
#include "game/screens/story_screen.h"
#include "game/screens/title_screen.h"
#include "tests/e2e/road_fixture.h"
#include "tests/support/company_test_seam.h"
#include "tools/mkdata/story_data.h"

namespace road {
namespace {

// A story's bound: the sample data's scenes and movies last two seconds at
// most, sixty frames, and a movie cannot be stopped in its first two.
constexpr int32_t kCutSceneFrames = 300;

// Where a widget stands on the window: its own place and its parents'.
ScriptPoint LostWidgetMiddle(const Widget* widget) {
    if (!widget) return {-1, -1};
    int32_t x = widget->width / 2, y = widget->height / 2;
    for (const Widget* w = widget; w; w = w->parent) {
        x += w->x;
        y += w->y;
    }
    return {x, y};
}

// The first box of the popup queue, while it is open.
const PopupBox* LostFirstBox() {
    const PopupQueue* queue = PopupQueue::Current();
    const PopupBox* box = queue ? queue->First() : nullptr;
    return box && box->active ? box : nullptr;
}

// The end-of-game menu's button that makes the choice; null while the menu
// offers none.
const Widget* LostChoiceButton(int choice) {
    const StoryScreen* story = FindStoryScreen();
    const Widget* menu = story ? story->EndGameMenu() : nullptr;
    if (!menu || !story->OffersCampaignChoices()) return nullptr;
    // The box's own first child, then the choices 1, 2 and 0 in turn.
    constexpr int kChoiceOrder[] = {StoryScreen::kReplayCity, StoryScreen::kRestartCampaign,
                                    StoryScreen::kQuit};
    for (size_t i = 0; i < 3; ++i)
        if (kChoiceOrder[i] == choice && menu->children.size() > i + 1)
            return menu->children[i + 1];
    return nullptr;
}

class RoadLostTest : public RoadTest, public ::testing::WithParamInterface<test::ShellBackend> {
protected:
    RoadLostTest() : RoadTest(GetParam()) {}

    // The cash below zero: the bankruptcy's announcement, ticked with the
    // pointer, the sell-out scene played once and the end-of-game choices.
    void LoseByBankruptcy() {
        player
            .Then([] {
                Company* company = TheCompany();
                ASSERT_NE(company, nullptr);
                CompanyTestSeam::Pay(*company, -company->GetCash() - 1);
            })
            .Step(
                "the bankruptcy announced",
                [] {
                    return Session().GetResult() == GameResult::Bankrupt && LostFirstBox() &&
                           LostFirstBox()->tickButton;
                },
                kSoon)
            .Click([] { return LostWidgetMiddle(LostFirstBox()->tickButton); })
            .Step(
                "the story's sell-out scene",
                [] {
                    const StoryScreen* story = FindStoryScreen();
                    return Mode() == GameMode::Story && story && story->PlayingCutScene() &&
                           story->PlayingCutScene()->GetKind() == CutScene::Kind::SellOut;
                },
                kSoon)
            .Step(
                "the end-of-game choices",
                [] { return LostChoiceButton(StoryScreen::kQuit) != nullptr; }, kCutSceneFrames)
            .Then([] {
                const StoryScreen* story = FindStoryScreen();
                EXPECT_EQ(story->CurrentStep(), StoryScreen::Step::EndMenu);
                EXPECT_EQ(story->PlayingCutScene(), nullptr);
                EXPECT_EQ(Mode(), GameMode::Story);
                EXPECT_TRUE(GetApplication()->cursorVisible);
                for (int choice :
                     {StoryScreen::kReplayCity, StoryScreen::kRestartCampaign, StoryScreen::kQuit})
                    EXPECT_NE(LostChoiceButton(choice), nullptr) << choice;
            });
    }

    // The pointer rolls over "back to the title"; its press leaves the story
    // for the title, nothing chosen.
    void BackToTheTitleByTheMenu() {
        player.MoveTo([] { return LostWidgetMiddle(LostChoiceButton(StoryScreen::kQuit)); })
            .Step(
                "back to the title under the pointer",
                [] {
                    const auto* quit =
                        dynamic_cast<const TextButton*>(LostChoiceButton(StoryScreen::kQuit));
                    return quit && quit->pointerInside;
                },
                kSoon)
            .Click([] { return LostWidgetMiddle(LostChoiceButton(StoryScreen::kQuit)); })
            .Step(
                "the title after the lost campaign",
                [] { return TitleOnPage(TitleScreen::Page::Main); }, kLoad)
            .Then([] {
                ExpectNothingChosen();
                const StoryScreen* story = FindStoryScreen();
                ASSERT_NE(story, nullptr);
                EXPECT_FALSE(story->active);
                EXPECT_EQ(story->CurrentStep(), StoryScreen::Step::Done);
                EXPECT_EQ(story->EndGameMenu(), nullptr);
                EXPECT_EQ(GetApplication()->LoadingPicture(), nullptr);
            });
    }
};

TEST_P(RoadLostTest, ACampaignLostByBankruptcyComesBackToTheTitleByTheMouse) {
    ToTheTitle();
    NewCampaign();
    IntoTheCity();
    BuyAFreeSite();
    LoseByBankruptcy();
    BackToTheTitleByTheMenu();
    PlayThrough();
}

INSTANTIATE_TEST_SUITE_P(Backends, RoadLostTest,
                         ::testing::Values(test::ShellBackend::Recording,
                                           test::ShellBackend::OpenGl),
                         [](const auto& param) {
                             return param.param == test::ShellBackend::Recording ? "Recording"
                                                                                 : "OpenGl";
                         });

// What one story shows, frame by frame: the cut-scenes it makes, whether one
// went back to loading after it had left it, and the movies started.
struct StoryWatch {
    const CutScene* scene = nullptr;
    int scenes = 0;
    CutScene::Kind kind = CutScene::Kind::None;
    bool played = false;  // a scene left its load
    bool loadedAgain = false;
    bool moviePlaying = false;
    int movies = 0;

    void Observe() {
        const StoryScreen* story = FindStoryScreen();
        const CutScene* now = story ? story->PlayingCutScene() : nullptr;
        if (now && now != scene) {
            ++scenes;
            kind = now->GetKind();
            played = false;
        }
        scene = now;
        if (now && now->CurrentState() != CutScene::State::Loading) played = true;
        if (now && played && now->CurrentState() == CutScene::State::Loading) loadedAgain = true;
        const bool playing = GetMovieStatus() != 0;
        if (playing && !moviePlaying) ++movies;
        moviePlaying = playing;
    }
};

// The game ends, each way in turn, on the recording device: the outcome is
// handed to the story screen as the session hands it over once its
// announcement is answered (mode 8, then the step).
class RoadLostEveryEndTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(Mkdata_WriteStoryMovies(DataPath("")));
    }

    struct Outcome {
        CutScene::Kind kind;
        int movies;
    };

    // The step handed over; the story's cut-scene or movie played once, until
    // the outcome holds.
    void EndTheGame(StoryScreen::Step step, Outcome expected, const std::string& outcome,
                    std::function<bool()> reached) {
        const std::string name = "story step " + std::to_string(int(step));
        player
            .Then([this, step] {
                watch = {};
                GetApplication()->screens->SetMode(GameMode::Story);
                GetGameServices().storyAdvance(int(step));
                watch.Observe();
            })
            .Step(
                name + ": " + outcome,
                [this, reached] {
                    watch.Observe();
                    return !watch.scene && reached();
                },
                kCutSceneFrames)
            .Then([this, expected, name] {
                EXPECT_EQ(watch.scenes, 1) << name;
                EXPECT_EQ(watch.kind, expected.kind) << name;
                // A scene leaves its load to play; a movie plays inside it.
                EXPECT_TRUE(watch.played || expected.movies > 0) << name;
                EXPECT_FALSE(watch.loadedAgain) << name;
                EXPECT_EQ(watch.movies, expected.movies) << name;
            });
    }

    // The end-of-game menu's choices, the pointer over each and then the
    // press on the one taken. The pointer starts off the menu: a button shown
    // under a still pointer rolls over at its first motion.
    void ChooseByMouse(int choice, const std::string& outcome, std::function<bool()> reached) {
        player.MoveTo(At(20, 20));
        for (int each :
             {StoryScreen::kReplayCity, StoryScreen::kRestartCampaign, StoryScreen::kQuit}) {
            player.MoveTo([each] { return LostWidgetMiddle(LostChoiceButton(each)); })
                .Step(
                    "the pointer on choice " + std::to_string(each),
                    [each] {
                        const auto* button =
                            dynamic_cast<const TextButton*>(LostChoiceButton(each));
                        return button && button->pointerInside;
                    },
                    kSoon);
        }
        player.Click([choice] { return LostWidgetMiddle(LostChoiceButton(choice)); })
            .Step("choice " + std::to_string(choice) + ": " + outcome, std::move(reached), kLoad)
            .Then([] {
                const StoryScreen* story = FindStoryScreen();
                EXPECT_EQ(story->CurrentStep(), StoryScreen::Step::Done);
                EXPECT_FALSE(story->active);
                EXPECT_EQ(story->EndGameMenu(), nullptr);
            });
    }

    static bool EndMenuShown() { return LostChoiceButton(StoryScreen::kQuit) != nullptr; }
    static int32_t CityId() {
        const Company* company = TheCompany();
        return company && company->GetCity() ? company->GetCity()->GetId() : -1;
    }

    StoryWatch watch;
};

TEST_F(RoadLostEveryEndTest, EveryEndPlaysOnceAndEachEndOfGameChoiceTakesTheMouse) {
    constexpr Outcome kSellOut{CutScene::Kind::SellOut, 0};
    ToTheTitle();
    NewCampaign();
    IntoTheCity();
    EndTheGame(StoryScreen::Step::Bankrupt, kSellOut, "the end-of-game menu", EndMenuShown);
    ChooseByMouse(StoryScreen::kReplayCity, "Seattle again",
                  [] { return Mode() == GameMode::City && CityId() == 0; });
    EndTheGame(StoryScreen::Step::ReputationGone, kSellOut, "the end-of-game menu", EndMenuShown);
    ChooseByMouse(StoryScreen::kRestartCampaign, "the country map",
                  [] { return Mode() == GameMode::CountryMap; });
    IntoTheCity();
    EndTheGame(StoryScreen::Step::DonAngry, {CutScene::Kind::DonDeath, 0}, "the end-of-game menu",
               EndMenuShown);
    ChooseByMouse(StoryScreen::kQuit, "the title",
                  [] { return TitleOnPage(TitleScreen::Page::Main); });
    player.Then(ExpectNothingChosen);
    NewCampaign();
    IntoTheCity();
    EndTheGame(StoryScreen::Step::CityWon, {CutScene::Kind::CityMovie, 1},
               "the country map for the next city",
               [] { return Mode() == GameMode::CountryMap && Settings()->campaignCity == 1; });
    EndTheGame(StoryScreen::Step::GameWon, {CutScene::Kind::FinalMovie, 1}, "the title",
               [] { return TitleOnPage(TitleScreen::Page::Main); });
    player.Then([] {
        ExpectNothingChosen();
        EXPECT_EQ(GetApplication()->LoadingPicture(), nullptr);
    });
    PlayThrough();
}

}  // namespace
}  // namespace road
