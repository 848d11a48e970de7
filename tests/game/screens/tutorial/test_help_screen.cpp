// The help screen: topics built from the help document, the purchase
// question's answer, the organiser suspended by a page's topic, the site
// panel, and the start-up without the document.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/app/game_hooks.h"
#include "game/fakes/fake_screen.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/page_ids.h"
#include "game/model/rival_shop.h"
#include "game/model/shop_site.h"
#include "game/screens/help_screen.h"
#include "game/screens/rival_info_box.h"
#include "tests/game/screens/tutorial/tutorial_fixture.h"
#include "tests/support/company_test_seam.h"
#include "tests/support/help_screen_test_seam.h"
#include "tests/support/tutorial_screen_test_seam.h"
#include "tools/mkdata/help_data.h"

namespace tutorial_test {
namespace {

// Adds a help screen and a fake organiser to the tutorial fixture and connects the help screen's
// services and hooks, so a test can reach it directly or by the route other screens use.
class HelpTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        // The current table is copied and then filled, so services installed by the base set-up
        // stay in place beside the help screen's own.
        GameServices services = GetGameServices();
        Help_FillGameServices(services);
        SetGameServices(&services);
        Help_FillGameHooks(hooks);
        SetGameHooks(&hooks);
        organiser = new FakeScreen(ScreenId::Organiser);
        // Shown from the start, so that a suspension is visible as this flag going false.
        organiser->shown = true;
        app->screens->AddChild(organiser);
        help = new HelpScreen();
        app->screens->AddChild(help);
    }
    // The help document over the sample one, read by a fresh Init.
    void Load(const std::string& document) {
        // The file has to be written before Init, which reads it; calling Load again would replace
        // the topics on the same screen.
        ASSERT_TRUE(
            Mkdata_WriteFile(DataPath(HelpScreen::kFile), "<?xml version=\"1.0\"?>\n" + document));
        ASSERT_TRUE(help->Init());
    }
    // Presses one of the box's two buttons and then runs one update, so the screen has had its
    // chance to act on the answer when the caller checks it.
    void Answer(bool tick) {
        if (tick) {
            help->Box().OnTick(0);
        } else {
            help->Box().OnCross(0);
        }
        help->Update(0.1f);
    }

    FakeScreen* organiser = nullptr;  // the screen manager's
    HelpScreen* help = nullptr;       // the screen manager's
};

// Covers the shapes a topic may take: several texts, a leading comment, a topic nested inside
// another element, a text missing from the table, and texts with placeholders.
constexpr char kTopics[] =
    "<h><a><l content=\"OneXml\"/><l content=\"TwoXml\"/></a>"
    "<commented><!-- first --><l content=\"OneXml\"/></commented>"
    "<g><deep><l content=\"ThreeXml\"/></deep></g>"
    "<lacking><l content=\"NoSuchXml\"/><l content=\"TwoXml\"/></lacking>"
    "<purchasestore><l content=\"CostXml\"/><l content=\"CostTwiceXml\"/></purchasestore>"
    "<mainmenu><l content=\"OneXml\"/></mainmenu></h>";

