// The slots: captions, saving and loading.

#include "tests/game/screens/in_game_menu/in_game_menu_fixture.h"

#include "game/model/company.h"
#include "game/screens/tutorial_screen.h"
#include "platform/win32/file_replace.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/save_golden.h"
#include "tests/support/tutorial_screen_test_seam.h"

namespace in_game_menu_test {
namespace {

// A good file of the running company's city and offers.
test::GoldenGame GoodGame(int32_t cash) {
    test::GoldenGame game;
    // The offers are copied from the running company, so the file fits the city it will be loaded
    // into.
    game.offeredGirls = GetGame().company->GetAvailableGirlIds();
    game.offeredStaff = GetGame().company->GetAvailableStaffIds();
    game.cash = cash;
    // The first description serves as the slot's caption; the load question uses both.
    game.description1 = u"Monday";
    game.description2 = u"Seattle";
    return game;
}

TEST_F(InGameMenuTest, ASlotShowsWhatItsFileHolds) {
    test::GoldenGame game = GoodGame(100);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // empty: no file
        std::u16string caption;
    };
    // The same game is written twice with a different version. Version 1 is captioned with the
    // slot's number, counted from 1, so slot 2 shows 3; version 2 is captioned with its first
    // description.
    game.version = 1;
    const std::vector<uint8_t> version1 = test::GoldenSaveBytes(game);
    game.version = 2;
    const std::vector<uint8_t> version2 = test::GoldenSaveBytes(game);
    const Case cases[] = {
        {"missing", {}, Text(InGameMenu::kEmptySlotText)},
        {"not a save", {'P', 'L', 'X', 'R', 1, 0, 0, 0}, Text(InGameMenu::kEmptySlotText)},
        {"version 1", version1, Unicode::GetText(InGameMenu::kSlotText, 3)},
        {"version 2", version2, u"Monday"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, so "missing" really has no file.
        std::filesystem::remove(SlotFile(2));
        if (!c.bytes.empty()) WriteSlot(2, c.bytes);
        // The captions are compared after this call, which takes in the file just written.
        menu->RefreshSlots();
        EXPECT_EQ(menu->SlotButton(2).caption, c.caption) << c.what;
    }
    EXPECT_EQ(Text(InGameMenu::kEmptySlotText),
              u"Empty");  // the sample data's, so the cases differ
}

TEST_F(InGameMenuTest, TheLoadPageAsksForAUsedSlotAndTheCrossGoesBack) {
    WriteSlot(1, test::GoldenSaveBytes(GoodGame(100)));
    // The index goes under the page, so that the stack is as deep as when a player gets here.
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->GoToState(InGameMenu::MenuState::LoadPage);
    // A slot without a file cannot be loaded: no question is queued and the page stays.
    menu->SelectSlot(0);  // empty
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::LoadPage);
    EXPECT_EQ(queue->Count(), 0);
    menu->SelectSlot(1);
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::LoadConfirm);
    EXPECT_EQ(BoxText(), Unicode::GetText(InGameMenu::kLoadQuestion, u"Monday", u"Seattle"));
    // The cross drops the confirm state alone, which uncovers the load page.
    ASSERT_TRUE(Answer(false));
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::LoadPage);
}

// The box says only that the slot cannot be loaded; stderr says once which
// file and which field.
TEST_F(InGameMenuTest, ARefusedSlotIsReportedAndChangesNothing) {
    // The hired girl and the booked cash mark the running game: a load that had begun to replace
    // it would change them.
    ASSERT_TRUE(GetGame().company->Hire(3));
    // A title screen is present so that a cleanup, had the load got that far, would leave its line
    // in the log.
    auto* title = new FakeScreen(ScreenId::Title);
    app->screens->AddChild(title);
    test::GoldenGame damaged = GoodGame(100);
    // The months run from 0 to 11, so 12 is the first value outside. The rest of the file is good,
    // which leaves the month as the one reason to refuse it.
    damaged.changed = {{"month", 12}};
    WriteSlot(4, test::GoldenSaveBytes(damaged));
    const int32_t cash = GetGame().company->GetBookedCash();
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->GoToState(InGameMenu::MenuState::LoadPage);
    menu->SelectSlot(4);
    // Recording and capture surround the answer alone, so what they hold comes from the load and
    // not from opening the page.
    FakeLog_SetRecording(true);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Answer(true));
    const std::string said = testing::internal::GetCapturedStderr();
    FakeLog_SetRecording(false);
    // The whole output is compared, so a second report of the same failure would fail here too.
    EXPECT_EQ(said,
              "velloran: cannot load \"Saved/game04.dat\": mode and clock: month 12 is outside 0 "
              "to 11\n");
    // The refusal takes the place of the question as the first box in the queue.
    EXPECT_EQ(BoxText(), Text(InGameMenu::kLoadRefused));
    EXPECT_EQ(GetGame().company->GetBookedCash(), cash);
    EXPECT_EQ(GetGame().company->GetHiredGirlIds(), std::vector<int32_t>{3});
    for (const std::string& line : FakeLog_Lines()) EXPECT_NE(line, "1 Cleanup");
    delete title;
}

