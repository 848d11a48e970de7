/*
 * Drives the organiser's page stack and checks the page history, the pages' active flags, the game
 * mode and the sounds played. The tests turn pages through the organiser, send it keys and the
 * mouse, or use the game services that reach it. What the pages received is read back from a fake
 * log, so a test clears that log just before the step it examines. Control and mouse button events
 * are delivered to DirectInput and followed by an update of the input before the organiser is
 * asked to react.
 */
#include "tests/game/screens/organiser/organiser_fixture.h"

#include <algorithm>

#include "framework/app/key_codes.h"
#include "framework/ui/menu_globals.h"
#include "platform/dinput/dinput.h"
#include "tests/platform/dinput/sdl_events.h"

namespace organiser_test {
namespace {

using History = std::vector<int>;
constexpr int kMain = PdaPageId::Main;
constexpr int kAccounts = PdaPageId::Accounts;
constexpr int kLoans = PdaPageId::Loans;
// Decimal 25, the number the fake pages log for this key, as in "32772 OnKey 25 1".
constexpr int kKeyP = 0x19;

// The second round opens over the history {Main, Loans} left by the first, which shows that
// opening drops old entries instead of adding to them.
TEST_F(OrganiserTest, OpeningStartsOnMainWhateverWasOnTop) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Open();
        EXPECT_EQ(organiser->GetHistory(), History{kMain});
        EXPECT_TRUE(Page(kMain).active);
        EXPECT_TRUE(organiser->GoToPage(kLoans, kMain));
        app->screens->Back();
        EXPECT_FALSE(Page(kLoans).active) << "leaving deactivates the top page";
        EXPECT_EQ(organiser->GetHistory(), (History{kMain, kLoans})) << "kept for the day end";
    }
}

TEST_F(OrganiserTest, PagesTurnAndWalkBackEntryByEntry) {
    Open();
    ASSERT_TRUE(organiser->GoToPage(kAccounts, kMain));
    ASSERT_TRUE(organiser->GoToPage(kLoans, kAccounts));
    // Accounts is entered a second time on purpose: the history keeps one entry per turn, not per
    // page, so walking back must pass through Accounts twice.
    ASSERT_TRUE(organiser->GoToPage(kAccounts, kLoans));
    EXPECT_EQ(organiser->GetHistory(), (History{kMain, kAccounts, kLoans, kAccounts}));
    // The last step starts with Main alone. Going back from there must leave the history at
    // {Main}, never empty.
    const History walk[] = {{kMain, kAccounts, kLoans}, {kMain, kAccounts}, {kMain}, {kMain}};
    for (const History& expected : walk) {
        // GoBack is given the top page, except when Main is on top; then Accounts, which is no
        // longer in the history, is passed.
        organiser->GoBack(organiser->GetTopPageId() == kMain ? kAccounts
                                                             : organiser->GetTopPageId());
        EXPECT_EQ(organiser->GetHistory(), expected);
        EXPECT_TRUE(Page(organiser->GetTopPageId()).active);
    }
    // Main from any depth leaves Main alone.
    ASSERT_TRUE(organiser->GoToPage(kLoans, kMain));
    ASSERT_TRUE(organiser->GoToPage(kAccounts, kLoans));
    // The history is {Main, Loans, Accounts} here. Going to Main cuts it down to the one entry
    // instead of adding a second Main.
    EXPECT_TRUE(organiser->GoToPage(kMain, kAccounts));
    EXPECT_EQ(organiser->GetHistory(), History{kMain});
    EXPECT_FALSE(Page(kAccounts).active);
}

// The page being left must not be deactivated when the target cannot be found, or the player would
// be left with no active page. Each failed turn therefore has to keep both the history and Main's
// active flag.
TEST_F(OrganiserTest, AnUnregisteredPageChangesNothing) {
    Open();
    for (int id : {32792, 32793, 32794, 0}) {
        EXPECT_FALSE(organiser->GoToPage(id, kMain)) << id;
        EXPECT_EQ(organiser->FindPage(id), nullptr);
    }
    EXPECT_EQ(organiser->GetHistory(), History{kMain});
    EXPECT_TRUE(Page(kMain).active);
}

