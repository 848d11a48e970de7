// The title screen among the program's screens on the generated data: its
// activation and release, the new-game road by clicks on its pages, the
// hints, the in-game menu's pages, the credits, the exit question and the
// typed sequences.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/image/texture.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "framework/app/key_codes.h"
#include "framework/app/main_framework.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_names.h"
#include "framework/services/frame_timer.h"
#include "framework/ui/text_button.h"
#include "framework/ui/text_panel.h"
#include "framework/ui/widget.h"
#include "game/city/country_map_screen.h"
#include "game/model/cheat_flags.h"
#include "game/screens/title_cheats.h"
#include "game/screens/title_screen.h"
#include "platform/d3d9/recording/recording.h"
#include "tests/game/screens/title/title_fixture.h"
#include "tests/support/shell/shell_fixture.h"
#include "tools/mkdata/title_scene_data.h"

namespace title_test {
namespace {

// One frame at 60 a second, so 60 calls of Frame make a second of the screen's time.
constexpr float kDt = 1.0f / 60.0f;

// The title is a child of the real screen manager, so SetMode drives its activation and release,
// and clicks go through the driver to whichever page is open.
class TitleScreenTest : public TitleTest {
protected:
    void SetUp() override {
        TitleTest::SetUp();
        // The flags sit in the global game and would otherwise carry a typed sequence over into
        // the next test; TearDown clears them for the same reason.
        GetGame().cheatFlags = 0;
        title = new TitleScreen();
        ASSERT_TRUE(title->Init());
        app->screens->AddChild(title);
    }
    void TearDown() override {
        GetGame().cheatFlags = 0;
        TitleTest::TearDown();
    }

    // Into the title mode, as the boot and every way back enter it; from
    // the title, by way of the country map.
    void Enter() {
        // Leaving first makes the title release its pages and scene, so each Enter starts with a
        // new activation on the main page. The tests that loop over cases rely on this.
        if (title->active) app->screens->SetMode(GameMode::CountryMap);
        app->screens->SetMode(GameMode::Title);
    }
    // The device's objects once the title has been entered and left: the
    // framework keeps the materials it registered for the run.
    uint32_t LiveAfterAVisit() {
        Enter();
        app->screens->SetMode(GameMode::CountryMap);
        return d3d9::Recording().liveObjects;
    }
    // One turn of the loop: the popup queue first, then the title, then the in-game menu. The
    // title is skipped while inactive, as a click may have led to another mode.
    void Frame() {
        queue->Update(kDt);
        if (title->active) title->Update(kDt);
        menu->Update(kDt);
    }
    // A left click in the middle of the current page's child.
    void ClickChild(int child) {
        const Widget* page = title->CurrentPage();
        // There is no current page to click unless the title has been entered, so the test stops
        // here instead of reading through null.
        ASSERT_NE(page, nullptr);
        ASSERT_LT(size_t(child), page->children.size());
        const Widget& c = *page->children[size_t(child)];
        // A child's position is relative to its page, so both are added, plus half the child's
        // size. A page at 100 with a child at 20 that is 40 wide is clicked at 140.
        driver->PointAt(page->x + c.x + c.width / 2, page->y + c.y + c.height / 2);
        // Press and release both come before the one Frame, which then lets the screen act on the
        // finished click.
        driver->LeftDown();
        driver->LeftUp();
        Frame();
    }
    // Each index counts on the page that the click before it opened, so the list is a path through
    // the pages and its order matters.
    void ClickItems(const std::vector<int>& items) {
        for (int item : items) ClickChild(item);
    }
    // Moves the pointer without pressing, for the hints. It needs a current page and a valid
    // index, which it does not check.
    void PointAtChild(int child) {
        const Widget* page = title->CurrentPage();
        const Widget& c = *page->children[size_t(child)];
        driver->PointAt(page->x + c.x + c.width / 2, page->y + c.y + c.height / 2);
        Frame();
    }
    int ExitButton() const {
        // The exit button is the child right after the page's items, so its index equals their
        // number. With four items at 0 to 3, exit is 4 and back is 5.
        return TitleScreen::kItemCounts[TitleScreen::Index(title->CurrentPageId())];
    }
    int BackButton() const { return ExitButton() + 1; }
    int Mode() const { return app->screens->GetMode(); }
    static const GameSettings& Settings() { return GetGame().company->GetSettings(); }
    // Hands the codes straight to OnKey, past the driver. Each call must answer false, so the
    // title watches the keys without claiming them.
    void Type(const uint8_t* codes, int count) {
        for (int i = 0; i < count; ++i)
            EXPECT_FALSE(title->OnKey(app->input->GetKeyboard(), codes[i], true));
    }
    // The first row of the popup at the head of the queue, or an empty string when there is no
    // box, no list or no row.
    std::u16string BoxText() const {
        const PopupBox* box = queue->First();
        if (!box || !box->textList || box->textList->rows.empty()) return {};
        return box->textList->rows.front();
    }

