// The tutorial screen's share of the mouse, collapsing and expanding the
// box, and the page-turn picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/app/input_manager.h"
#include "framework/app/mouse_device.h"
#include "framework/app/video_subsystem.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_button.h"
#include "game/city/country_map_screen.h"
#include "game/fakes/fake_game.h"
#include "game/screens/help_list.h"
#include "game/screens/tutorial_box.h"
#include "tests/game/screens/tutorial/tutorial_fixture.h"
#include "tests/support/tutorial_screen_test_seam.h"
#include "tests/support/ui/page_driver.h"

namespace tutorial_test {
namespace {

// A page before an action that is not the last step: the hide button is
// offered.
constexpr char kHideScript[] =
    "<tutorial><navigation><paragraph text=\"OneXml\"/><action text=\"CameraRotate\"/>"
    "<paragraph text=\"TwoXml\"/></navigation><helplist><camera fullname=\"OneXml\" "
    "text=\"OneXml\"><paragraph text=\"TwoXml\"/></camera></helplist></tutorial>";

// The tutorial icon's centre.
constexpr int kIconX = 80 + 24;
constexpr int kIconY = 10 + 24;

// Drives the screen's mouse handler directly with a real device, so a test sees whether this
// screen took an event without other screens competing for it.
class TutorialMouseTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        // On the shell's window, which has the focus the devices need to
        // take delivered events.
        if (!app->input) app->input = new InputManager(&window);
        mouse = app->input->GetMouse();
        ASSERT_NE(mouse, nullptr);
    }
    void TearDown() override {
        // The dragging flag is set through a free function, not on the screen, so it is cleared
        // here in case a test stopped while it was on.
        SetPdaDragging(false);
        TutorialTest::TearDown();
    }
    // The pointer there, then a move, a press and a release; true when the
    // screen took any of them.
    bool ClickAt(int x, int y) {
        mouse->SetX(x);
        mouse->SetY(y);
        // The results are joined with |=, which does not short-circuit, so the press and the
        // release are delivered even when the move was already taken.
        bool taken = screen->OnMouse(mouse, 1, 0, 0, 0, 0);
        taken |= screen->OnMouse(mouse, 0, 0, 0, 1, 0);
        taken |= screen->OnMouse(mouse, 0, 0, 0, 0, 1);
        return taken;
    }

    MouseDevice* mouse = nullptr;
};

// The pointer well above the box, so the box itself takes nothing.
TEST_F(TutorialMouseTest, ARunningTutorialWithNextShownTakesEveryEventNothingElseTook) {
    Start(kHideScript);
    // The first row is the one combination that takes the click: running, mouse not allowed, next
    // offered and box shown. Each later row flips a single flag of it, so each flag is shown to
    // matter by itself.
    const struct {
        bool running, mouseAllowed, next, shown, taken;
    } cases[] = {
        {true, false, true, true, true},   {true, true, true, true, false},
        {true, false, false, true, false}, {false, false, true, true, false},
        {true, false, true, false, false},  // folded away by a step's "hide"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.running) + std::to_string(c.mouseAllowed) +
                     std::to_string(c.next) + std::to_string(c.shown));
        TutorialScreenTestSeam::LetATutorialRun(*screen, c.running);
        TutorialScreenTestSeam::AllowMouse(*screen, c.mouseAllowed);
        TutorialScreenTestSeam::OfferNext(*screen, c.next);
        TutorialScreenTestSeam::LeaveBoxShown(*screen, c.shown);
        EXPECT_EQ(ClickAt(600, 100), c.taken);
    }
}

TEST_F(TutorialMouseTest, NothingWhileTheOrganiserIsDraggedAndNoIconOnTheCountryMap) {
    FakeGame_Setup().gameType = GameType::Campaign;
    Start(kHideScript, GameType::Campaign);
    screen->Update(0.0f);
    ASSERT_TRUE(screen->Helps().IconOffered());

    SetPdaDragging(true);
    TutorialScreenTestSeam::LetATutorialRun(*screen, true);
    TutorialScreenTestSeam::OfferNext(*screen, true);
    EXPECT_FALSE(ClickAt(kIconX, kIconY));
    EXPECT_FALSE(screen->Helps().IsOpen());
    SetPdaDragging(false);
    TutorialScreenTestSeam::LetATutorialRun(*screen, false);

    // The same point now opens the list, which shows that the refusal above did not come from
    // missing the icon.
    EXPECT_TRUE(ClickAt(kIconX, kIconY));
    EXPECT_TRUE(screen->Helps().IsOpen());
    // Closed again, or the last check would find the list still open from this click.
    screen->CloseHelpList();

    app->screens->SetMode(ScreenId::CountryMap);
    EXPECT_FALSE(ClickAt(kIconX, kIconY));
    EXPECT_FALSE(screen->Helps().IsOpen());
}