TEST_F(OrganiserTest, APageOpenedAlongsideKeepsTheTopActiveAndBothTakeInputInOrder) {
    Open();
    // Passing 0 as the page being left means no page is deactivated, so Main and Accounts are
    // active together.
    ASSERT_TRUE(organiser->GoToPage(kAccounts, 0));
    EXPECT_TRUE(Page(kMain).active);
    EXPECT_TRUE(Page(kAccounts).active);
    FakeLog_Clear();
    // 0x30 is the 48 in the log. Neither page takes the key, so both see it, Main first; Main then
    // takes the mouse, so Accounts gets no OnMouse line.
    EXPECT_FALSE(Key(0x30));
    EXPECT_TRUE(organiser->OnMouse(app->input->GetMouse(), 1, 0, 0, 0, 0));
    std::vector<std::string> lines;
    for (const std::string& line : FakeLog_Lines())
        if (line.find("OnKey") != std::string::npos || line.find("OnMouse") != std::string::npos)
            lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"32769 OnKey 48 1", "32772 OnKey 48 1",
                                               "32769 OnMouse 1 0 0 0 0"}))
        << "the first page to take the mouse ends the walk";
}

TEST_F(OrganiserTest, HomeGoesBackToMainAloneAndKeyUpsGoToThePages) {
    Open();
    ASSERT_TRUE(organiser->GoToPage(kAccounts, kMain));
    ASSERT_TRUE(organiser->GoToPage(kLoans, kAccounts));
    EXPECT_TRUE(Key(KeyCode::Home));
    EXPECT_EQ(organiser->GetHistory(), History{kMain});
    EXPECT_FALSE(Page(kLoans).active);
    EXPECT_TRUE(Page(kMain).active);
    FakeLog_Clear();
    // Only the key going down is the organiser's own. The release is handed on to Main, logged as
    // key 199 with state 0.
    EXPECT_FALSE(Key(KeyCode::Home, false));
    EXPECT_EQ(LinesOf("32769 OnKey"), std::vector<std::string>{"32769 OnKey 199 0"});
}

// One situation in which Esc is pressed and what must follow. topAfter is checked only when leaves
// is false, so the leaving cases put 0 there.
struct EscapeCase {
    const char* name;
    int top;
    bool tutorialScreen;
    bool tutorialRunning;
    bool leaves;   // the organiser is left
    int topAfter;  // when it stays
    bool emptied;  // both carts
};

// Esc from a browse or checkout page leaves and empties both carts, even the one of the other
// trade; from an enter page it leaves but keeps them. Accounts only goes back to Main. With the
// tutorial running or its screen absent, Esc is not taken and nothing changes.
TEST_F(OrganiserTest, EscapeLeavesBacksOrPassesOn) {
    const EscapeCase cases[] = {
        {"main", kMain, true, false, true, 0, false},
        {"accounts", kAccounts, true, false, false, kMain, false},
        {"food browse", PdaPageId::FoodWholesale, true, false, true, 0, true},
        {"food checkout", PdaPageId::FoodCheckout, true, false, true, 0, true},
        {"clothing checkout", PdaPageId::ClothingCheckout, true, false, true, 0, true},
        {"food enter", PdaPageId::FoodEnter, true, false, true, 0, false},
        {"clothing enter", PdaPageId::ClothingEnter, true, false, true, 0, false},
        {"tutorial running", PdaPageId::FoodCheckout, true, true, false, PdaPageId::FoodCheckout,
         false},
        {"no tutorial screen", kAccounts, false, false, false, kAccounts, false},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame_Setup().tutorialRunning = c.tutorialRunning;
        if (!c.tutorialScreen) app->screens->RemoveChild(tutorial);
        Open();
        if (c.top != kMain) {
            ASSERT_TRUE(organiser->GoToPage(c.top, kMain));
        }
        // Both carts get an item and one allocation is queued in every case, so an emptied cart
        // can be told from one that was never filled, and a lost allocation would show.
        organiser->Carts().foodCart[3] = 10;
        organiser->Carts().clothingCart[40] = 1;
        ASSERT_TRUE(organiser->Pending().AddPendingAllocation(201, 0x2003) == PendingResult::Added);
        sounds.played.clear();
        // The expected return value follows from the two tutorial flags alone: Esc is taken only
        // when the tutorial's screen is present and the tutorial is not running.
        EXPECT_EQ(Key(KeyCode::Escape), c.tutorialScreen && !c.tutorialRunning);
        EXPECT_EQ(app->screens->GetMode(), c.leaves ? GameMode::City : GameMode::Organiser);
        if (!c.leaves) {
            EXPECT_EQ(organiser->GetTopPageId(), c.topAfter);
        }
        EXPECT_EQ(organiser->Carts().foodCart.empty(), c.emptied);
        EXPECT_EQ(organiser->Carts().clothingCart.empty(), c.emptied);
        EXPECT_FALSE(organiser->Pending().Empty()) << "Esc carries out no staff moves";
        EXPECT_TRUE(sounds.played.empty());
        // All cases share one fixture, so the queue, the carts, the tutorial screen and the
        // running flag are put back before the next one.
        organiser->Pending().Clear();
        organiser->Carts().EmptyBoth();
        if (!c.tutorialScreen) app->screens->AddChild(tutorial);
        FakeGame_Setup().tutorialRunning = false;
    }
}