// Texts are joined one by one, and after each one a single placeholder is replaced. The purchase
// topic holds three placeholders in two texts: the first text turns into "Pay $5.", the second
// adds two more of which one is replaced, and the last ";cost;" stays. An empty placeholder
// replaces nothing, even when a value is given.
TEST_F(HelpTest, ATopicIsItsTextsWithThePlaceholderStillStandingReplacedAfterEach) {
    Load(kTopics);
    const struct {
        const char* topic;
        const char16_t* value;
        const char* placeholder;
        const char16_t* text;  // null: no box
        int buttonSet;
    } cases[] = {
        {"a", u"", "", u"Page onePage two", 1},
        {"commented", u"", "", u"Page one", 1},
        {"deep", u"", "", u"Page three", 1},
        {"lacking", u"", "", u"Page two", 1},
        {"purchasestore", u"$5", ";cost;", u"Pay $5.$5 or ;cost;", 2},
        {"purchasestore", u"$5", "", u"Pay ;cost;.;cost; or ;cost;", 2},
        {"a", u"$5", ";cost;", u"Page onePage two", 1},
        {"nosuchtopic", u"", "", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        // No case answers its box, so without this the unknown topic at the end would still find
        // the previous case's box waiting.
        HelpScreenTestSeam::ForgetTheBox(*help);
        help->ShowTopic(c.topic, c.value, c.placeholder);
        EXPECT_EQ(help->WaitingForAnswer(), c.text != nullptr);
        EXPECT_EQ(help->Box().active != 0, c.text != nullptr);
        // An unknown topic leaves no text and no box, so the button set has nothing to be compared
        // with.
        if (!c.text) {
            EXPECT_TRUE(help->TopicText().empty());
            continue;
        }
        EXPECT_EQ(help->TopicText(), c.text);
        EXPECT_EQ(help->Box().buttonSet, c.buttonSet);
        EXPECT_TRUE(help->Box().modal);
    }
}

// A tick counts as a yes for the purchase topic alone; ticking an ordinary topic merely closes it.
TEST_F(HelpTest, OnlyThePurchaseQuestionsTickIsAYesAndANewTopicClearsIt) {
    Load(kTopics);
    const struct {
        const char* topic;
        bool tick;
        bool yes;
    } cases[] = {
        {"purchasestore", true, true},
        {"purchasestore", false, false},
        {"a", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.topic) + (c.tick ? " tick" : " cross"));
        help->ShowTopic(c.topic, u"", "");
        help->Update(0.1f);
        EXPECT_FALSE(help->PurchaseConfirmed());  // nothing before the answer
        Answer(c.tick);
        EXPECT_FALSE(help->WaitingForAnswer());
        // PurchaseConfirmed only looks at the answer, while the service called next returns it and
        // clears it. The order of these checks therefore matters.
        EXPECT_EQ(help->PurchaseConfirmed(), c.yes);
        EXPECT_EQ(GetGameServices().helpTakePurchaseConfirmed(), c.yes);
        EXPECT_FALSE(help->PurchaseConfirmed());  // taken once
    }
    // Sets a yes that nobody has taken; showing any other topic must drop it, or a later purchase
    // could use up an old answer.
    help->ConfirmPurchase();
    help->ShowTopic("a", u"", "");
    EXPECT_FALSE(help->PurchaseConfirmed());
}

TEST_F(HelpTest, APagesTopicSuspendsTheOrganiserOnlyWhileItsBoxWaits) {
    Load(kTopics);  // of the pages' topics only "mainmenu"
    const struct {
        int pageId;
        bool box;
    } cases[] = {
        {PdaPageId::Main, true},
        {PdaPageId::PlayerReputation, false},  // a page topic the
                                               // document lacks
        {PdaPageId::Inventory, false},
        {PdaPageId::FoodWholesale, false},
        {0x7fff, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageId);
        // Goes through the service table, as a caller outside the help screen would.
        GetGameServices().helpTopicForPage(c.pageId, 255);
        EXPECT_EQ(help->WaitingForAnswer(), c.box);
        EXPECT_EQ(help->OrganiserSuspended(), c.box);
        EXPECT_EQ(organiser->shown, !c.box);
        EXPECT_EQ(help->active && help->visible, c.box);
        if (!c.box) continue;
        help->TopicForPage(c.pageId);  // a second click: still one suspension
        // The page was asked for twice, yet one answer must bring the organiser back. The request
        // at the end of each round puts up a box for the next one, so tick and cross are both
        // tried.
        for (bool tick : {true, false}) {
            Answer(tick);
            EXPECT_FALSE(help->OrganiserSuspended());
            EXPECT_TRUE(organiser->shown);
            help->TopicForPage(c.pageId);
        }
        // Answers the box left by the last round, then hides the screen by hand, so the next case
        // can tell whether its own request showed it.
        Answer(true);
        help->active = help->visible = false;
    }
    // A waiting box that belongs to no page must not count as a reason to suspend the organiser
    // when the requested page has no topic.
    help->ShowTopic("a", u"", "");  // another box waits
    help->TopicForPage(PdaPageId::PlayerReputation);
    EXPECT_FALSE(help->OrganiserSuspended());
    EXPECT_TRUE(organiser->shown);
}

TEST_F(HelpTest, TheSitePanelOutsideTutorialsUntilClosedOrAnotherBox) {
    Load(kTopics);
    // Site 0 is left without a rival and site 1 gets one; the numbers passed to ShowPageHelp are
    // positions in this list of sites.
    GetGame().company->GetCity()->GetSites().at(0)->PlaceRival(nullptr);
    ShopSite& site = *GetGame().company->GetCity()->GetSites().at(1);
    site.PlaceRival(std::make_unique<RivalShop>(0, u"Burger Baron", "baron", 2, 45.0f, 0, 0));
    // Init leaves the screen shown, so it is hidden here to make a later showing attributable to
    // ShowPageHelp.
    help->active = help->visible = false;

    TutorialScreenTestSeam::LetATutorialRun(*screen, true);  // a tutorial runs
    help->ShowPageHelp(1);
    EXPECT_EQ(help->SiteInfo(), nullptr);
    EXPECT_FALSE(help->visible);
    TutorialScreenTestSeam::LetATutorialRun(*screen, false);

    help->ShowPageHelp(0);  // no rival there
    EXPECT_EQ(help->SiteInfo(), nullptr);

    // The same request as under the tutorial, now through the service table, and this time it
    // opens the panel.
    GetGameServices().helpShowPageHelp(1);
    ASSERT_NE(help->SiteInfo(), nullptr);
    EXPECT_TRUE(help->active && help->visible);
    help->ShowTopic("a", u"", "");  // every box closes the panel
    EXPECT_EQ(help->SiteInfo(), nullptr);

    help->ShowPageHelp(1);
    // An update with nothing pressed must leave the panel open; after Close, the following update
    // must find it gone.
    help->Update(0.1f);
    ASSERT_NE(help->SiteInfo(), nullptr);
    help->SiteInfo()->Close(0);
    help->Update(0.1f);
    EXPECT_EQ(help->SiteInfo(), nullptr);
    site.PlaceRival(nullptr);
}