    TitleScreen* title = nullptr;  // the screen manager's
};

// Counts the atomics in the scene whose first material carries the clothes name. Geometry and
// material count are tested before materials[0] is read, so an atomic without either adds 0.
int ClothesOn(const TitleScene& scene) {
    int count = 0;
    for (const auto& model : scene.Models())
        for (RpDrawable* drawable : CollectClumpAtomics(model->clump))
            count += drawable->geometry && drawable->geometry->matList.count > 0 &&
                     std::strcmp(GetMaterialName(drawable->geometry->matList.materials[0]),
                                 TitleScene::kClothesMaterial) == 0;
    return count;
}

// The references the scene-file cache holds on the file besides this one.
int32_t CacheHolds(const char* file) {
    // Loading the file takes a reference of its own, which is left out of the count and released
    // again. A result of 0 means nobody else holds the file, -1 that it could not be loaded.
    RWSfile* loaded = RWSfile::Load(file, 0);
    if (!loaded) return -1;
    const int32_t others = loaded->referenceCount - 1;
    loaded->Release();
    return others;
}

// The second visit ends with the device's objects of the first: the
// framework keeps the materials it registered for the run, nothing more.
TEST_F(TitleScreenTest, ActivationBuildsMenuSceneAndSoundsAndDeactivationGivesEverythingBack) {
    app->frameTimer = CreateFrameTimer();
    uint32_t live[2] = {};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The list of opened music is compared as a whole below, so the first round's track must
        // not remain in it.
        music.opened.clear();
        // Leaves a choice and a played city behind, as an earlier game would, so that the
        // activation has something to reset.
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, 1);
        GetGame().company->NoteCityPlayed(2);
        app->ShowLoadingScreen(0.0f, 1);
        // The clock runs ahead of the new timer before the title is entered. The Peek of 0 below
        // then shows that activation started the timer afresh.
        test::Shell().ticks += 5000;
        Enter();
        ASSERT_TRUE(title->active);
        EXPECT_EQ(Settings().gameType, -1);
        EXPECT_TRUE(Settings().playedCities.empty());
        EXPECT_TRUE(app->cursorVisible);
        // All pages are built on activation, not when they are first opened.
        EXPECT_EQ(title->BuiltPages(), size_t(TitleScreen::kPages));
        EXPECT_EQ(title->CurrentPageId(), TitleScreen::Page::Main);
        EXPECT_TRUE(title->Scene().IsSetUp());
        const KeptSound* ambience = sound.Last("Druvo/Title Screen/Beach&Birdloop");
        ASSERT_NE(ambience, nullptr);
        EXPECT_TRUE(ambience->looped);
        EXPECT_FLOAT_EQ(ambience->volume, 0.3f);
        for (const char* name : {"Druvo/Button Events/Main Menu/Mouse Over",
                                 "Druvo/Button Events/Main Menu/Mouse Click",
                                 "Druvo/Button Events/Main Menu/Exit Game"})
            EXPECT_NE(sound.Last(name), nullptr) << name;
        EXPECT_EQ(music.opened, (std::vector<std::string>{"Music/Ravelles"}));
        // A progress below zero means that no loading screen is up; the one shown before Enter has
        // to be gone.
        EXPECT_LT(app->loadingProgress, 0.0f);
        EXPECT_EQ(app->frameTimer->Peek(), 0.0f);
        // The scene file stays referenced in the cache while the title is active, and the count
        // must be back at 0 once it is left.
        EXPECT_GT(CacheHolds(kMkdataTitleSceneFile), 0);
        for (int i = 0; i < 3; ++i) {
            Frame();
            title->Render();
        }

        app->screens->SetMode(GameMode::CountryMap);
        EXPECT_FALSE(title->active);
        EXPECT_EQ(title->BuiltPages(), 0u);
        EXPECT_FALSE(title->Scene().IsSetUp());
        EXPECT_EQ(sound.Held(), 0);
        EXPECT_EQ(CacheHolds(kMkdataTitleSceneFile), 0);
        EXPECT_EQ(CacheHolds(kMkdataTitleGirlFile), 0);
        // Taken after leaving, so only what outlives a visit is counted. Comparing two visits, and
        // not a visit with the state before it, allows for the materials that stay registered.
        live[round] = d3d9::Recording().liveObjects;
    }
    EXPECT_EQ(live[1], live[0]);
}