void HoldControl(bool down) {
    dinput::DirectInput_Deliver(dinput_test::KeyEvent(SDL_SCANCODE_LCTRL, down));
}

// The same key has two outcomes. With control held it is passed to the page and the mode stays;
// once control is released it beeps and returns to the city.
TEST_F(OrganiserTest, PLeavesButControlPReachesThePage) {
    Open();
    ASSERT_TRUE(organiser->GoToPage(kAccounts, kMain));
    HoldControl(true);
    app->input->Update(0.0f);
    FakeLog_Clear();
    EXPECT_FALSE(Key(kKeyP));
    EXPECT_EQ(LinesOf("32772 OnKey"), std::vector<std::string>{"32772 OnKey 25 1"});
    EXPECT_EQ(app->screens->GetMode(), GameMode::Organiser);
    HoldControl(false);
    app->input->Update(0.0f);
    sounds.played.clear();
    EXPECT_TRUE(Key(kKeyP));
    EXPECT_EQ(app->screens->GetMode(), GameMode::City);
    EXPECT_EQ(sounds.played, std::vector<std::string>{kBeep});
}

TEST_F(OrganiserTest, ControlAndTheLeftButtonAskForThePagesHelpOncePerPress) {
    struct Case {
        int top;
        int asks;
    };
    for (const Case c : {Case{PdaPageId::Products, 1}, Case{PdaPageId::FoodWholesale, 0}}) {
        SCOPED_TRACE(c.top);
        Open();
        ASSERT_TRUE(organiser->GoToPage(c.top, kMain));
        // The first case leaves the help open, so it is closed here or the second case would find
        // it already showing.
        help->active = help->visible = false;
        HoldControl(true);
        dinput::DirectInput_Deliver(dinput_test::ButtonEvent(SDL_BUTTON_LEFT, true));
        app->input->Update(0.0f);
        FakeLog_Clear();
        // The button stays down for three frames, yet Products must ask once, not three times;
        // FoodWholesale must not ask at all.
        for (int frame = 0; frame < 3; ++frame) organiser->Update(0.0f);
        const std::string ask = "Help TopicForPage " + std::to_string(c.top) + " 255";
        EXPECT_EQ(int(std::count(FakeLog_Lines().begin(), FakeLog_Lines().end(), ask)), c.asks);
        EXPECT_EQ(help->active && help->visible, c.asks == 1);
        EXPECT_EQ(Logged("11 OnActivate 1"), c.asks == 1);
        // Both are released and the organiser updated once more, so that the next case begins with
        // a fresh press.
        dinput::DirectInput_Deliver(dinput_test::ButtonEvent(SDL_BUTTON_LEFT, false));
        HoldControl(false);
        app->input->Update(0.0f);
        organiser->Update(0.0f);
        app->screens->Back();
    }
}

// The organiser is not opened first, so pages that are not showing must be told of the new size
// too.
TEST_F(OrganiserTest, AResizeReachesEveryPage) {
    FakeLog_Clear();
    EXPECT_TRUE(organiser->OnResize(1280, 960));
    std::vector<int> told;
    // Each log line begins with the page's id; stoi reads that number and stops at the space after
    // it.
    for (const std::string& line : FakeLog_Lines())
        if (line.find(" OnResize 1280 960") != std::string::npos) told.push_back(std::stoi(line));
    std::vector<int> all;
    // This counts on the page ids running without a gap from Main to ClothingCheckout.
    for (int id = PdaPageId::Main; id <= PdaPageId::ClothingCheckout; ++id) all.push_back(id);
    EXPECT_EQ(told, all) << "in ascending id order, shown or not";
}

TEST_F(OrganiserTest, TheGameServicesReachTheOrganiser) {
    Open();
    const GameServices& services = GetGameServices();
    EXPECT_TRUE(services.organiserGoToPage(kAccounts, true));
    EXPECT_FALSE(Page(kMain).active);
    EXPECT_EQ(services.organiserTopPageId(), kAccounts);
    EXPECT_EQ(services.organiserPageHistory(), (History{kMain, kAccounts}));
    EXPECT_EQ(services.organiserFindPage(kLoans), organiser->FindPage(kLoans));
    SetSelectedStaffIndex(4);
    // The reset cuts the history and clears the selected staff index, from 4 to -1, but runs no
    // page's deactivation. Accounts therefore stays active although it has left the history.
    services.organiserResetToMain();
    EXPECT_EQ(organiser->GetHistory(), History{kMain});
    EXPECT_EQ(GetSelectedStaffIndex(), -1);
    EXPECT_TRUE(Page(kAccounts).active) << "no page is told";
}

}  // namespace
}  // namespace organiser_test