TEST_F(InGameMenuTest, AGoodSlotIsLoadedAfterTheTitleIsCleanedUp) {
    // The file made below lists no hired girls, so an empty list after the load shows that the
    // company was replaced and not added to.
    ASSERT_TRUE(GetGame().company->Hire(3));
    auto* title = new FakeScreen(ScreenId::Title);
    app->screens->AddChild(title);
    // An amount unlike the other tests' 100, recognisable when it comes back as the booked cash.
    WriteSlot(5, test::GoldenSaveBytes(GoodGame(1234500)));
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->GoToState(InGameMenu::MenuState::LoadPage);
    menu->SelectSlot(5);
    FakeLog_SetRecording(true);
    ASSERT_TRUE(Answer(true));
    FakeLog_SetRecording(false);
    EXPECT_EQ(GetGame().company->GetBookedCash(), 1234500);
    EXPECT_TRUE(GetGame().company->GetHiredGirlIds().empty());
    EXPECT_FALSE(menu->visible);
    const std::vector<std::string>& lines = FakeLog_Lines();
    // The refused load must lack this line; here it has to be there, since a load that goes
    // through cleans up the title.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1 Cleanup"), lines.end());
    delete title;
}

TEST_F(InGameMenuTest, TheSavePageSavesAnEmptySlotAtOnceAndAsksForAUsedOne) {
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->GoToState(InGameMenu::MenuState::SavePage);
    // Slot 0 has no file yet, so the save runs without a question. The menu closes and the box
    // reports the result.
    menu->SelectSlot(0);
    EXPECT_FALSE(menu->visible);
    EXPECT_EQ(BoxText(), Text(InGameMenu::kSaved));
    // Dismisses the report, so that the next box read is the overwrite question and not this one.
    ASSERT_TRUE(Answer(true));
    ASSERT_FALSE(SlotBytes(0).empty());

    menu->GoToState(InGameMenu::MenuState::Index);
    menu->GoToState(InGameMenu::MenuState::SavePage);
    // The same slot now holds the file of the first save, which is what brings up the question.
    menu->SelectSlot(0);
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::OverwriteConfirm);
    EXPECT_EQ(BoxText(), Text(InGameMenu::kOverwriteQuestion));
    // The cross returns to the save page, from where the slot can be chosen again without
    // reopening the menu.
    ASSERT_TRUE(Answer(false));
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::SavePage);
    menu->SelectSlot(0);
    ASSERT_TRUE(Answer(true));
    EXPECT_EQ(BoxText(), Text(InGameMenu::kSaved));
    EXPECT_FALSE(menu->visible);
}

TEST_F(InGameMenuTest, NoSaveInATutorial) {
    // The game type alone blocks the save: the slot is empty and would otherwise be written at
    // once.
    GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->GoToState(InGameMenu::MenuState::SavePage);
    menu->SelectSlot(0);
    EXPECT_EQ(menu->State(), InGameMenu::MenuState::SavePage);
    EXPECT_EQ(queue->Count(), 0);
    // A missing file reads as no bytes, so this shows that none was created.
    EXPECT_TRUE(SlotBytes(0).empty());
}