// A load from the title cleans the title up before its deactivation does.
TEST_F(TitleScreenTest, ASecondCleanupFindsNothingToRelease) {
    // The baseline comes from a finished visit and not from a fresh start, since the first visit
    // registers materials that stay.
    const uint32_t liveBefore = LiveAfterAVisit();
    Enter();
    // Called while the title is still active, so the mode change below cleans up a second time.
    // That must release nothing twice and leave no sound held.
    EXPECT_TRUE(title->Cleanup());
    app->screens->SetMode(GameMode::City);
    EXPECT_EQ(sound.Held(), 0);
    EXPECT_EQ(d3d9::Recording().liveObjects, liveBefore);
}

TEST_F(TitleScreenTest, WithoutTheSceneOrTheGirlActivationFailsWithTheMenuAndNoLoadingScreen) {
    for (const char* file : {kMkdataTitleSceneFile, kMkdataTitleGirlFile}) {
        SCOPED_TRACE(file);
        // Puts back the file that the round before removed, so exactly one is missing in each
        // round.
        ASSERT_TRUE(RestoreData());
        RemoveData(RWSfile::MakeSceneFileName(file));
        app->ShowLoadingScreen(0.0f, 1);
        testing::internal::CaptureStderr();
        // Called directly and not through SetMode, so the test can read the result of the
        // activation.
        EXPECT_FALSE(title->OnActivate(true));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Cannot load the scene file \"" + RWSfile::MakeSceneFileName(file) +
                            "\": it is missing or cannot be opened.\n"),
                  std::string::npos)
            << said;
        // The pages are complete even though the scene failed, so the menu can still be shown.
        EXPECT_EQ(title->BuiltPages(), size_t(TitleScreen::kPages));
        EXPECT_EQ(title->Scene().Camera(), nullptr);
        EXPECT_LT(app->loadingProgress, 0.0f);
        // Drawing has to cope with a title that has pages but no camera.
        EXPECT_TRUE(title->Render());
        // The activation was made by hand, so it is undone by hand before the next round starts
        // another.
        title->OnActivate(false);
    }
}

// Random bytes over the main page's picture: the player is told which file
// did not load and why, once, and the page is built without its image (the
// screen's answer to a missing texture).
TEST_F(TitleScreenTest, ADamagedPagePictureIsNamedOnceAndItsPageBuiltWithoutIt) {
    const std::string picture = "Menus/TitleScreen/titlemenu_028.png";
    // The size is read before the file is cut to nothing, so the damaged one is just as long as
    // the good one and only its content differs.
    const uintmax_t size = std::filesystem::file_size(DataPath(picture));
    {
        std::ofstream out(DataPath(picture), std::ios::binary | std::ios::trunc);
        uint32_t state = 12345;  // the same bytes each run
        for (uintmax_t i = 0; i < size; ++i) {
            // The unsigned arithmetic wraps at 32 bits, and the top byte of each state is written.
            // From 12345 the first state is 87628868 and its top byte 5, while a PNG file has to
            // begin with 137.
            state = state * 1664525u + 1013904223u;
            out.put(char(state >> 24));
        }
    }
    // The capture spans two activations, so a message repeated on the second visit would be caught
    // too.
    testing::internal::CaptureStderr();
    Enter();
    app->screens->SetMode(GameMode::CountryMap);
    Enter();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string line = "Cannot load the picture \"" + picture +
                             "\": it cannot be decoded as a PNG image (damaged, or in another "
                             "format).\n";
    const size_t first = said.find(line);
    EXPECT_NE(first, std::string::npos) << said;
    // The first and the last place of the message are the same only if it was printed once; the
    // check before rules out that it is missing altogether.
    EXPECT_EQ(said.rfind(line), first);
    ASSERT_EQ(title->BuiltPages(), size_t(TitleScreen::kPages));
    const Widget& page = *title->PageWidget(TitleScreen::Page::Main);
    EXPECT_EQ(page.background, nullptr);
    // The main page has its items and the exit button but no back button, hence one more than the
    // item count. The missing picture must not cost it any of them.
    EXPECT_EQ(page.children.size(),
              size_t(TitleScreen::kItemCounts[TitleScreen::Index(TitleScreen::Page::Main)] + 1));
}

