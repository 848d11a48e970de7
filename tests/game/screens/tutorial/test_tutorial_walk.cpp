// The walk over a script: Next, Back, a step shown after other moves and
// the two-step skip, read as the box's text and buttons.

#include <gtest/gtest.h>

#include <string>

#include "framework/app/main_framework.h"
#include "framework/ui/menu_page.h"
#include "game/fakes/fake_screen.h"
#include "tests/game/screens/tutorial/tutorial_fixture.h"
#include "tests/support/tutorial_screen_test_seam.h"

namespace tutorial_test {
namespace {

using Pending = TutorialScreen::PendingAction;

// What the box shows after the presses.
struct BoxState {
    // Kept apart from the shown text because the two can differ: the closing text is displayed
    // while the cursor stays on the page before it.
    const char* cursor;  // the cursor step's text
    const char* shown;   // the text in the box
    bool next, back, hide, proceed, boxShown;
    Pending pending;
};

// A free function cannot reach the fixture's protected members, so the caller passes in the
// cursor's text and the expected text is looked up in the table directly.
void ExpectBox(const TutorialTest& test, TutorialScreen& screen, const BoxState& want,
               const std::string& cursorText) {
    EXPECT_EQ(cursorText, want.cursor);
    EXPECT_EQ(screen.GetText(), Unicode::GetTextByName(want.shown));
    EXPECT_EQ(screen.Buttons().next, want.next);
    EXPECT_EQ(screen.Buttons().back, want.back);
    EXPECT_EQ(screen.Buttons().hide, want.hide);
    EXPECT_EQ(screen.Buttons().proceed, want.proceed);
    EXPECT_EQ(screen.BoxShown(), want.boxShown);
    EXPECT_EQ(screen.Pending(), want.pending);
    (void)test;
}

// Each case gives the state after the last press. An action can be armed by one press and carried
// out by a later one. With OneXml, TwoXml and a finished EndXml, the first press moves to TwoXml
// and arms ShowClosingText; the second shows EndXml with the cursor still on TwoXml and arms Quit.
TEST_F(TutorialTest, NextPagesOnAsEachStepSays) {
    const struct {
        const char* name;
        const char* steps;
        int presses;
        BoxState box;
    } cases[] = {
        {"a page of the same kind follows",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/><paragraph text=\"ThreeXml\"/>",
         1,
         {"TwoXml", "TwoXml", true, true, false, false, true, Pending::None}},
        {"a break is stepped over and leaves Next",
         "<paragraph text=\"OneXml\"/><break/><paragraph text=\"TwoXml\"/>"
         "<paragraph text=\"ThreeXml\"/>",
         1,
         {"TwoXml", "TwoXml", true, true, false, false, true, Pending::None}},
        {"an awaited action hides Next and offers the hide button",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/><action text=\"CameraRotate\"/>"
         "<paragraph text=\"ThreeXml\"/>",
         1,
         {"TwoXml", "TwoXml", false, true, true, false, true, Pending::None}},
        {"a break after the page keeps Next",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/><break/>"
         "<paragraph text=\"ThreeXml\"/>",
         1,
         {"TwoXml", "TwoXml", true, true, false, false, true, Pending::None}},
        {"nonext hides Next",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\" nonext=\"true\"/>"
         "<paragraph text=\"ThreeXml\"/>",
         1,
         {"TwoXml", "TwoXml", false, true, false, false, true, Pending::None}},
        {"backbutton false hides Back",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\" backbutton=\"false\"/>"
         "<paragraph text=\"ThreeXml\"/>",
         1,
         {"TwoXml", "TwoXml", true, false, false, false, true, Pending::None}},
        {"the last page hides Next",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>",
         1,
         {"TwoXml", "TwoXml", false, true, false, false, true, Pending::None}},
        {"hide 0 folds the box away and keeps the cursor",
         "<paragraph text=\"OneXml\" hide=\"0\"/><paragraph text=\"TwoXml\"/>"
         "<paragraph text=\"ThreeXml\"/>",
         1,
         {"OneXml", "OneXml", true, true, false, false, false, Pending::None}},
        {"hide 1 arms the purchase of site 1",
         "<paragraph text=\"OneXml\" hide=\"1\"/><action text=\"SelectDistrict\"/>"
         "<paragraph text=\"TwoXml\"/>",
         1,
         {"OneXml", "OneXml", true, true, true, false, false, Pending::BuySiteAndSkip}},
        {"hide 2 arms the finish and stops",
         "<paragraph text=\"OneXml\" hide=\"2\"/><paragraph text=\"TwoXml\"/>"
         "<paragraph text=\"ThreeXml\"/>",
         1,
         {"OneXml", "OneXml", true, true, false, false, false, Pending::Finish}},
        // The step after the kept cursor is the last: nothing to compare with.
        {"hide 0 before the last step",
         "<paragraph text=\"OneXml\" hide=\"0\"/><paragraph text=\"TwoXml\"/>",
         1,
         {"OneXml", "OneXml", false, true, false, false, false, Pending::None}},
        {"an entershop two ahead arms the shop and keeps the cursor",
         "<paragraph text=\"OneXml\"/><action text=\"SelectDistrict\"/><entershop/>"
         "<paragraph text=\"TwoXml\"/>",
         2,
         {"OneXml", "OneXml", true, true, true, false, true, Pending::EnterShop}},
        {"a step marked entershop arms the shop",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\" entershop=\"true\"/>"
         "<paragraph text=\"ThreeXml\"/>",
         1,
         {"TwoXml", "TwoXml", true, true, false, false, true, Pending::EnterShop}},
        {"a finished step two ahead arms the closing text",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>"
         "<paragraph text=\"EndXml\" finished=\"true\"/>",
         1,
         {"TwoXml", "TwoXml", true, true, false, false, true, Pending::ShowClosingText}},
        {"the closing text comes without moving and arms the quit",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>"
         "<paragraph text=\"EndXml\" finished=\"true\"/>",
         2,
         {"TwoXml", "EndXml", true, true, false, false, true, Pending::Quit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Navigation(c.steps));
        // The pages are walked from the opening one by presses alone, so the buttons and the
        // pending action that one press leaves are the starting point of the next.
        for (int i = 0; i < c.presses; ++i) screen->Next();
        // Holds for the armed Finish and Quit too: arming them does not end the tutorial.
        EXPECT_TRUE(screen->Running());
        ExpectBox(*this, *screen, c.box, CursorText());
    }
}

// The Ctrl flag follows the step reached and does not stick: TwoXml allows the key and sets it,
// and ThreeXml, which says nothing about it, takes it away again.
TEST_F(TutorialTest, NextSetsTheCtrlFlagOfTheStepReachedAndClearsTheAllowedButtons) {
    Start(
        Navigation("<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\" allowctrlkey=\"true\"/>"
                   "<paragraph text=\"ThreeXml\"/>"));
    // Filled by hand so that the clearing shows; SetUp leaves the list empty.
    MenuPage::AllowedButtons() = {"staff"};
    screen->Next();
    EXPECT_TRUE(screen->CtrlAllowed());
    EXPECT_TRUE(MenuPage::AllowedButtons().empty());
    screen->Next();
    EXPECT_FALSE(screen->CtrlAllowed());
}

TEST_F(TutorialTest, AnIntroductionOffersProceedWhereNextHides) {
    // Introductions run as help topics: the cursor is put on their first page.
    Start(
        "<tutorial><helplist><introduction fullname=\"OneXml\">"
        "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/><action text=\"auto\"/>"
        "<paragraph text=\"ThreeXml\"/></introduction></helplist></tutorial>");
    // The script has no navigation root, so Start left the screen without a cursor and not
    // running. The search compares the text attribute, so the introduction, which carries OneXml
    // as its fullname, is passed over and its first paragraph is found.
    TutorialScreenTestSeam::StandAt(*screen, StepOf("OneXml"));
    screen->Next();
    EXPECT_EQ(CursorText(), "TwoXml");
    // The auto action after TwoXml hides Next as any other action would, and inside an
    // introduction Proceed appears in its place.
    EXPECT_FALSE(screen->Buttons().next);
    EXPECT_TRUE(screen->Buttons().proceed);
}

// The last press of each case ends the tutorial. A break is no page to land on, so one at the end
// counts as the end of the script. With a finished step three presses are needed: one to reach
// TwoXml, one to show the closing text, one to quit.
TEST_F(TutorialTest, NextPastTheLastStepFinishesAndTheClosingTextQuitsToTheTitle) {
    const struct {
        const char* name;
        const char* steps;
        int presses;
    } cases[] = {
        {"the last page", "<paragraph text=\"OneXml\"/>", 1},
        {"a break at the end", "<paragraph text=\"OneXml\"/><break/>", 1},
        {"the closing text, then Next",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>"
         "<paragraph text=\"EndXml\" finished=\"true\"/>",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Navigation(c.steps));
        // The mode matters to the outcome: leaving from the city resets the game, while leaving
        // from the country map keeps it.
        app->screens->SetMode(GameMode::City);
        // Cleared after Start, whose activation logs tutorial mode 1. The first line left must
        // then be the switch back to 0.
        FakeLog_Clear();
        for (int i = 0; i < c.presses; ++i) screen->Next();
        EXPECT_FALSE(screen->Running());
        // Ending drops the cursor as well as the running flag, and the null cursor is what turns
        // later presses of Next and Back into calls without effect.
        EXPECT_EQ(screen->Cursor(), nullptr);
        EXPECT_FALSE(screen->BoxShown());
        EXPECT_EQ(FakeLog_Lines().front(), "InGameMenu TutorialMode 0");
        EXPECT_EQ(app->loadingProgress, 0.0f);
        EXPECT_EQ(Settings().gameType, -1);  // a new game
        EXPECT_EQ(app->screens->GetMode(), GameMode::Title);
        // Nothing more happens without a cursor.
        screen->Next();
        screen->Back();
        EXPECT_EQ(screen->Cursor(), nullptr);
    }
}

// The counterpart of the finish in the city: the screen's own state is cleared and the title comes
// up in the same way, but the company's settings survive.
TEST_F(TutorialTest, QuittingFromTheCountryMapKeepsTheGame) {
    Start(Navigation("<paragraph text=\"OneXml\"/>"));
    // Help mode and the quit question are switched on first, since their being off after Quit
    // would otherwise prove nothing.
    TutorialScreenTestSeam::RunInHelpMode(*screen, true);
    TutorialScreenTestSeam::AskToQuit(*screen);
    app->screens->SetMode(GameMode::CountryMap);
    screen->Quit();
    EXPECT_FALSE(screen->Running());
    EXPECT_FALSE(screen->InHelpMode());
    EXPECT_FALSE(screen->QuitAsked());
    // Still the type chosen in Start; a reset game would show -1 here.
    EXPECT_EQ(Settings().gameType, GameType::Tutorial);
    EXPECT_EQ(app->screens->GetMode(), GameMode::Title);
}

// Back moves one step at most. It does not step over a break as Next does: with a break before
// TwoXml the cursor stays there, the page is shown again and the Back button goes. A comment
// before the first page does not count as somewhere to go back to.
TEST_F(TutorialTest, BackPagesBackAndNeverOntoABreakOrALeadingComment) {
    const struct {
        const char* name;
        const char* steps;
        const char* from;
        BoxState box;
    } cases[] = {
        {"back one page",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/><paragraph text=\"ThreeXml\"/>",
         "ThreeXml",
         {"TwoXml", "TwoXml", true, true, false, false, true, Pending::None}},
        {"onto the first page Back hides",
         "<!-- opening --><paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>",
         "TwoXml",
         {"OneXml", "OneXml", true, false, false, false, true, Pending::None}},
        {"a break before keeps the cursor",
         "<paragraph text=\"OneXml\"/><break/><paragraph text=\"TwoXml\"/>"
         "<paragraph text=\"ThreeXml\"/>",
         "TwoXml",
         {"TwoXml", "TwoXml", true, false, false, false, true, Pending::None}},
        {"nonext and backbutton false",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\" nonext=\"true\" "
         "backbutton=\"false\"/><action text=\"x\"/>",
         "x",
         {"TwoXml", "TwoXml", false, false, true, false, true, Pending::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Navigation(c.steps));
        // Only the cursor is moved, so what the buttons and the box show afterwards has to come
        // from Back itself.
        TutorialScreenTestSeam::StandAt(*screen, StepOf(c.from));
        TutorialScreenTestSeam::OfferBack(*screen);  // as when it is pressed
        // The pending action, the Ctrl flag and the allowed buttons are all set beforehand, so
        // that the expected cleared state can only be the work of Back.
        TutorialScreenTestSeam::PendAction(*screen, Pending::EnterShop);
        TutorialScreenTestSeam::AllowCtrl(*screen);
        MenuPage::AllowedButtons() = {"staff"};
        screen->Back();
        ExpectBox(*this, *screen, c.box, CursorText());
        EXPECT_FALSE(screen->CtrlAllowed());
        EXPECT_TRUE(MenuPage::AllowedButtons().empty());
    }
    // On the first page Back changes nothing, a comment before it or not.
    Start(Navigation("<!-- opening --><paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>"));
    // Here the pending action must survive: on the first page Back returns before it clears
    // anything, unlike in the cases above.
    TutorialScreenTestSeam::PendAction(*screen, Pending::EnterShop);
    screen->Back();
    EXPECT_EQ(CursorText(), "OneXml");
    EXPECT_EQ(screen->Pending(), Pending::EnterShop);
}

// Back from ThreeXml lands on TwoXml, yet the attributes reapplied are those of OneXml, the step
// before the one reached. TwoXml carries none of them, so the Ctrl flag, the organiser page and
// the shown module must all come from OneXml.
TEST_F(TutorialTest, BackReappliesWhatTheStepBeforeAsked) {
    Start(
        Navigation("<paragraph text=\"OneXml\" allowctrlkey=\"true\" pdamodule=\"32772\" "
                   "module=\"hud\"/><paragraph text=\"TwoXml\"/><paragraph text=\"ThreeXml\"/>"));
    // The fake organiser needs a page to find, or going to the requested one would have no target.
    GameServices_Setup().organiserPage = Page();
    auto* hud = new FakeScreen(ScreenId::HeadsUpDisplay);
    app->screens->AddChild(hud);
    TutorialScreenTestSeam::StandAt(*screen, StepOf("ThreeXml"));
    // Cleared so that the organiser and module lines checked below stem from Back and not from the
    // start.
    FakeLog_Clear();
    screen->Back();
    EXPECT_TRUE(screen->CtrlAllowed());
    EXPECT_TRUE(Logged("OrganiserGoToPage 32772"));
    EXPECT_EQ(app->screens->GetMode(), GameMode::Organiser);
    EXPECT_TRUE(hud->active);
    EXPECT_TRUE(hud->visible);
    EXPECT_TRUE(Logged("2 SetShown 1"));
}

// ShowStep has its own rule for Next, stricter than the one at the start: a plain action after the
// page hides it, an auto action keeps it, and a nonext on the following page hides it although
// that page is of the same kind. The hide button depends on an action following, auto or not.
TEST_F(TutorialTest, AStepShownByOtherMovesOffersNextOnlyForTheSameKindOrAnAutoStep) {
    const struct {
        const char* name;
        const char* steps;
        bool next;
        bool hide;
    } cases[] = {
        {"a page follows", "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>", true, false},
        {"a page that hides Next follows",
         "<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\" nonext=\"true\"/>", false, false},
        {"an action follows", "<paragraph text=\"OneXml\"/><action text=\"CameraPen\"/>", false,
         true},
        {"an auto action follows", "<paragraph text=\"OneXml\"/><action text=\"auto\"/>", true,
         true},
        {"nothing follows", "<paragraph text=\"OneXml\"/>", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Navigation(c.steps));
        // The box is hidden and collapsed and Back is offered, the opposite of what is expected,
        // so ShowStep has to change all three.
        TutorialScreenTestSeam::LeaveBoxShown(*screen, false);
        TutorialScreenTestSeam::CollapseBox(*screen);
        TutorialScreenTestSeam::OfferBack(*screen);
        screen->ShowStep();
        EXPECT_EQ(screen->GetText(), Text("OneXml"));
        EXPECT_EQ(screen->Buttons().next, c.next);
        EXPECT_EQ(screen->Buttons().hide, c.hide);
        EXPECT_FALSE(screen->Buttons().back);
        EXPECT_TRUE(screen->BoxShown());
        EXPECT_FALSE(screen->Collapsed());
    }
    // Neither an action nor a break is shown.
    Start(Navigation("<paragraph text=\"OneXml\"/><action text=\"CameraPen\"/>"));
    TutorialScreenTestSeam::StandAt(*screen, StepOf("CameraPen"));
    // The box is hidden by hand, and ShowStep on an action must leave it that way.
    TutorialScreenTestSeam::LeaveBoxShown(*screen, false);
    screen->ShowStep();
    EXPECT_FALSE(screen->BoxShown());
}

// The skip goes as far as it can when fewer than two steps remain: from ThreeXml it moves one step
// to FourXml, and from FourXml it stays. The cursor must not run off the end, since that would
// leave no step to show.
TEST_F(TutorialTest, SkippingTwoStepsStopsAtTheLastStep) {
    const struct {
        const char* from;
        const char* reached;
    } cases[] = {
        {"OneXml", "ThreeXml"},
        {"TwoXml", "FourXml"},
        {"ThreeXml", "FourXml"},
        {"FourXml", "FourXml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Start(
            Navigation("<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>"
                       "<paragraph text=\"ThreeXml\"/><paragraph text=\"FourXml\"/>"));
        TutorialScreenTestSeam::StandAt(*screen, StepOf(c.from));
        screen->SkipTwoSteps();
        EXPECT_EQ(CursorText(), c.reached);
        // The text is compared too, because the skip has to show the step it reaches, not just
        // move the cursor there.
        EXPECT_EQ(screen->GetText(), Text(c.reached));
    }
    // The city asks for it through the services.
    TutorialScreenTestSeam::StandAt(*screen, StepOf("OneXml"));
    // Start has replaced the screen several times since SetUp filled in the services, so this also
    // shows that the entry finds the current screen.
    GetGameServices().tutorialSkipTwoSteps();
    EXPECT_EQ(CursorText(), "ThreeXml");
}

}  // namespace
}  // namespace tutorial_test

namespace tutorial_test {
namespace {

// The generated script as a player goes through it: the awaited action done,
// else Next pressed, else (the box folded away over the country map) the
// city's load skipping two steps. Each tutorial ends at the title.
TEST_F(TutorialTest, EverySampleTutorialRunsToItsEnd) {
    ASSERT_TRUE(screen->Init());
    for (int tutorial = 0; tutorial < 4; ++tutorial) {
        SCOPED_TRACE(tutorial);
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
        GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, tutorial);
        // Clears the running flag before the next tutorial is activated, so that it begins on its
        // own first page.
        Activate(false);
        Activate(true);
        ASSERT_TRUE(screen->Running());
        int texts = 0;
        // The limit of 40 turns keeps a script that never ends from hanging the test; the check
        // that the tutorial is no longer running then fails instead.
        for (int turn = 0; turn < 40 && screen->Running(); ++turn) {
            // Counts the turns on which a text is on display, so a page that stays up for two
            // turns counts twice.
            if (screen->BoxShown() && !screen->GetText().empty()) ++texts;
            const XmlNode* awaited = screen->Cursor()->GetNextSibling();
            // On the last step nothing follows and the key stays empty, which leaves the choice to
            // Next or the skip below.
            const std::string key = awaited ? awaited->GetAttribute("text") : "";
            // An auto action is not something the player does, so it falls through to the other
            // branches.
            if (awaited && awaited->GetName() == "action" && key != "auto") {
                EXPECT_TRUE(screen->OnPlayerAction(std::u16string(key.begin(), key.end()), -1));
            } else if (screen->BoxShown() && screen->Buttons().next) {
                screen->Next();
            } else {
                // With no action to perform and no Next to press, a box still on display would
                // leave no way forward. The skip is accepted only once the box has been folded
                // away.
                ASSERT_FALSE(screen->BoxShown()) << CursorText() << " leaves the player stuck";
                screen->SkipTwoSteps();
            }
        }
        EXPECT_FALSE(screen->Running());
        EXPECT_EQ(app->screens->GetMode(), GameMode::Title);
        // Guards against a tutorial that reaches its end while showing hardly anything.
        EXPECT_GE(texts, 4);
        CreateGameSession();  // the quit reset the game
    }
}

TEST_F(TutorialTest, EverySampleDistrictHasItsTextAndEveryHelpTopicAPage) {
    ASSERT_TRUE(screen->Init());
    GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
    GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 1);
    Activate(true);
    TutorialScreenTestSeam::StandAt(
        *screen, screen->Script().FindNode("storesetup", true)->GetFirstChildRaw());
    // Walks on to the step right before the first action, since an action is awaited only when it
    // is the cursor's next sibling.
    while (screen->Cursor()->GetNextSibling()->GetName() != "action")
        TutorialScreenTestSeam::StandAt(*screen, screen->Cursor()->GetNextSibling());
    for (int district = 0; district < 6; ++district) {
        SCOPED_TRACE(district);
        // Emptied for each district so that the text of the one before cannot pass for a missing
        // one. The cursor is not put back between rounds, so choosing a district must leave the
        // action open for the next choice.
        screen->SetText(u"");
        EXPECT_TRUE(screen->OnPlayerAction(u"SelectDistrict", district));
        EXPECT_FALSE(screen->GetText().empty());
    }
    const XmlNode* list = screen->Script().FindNode("helplist", true);
    ASSERT_NE(list, nullptr);
    int topics = 0;
    for (const XmlNode* topic = TutorialFirstStep(*list); topic; topic = topic->GetNextSibling()) {
        ++topics;
        EXPECT_FALSE(Text(topic->GetAttribute("fullname")).empty());
        const XmlNode* first = TutorialFirstStep(*topic);
        ASSERT_NE(first, nullptr);
        // A topic without a text of its own holds its pages one level deeper: its first child is a
        // group, and the page to check is the first step inside that.
        if (topic->GetAttribute("text").empty()) first = TutorialFirstStep(*first);
        EXPECT_FALSE(Text(first->GetAttribute("text")).empty());
    }
    // The count keeps the loop from passing on an empty list, where none of its checks would have
    // run.
    EXPECT_EQ(topics, 4);
}

}  // namespace
}  // namespace tutorial_test
