// Reading the documents and starting a tutorial on activation.

#include <gtest/gtest.h>

#include <string>

#include "framework/app/main_framework.h"
#include "tests/game/screens/tutorial/tutorial_fixture.h"
#include "tests/support/tutorial_screen_test_seam.h"

namespace tutorial_test {
namespace {

// One root per tutorial; each starts with a different page.
constexpr char kFourTutorials[] =
    "<tutorial>"
    "<navigation><paragraph text=\"OneXml\"/><action text=\"CameraRotate\"/></navigation>"
    "<storesetup><paragraph text=\"TwoXml\" nonext=\"true\"/><action text=\"SelectDistrict\"/>"
    "</storesetup>"
    "<help><staffmanagement><paragraph text=\"ThreeXml\"/><paragraph text=\"OneXml\"/>"
    "</staffmanagement></help>"
    "<interfaces><!-- the opening page --><paragraph text=\"TwoXml\"/><action text=\"x\"/>"
    "</interfaces>"
    "</tutorial>";

// Each case writes both documents, takes one away and asks a new screen rather than the fixture's,
// so the failure text can come only from the document removed. Init has to report which of the two
// is missing and return false.
TEST_F(TutorialTest, InitFailsNamingTheDocumentItCannotRead) {
    const struct {
        const char* missing;
        const char* failure;
    } cases[] = {
        {TutorialScreen::kScriptFile, "Cannot read \"Zedizovo/tutorial.xml\"."},
        {TutorialScreen::kEventsFile, "Cannot read \"Zedizovo/events.xml\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        WriteDocuments(kFourTutorials);
        RemoveData(c.missing);
        // Emptied so that a message left by the case before cannot pass for this one.
        app->failure.clear();
        TutorialScreen fresh;
        EXPECT_FALSE(fresh.Init());
        EXPECT_EQ(app->failure, c.failure);
    }
    // The last case left the events document missing, so both are written again before Init is
    // expected to succeed on the fixture's screen.
    WriteDocuments(kFourTutorials);
    app->failure.clear();
    EXPECT_TRUE(screen->Init());
    EXPECT_TRUE(app->failure.empty());
    // The interfaces root stands last in the script, so finding it shows that parsing went through
    // to the end and did not stop at an earlier root.
    EXPECT_NE(screen->Script().FindNode("interfaces", true), nullptr);
    EXPECT_NE(screen->Events().FindNode("events", true), nullptr);
}

// The tutorial number picks the root: 0 navigation, 1 storesetup, 2 staffmanagement inside help, 3
// interfaces. On the opening page Next hides for nonext alone: tutorial 0 keeps it although an
// action follows, where a page reached by Next would lose it. The following action decides the
// hide button.
TEST_F(TutorialTest, ActivationStartsTheChosenTutorialOnItsFirstElement) {
    const struct {
        int tutorial;
        const char* text;
        bool next;
        bool hide;  // an action follows the first page
    } cases[] = {
        {0, "OneXml", true, true},
        {1, "TwoXml", false, true},
        {2, "ThreeXml", true, false},
        // A comment before the first page is no page of its own.
        {3, "TwoXml", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutorial);
        // Cleared before Start because the activation inside Start writes the line compared below.
        // The whole log is compared, so a second announcement would fail as well.
        FakeLog_Clear();
        Start(kFourTutorials, GameType::Tutorial, c.tutorial);
        EXPECT_TRUE(screen->Running());
        EXPECT_EQ(CursorText(), c.text);
        EXPECT_EQ(screen->GetText(), Text(c.text));
        EXPECT_TRUE(screen->BoxShown());
        EXPECT_EQ(screen->Buttons().next, c.next);
        EXPECT_FALSE(screen->Buttons().back);
        EXPECT_EQ(screen->Buttons().hide, c.hide);
        EXPECT_EQ(FakeLog_Lines(), std::vector<std::string>{"InGameMenu TutorialMode 1"});
    }
}

// The game type, the number, the root and a first page must all be there. Numbers 4 and -1 lie
// just outside the range 0 to 3, and the root holding a comment alone counts as empty, since a
// comment is no page.
TEST_F(TutorialTest, NothingStartsOutsideATutorialGameOrWithoutItsRootOrAPage) {
    const struct {
        const char* name;
        const char* script;
        int32_t gameType;
        int tutorial;
    } cases[] = {
        {"campaign", kFourTutorials, GameType::Campaign, 0},
        {"scenario", kFourTutorials, GameType::Scenario, 1},
        {"tutorial number 4", kFourTutorials, GameType::Tutorial, 4},
        {"tutorial number -1", kFourTutorials, GameType::Tutorial, -1},
        {"no such root",
         "<tutorial><storesetup><paragraph text=\"OneXml\"/></storesetup></tutorial>",
         GameType::Tutorial, 0},
        {"only a comment", "<tutorial><navigation><!-- later --></navigation></tutorial>",
         GameType::Tutorial, 0},
        {"empty root", "<tutorial><navigation></navigation></tutorial>", GameType::Tutorial, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLog_Clear();
        Start(c.script, c.gameType, c.tutorial);
        EXPECT_FALSE(screen->Running());
        // Start makes a new screen for each case, so the null cursor, the hidden box and the empty
        // text are the untouched starting state. The empty log shows that tutorial mode was not
        // announced either.
        EXPECT_EQ(screen->Cursor(), nullptr);
        EXPECT_FALSE(screen->BoxShown());
        EXPECT_TRUE(screen->GetText().empty());
        EXPECT_TRUE(FakeLog_Lines().empty());
    }
}

// The running flag decides what an activation does: while it is set the cursor stays where it was,
// and once a deactivation has cleared it the next activation begins at the first page.
TEST_F(TutorialTest, ARunningTutorialGoesOnWhenActivatedAgainAndDeactivationClearsRunningAlone) {
    Start(kFourTutorials);
    FakeLog_Clear();
    // Kept for the comparisons below. Activate does not read the documents again, so the node
    // stays part of the screen's script throughout the test.
    XmlNode* const first = screen->Cursor();
    // As a popup box hides the screen and shows it again.
    TutorialScreenTestSeam::StandAt(*screen, first->GetNextSibling());
    // A pending action is planted so that its disappearance on the repeated activation can be
    // seen.
    TutorialScreenTestSeam::PendAction(*screen, TutorialScreen::PendingAction::Quit);
    Activate(true);
    EXPECT_EQ(screen->Cursor(), first->GetNextSibling());
    EXPECT_EQ(screen->Pending(), TutorialScreen::PendingAction::None);
    EXPECT_TRUE(FakeLog_Lines().empty());

    // Armed again because the activation above dropped it. Deactivating must leave it alone,
    // together with the cursor and the box.
    TutorialScreenTestSeam::PendAction(*screen, TutorialScreen::PendingAction::Quit);
    Activate(false);
    EXPECT_FALSE(screen->Running());
    EXPECT_EQ(screen->Cursor(), first->GetNextSibling());
    EXPECT_TRUE(screen->BoxShown());
    EXPECT_EQ(screen->Pending(), TutorialScreen::PendingAction::Quit);
    // Activated again, it starts afresh on the first page.
    Activate(true);
    EXPECT_TRUE(screen->Running());
    EXPECT_EQ(screen->Cursor(), first);
}

// The generated documents the program reads: every tutorial starts on a page
// with a text, an action follows a page with a text, and every rival's event
// has one.
TEST_F(TutorialTest, TheSampleTutorialsStartWithATextAndTheRivalsEventsHaveOne) {
    ASSERT_TRUE(screen->Init());
    for (int tutorial = 0; tutorial < 4; ++tutorial) {
        SCOPED_TRACE(tutorial);
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
        GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, tutorial);
        // The deactivation ends the tutorial of the round before. Without it the activation that
        // follows would resume that one and ignore the number just chosen.
        Activate(false);
        Activate(true);
        ASSERT_TRUE(screen->Running());
        EXPECT_FALSE(screen->GetText().empty());
        const XmlNode* ask = screen->Cursor();
        // Stops on the step right before the first action, or on the last step if there is no
        // action. The assertion below tells the two apart.
        while (ask->GetNextSibling() && ask->GetNextSibling()->GetName() != "action")
            ask = ask->GetNextSibling();
        const XmlNode* action = ask->GetNextSibling();
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(Text(ask->GetAttribute("text")).empty());
        TutorialScreenTestSeam::StandAt(*screen, const_cast<XmlNode*>(ask));
        std::u16string key;
        // Widens the key one character at a time, which is enough as long as action names are
        // plain ASCII.
        for (char c : action->GetAttribute("text")) key += char16_t(c);
        EXPECT_TRUE(screen->IsAwaitedAction(key));
    }
    for (const char* event : {"halt", "sabotage", "poison"}) {
        SCOPED_TRACE(event);
        // Emptied so that a text left by the event before cannot satisfy the check.
        screen->SetText(u"");
        EXPECT_TRUE(screen->ShowEventMessage(event));
        EXPECT_FALSE(screen->GetText().empty());
    }
}

}  // namespace
}  // namespace tutorial_test