// The clicks that make up one road and the settings they must leave. A value of -1 stands for a
// choice that this road does not make.
struct NewGameCase {
    const char* name;
    std::vector<int> clicks;
    int gameType, length, scenario, personality, difficulty;
};

TEST_F(TitleScreenTest, EachNewGameRoadSetsItsChoicesAndOpensTheCountryMap) {
    // In the first row the clicks are new game, campaign, full length, personality 1 and
    // difficulty 2. A scenario road picks its scenario in place of the length, and a tutorial is
    // settled after three clicks.
    const NewGameCase cases[] = {
        {"campaign, full", {0, 0, 0, 1, 2}, 0, 0, -1, 1, 2},
        {"campaign, quick", {0, 0, 1, 0, 0}, 0, 1, -1, 0, 0},
        {"scenario 0", {0, 1, 0, 2, 1}, 1, -1, 0, 2, 1},
        {"scenario 4", {0, 1, 4, 0, 1}, 1, -1, 4, 0, 1},
        {"tutorial 1", {0, 2, 1}, 2, -1, 1, -1, -1},
    };
    for (const NewGameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Enter();
        ClickItems(c.clicks);
        const GameSettings& s = Settings();
        EXPECT_EQ(s.gameType, c.gameType);
        EXPECT_EQ(s.campaignLength, c.length);
        EXPECT_EQ(s.scenarioNumber, c.scenario);
        EXPECT_EQ(s.personality, c.personality);
        EXPECT_EQ(s.difficulty, c.difficulty);
        EXPECT_EQ(s.variant, -1);
        EXPECT_EQ(Mode(), GameMode::CountryMap);
        // The title is left with the loading screen up at its start, unlike the value below zero
        // that stands for none.
        EXPECT_EQ(app->loadingProgress, 0.0f);
        EXPECT_FALSE(title->active);
        // Moves the progress away from 0, so the same check in the next round can only be met by
        // that round's own road.
        app->ShowLoadingScreen(1.0f, 0);
    }
}

TEST_F(TitleScreenTest, TutorialsBesidesTheStoreOneEnterTheMapsCityAndTheStaffOneItsShop) {
    // These tutorials take their city from the map's choice, so a real map screen has to be among
    // the manager's children. Tutorial 1 is not in the table, as it opens the map itself.
    auto* map = new CountryMapScreen();
    ASSERT_TRUE(map->Init());
    app->screens->AddChild(map);
    const struct {
        int tutorial;
        int mode;
    } cases[] = {{0, GameMode::City}, {3, GameMode::City}, {2, GameMode::Shop}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutorial);
        Enter();
        ClickItems({0, 2, c.tutorial});
        EXPECT_EQ(Settings().gameType, 2);
        EXPECT_EQ(Settings().scenarioNumber, c.tutorial);
        EXPECT_EQ(Mode(), c.mode);
        // The company must stand in the very city the map chose, whether the tutorial goes on to
        // the city or to its shop.
        EXPECT_EQ(GetGame().company->GetCity()->GetId(), map->ChosenCity());
        EXPECT_FALSE(title->active);
    }
}

TEST_F(TitleScreenTest, BackFromThePersonalityPageReturnsToThePageThatOpenedIt) {
    const struct {
        int type;
        TitleScreen::Page page;
    } cases[] = {{0, TitleScreen::Page::Length}, {1, TitleScreen::Page::Scenario}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Enter();
        // The third click takes the first length or the first scenario. Both lead to the same
        // personality page, which therefore has to know where it was opened from.
        ClickItems({0, c.type, 0});
        ASSERT_EQ(title->CurrentPageId(), TitleScreen::Page::Personality);
        ClickChild(BackButton());
        EXPECT_EQ(title->CurrentPageId(), c.page);
        EXPECT_TRUE(title->CurrentPage()->visible);
        EXPECT_FALSE(title->PageWidget(TitleScreen::Page::Personality)->visible);
        // A second step back leads to the game type page on either road, so going back once must
        // not have changed where the length or scenario page returns to.
        ClickChild(BackButton());
        EXPECT_EQ(title->CurrentPageId(), TitleScreen::Page::GameType);
    }
}

