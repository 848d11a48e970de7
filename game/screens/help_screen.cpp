/*
 * Shows help texts from an XML document in a popup, asks for purchase confirmation the same way,
 * and holds the information box of a rival's site. The service functions find the screen, open the
 * box and activate the screen only while an answer is awaited. Update polls the popup; an answer
 * ends waitingForPopup_, may set purchaseConfirmed_ and brings back an organiser that TopicForPage
 * had hidden. The rival box is independent of the popup and has its own drawing, mouse and closing
 * path.
 */
#include "game/screens/help_screen.h"

#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/text_format.h"
#include "framework/app/text_table.h"
#include "framework/ui/nine_panel.h"
#include "game/model/game_services.h"
#include "game/model/page_ids.h"
#include "game/screens/rival_info_box.h"
#include "game/screens/tutorial_screen.h"

#include <iterator>
#include <new>

namespace {

struct PageTopicRow {
    int pageId;
    const char* topic;
};

// Each topic is an element name that ShowTopic looks for in document_. A page not listed here has
// no help, and TopicForPage then does nothing.
constexpr PageTopicRow kPageTopics[] = {
    {PdaPageId::Main, "mainmenu"},
    {PdaPageId::PlayerReputation, "reputation"},
    {PdaPageId::CompetitorReputation, "competitorreview"},
    {PdaPageId::Accounts, "accountspage"},
    {PdaPageId::Loans, "loanspage"},
    {PdaPageId::Advertising, "marketingpage"},
    {PdaPageId::ProductsShopSelection, "products"},
    {PdaPageId::Products, "productsreview"},
    {PdaPageId::FacilitiesShopSelection, "facilities"},
    {PdaPageId::Facilities, "shopdevelopment"},
    {PdaPageId::StaffMain, "staffreview"},
    {PdaPageId::StaffRecruitment, "recruitment"},
    {PdaPageId::StaffClothing, "wardrobe"},
    {PdaPageId::StaffDevelopment, "staffdevelopment"},
    {PdaPageId::StaffProfile, "staffprofile"},
    {PdaPageId::StaffAllocation, "staffallocation"},
};

constexpr int kTickOnly = 1;
constexpr int kCrossAndTick = 2;

// The organiser's top page follows its shown flag.
void ShowOrganiser(bool shown) {
    if (Screen* organiser = GetScreenById(ScreenId::Organiser)) organiser->SetShown(shown);
}

// Callers show the screen with its box when it is not already.
void ShowAndActivate(HelpScreen& help) {
    // OnActivate(true) runs only on the change from inactive, so a second help call does not
    // activate the screen twice.
    if (!help.active) {
        help.active = true;
        help.OnActivate(true);
    }
    help.visible = true;
}

}  // namespace

HelpScreen::HelpScreen() = default;

HelpScreen::~HelpScreen() { Cleanup(); }

bool HelpScreen::Init() {
    if (!document_.Load(kFile)) {
        // The reason is left in the application's failure text, and the screen stays neither
        // visible nor active.
        if (MainFramework* app = GetApplication())
            app->failure = std::string("Cannot read \"") + kFile + "\".";
        return false;
    }
    visible = true;
    active = true;
    OnActivate(true);
    return true;
}

bool HelpScreen::Cleanup() {
    siteInfo_.reset();
    popup_.Reset();
    waitingForPopup_ = false;
    // Forgotten without showing the organiser again; only an answer in Update does that.
    organiserSuspended_ = false;
    asking_ = false;
    document_.Clear();
    return true;
}

bool HelpScreen::ShowTopic(const std::string& topic, const std::u16string& value,
                           const std::string& placeholder) {
    topicText_.clear();
    const XmlNode* node = document_.FindNode(topic, true);
    if (!node) return false;
    std::u16string wanted;
    Text_Widen(wanted, placeholder);
    // The texts of all children are joined without a separator, and the placeholder is replaced
    // after each one is added. Two children reading "Pay X." with value 50 give "Pay 50.Pay 50.";
    // at most one occurrence is replaced per child.
    for (const XmlNode* child = TutorialFirstStep(*node); child; child = child->GetNextSibling()) {
        topicText_ += Unicode::GetTextByName(child->GetAttribute("content"));
        // An empty string is found at position 0, so without this test the value would be put in
        // front of the text.
        if (wanted.empty()) continue;
        if (const size_t at = topicText_.find(wanted); at != std::u16string::npos)
            topicText_.replace(at, wanted.size(), value);
    }
    OpenBox(topicText_, topic == kPurchaseTopic);
    return waitingForPopup_;
}

// Reading clears it, so one tick confirms one purchase.
bool HelpScreen::TakePurchaseConfirmed() {
    const bool confirmed = purchaseConfirmed_;
    purchaseConfirmed_ = false;
    return confirmed;
}

void HelpScreen::ShowMessage(const std::u16string& text) { OpenBox(text, false); }

void HelpScreen::OpenBox(const std::u16string& text, bool asking) {
    // Dropped first, so a new box cannot inherit the answer to an earlier question.
    purchaseConfirmed_ = false;
    asking_ = asking;
    // Stays false when the popup reports it was not shown; Update then has nothing to poll and the
    // callers do not activate the screen.
    waitingForPopup_ =
        popup_.Show(text.c_str(), asking ? kCrossAndTick : kTickOnly, true, nullptr, nullptr);
}