TEST_F(InGameMenuTest, AFailedSaveIsReportedAndTheSlotKeepsItsFile) {
    // Each case has a way to make the write fail and a way to undo it. They are plain function
    // pointers, so the lambdas can capture nothing.
    struct Case {
        const char* what;
        void (*fail)();
        void (*mend)();
    };
    const Case cases[] = {
        {"cut write", [] { win32::SetFileReplaceFailureForTest(16); },
         [] { win32::SetFileReplaceFailureForTest(-1); }},
        {"a file where the folder goes",
         [] {
             // The folder has to go with its contents before a file can take its name. After that
             // the save can neither use the folder nor create it.
             std::filesystem::remove_all(std::filesystem::path(SlotFile(0)).parent_path());
             std::ofstream(std::filesystem::path(SlotFile(0)).parent_path()) << "x";
         },
         [] { std::filesystem::remove(std::filesystem::path(SlotFile(0)).parent_path()); }},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> old = test::GoldenSaveBytes(GoodGame(100));
        WriteSlot(0, old);
        menu->GoToState(InGameMenu::MenuState::Index);
        menu->GoToState(InGameMenu::MenuState::SavePage);
        menu->SelectSlot(0);
        // The failure is set after the old file is written and the slot chosen. Set earlier, it
        // would hit the preparation, or remove the file that makes the menu ask.
        c.fail();
        ASSERT_TRUE(Answer(true)) << c.what;
        EXPECT_EQ(BoxText(), Text(InGameMenu::kNotSaved)) << c.what;
        EXPECT_FALSE(menu->visible) << c.what;
        const bool folderIsFile =
            !std::filesystem::is_directory(std::filesystem::path(SlotFile(0)).parent_path());
        // The second case has deleted the old file together with its folder, so there is nothing
        // to compare. The first must find the old bytes untouched by the cut write.
        if (!folderIsFile) {
            EXPECT_EQ(SlotBytes(0), old) << c.what;
        }
        ASSERT_TRUE(Answer(true));
        // Undone before the next case, whose WriteSlot needs a working folder.
        c.mend();
    }
}

// With a game running the tutorial screen ends it: back to the title with a
// fresh company and the index's load and save offered again.
TEST_F(InGameMenuTest, LeavingARunningGameIsFinishedByTheTutorialScreen) {
    auto* tutorial = new TutorialScreen();
    app->screens->AddChild(tutorial);
    TutorialScreenTestSeam::LetATutorialRun(*tutorial, true);
    // Tutorial mode hides the load and save buttons, so finding them visible at the end shows that
    // leaving switched it off.
    menu->SetTutorialMode(true);
    app->screens->SetMode(GameMode::Title);
    // Ends in the city, so that the return to the title is a real change of mode.
    app->screens->SetMode(GameMode::City);
    // Cash of 5 is far from the 3000000 of a fresh company, so the two cannot be confused after
    // leaving.
    model_kit::ReachCash(*GetGame().company, 5);
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->GoToState(InGameMenu::MenuState::ExitConfirm);
    // The state decides what the tick does; the box is shown directly, with a text of its own and
    // no callbacks, just to have something to answer.
    menu->Box().Show(u"?", 2, true, nullptr, nullptr);
    ASSERT_TRUE(Answer(true));
    EXPECT_FALSE(menu->visible);
    EXPECT_FALSE(tutorial->Running());
    EXPECT_EQ(GetGame().company->GetBookedCash(), 3000000);
    EXPECT_EQ(Mode(), GameMode::Title);
    EXPECT_TRUE(menu->LoadButton().visible);
    EXPECT_TRUE(menu->SaveButton().visible);
}

TEST_F(InGameMenuTest, LeavingWithoutAGameReturnsToTheTitleUnlessTheCampaignIsEndless) {
    // Without a city no game is running, which sends the exit down the other path.
    GetGame().company->DestroyCity();
    app->screens->SetMode(GameMode::City);
    // -1 is the endless campaign and keeps the city mode; 3 goes to the title. The endless case
    // runs first because it leaves the mode as City for the second, which does not set it again.
    for (const int32_t length : {-1, 3}) {
        GetGame().company->ChooseForNewGame(NewGameChoice::CampaignLength, length);
        menu->GoToState(InGameMenu::MenuState::Index);
        menu->GoToState(InGameMenu::MenuState::ExitConfirm);
        menu->Box().Show(u"?", 2, true, nullptr, nullptr);
        ASSERT_TRUE(Answer(true));
        EXPECT_FALSE(menu->visible);
        EXPECT_EQ(Mode(), length == -1 ? GameMode::City : GameMode::Title) << length;
        app->ShowLoadingScreen(1.0f, 0);
    }
}

}  // namespace
}  // namespace in_game_menu_test
