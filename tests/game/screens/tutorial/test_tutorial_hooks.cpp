// What other screens meet of the tutorial: the actions they report and ask
// for, the event messages, the current text, the finish, and the hooks and
// services answered through the screen.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/scene/scene_model.h"
#include "game/city/city_billboards.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/tutorial_host.h"
#include "tests/game/screens/tutorial/tutorial_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/tutorial_screen_test_seam.h"

namespace tutorial_test {
namespace {

// Steps 0 to 4: a page, an action that lets the shop view have the mouse, a
// page, an action that does not, the last page.
constexpr char kScript[] =
    "<tutorial><navigation>"
    "<paragraph text=\"OneXml\"/>"
    "<action text=\"CameraRotate\" allowzoom=\"true\"/>"
    "<paragraph text=\"TwoXml\"/>"
    "<action text=\"SelectStaff\"/>"
    "<paragraph text=\"ThreeXml\"/>"
    "</navigation></tutorial>";

constexpr char kEvents[] =
    "<events><halt text=\"HaltXml\"/><rivals><poison text=\"PoisonXml\"/></rivals></events>";

class TutorialHooksTest : public TutorialTest {
protected:
    // The cursor on step n of the running script.
    void MoveTo(int step) {
        XmlNode* node = screen->Script().FindNode("navigation", true)->GetFirstChildRaw();
        for (int i = 0; i < step; ++i) node = node->GetNextSibling();
        TutorialScreenTestSeam::StandAt(*screen, node);
    }
    void MakeShopCurrent() { GetGame().company->SetCurrentShop(&ShopAt(1)); }
};

TEST_F(TutorialHooksTest, OutsideATutorialGameEveryOperationAnswersFreeAndChangesNothing) {
    MakeShopCurrent();
    for (const int32_t type : {GameType::Campaign, GameType::Scenario}) {
        SCOPED_TRACE(type);
        Start(kScript, type, 0);
        FakeLog_Clear();
        for (const char16_t* key : {u"CameraRotate", u"SelectStaff", u"nothing", u""}) {
            EXPECT_TRUE(screen->OnPlayerAction(key, -1));
            EXPECT_TRUE(screen->IsAwaitedAction(key));
        }
        EXPECT_TRUE(screen->IsNotNavigationTutorial());
        screen->ShowCurrentText();
        EXPECT_FALSE(screen->Running());
        EXPECT_EQ(screen->Cursor(), nullptr);
        EXPECT_FALSE(screen->BoxShown());
        EXPECT_FALSE(screen->MouseAllowed());
        EXPECT_TRUE(screen->GetText().empty());
        EXPECT_TRUE(FakeLog_Lines().empty());
        const GameServices& services = GetGameServices();
        EXPECT_FALSE(services.tutorialInputLocked());
        EXPECT_TRUE(services.tutorialIsAwaitedAction("SelectStaff"));
    }
}

TEST_F(TutorialHooksTest, OnlyTheActionRightAfterTheCursorIsAwaited) {
    Start(kScript);
    const struct {
        int cursor;
        const char16_t* key;
        bool awaited;
    } cases[] = {
        {0, u"CameraRotate", true},  {0, u"camerarotate", false},
        {0, u"CameraRotat", false},  {0, u"SelectStaff", false},  // a later action
        {1, u"CameraRotate", false},  // the cursor on the action: a page follows
        {2, u"SelectStaff", true},   {2, u"CameraRotate", false},  // an earlier action
        {4, u"SelectStaff", false},                                // nothing follows the last page
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        MoveTo(cases[i].cursor);
        EXPECT_EQ(screen->IsAwaitedAction(cases[i].key), cases[i].awaited);
    }
    // The city asks through the services with a narrow key.
    MoveTo(2);
    EXPECT_TRUE(GetGameServices().tutorialIsAwaitedAction("SelectStaff"));
    EXPECT_FALSE(GetGameServices().tutorialIsAwaitedAction("CameraRotate"));
}

TEST_F(TutorialHooksTest, AReportMatchesOnlyTheAwaitedKeyAndEveryReportAppliesItsZoom) {
    const struct {
        const char* name;
        int cursor;
        bool shop;
        bool helpMode;
        bool mouseBefore;
        const char16_t* key;
        bool matched;
        bool mouseAfter;
    } cases[] = {
        {"a differing key still zooms", 0, true, false, false, u"SelectStaff", false, true},
        {"the awaited key", 0, true, false, false, u"CameraRotate", true, true},
        {"no current shop: no zoom", 0, false, false, false, u"CameraRotate", true, false},
        // A match here would end the script and the game with it.
        {"an action without zoom takes the mouse", 2, true, false, true, u"CameraRotate", false,
         false},
        {"unless a help topic runs", 2, true, true, true, u"CameraRotate", false, true},
        {"no action awaited: no zoom", 1, true, false, true, u"CameraRotate", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetGame().company->SetCurrentShop(c.shop ? &ShopAt(1) : nullptr);
        Start(kScript);
        MoveTo(c.cursor);
        XmlNode* const cursor = screen->Cursor();
        TutorialScreenTestSeam::RunInHelpMode(*screen, c.helpMode);
        TutorialScreenTestSeam::AllowMouse(*screen, c.mouseBefore);
        EXPECT_EQ(screen->OnPlayerAction(c.key, -1), c.matched);
        EXPECT_EQ(screen->MouseAllowed(), c.mouseAfter);
        // Only a match moves the script on.
        EXPECT_EQ(screen->Cursor() != cursor, c.matched);
    }
    // The shop and the city report through the services.
    MakeShopCurrent();
    Start(kScript);
    GetGameServices().tutorialNotify("ShopCameraTab");
    EXPECT_TRUE(screen->MouseAllowed());
    EXPECT_TRUE(GetGameServices().tutorialInputReleased());
}

TEST_F(TutorialHooksTest, AReportWhenTheScriptHasRunOutFinishesTheTutorial) {
    Start(kScript);
    MoveTo(4);
    FakeLog_Clear();
    EXPECT_FALSE(screen->OnPlayerAction(u"SelectStaff", -1));
    EXPECT_FALSE(screen->Running());
    EXPECT_EQ(screen->Cursor(), nullptr);
    EXPECT_TRUE(Logged("InGameMenu TutorialMode 0"));
}

TEST_F(TutorialHooksTest, FinishGoesBackShowsTheLoadingScreenAndResetsTheGame) {
    Start(kScript);
    app->screens->SetMode(GameMode::City);
    app->screens->SetMode(GameMode::Organiser);
    TutorialScreenTestSeam::CollapseBox(*screen);
    model_kit::ReachCash(*GetGame().company, 5);
    FakeLog_Clear();
    screen->Finish();
    EXPECT_FALSE(screen->Running());
    EXPECT_EQ(screen->Cursor(), nullptr);
    EXPECT_FALSE(screen->Collapsed());
    EXPECT_FALSE(screen->BoxShown());
    EXPECT_EQ(FakeLog_Lines().front(), "InGameMenu TutorialMode 0");
    EXPECT_EQ(app->loadingProgress, 0.0f);
    // ResetForNewGame(false): a fresh company on the title.
    EXPECT_EQ(Settings().gameType, -1);
    EXPECT_EQ(GetGame().company->GetBookedCash(), 3000000);
    EXPECT_TRUE(Logged("City Cleanup"));
    EXPECT_EQ(app->screens->GetMode(), GameMode::Title);
    // The organiser's mode went before the title came.
    app->screens->Back();
    EXPECT_EQ(app->screens->GetMode(), GameMode::City);
}

TEST_F(TutorialHooksTest, ARivalsEventShowsItsTextInTheBoxInAnyGame) {
    Start(kScript, GameType::Campaign);
    WriteDocuments(kScript, kEvents);
    ASSERT_TRUE(screen->Init());
    // The session shows the screen with the event, as a rival's halt does.
    GetGame().session->ShowEventText("halt", true);
    EXPECT_TRUE(screen->active);
    EXPECT_TRUE(screen->visible);
    EXPECT_TRUE(screen->EventMessageShown());
    EXPECT_TRUE(screen->BoxShown());
    EXPECT_EQ(screen->GetText(), Text("HaltXml"));
    EXPECT_FALSE(screen->Buttons().next);
    EXPECT_FALSE(screen->Buttons().back);
    EXPECT_FALSE(screen->Buttons().hide);
    // Found anywhere in the document.
    EXPECT_TRUE(screen->ShowEventMessage("poison"));
    EXPECT_EQ(screen->GetText(), Text("PoisonXml"));
    // An event the document lacks changes nothing but the event flag.
    TutorialScreenTestSeam::ShowingEventMessage(*screen, false);
    TutorialScreenTestSeam::LeaveBoxShown(*screen, false);
    EXPECT_FALSE(screen->ShowEventMessage("sabotage"));
    EXPECT_TRUE(screen->EventMessageShown());
    EXPECT_FALSE(screen->BoxShown());
    EXPECT_EQ(screen->GetText(), Text("PoisonXml"));
    // Hidden again with the screen.
    GetGame().session->ShowEventText("halt", false);
    EXPECT_FALSE(screen->active);
    EXPECT_FALSE(screen->visible);
    EXPECT_FALSE(screen->BoxShown());
}

TEST_F(TutorialHooksTest, TheCurrentTextComesBackWithNextAndBack) {
    Start(kScript);
    MoveTo(2);
    TutorialScreenTestSeam::LeaveBoxShown(*screen, false);
    screen->SetText(u"");
    screen->ShowCurrentText();
    EXPECT_TRUE(screen->BoxShown());
    EXPECT_EQ(screen->GetText(), Text("TwoXml"));
    EXPECT_TRUE(screen->Buttons().next);
    EXPECT_TRUE(screen->Buttons().back);
}

TEST_F(TutorialHooksTest, OnlyTheNavigationTutorialIsTheNavigationTutorial) {
    const struct {
        int32_t type;
        int32_t number;
        bool notNavigation;
    } cases[] = {
        {GameType::Tutorial, 0, false},
        {GameType::Tutorial, 1, true},
        {GameType::Tutorial, 3, true},
        {GameType::Campaign, 0, true},
    };
    for (const auto& c : cases) {
        GetGame().company->ChooseForNewGame(NewGameChoice::GameType, c.type);
        GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, c.number);
        EXPECT_EQ(screen->IsNotNavigationTutorial(), c.notNavigation) << c.type << " " << c.number;
    }
}

TEST_F(TutorialHooksTest, TheHooksAndServicesReadTheScreenAndAnswerNoTutorialWithoutIt) {
    GameHooks ownHooks{};
    Tutorial_FillGameHooks(ownHooks);
    const GameServices& services = GetGameServices();
    Start(kScript);
    TutorialScreenTestSeam::AllowMouse(*screen, true);
    EXPECT_TRUE(ownHooks.tutorialRunning());
    EXPECT_TRUE(ownHooks.organiserLocked());
    EXPECT_TRUE(services.tutorialInputLocked());
    EXPECT_TRUE(services.tutorialInputReleased());
    ownHooks.setHostInPanel(true);
    EXPECT_TRUE(screen->HostKept());
    ownHooks.setHostInPanel(false);
    EXPECT_FALSE(screen->HostKept());
    services.tutorialShowEventMessage("halt");
    EXPECT_TRUE(screen->EventMessageShown());

    delete screen;
    screen = nullptr;
    EXPECT_FALSE(ownHooks.tutorialRunning());
    EXPECT_FALSE(ownHooks.organiserLocked());
    ownHooks.setHostInPanel(true);
    EXPECT_FALSE(services.tutorialInputLocked());
    EXPECT_FALSE(services.tutorialInputReleased());
    EXPECT_TRUE(services.tutorialIsAwaitedAction("CameraRotate"));
    services.tutorialNotify("CameraRotate");
    services.tutorialShow(true);
    services.tutorialShowEventMessage("halt");
}

// The city's billboard dialog reaches the screen through the tutorial's own
// service entry: while it is open the host it shows keeps animating with
// the box hidden, and a panel's advance takes no second step.
TEST_F(TutorialHooksTest, TheBillboardDialogKeepsTheHostAnimatingWhileOpen) {
    Start(kScript, GameType::Campaign);
    ASSERT_FALSE(screen->BoxShown());
    GameHooks ownHooks{};
    Tutorial_FillGameHooks(ownHooks);
    TutorialHost& host = screen->Host();
    const auto moved = [&host](auto step) {
        const float before = host.Model().time;
        step();
        return host.Model().time != before;
    };
    const auto update = [this] { screen->Update(0.1f); };
    const auto panelAdvance = [&ownHooks, &host] { ownHooks.advanceHost(&host, 0.1f); };
    CityBillboards billboards(nullptr, nullptr);
    EXPECT_FALSE(screen->AdvertDialogOpen());
    EXPECT_FALSE(moved(update));

    billboards.OpenDialog();
    EXPECT_TRUE(screen->AdvertDialogOpen());
    EXPECT_TRUE(moved(update));
    EXPECT_FALSE(moved(panelAdvance));
    // A popup's panel letting the host go leaves the dialog's hold.
    hooks.setHostInPanel(true);
    ownHooks.setHostInPanel(false);
    EXPECT_TRUE(moved(update));

    billboards.CloseDialog();
    EXPECT_FALSE(screen->AdvertDialogOpen());
    EXPECT_FALSE(moved(update));
    EXPECT_TRUE(moved(panelAdvance));
}

}  // namespace
}  // namespace tutorial_test