TEST_F(TutorialMouseTest, CollapsingAndExpandingKeepCursorTextAndScroll) {
    Start(kHideScript);
    screen->OnResize(1280, 1024);
    std::u16string longText;
    for (int i = 0; i < 60; ++i) longText += u"many words fill the box ";
    screen->SetText(longText);
    screen->ScrollDown();
    screen->ScrollDown();
    // Kept as a pointer, so the later comparison asks for the very same node and not just an equal
    // one.
    const XmlNode* cursor = screen->Cursor();
    ASSERT_EQ(screen->Box().Text().scroll, 2);

    // Hiding works here because the script stands on a page whose next step is an action with
    // another page after it.
    screen->OnBoxButton(TutorialScreen::kHideButton);
    EXPECT_TRUE(screen->Collapsed());
    EXPECT_FALSE(screen->BoxShown());
    screen->ShowBox();
    EXPECT_FALSE(screen->Collapsed());
    EXPECT_TRUE(screen->BoxShown());
    EXPECT_EQ(screen->Cursor(), cursor);
    EXPECT_EQ(screen->GetText(), longText);
    EXPECT_EQ(screen->Box().Text().scroll, 2);
}

TEST_F(TutorialMouseTest, TheHideButtonOnlyBeforeAnAwaitedActionThatIsNotTheLast) {
    const struct {
        const char* steps;
        bool offered;
    } cases[] = {
        {"<paragraph text=\"OneXml\"/><action text=\"a\"/><paragraph text=\"TwoXml\"/>", true},
        {"<paragraph text=\"OneXml\"/><action text=\"a\"/>", false},
        {"<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        Start(std::string("<tutorial><navigation>") + c.steps + "</navigation></tutorial>");
        // The handler is called directly, whether or not the button is offered. A button that is
        // not offered must do nothing, so the collapsed state tells the cases apart.
        screen->OnBoxButton(TutorialScreen::kHideButton);
        EXPECT_EQ(screen->Collapsed(), c.offered);
        EXPECT_EQ(screen->BoxShown(), !c.offered);
    }
}

// The sample store tutorial as a player meets it over the country map:
// Next onto the map's page, Next again folds the box away, and then the
// map's own buttons take the clicks.
TEST_F(TutorialMouseTest, OverTheCountryMapTheFoldedBoxLetsTheMapTakeTheClicks) {
    ASSERT_TRUE(screen->Init());
    GetGame().company->ChooseForNewGame(NewGameChoice::GameType, GameType::Tutorial);
    GetGame().company->ChooseForNewGame(NewGameChoice::Scenario, 1);
    const auto map = std::make_unique<CountryMapScreen>();
    app->screens->AddChild(map.get());
    ASSERT_TRUE(app->input->SetEnabled(true));
    // Events now go through the screen manager instead of straight to the tutorial screen, so the
    // box and the map compete for each click as they do in play.
    app->input->SetReceiver(app->screens);
    test::PageDriver driver(app->input);
    const auto click = [&driver](int x, int y) {
        driver.PointAt(x, y);
        driver.LeftDown();
        driver.LeftUp();
    };
    // Entering the map's mode is what sets the tutorial running, so the map has to be a child of
    // the screens by now.
    app->screens->SetMode(GameMode::CountryMap);
    ASSERT_TRUE(screen->Running());
    for (int page = 0; page < 2; ++page) {
        ASSERT_TRUE(screen->BoxShown()) << page;
        // Read again on each pass, since the box may be placed anew for the next page. The
        // button's position is relative to the box, hence the sums below.
        const BoxRect& box = screen->Box().Rect();
        const TextButton& next = screen->Box().Button(TutorialScreen::kNextButton);
        click(box.x + next.x + next.width / 2, box.y + next.y + next.height / 2);
    }
    ASSERT_FALSE(screen->BoxShown());
    const int width = app->video->GetWidth(), height = app->video->GetHeight();
    // The point is given for an 800 by 600 layout and scaled to the real size. Multiplying first
    // matters in whole numbers: at 1280 by 1024 it gives 1155 and 319, while 722 / 800 alone would
    // be 0.
    click(722 * width / 800, 187 * height / 600);  // the Los Angeles button
    EXPECT_EQ(map->ChosenCity(), CountryMapScreen::kLosAngeles);
}

TEST_F(TutorialMouseTest, ThePageTurnPictureFoldsAwayWithinASecond) {
    Start(kHideScript);
    screen->StartPageTurn();
    ASSERT_TRUE(screen->PageTurning());
    // The steps add up to 0.5, 0.99 and 1.01 seconds, so the picture must still turn just short of
    // one second and be gone just past it.
    for (const auto& [dt, turning] : {std::pair{0.5f, true}, {0.49f, true}, {0.02f, false}}) {
        screen->Update(dt);
        EXPECT_EQ(screen->PageTurning(), turning) << dt;
    }
}

}  // namespace
}  // namespace tutorial_test
