// The stack of states, Escape and the model's entries.

#include "tests/game/screens/in_game_menu/in_game_menu_fixture.h"
#include "tests/support/sk_city_test_seam.h"

#include <memory>

#include "game/city/black_book.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "tests/support/sk_black_book_test_seam.h"

namespace in_game_menu_test {
namespace {

// Walks the stack of states and checks that the menu's visibility and the program's pause flag
// agree with it. For example, 1, 4, 5 stacks three states and -2 removes them all, ending at 0,
// while 1, 3, -1 uncovers 1 again.
TEST_F(InGameMenuTest, ShownAndPausedExactlyWhileAStateIsOpen) {
    struct Case {
        std::vector<int> steps;
        int state;
    };
    const Case cases[] = {
        {{1}, 1},
        {{1, 3}, 3},
        {{1, 3, -1}, 1},
        {{1, 4, 5, -2}, 0},
        {{1, 6, 7, -1}, 6},
        // The title's direct pages close the menu when left.
        {{4, -1}, 0},
        {{3, -1}, 0},
        {{-1}, 0},
    };
    for (const Case& c : cases) {
        // Below 0 a step back (-2 all, -1 one), else the state of that value.
        for (int step : c.steps) {
            // The sign picks the overload: the same call pops or pushes depending on the enum its
            // argument is cast to.
            if (step < 0)
                menu->GoToState(static_cast<InGameMenu::StackPop>(step));
            else
                menu->GoToState(static_cast<InGameMenu::MenuState>(step));
        }
        EXPECT_EQ(menu->State(), static_cast<InGameMenu::MenuState>(c.state)) << c.steps.size();
        EXPECT_EQ(menu->visible, !menu->Stack().empty());
        EXPECT_EQ(app->menuOpen, menu->visible);
        // Empties the stack for the next case, and checks closing from whatever depth this one
        // reached.
        menu->GoToState(InGameMenu::StackPop::All);
        EXPECT_FALSE(menu->visible);
        EXPECT_FALSE(app->menuOpen);
    }
}

TEST_F(InGameMenuTest, EscapeIsDeclinedWhileAnotherScreenOwnsIt) {
    struct Case {
        const char* what;
        int screen;    // a screen made active (visible for the objectives), 0 none
        int menuKind;  // the open context menu's kind
        bool held;     // a mouse button held
    };
    const Case cases[] = {
        {"context menu", 0, 12, false},
        {"button held", 0, 0, true},
        {"title", ScreenId::Title, 0, false},
        {"story", ScreenId::Story, 0, false},
        {"organiser", ScreenId::Organiser, 0, false},
        {"end of day", ScreenId::EndOfDay, 0, false},
        {"objectives", ScreenId::Objectives, 0, false},
    };
    // One obstacle at a time: each case sets up its own and removes it at the end, so a declined
    // Escape has a single cause.
    for (const Case& c : cases) {
        FakeScreen* other = nullptr;
        if (c.screen) {
            other = new FakeScreen(c.screen);
            app->screens->AddChild(other);
            // The objectives count as soon as they are visible; the other screens have to be
            // active.
            other->active = c.screen != ScreenId::Objectives;
            other->visible = c.screen == ScreenId::Objectives;
        }
        GameServices_Setup().contextMenuKind = c.menuKind;
        if (c.held) driver->LeftDown();
        // Declined means that the key is reported as not handled and that the index does not open.
        EXPECT_FALSE(Escape()) << c.what;
        EXPECT_EQ(menu->State(), InGameMenu::MenuState::Closed) << c.what;
        if (c.held) driver->LeftUp();
        GameServices_Setup().contextMenuKind = 0;
        delete other;
    }
    // The title's own options are left by Escape.
    auto* title = new FakeScreen(ScreenId::Title);
    app->screens->AddChild(title);
    title->active = true;
    // Opened with nothing beneath, so one step back closes the menu. The active title holds Escape
    // back while the menu is closed, but not once a page is open.
    menu->OpenOptions();
    EXPECT_TRUE(Escape());
    EXPECT_FALSE(menu->visible);
    delete title;
}

// The city's Don's room and a contacts book past its icon keep Escape; the
// book's icon alone does not.
TEST_F(InGameMenuTest, EscapeIsDeclinedOverTheDonsRoomAndAnOpenContactsBook) {
    auto* city = new SKCity();
    app->screens->AddChild(city);
    SKCityTestSeam::GiveDonsRoom(*city);
    SKCityTestSeam::GiveContactsBook(*city);
    struct Case {
        bool roomOpen;
        int bookNode;
        bool declined;
    };
    // Either obstacle is enough: the room with the book hidden, or the book on a page or job node
    // with the room closed. The last case has neither and opens the index.
    const Case cases[] = {
        {true, SKBlackBook::kHidden, true},
        {false, SKBlackBook::kPage, true},
        {false, SKBlackBook::kFirstJobNode, true},
        {false, SKBlackBook::kIcon, false},
    };
    for (const Case& c : cases) {
        city->Room()->active = c.roomOpen;
        SKBlackBookTestSeam::StandAtNode(*city->BlackBook(), c.bookNode);
        EXPECT_EQ(Escape(), !c.declined) << c.roomOpen << " " << c.bookNode;
        EXPECT_EQ(menu->State(),
                  c.declined ? InGameMenu::MenuState::Closed : InGameMenu::MenuState::Index);
        // The icon's case has opened the menu; it is closed again so that no case starts with a
        // state on the stack.
        menu->GoToState(InGameMenu::StackPop::All);
    }
    city->Room()->active = false;
    delete city;
}

TEST_F(InGameMenuTest, EscapeOpensTheIndexWithExitOutsideTheTitleAndClosesIt) {
    for (const int mode : {GameMode::City, GameMode::Title}) {
        app->screens->SetMode(mode);
        ASSERT_TRUE(Escape());
        EXPECT_EQ(menu->State(), InGameMenu::MenuState::Index);
        // There is nothing to leave on the title, so the exit button is hidden there.
        EXPECT_EQ(menu->ExitButton().visible != 0, mode != GameMode::Title) << mode;
        EXPECT_TRUE(app->menuOpen);
        EXPECT_TRUE(menu->IndexPanel().visible);
        // The release is declined and leaves the index open. If it acted too, one keystroke would
        // open the menu and close it again.
        EXPECT_FALSE(menu->OnKey(app->input->GetKeyboard(), 1, false));  // released
        ASSERT_TRUE(Escape());
        EXPECT_FALSE(menu->visible);
    }
}

TEST_F(InGameMenuTest, TheModelsEntriesReachTheMenu) {
    // Called through the services table and not on the menu, so this also checks that the entries
    // were filled in and find the live menu.
    GetGameServices().inGameMenuSetTutorialMode(true);
    EXPECT_FALSE(menu->LoadButton().visible);
    EXPECT_FALSE(menu->SaveButton().visible);
    GetGameServices().inGameMenuSetTutorialMode(false);
    EXPECT_TRUE(menu->LoadButton().visible);
    EXPECT_TRUE(menu->SaveButton().visible);
    sound.musicVolume = 0.25f;
    sound.sfxVolume = 0.75f;
    // The volumes were changed behind the sliders' backs; the refresh brings the thumbs to them.
    GetGameServices().inGameMenuRefresh();
    EXPECT_FLOAT_EQ(menu->MusicSlider().GetHorizontalFraction(), 0.25f);
    EXPECT_FLOAT_EQ(menu->SfxSlider().GetHorizontalFraction(), 0.75f);
}

TEST_F(InGameMenuTest, ThePauseSignSetsTheSessionsFlagUntilTheMenuCloses) {
    // A time past the start of the day, where the pause sign is allowed.
    GetGame().session->SetTime(40000.0f);
    menu->GoToState(InGameMenu::MenuState::Index);
    // The flag is checked after drawing, since it is the pause sign that sets it.
    menu->Render();
    EXPECT_TRUE(GetGame().session->IsMenuPaused());
    EXPECT_GT(menu->PauseBlink(), 0.0f);
    menu->GoToState(InGameMenu::StackPop::All);
    // The flag and the blink are read after one more frame, which lets the closed menu's update
    // clear them.
    Frame();
    EXPECT_FALSE(GetGame().session->IsMenuPaused());
    EXPECT_EQ(menu->PauseBlink(), 0.0f);
    // Not at the very start of a day.
    GetGame().session->SetTime(32400.0f);
    // The same steps as above with a different time, so the time alone keeps the flag off.
    menu->GoToState(InGameMenu::MenuState::Index);
    menu->Render();
    EXPECT_FALSE(GetGame().session->IsMenuPaused());
}

}  // namespace
}  // namespace in_game_menu_test