// Page 3's items show hints 0 and 1, page 2's hints 2 to 6.
TEST_F(TitleScreenTest, RollingOntoAHintedItemShowsItsHintAndOffItHidesIt) {
    const struct {
        int type;
        int first, second;
        int hint;  // of the first item
    } cases[] = {{0, 0, 1, 0}, {1, 3, 0, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Enter();
        ClickItems({0, c.type});
        // The last click left the pointer where an item of the new page may lie, so it is parked
        // in the corner, off the items, before the hint is checked.
        driver->PointAt(790, 590);
        Frame();
        EXPECT_EQ(title->ShownHintItem(), -1);
        PointAtChild(c.first);
        EXPECT_EQ(title->ShownHintItem(), c.first);
        // Only the first eight characters are looked for, which is enough to tell that the right
        // hint is shown without depending on the rest of its text.
        EXPECT_NE(title->HintText().find(title->HintString(c.hint).substr(0, 8)),
                  std::u16string::npos);
        EXPECT_GT(title->HintHeight(), 0.0f);
        title->Render();
        driver->PointAt(790, 590);
        Frame();
        EXPECT_EQ(title->ShownHintItem(), -1);
        // Goes to another item after the hint was hidden, so a hint must be able to come back and
        // belong to the new item.
        PointAtChild(c.second);
        EXPECT_EQ(title->ShownHintItem(), c.second);
    }
}

TEST_F(TitleScreenTest, NoPageAndAHintOutsideTheListAnswerNothing) {
    // SetUp has only run Init, and the pages come with activation, so asking for one this early
    // must give null.
    EXPECT_EQ(title->PageWidget(TitleScreen::Page::Main), nullptr);
    Enter();
    EXPECT_NE(title->PageWidget(TitleScreen::Page::Main), nullptr);
    EXPECT_EQ(title->PageWidget(TitleScreen::Page::None), nullptr);
    EXPECT_FALSE(title->HintString(0).empty());
    EXPECT_FALSE(title->HintString(TitleScreen::kHints - 1).empty());
    // Valid hints run from 0 to kHints - 1, both checked above; these are the nearest numbers on
    // either side and must give an empty string.
    for (const int outside : {-1, TitleScreen::kHints})
        EXPECT_TRUE(title->HintString(outside).empty()) << outside;
}

TEST_F(TitleScreenTest, LoadGameAndOptionsOpenTheInGameMenusPages) {
    Enter();
    ClickChild(1);
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::LoadPage);
    EXPECT_TRUE(menu->visible);
    // Closes the load page completely, so the options page below is opened by its own click and
    // not on top of what the first one left.
    menu->GoToState(InGameMenu::StackPop::All);
    ClickChild(2);
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::Options);
    EXPECT_TRUE(menu->active);
    EXPECT_TRUE(menu->visible);
    EXPECT_EQ(title->CurrentPageId(), TitleScreen::Page::Main);
}

// Saved after the menu last read its slots, as a game saved and left in the
// same run is: the title's load page lists it and its slot asks to load it.
TEST_F(TitleScreenTest, TheLoadPageListsAGameSavedEarlierInTheRun) {
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->GoToState(InGameMenu::MenuState::SavePage);
    // The save happens before the title is entered and its popup has to be answered, so by then
    // the slot is taken.
    menu->SelectSlot(1);
    ASSERT_TRUE(driver->AnswerPopup(true));  // "saved"
    Frame();
    Enter();
    ClickChild(1);
    ASSERT_EQ(menu->State(), InGameMenu::MenuState::LoadPage);
    const TextButton& slot = menu->SlotButton(1);
    EXPECT_NE(slot.caption, Unicode::GetText(InGameMenu::kEmptySlotText));
    // The panel is centred on the 800 x 600 screen, whose middle is 400, 300. Slot positions are
    // relative to the panel, so its corner is added before pointing at one.
    const int panelX = 400 - InGameMenu::kPanelWidth / 2;
    const int panelY = 300 - InGameMenu::kPanelHeight / 2;
    driver->PointAt(panelX + slot.x + slot.width / 2, panelY + slot.y + slot.height / 2);
    driver->LeftDown();
    driver->LeftUp();
    Frame();
    // The slot must ask before it loads; an empty one would not have a game to offer.
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::LoadConfirm);
}