// Buying out a rival can fail halfway: the city says no and shows a box, and that box closes the
// very panel that is making the purchase. The money must be back all the same.
TEST_F(HelpTest, ARefusedTakeoverWhoseBoxClosedThePanelIsRepaid) {
    Load(kTopics);
    ShopSite& site = *GetGame().company->GetCity()->GetSites().at(1);
    site.PlaceRival(std::make_unique<RivalShop>(0, u"Burger Baron", "baron", 2, 45.0f, 0, 0));
    help->ShowPageHelp(1);
    RivalInfoBox* panel = help->SiteInfo();
    ASSERT_NE(panel, nullptr);
    panel->OfferBuyOut(1);
    Company& company = *GetGame().company;
    CompanyTestSeam::Pay(company, panel->Price());
    // Noted after Pay, so the comparison at the end covers only what BuyOut takes and returns.
    const int32_t cash = company.GetCash();
    // A copy of the current table with one entry exchanged; the other services keep working.
    GameServices services = GetGameServices();
    // The city refuses with a box of its own, which closes the panel.
    services.cityPurchaseStore = [](int, bool) {
        FindHelpScreen()->ShowTopic("a", u"", "");
        return false;
    };
    SetGameServices(&services);
    // The panel is not touched after this call, because the topic shown during it makes SiteInfo()
    // null.
    panel->BuyOut(0);
    EXPECT_EQ(help->SiteInfo(), nullptr);
    EXPECT_EQ(company.GetCash(), cash);
    site.PlaceRival(nullptr);
}

TEST_F(HelpTest, InitShowsTheScreenAndFailsWithoutTheDocument) {
    Load(kTopics);
    EXPECT_TRUE(help->active && help->visible);
    RemoveData(HelpScreen::kFile);
    // Emptied so that the message checked below can only come from the second screen's Init.
    app->failure.clear();
    HelpScreen fresh;
    EXPECT_FALSE(fresh.Init());
    EXPECT_EQ(app->failure, "Cannot read \"Misc/help.xml\".");
}

TEST_F(HelpTest, TheSampleDocumentHasEveryTopicItsCallersName) {
    ASSERT_TRUE(Mkdata_WriteHelpDocument(DataPath("")));
    ASSERT_TRUE(help->Init());
    // Walks the page numbers from Main to StaffAllocation in steps of one and skips those without
    // a topic, so a page given a topic within that range is covered without changing the test.
    for (int page = PdaPageId::Main; page <= PdaPageId::StaffAllocation; ++page) {
        SCOPED_TRACE(page);
        if (!HelpScreen::PageTopic(page)) continue;
        help->TopicForPage(page);
        EXPECT_TRUE(help->WaitingForAnswer());
        EXPECT_FALSE(help->TopicText().empty());
        // Answered each time, so that the waiting box seen for the next page is that page's own.
        Answer(true);
    }
    for (const char* topic : {"hudmenu", "radialmenu", "noshop", "nomoney", "competitorreview"}) {
        SCOPED_TRACE(topic);
        help->ShowTopic(topic, u"", "");
        EXPECT_FALSE(help->TopicText().empty());
    }
    for (const char* topic : {"purchasestore", "playerstore"}) {
        SCOPED_TRACE(topic);
        // The sample texts must contain the placeholder that callers pass: the value has to appear
        // and no placeholder may remain.
        help->ShowTopic(topic, u"$1,000", ";storecost;");
        EXPECT_NE(help->TopicText().find(u"$1,000"), std::u16string::npos);
        EXPECT_EQ(help->TopicText().find(u";storecost;"), std::u16string::npos);
    }
    help->ShowTopic("products", u"", "");
    const std::u16string products = help->TopicText();
    help->ShowTopic("productsreview", u"", "");
    // Differing texts show that the longer name is looked up as a topic of its own and not taken
    // for "products".
    EXPECT_NE(products, help->TopicText());
}

}  // namespace
}  // namespace tutorial_test