const char* HelpScreen::PageTopic(int pageId) {
    for (const PageTopicRow& row : kPageTopics)
        if (row.pageId == pageId) return row.topic;
    return nullptr;
}

void HelpScreen::TopicForPage(int pageId) {
    const char* topic = PageTopic(pageId);
    if (!topic) return;
    // Only a shown box is ever answered, and only the answer resumes.
    if (!ShowTopic(topic, u"", "") || organiserSuspended_) return;
    ShowOrganiser(false);
    // Remembers that the organiser was hidden here, so ResumeOrganiser does not show one that was
    // hidden for another reason.
    organiserSuspended_ = true;
}

void HelpScreen::ResumeOrganiser() {
    if (!organiserSuspended_) return;
    ShowOrganiser(true);
    organiserSuspended_ = false;
}

// Does nothing while a tutorial runs. Otherwise any previous box goes first, even if the new site
// turns out to have nothing to show.
void HelpScreen::ShowPageHelp(int siteIndex) {
    if (const TutorialScreen* tutorial = FindTutorialScreen(); tutorial && tutorial->Running())
        return;
    CloseSiteInfo();
    // With nothrow a failed allocation gives null, which the test below treats like a site without
    // a rival.
    siteInfo_.reset(new (std::nothrow) RivalInfoBox());
    // A site without a rival has nothing to show.
    if (!siteInfo_ || !siteInfo_->Build(siteIndex)) {
        siteInfo_.reset();
        return;
    }
    ShowAndActivate(*this);
}

void HelpScreen::CloseSiteInfo() { siteInfo_.reset(); }

bool HelpScreen::Update(float dt) {
    if (waitingForPopup_) {
        const bool ticked = popup_.TakeTicked();
        // The cross is asked for only when there was no tick, so one answer is taken per call.
        const bool crossed = !ticked && popup_.TakeCrossed();
        // A tick on a plain message confirms nothing, since asking_ is false. After a real tick
        // waiting ends, so the flag stays until it is taken or another box opens.
        purchaseConfirmed_ = ticked && asking_;
        if (ticked || crossed) {
            waitingForPopup_ = false;
            ResumeOrganiser();
        }
    }
    if (siteInfo_) {
        if (siteInfo_->Closed()) {
            // The box only reports that it is closed; it is destroyed here rather than during its
            // own mouse handling.
            siteInfo_.reset();
        } else {
            siteInfo_->Update(dt);
        }
    }
    return true;
}

bool HelpScreen::Render() { return !siteInfo_ || siteInfo_->Draw(); }

bool HelpScreen::OnResize(int width, int height) {
    if (siteInfo_) siteInfo_->Layout(width, height);
    return true;
}

bool HelpScreen::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    // Without a rival box the event is not taken and passes on.
    return siteInfo_ && siteInfo_->HandleMouse(mouse, dx, dy, wheel, pressed, released);
}

HelpScreen* FindHelpScreen() { return dynamic_cast<HelpScreen*>(GetScreenById(ScreenId::Help)); }

void Help_FillGameHooks(GameHooks& hooks) {
    // Closes only the rival box; a popup awaiting its answer stays.
    hooks.closePageHelp = [] {
        if (HelpScreen* help = FindHelpScreen()) help->CloseSiteInfo();
    };
}

void Help_FillGameServices(GameServices& services) {
    // Each function looks the screen up when called instead of capturing it, so the table can be
    // filled before the screen exists, and calls without one do nothing.
    services.helpShowTopic = [](const std::string& topic, const std::u16string& value,
                                const std::string& placeholder) {
        HelpScreen* help = FindHelpScreen();
        if (!help) return;
        help->ShowTopic(topic, value, placeholder);
        if (help->WaitingForAnswer()) ShowAndActivate(*help);
    };
    services.helpTopicForPage = [](int pageId, int) {
        HelpScreen* help = FindHelpScreen();
        if (!help) return;
        help->TopicForPage(pageId);
        if (help->WaitingForAnswer()) ShowAndActivate(*help);
    };
    services.helpShowMessage = [](const std::u16string& text) {
        HelpScreen* help = FindHelpScreen();
        if (!help) return;
        help->ShowMessage(text);
        if (help->WaitingForAnswer()) ShowAndActivate(*help);
    };
    services.helpShowPageHelp = [](int siteIndex) {
        // ShowPageHelp activates the screen itself once the box is built, so nothing follows here.
        if (HelpScreen* help = FindHelpScreen()) help->ShowPageHelp(siteIndex);
    };
    services.helpConfirmPurchase = [] {
        if (HelpScreen* help = FindHelpScreen()) help->ConfirmPurchase();
    };
    services.helpTakePurchaseConfirmed = [] {
        HelpScreen* help = FindHelpScreen();
        // Without a screen no purchase counts as confirmed.
        if (!help) return false;
        return help->TakePurchaseConfirmed();
    };
    services.helpHide = [] {
        HelpScreen* help = FindHelpScreen();
        if (!help) return;
        // Mirrors ShowAndActivate: with active cleared, the next help call runs OnActivate(true)
        // again.
        help->active = false;
        help->OnActivate(false);
        help->visible = false;
    };
}
