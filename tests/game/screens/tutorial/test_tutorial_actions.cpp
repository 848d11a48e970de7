// What the player's reported actions and the steps' requests do: the
// advance after a match, the highlights, the organiser pages opened, the
// shop entered on site 1, the icon's pending actions and the cross.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/main_framework.h"
#include "framework/scene/xml_node.h"
#include "framework/ui/menu_page.h"
#include "framework/ui/popup_box.h"
#include "framework/ui/popup_queue.h"
#include "game/city/city_view.h"
#include "game/fakes/fake_screen.h"
#include "tests/game/screens/tutorial/tutorial_fixture.h"
#include "tests/support/tutorial_screen_test_seam.h"

namespace tutorial_test {
namespace {

using Pending = TutorialScreen::PendingAction;

// A script with a district list beside tutorial 0.
std::string WithDistricts(const std::string& steps) {
    // Only id "4" is a clean whole number. The ids " 9" and "9x" both carry the text "FourXml", so
    // a lookup of 9 that tolerated spaces or trailing letters would give itself away by showing
    // that text.
    return "<tutorial><navigation>" + steps +
           "</navigation><districts><district id=\"4\" text=\"HarbourXml\"/>"
           "<district id=\" 9\" text=\"FourXml\"/><district id=\"9x\" text=\"FourXml\"/>"
           "</districts></tutorial>";
}

// The cursor rests on a page while the action after it is awaited. A match moves onto the page
// behind the action: from "OneXml" over "CameraRotate" to "TwoXml". If another action follows
// instead, the cursor stops on the matched action and the old text remains. A chosen district
// searches further ahead, past the shop marker and other actions, for the next page. With nothing
// left, the tutorial finishes.
TEST_F(TutorialTest, AMatchedActionMovesTheScriptOn) {
    const struct {
        const char* name;
        const char* steps;
        const char16_t* key;
        // -1 when the action names no district; otherwise the id whose text is to be shown while
        // the action stays awaited.
        int district;
        bool matched;
        const char* cursor;  // "" once the tutorial finished
        const char* shown;
    } cases[] = {
        {"onto the page after the action",
         "<paragraph text=\"OneXml\"/><action text=\"CameraRotate\"/><paragraph text=\"TwoXml\"/>"
         "<action text=\"CameraPen\"/>",
         u"CameraRotate", -1, true, "TwoXml", "TwoXml"},
        {"another key: the cursor stays",
         "<paragraph text=\"OneXml\"/><action text=\"CameraRotate\"/><paragraph text=\"TwoXml\"/>",
         u"CameraPen", -1, false, "OneXml", "OneXml"},
        {"an action after the action: the cursor stays on it, the text too",
         "<paragraph text=\"OneXml\"/><action text=\"CameraRotate\"/><action text=\"CameraPen\"/>",
         u"CameraRotate", -1, true, "CameraRotate", "OneXml"},
        {"a district chosen walks to the next page",
         "<paragraph text=\"OneXml\"/><action text=\"SelectDistrict\"/><entershop/>"
         "<action text=\"x\"/><paragraph text=\"TwoXml\"/><paragraph text=\"ThreeXml\"/>",
         u"SelectDistrict", -1, true, "TwoXml", "TwoXml"},
        {"a district chosen with no page after: as any other match",
         "<paragraph text=\"OneXml\"/><action text=\"SelectDistrict\"/><entershop/>",
         u"SelectDistrict", -1, true, "SelectDistrict", "OneXml"},
        {"a district chosen with nothing after finishes",
         "<paragraph text=\"OneXml\"/><action text=\"SelectDistrict\"/>", u"SelectDistrict", -1,
         true, "", "OneXml"},
        {"a district's id shows its text and the action stays awaited",
         "<paragraph text=\"OneXml\"/><action text=\"SelectDistrict\"/><paragraph "
         "text=\"TwoXml\"/>",
         u"SelectDistrict", 4, true, "OneXml", "HarbourXml"},
        {"an id no district carries as a whole number shows nothing",
         "<paragraph text=\"OneXml\"/><action text=\"SelectDistrict\"/><paragraph "
         "text=\"TwoXml\"/>",
         u"SelectDistrict", 9, true, "OneXml", "OneXml"},
        {"a matched last step finishes",
         "<paragraph text=\"OneXml\"/><action text=\"CameraRotate\"/>", u"CameraRotate", -1, true,
         "", "OneXml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(WithDistricts(c.steps));
        // Hidden beforehand, because a match must show the mouse cursor and a wrong key must leave
        // it hidden.
        app->cursorVisible = false;
        EXPECT_EQ(screen->OnPlayerAction(c.key, c.district), c.matched);
        EXPECT_EQ(CursorText(), c.cursor);
        EXPECT_EQ(screen->Running(), *c.cursor != '\0');
        // The text outlives the tutorial: after a finishing match the last page's text is still
        // there although the cursor is empty.
        EXPECT_EQ(screen->GetText(), Text(c.shown));
        EXPECT_EQ(app->cursorVisible, c.matched);
    }
}

// One match has two effects at once: the matched action's own page, 32780, is opened, and the
// highlight of the action behind the new page looks up 32769 and allows its button.
TEST_F(TutorialTest, AMatchOpensTheActionsOrganiserPageAndHighlightsTheNextAction) {
    Start(Navigation(
        "<paragraph text=\"OneXml\"/><action text=\"CameraRotate\" pdamodule=\"32780\"/>"
        "<paragraph text=\"TwoXml\"/><action text=\"SelectStaff\" hlbtn=\"mm_staff-btn\" "
        "hlmenu=\"32769\" allowedbutton=\"staff\"/><paragraph text=\"ThreeXml\"/>"));
    GameServices_Setup().organiserPage = Page();
    // Cleared after Start, so the lines checked below were written by the match and not by the
    // set-up.
    FakeLog_Clear();
    EXPECT_TRUE(screen->OnPlayerAction(u"CameraRotate", -1));
    EXPECT_EQ(CursorText(), "TwoXml");
    EXPECT_TRUE(Logged("OrganiserGoToPage 32780"));
    EXPECT_TRUE(Logged("Organiser FindPage 32769"));
    EXPECT_EQ(MenuPage::AllowedButtons(), std::vector<std::string>{"staff"});
}

// A highlight needs a button name. Its menu must be written in plain decimal digits: a 0x prefix,
// a plus sign, a trailing space or a number too large for an int means that no page is looked up
// at all. Without a menu, the organiser's top page is taken. Numbered labels are read from 1 until
// one is missing, so with 1, 2 and 4 given only the first two count.
TEST_F(TutorialTest, HighlightsNameTheirPageAsAWholeNumberAndAllowItsButtons) {
    const struct {
        const char* name;
        const char* awaited;  // attributes of the step after the page
        bool pageExists;
        const char* found;  // the page asked for, "" for none
        std::vector<std::string> allowed;
    } cases[] = {
        {"no menu: the organiser's top page",
         "hlbtn=\"b\" allowedbutton=\"one\"",
         true,
         "32780",
         {"one"}},
        {"an organiser page",
         "hlbtn=\"b\" hlmenu=\"32769\" allowedbutton=\"one\"",
         true,
         "32769",
         {"one"}},
        {"numbered labels up to the first empty one",
         "hlbtn=\"b\" hlmenu=\"32769\" allowedbutton1=\"one\" allowedbutton2=\"two\" "
         "allowedbutton4=\"four\"",
         true,
         "32769",
         {"one", "two"}},
        {"no labels: nothing is allowed",
         "hlbtn=\"b\" hlmenu=\"32769\" allowedbutton=\"\"",
         true,
         "32769",
         {}},
        {"a page that does not exist",
         "hlbtn=\"b\" hlmenu=\"32769\" allowedbutton=\"one\"",
         false,
         "32769",
         {}},
        {"no button: no highlight", "hlmenu=\"32769\" allowedbutton=\"one\"", true, "", {}},
        {"hexadecimal", "hlbtn=\"b\" hlmenu=\"0x8001\" allowedbutton=\"one\"", true, "", {}},
        {"signed", "hlbtn=\"b\" hlmenu=\"+32769\" allowedbutton=\"one\"", true, "", {}},
        {"trailing space", "hlbtn=\"b\" hlmenu=\"32769 \" allowedbutton=\"one\"", true, "", {}},
        {"beyond int", "hlbtn=\"b\" hlmenu=\"99999999999\" allowedbutton=\"one\"", true, "", {}},
        {"a screen that is no menu page",
         "hlbtn=\"b\" hlmenu=\"2\" allowedbutton=\"one\"",
         true,
         "",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Actions and breaks must highlight in the same way, so every case runs once with each.
        for (const char* kind : {"action", "break"}) {
            SCOPED_TRACE(kind);
            // Two pages come before the step, so the highlight checked is the one made by Next on
            // arriving at "TwoXml", when the log has already been cleared.
            Start(Navigation(
                std::string("<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/><") + kind +
                " text=\"SelectStaff\" " + c.awaited + "/><paragraph text=\"ThreeXml\"/>"));
            app->screens->AddChild(new FakeScreen(ScreenId::HeadsUpDisplay));
            // The page expected when the step names no menu.
            GameServices_Setup().organiserTopPageId = 32780;
            // With no page to return, the lookup is still logged but no button may be allowed.
            GameServices_Setup().organiserPage = c.pageExists ? Page() : nullptr;
            FakeLog_Clear();
            screen->Next();
            // Collects the page number from each lookup line; 19 is the length of "Organiser
            // FindPage ". Comparing the whole list also catches a second lookup.
            std::vector<std::string> asked;
            for (const std::string& line : FakeLog_Lines())
                if (line.rfind("Organiser FindPage ", 0) == 0) asked.push_back(line.substr(19));
            EXPECT_EQ(asked,
                      *c.found ? std::vector<std::string>{c.found} : std::vector<std::string>{});
            EXPECT_EQ(MenuPage::AllowedButtons(), c.allowed);
        }
    }
}

// An "auto" step is passed over at once only if the step behind it is an action or a break that
// names a button. In the other cases the cursor stays on "auto", even when a page behind it names
// one.
TEST_F(TutorialTest, AnAutoStepPassesOnOnlyToAHighlightedActionOrBreak) {
    const struct {
        const char* name;
        const char* after;
        const char* cursor;
    } cases[] = {
        {"a highlighted action", "<action text=\"CameraPen\" hlbtn=\"b\"/>", "CameraPen"},
        {"a highlighted break", "<break text=\"Stop\" hlbtn=\"b\"/>", "Stop"},
        {"an action without a button", "<action text=\"CameraPen\"/>", "auto"},
        {"a page", "<paragraph text=\"ThreeXml\" hlbtn=\"b\"/>", "auto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The page at the end keeps the step under test from being the last one, so the script
        // cannot finish by running out.
        Start(Navigation(std::string("<paragraph text=\"OneXml\"/><action text=\"auto\"/>") +
                         c.after + "<paragraph text=\"FourXml\"/>"));
        // The page before the auto step offers Next.
        EXPECT_TRUE(screen->Buttons().next);
        screen->Next();
        EXPECT_EQ(CursorText(), c.cursor);
    }
}

// Opening a page enters two modes, first the shop or the city and then the organiser on top. Pages
// 32786 and 32791 go over the city, 32772 over the shop. An id that is out of range, malformed,
// empty or unknown to the organiser changes nothing.
TEST_F(TutorialTest, AScriptOpensOnlyOrganiserPagesThatExistThroughTheirMode) {
    const struct {
        const char* name;
        const char* page;
        // The organiser's current page. If it is already the wanted one, the modes are entered but
        // no page is turned; if it is 0, the turn is logged without "deactivate".
        int top;
        bool exists;
        int below;           // the mode entered under the organiser's; 0 when none was entered
        const char* turned;  // the page turn asked for, "" none
    } cases[] = {
        {"a page over the shop", "32772", 32769, true, GameMode::Shop,
         "OrganiserGoToPage 32772 deactivate"},
        {"a wholesale page over the city", "32786", 32769, true, GameMode::City,
         "OrganiserGoToPage 32786 deactivate"},
        {"the last wholesale page", "32791", 0, true, GameMode::City, "OrganiserGoToPage 32791"},
        {"the page on top is not turned to", "32772", 32772, true, GameMode::Shop, ""},
        {"an id the organiser does not register", "32792", 32769, false, 0, ""},
        {"below the pages", "32768", 32769, true, 0, ""},
        {"beyond the pages", "32795", 32769, true, 0, ""},
        {"not a whole number", "32772.0", 32769, true, 0, ""},
        {"empty", "", 32769, true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(Navigation("<paragraph text=\"OneXml\"/>"));
        // A mode that none of the pages lead to, so finding it again afterwards proves that
        // nothing was entered.
        app->screens->SetMode(GameMode::Title);
        GameServices_Setup().organiserTopPageId = c.top;
        GameServices_Setup().organiserPage = c.exists ? Page() : nullptr;
        XmlNode step;
        step.SetAttribute("pdamodule", c.page);
        FakeLog_Clear();
        screen->OpenPdaModule(step);
        if (c.below) {
            EXPECT_EQ(app->screens->GetMode(), GameMode::Organiser);
            // Leaving the organiser uncovers the mode entered beneath it, which could not be seen
            // from the top.
            app->screens->Back();
            EXPECT_EQ(app->screens->GetMode(), c.below);
        } else {
            EXPECT_EQ(app->screens->GetMode(), GameMode::Title);
        }
        const bool turned = *c.turned != '\0';
        EXPECT_EQ(turned, Logged(c.turned));
        // The turning flag must agree with the log: set when a turn was asked for, and clear when
        // the page was already on top or was refused.
        EXPECT_EQ(screen->PageTurning(), turned);
    }
}

// Site purchases as the city makes them: the answer taken, the city's
// prompt read, the purchase reported to the tutorial.
struct Purchase {
    int site;
    // `confirmed` is the answer taken from the help screen, and `prompt` tells whether the city's
    // purchase prompt was pending while the call ran.
    bool rival, confirmed, prompt;
    // Lets a test compare the whole list of purchases at once, which checks their number as well
    // as their contents.
    bool operator==(const Purchase&) const = default;
};
// Outside the fixture because the replaced service captures nothing; SetUp empties it for each
// test.
std::vector<Purchase> gPurchases;

// Replaces the city's purchase service with one that records each call and then reports it to the
// tutorial as a chosen district.
class TutorialShopEntryTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        gPurchases.clear();
        city = new SKCity();
        app->screens->AddChild(city);
        GameServices services = GetGameServices();
        services.cityPurchaseStore = [](int site, bool rival) {
            // Taking the answer also clears it, so it is kept in a variable before being recorded.
            const bool confirmed = GetGameServices().helpTakePurchaseConfirmed();
            gPurchases.push_back(
                {site, rival, confirmed, FindCityView()->Prompts().PurchasePending()});
            // Reported from inside the purchase, so the tutorial's cursor can move before the code
            // that asked for the purchase gets control back.
            GetGameServices().tutorialNotify("SelectDistrict");
            return true;
        };
        SetGameServices(&services);
    }
    // The shop marker stands behind the awaited action, and three pages follow, enough to tell one
    // step too many from one too few.
    static constexpr char kSteps[] =
        "<paragraph text=\"OneXml\"/><action text=\"SelectDistrict\"/><entershop/>"
        "<paragraph text=\"TwoXml\"/><paragraph text=\"ThreeXml\"/><paragraph text=\"FourXml\"/>";

    SKCity* city = nullptr;
};

// The first Next only leaves the shop entry pending and the second carries it out. The purchase
// reports "SelectDistrict", which takes the cursor from "OneXml" past the marker to "TwoXml"; then
// the press itself moves on once, to "ThreeXml".
TEST_F(TutorialShopEntryTest, TheSecondNextBuysSiteOneAndMovesPastTheMarker) {
    Start(Navigation(kSteps));
    screen->Next();
    EXPECT_EQ(screen->Pending(), Pending::EnterShop);
    EXPECT_TRUE(gPurchases.empty());
    // Switched on by hand, so that finding it off afterwards is the work of the second Next.
    TutorialScreenTestSeam::AllowMouse(*screen, true);
    screen->Next();
    EXPECT_EQ(gPurchases, (std::vector<Purchase>{{1, false, true, true}}));
    // The prompt was pending during the purchase, as the record shows, and must be gone once it is
    // over.
    EXPECT_FALSE(city->Prompts().PurchasePending());
    EXPECT_FALSE(screen->MouseAllowed());
    EXPECT_EQ(app->screens->GetMode(), GameMode::Shop);
    // The purchase reached the page past the marker; the press went on once.
    EXPECT_EQ(CursorText(), "ThreeXml");
    EXPECT_EQ(screen->GetText(), Text("ThreeXml"));
    EXPECT_EQ(screen->Pending(), Pending::EnterShop);
}

// With a current shop there is nothing to buy, so no district is reported and the cursor stays on
// "OneXml" although the shop mode is entered.
TEST_F(TutorialShopEntryTest, WithAShopTheSecondNextOnlyEntersIt) {
    GetGame().company->SetCurrentShop(&ShopAt(1));
    Start(Navigation(kSteps));
    screen->Next();
    screen->Next();
    EXPECT_TRUE(gPurchases.empty());
    EXPECT_EQ(app->screens->GetMode(), GameMode::Shop);
    EXPECT_EQ(CursorText(), "OneXml");
    EXPECT_EQ(screen->Pending(), Pending::EnterShop);
}

TEST_F(TutorialShopEntryTest, TheIconServesThePurchaseAndTheFinishItWasLeft) {
    // hide 1: site 1 bought, then two steps on from where the purchase left it.
    Start(
        Navigation("<paragraph text=\"OneXml\" hide=\"1\"/><action text=\"CameraPen\"/>"
                   "<paragraph text=\"TwoXml\"/><paragraph text=\"ThreeXml\"/>"));
    // Next on a page with `hide` puts the box away and leaves the rest of the work to the icon.
    screen->Next();
    EXPECT_FALSE(screen->BoxShown());
    EXPECT_TRUE(screen->ServeIconPending());
    EXPECT_EQ(gPurchases, (std::vector<Purchase>{{1, false, true, true}}));
    EXPECT_EQ(screen->Pending(), Pending::None);
    // The script waits for "CameraPen", so the reported "SelectDistrict" does not match and leaves
    // the cursor on "OneXml". The two steps then lead over "CameraPen" to "TwoXml".
    EXPECT_EQ(CursorText(), "TwoXml");
    EXPECT_TRUE(screen->BoxShown());
    // The pending work was used up by the first call, so a second click has nothing to serve.
    EXPECT_FALSE(screen->ServeIconPending());
    // hide 2: the icon finishes.
    Start(Navigation("<paragraph text=\"OneXml\" hide=\"2\"/><paragraph text=\"TwoXml\"/>"));
    screen->Next();
    // Still returns true: finishing the tutorial counts as work done for the icon.
    EXPECT_TRUE(screen->ServeIconPending());
    EXPECT_FALSE(screen->Running());
}

TEST_F(TutorialTest, TheCrossClosesATopicOrEventAndAsksBeforeLeavingATutorial) {
    Start(Navigation("<paragraph text=\"OneXml\"/><paragraph text=\"TwoXml\"/>"));
    // First a help topic and then an event message. Either is closed straight away, with the mouse
    // given back and no question asked.
    for (const bool event : {false, true}) {
        TutorialScreenTestSeam::RunInHelpMode(*screen, !event);
        TutorialScreenTestSeam::ShowingEventMessage(*screen, event);
        TutorialScreenTestSeam::LeaveBoxShown(*screen, true);
        screen->OnCross();
        EXPECT_FALSE(screen->BoxShown());
        EXPECT_FALSE(screen->InHelpMode());
        EXPECT_FALSE(screen->EventMessageShown());
        EXPECT_TRUE(screen->MouseAllowed());
        EXPECT_FALSE(screen->QuitAsked());
    }
    // The question about leaving is put into this queue, where the test finds it and answers it in
    // the player's place.
    auto* queue = new PopupQueue();
    app->screens->AddChild(queue);
    // Crossed: the question closes and the tutorial goes on.
    screen->OnCross();
    EXPECT_TRUE(screen->QuitAsked());
    ASSERT_NE(queue->First(), nullptr);
    queue->First()->OnCross(0);
    // The answer is given to the popup and not to the tutorial screen; after this update the
    // screen must have taken it up, even with no time passing.
    screen->Update(0.0f);
    EXPECT_FALSE(screen->QuitAsked());
    EXPECT_TRUE(screen->Running());
    EXPECT_EQ(queue->Count(), 0);
    // Ticked: the tutorial is left for the title.
    screen->OnCross();
    // The first question was removed from the queue, so the box found here is a new one, put up by
    // the second cross.
    ASSERT_NE(queue->First(), nullptr);
    queue->First()->OnTick(0);
    screen->Update(0.0f);
    EXPECT_FALSE(screen->QuitAsked());
    EXPECT_FALSE(screen->Running());
    EXPECT_EQ(app->screens->GetMode(), GameMode::Title);
}

}  // namespace
}  // namespace tutorial_test
