#pragma once

// The help screen (id 11): short help texts, topics, in a popup box. The
// topics of "Misc/help.xml" are elements anywhere in the document whose
// children name, by their `content`, the texts that make up the topic.
// Callers name a topic (the city's prompts, the heads-up display, the
// radial menu, an organiser page the player Ctrl-clicks); for
// "purchasestore" the box asks tick or cross and keeps the answer for the
// city to take. The screen also hosts the city's site panel.

#include <memory>
#include <string>

#include "framework/app/screen.h"
#include "framework/scene/xml_document.h"
#include "framework/ui/popup_box.h"

struct GameHooks;
struct GameServices;
class RivalInfoBox;

class HelpScreen : public Screen {
public:
    static constexpr const char* kFile = "Misc/help.xml";
    // The only topic asked as a question.
    static constexpr const char* kPurchaseTopic = "purchasestore";

    HelpScreen();
    ~HelpScreen() override;

    int GetID() override { return ScreenId::Help; }
    // Reads the document (a document that cannot be read fails, named in
    // the application's failure text), then shows and activates the screen.
    bool Init() override;
    bool Cleanup() override;
    // Takes the box's answer, then serves the site panel.
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnActivate(bool) override { return true; }
    // The site panel's; false without one.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

    // The topic's texts with the placeholder, where it still stands after
    // each text, replaced by the value; false, nothing shown, for an
    // unknown topic.
    bool ShowTopic(const std::string& topic, const std::u16string& value,
                   const std::string& placeholder);
    // A message with a tick, asking nothing.
    void ShowMessage(const std::u16string& text);
    // The organiser page's topic; the organiser is suspended until the box
    // is answered, and only when a box is shown.
    void TopicForPage(int pageId);
    // The page's topic, or null for a page without one.
    static const char* PageTopic(int pageId);
    // The site's panel, shown with the screen; nothing while a tutorial
    // runs.
    void ShowPageHelp(int siteIndex);
    void CloseSiteInfo();

    const std::u16string& TopicText() const { return topicText_; }
    const XmlDocument& Document() const { return document_; }
    RivalInfoBox* SiteInfo() const { return siteInfo_.get(); }

    // A box waits for its answer.
    bool WaitingForAnswer() const { return waitingForPopup_; }
    // The organiser stays hidden until the page's box is answered.
    bool OrganiserSuspended() const { return organiserSuspended_; }
    // The box the popup queue draws and presses.
    PopupBox& Box() { return popup_; }
    const PopupBox& Box() const { return popup_; }
    // The purchase question's tick, read and cleared by the city.
    bool PurchaseConfirmed() const { return purchaseConfirmed_; }
    void ConfirmPurchase() { purchaseConfirmed_ = true; }
    // The tick once: cleared as it is read.
    bool TakePurchaseConfirmed();

private:
    friend class HelpScreenTestSeam;

    // The box over the topic text; the purchase question has a cross too.
    void OpenBox(const std::u16string& text, bool asking);
    void ResumeOrganiser();

    PopupBox popup_;
    XmlDocument document_;
    std::u16string topicText_;
    std::unique_ptr<RivalInfoBox> siteInfo_;
    bool organiserSuspended_ = false;
    bool waitingForPopup_ = false;
    bool purchaseConfirmed_ = false;
    // The open box asks the purchase question.
    bool asking_ = false;
};

// The program's help screen; null when there is none.
HelpScreen* FindHelpScreen();

// The page-help entry every popup box calls: the site panel closed.
void Help_FillGameHooks(GameHooks& hooks);
// The help entries of the model, city and site panel: topics, messages, the
// purchase answer, the site panel and hiding.
void Help_FillGameServices(GameServices& services);