TEST_F(TitleScreenTest, TheCreditsTakeTheClicksWhileTheyRunAndThereIsOnlyOne) {
    Enter();
    ClickChild(3);
    ASSERT_NE(title->Credits(), nullptr);
    // Kept to compare addresses later: the same pointer shows that no second roll has replaced the
    // first. It must not be followed once the credits have ended.
    const SKCredits* credits = title->Credits();
    EXPECT_TRUE(menu->PanelsHidden());
    // Seventy frames are about 1.17 seconds, a little more than the second a fade takes.
    for (int i = 0; i < 70; ++i) Frame();
    // The new-game item under the pointer: the click closes the credits.
    ClickChild(0);
    EXPECT_EQ(title->Credits(), credits);
    EXPECT_TRUE(credits->IsClosing());
    EXPECT_EQ(title->CurrentPageId(), TitleScreen::Page::Main);
    // Goes past the mouse, whose clicks the credits take, straight to the item's action. Even then
    // a roll that is still closing must not be replaced.
    title->OnItemClicked(3);
    EXPECT_EQ(title->Credits(), credits);
    // Lets the fade-out finish and stops as soon as the title has let the credits go. The menu's
    // panels and the cursor must be back after that.
    for (int i = 0; i < 70 && title->Credits(); ++i) Frame();
    EXPECT_EQ(title->Credits(), nullptr);
    EXPECT_FALSE(menu->PanelsHidden());
    EXPECT_TRUE(app->cursorVisible);

    // Without its file the roll's Init fails, and the title must then keep no credits at all.
    RemoveData("Misc/credits.txt");
    ClickChild(3);
    EXPECT_EQ(title->Credits(), nullptr);
}

TEST_F(TitleScreenTest, ExitAsksAndItsTickEndsTheLoopWhileItsCrossKeepsTheTitle) {
    // The cross comes first, because the tick stops the program's loop and there would be no
    // running title left to go on with.
    for (bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "tick" : "cross");
        Enter();
        ClickChild(ExitButton());
        EXPECT_TRUE(title->IsExitAsked());
        EXPECT_EQ(BoxText(), Unicode::GetText(TitleScreen::kExitText));
        ASSERT_TRUE(driver->AnswerPopup(tick));
        // The answer is carried out in the next frame and not at the press itself.
        Frame();
        EXPECT_EQ(app->running, !tick);
        // After the cross the question counts as not asked, so it can be put again; after the tick
        // it stays asked while the program ends.
        EXPECT_EQ(title->IsExitAsked(), tick);
    }
}

TEST_F(TitleScreenTest, EachTypedSequenceSetsItsFlagOnceWithItsBleep) {
    Enter();
    // The starting count, so that the 0 at the end shows a change made by the typed sequence and
    // not a scene without clothes.
    ASSERT_EQ(ClothesOn(title->Scene()), 1);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const TitleCheat& cheat = kTitleCheats[k];
        // Split by another key it does not match.
        Type(cheat.codes, cheat.length - 1);
        Type(reinterpret_cast<const uint8_t*>("\x1E"), 1);
        Type(cheat.codes + cheat.length - 1, 1);
        EXPECT_EQ(GetGame().cheatFlags & cheat.flag, 0);
        EXPECT_EQ(sound.Last(cheat.sound), nullptr);

        Type(cheat.codes, cheat.length);
        EXPECT_EQ(GetGame().cheatFlags & cheat.flag, cheat.flag);
        KeptSound* bleep = sound.Last(cheat.sound);
        ASSERT_NE(bleep, nullptr);
        // Played at half of 22050, that is 11025, and so slower and lower than at the full rate.
        EXPECT_EQ(bleep->frequency, 22050 / 2);
        EXPECT_FLOAT_EQ(bleep->volume, 0.5f);
        EXPECT_EQ(bleep->plays, 1);
        // The title keeps no reference to the bleep after starting it. The test's sound service
        // still has the record, so it can be read here.
        EXPECT_EQ(bleep->referenceCount, 0);
        const size_t loads = sound.loaded.size();
        // With the flag already set, the same sequence must not load its sound a second time.
        Type(cheat.codes, cheat.length);
        EXPECT_EQ(sound.loaded.size(), loads);
        // The list of typed keys is bounded, however much is typed on the title.
        EXPECT_LE(title->TypedKeyCount(), size_t(TitleScreen::kMostTypedKeys));
    }
    // The visible effects of the two sequences: the banner has started to move, and the one
    // clothed atomic no longer carries the clothes material.
    EXPECT_GT(title->Scene().BannerProgress(), 0.0f);
    EXPECT_EQ(ClothesOn(title->Scene()), 0);
    // And at every later activation.
    app->screens->SetMode(GameMode::CountryMap);
    Enter();
    // The new visit builds its scene again, but the flag is still set in the game, so the
    // activation has to apply it without any typing.
    EXPECT_EQ(ClothesOn(title->Scene()), 0);
}

}  // namespace
}  // namespace title_test
