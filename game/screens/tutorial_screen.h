#pragma once

// The tutorial screen (id 10): runs the scripted guide of a tutorial game
// from "Zedizovo/tutorial.xml" and shows the rival events of
// "Zedizovo/events.xml" in any game. Other screens report what the player
// did with a fixed action key, ask whether an action is awaited and read the
// flags below. Outside a tutorial game every such call answers free (true)
// and changes nothing. One per program, made by the screen factory.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/app/screen.h"
#include "framework/app/text_key.h"
#include "framework/scene/xml_document.h"
#include "framework/ui/popup_box.h"
#include "game/model/text_ids.h"

struct GameHooks;
struct GameServices;
class HelpList;
class NinePanel;
class TutorialBox;
class TutorialHost;
struct RwCamera;

class TutorialScreen : public Screen {
public:
    static constexpr const char* kScriptFile = "Zedizovo/tutorial.xml";
    static constexpr const char* kEventsFile = "Zedizovo/events.xml";
    // The roots of tutorials 0 to 3, by the settings' tutorial number.
    static constexpr const char* kRoots[] = {"navigation", "storesetup", "staffmanagement",
                                             "interfaces"};
    // The quit question.
    static constexpr TextKey kQuitText{TextId::kLeaveGameQuestion};
    // The tooltip switch's captions: tooltips on, tooltips off.
    static constexpr TextKey kTipsOnCaption{7681};
    static constexpr TextKey kTipsOffCaption{7682};

    // pendingAction's values.
    enum class PendingAction : int32_t {
        None = 0,
        BuySiteAndSkip = 1,
        Finish = 2,
        ShowClosingText = 3,
        Quit = 4,
        EnterShop = 5,
    };

    // What the box offers beside its text.
    struct BoxButtons {
        bool next = false;
        bool back = false;
        bool hide = false;
        bool proceed = false;
    };

    // What a box button's press asks for (the callback's argument).
    enum BoxButton : int32_t {
        kNextButton,
        kBackButton,
        kCrossButton,
        kHideButton,
        kUpButton,
        kDownButton,
        kProceedButton,
        kNotProceedButton,
    };

    TutorialScreen();
    ~TutorialScreen() override;

    int GetID() override { return ScreenId::Tutorial; }
    // Builds the box, the host and the help list's looks, then reads both
    // documents; a missing host, its clump or animation, or a document that
    // cannot be read fails, named in the application's failure text.
    bool Init() override;
    // Init's share of the files: the script, then the events.
    bool ReadDocuments();
    bool Cleanup() override;
    bool Update(float dt) override;
    bool Render() override;
    bool OnResize(int width, int height) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    // Activation starts the chosen tutorial in a tutorial game (once: a
    // running one goes on); deactivation clears running alone.
    bool OnActivate(bool on) override;

    // True when no tutorial runs or the key matched the awaited action,
    // which moves the script on (tutorial_walk.cpp).
    bool OnPlayerAction(const std::u16string& key, int districtId);
    // True when no tutorial runs, else only when the step after the cursor
    // is an action of that key. No side effect.
    bool IsAwaitedAction(const std::u16string& key) const;
    // The event's text in the box; false (nothing changes but the
    // event-message flag) when the events document has no such element.
    bool ShowEventMessage(const std::string& eventName);
    // The cursor's text in the box with Next and Back; nothing without a
    // cursor.
    void ShowCurrentText();
    // False only in tutorial 0 of a tutorial game.
    bool IsNotNavigationTutorial() const;
    // Ends the tutorial: back one mode, the loading screen, a new game.
    void Finish();
    // The text the box shows, wrapped into the box with the scroll at its
    // top.
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return text_; }
    // Offered only while the step after the cursor is an action.
    void UpdateHideButton();

    // The box (tutorial_box.cpp). The walk sets the buttons, box-shown and
    // collapsed as plain state; the box's widgets follow them when drawn
    // and fed.
    // Shown again: box-shown set, collapsed cleared, the hide look back.
    void ShowBox();
    // Collapses the box to a strip, only before an awaited action that is
    // not the last step.
    void OnHide();
    // The organiser page the walk opens folds away over a copy of the
    // frame within a second.
    void StartPageTurn();
    bool PageTurning() const;
    // The hide button collapses the box only before an awaited action that
    // is not the last step.
    bool HideOffered() const;
    // Every box button's press: the walk's Next, Back and cross, or the
    // box's own.
    void OnBoxButton(int32_t button);
    void ScrollUp();
    void ScrollDown();
    // Both hide Back, Next, proceed and not-proceed.
    void OnProceed();
    void OnNotProceed();
    TutorialBox& Box() { return *box_; }

    // The help list (help_list.cpp).
    void OnIconClick(int32_t);
    void CloseHelpList();
    void OnTooltipSwitch(int32_t);
    // Flips the session's tooltip flag and the switch's caption.
    void ToggleTooltips();
    // Runs the clicked topic with help mode set; a group does nothing.
    void OnHelpItemClick(int32_t entry);
    HelpList& Helps() { return *helpList_; }

    // The host (tutorial_host.cpp): drawn into a popup's panel less its
    // border pieces; false when there is no host or target.
    bool RenderHostIntoPanel(NinePanel& panel);
    TutorialHost& Host() { return *host_; }
    // The host other screens' panels show; null before Init or without one.
    TutorialHost* LoadedHost() const;
    // A panel's frame for the host, taken only when this screen's own
    // update does not animate it already.
    void AdvanceHostForPanel(float dt);
    // The city's billboard dialog opened or closed: while it is open the
    // host it shows keeps animating.
    void SetAdvertDialog(bool open) { advertDialog_ = open; }
    bool AdvertDialogOpen() const { return advertDialog_; }

    // The walk (tutorial_walk.cpp). Next pages on, runs what a step arms
    // and finishes past the last step; Back pages back, never onto a break.
    void Next();
    void Back();
    // The cursor's page or district text in the box with its buttons after
    // the cursor moved by other means than Next and Back; nothing for other
    // steps.
    void ShowStep();
    // The arrow and the allowed buttons of the awaited action or break; an
    // "auto" step passes on to it.
    void ApplyHighlights();
    // Two steps on, stopping at the last, and shown.
    void SkipTwoSteps();

    // What the steps ask of the game (tutorial_actions.cpp): an organiser
    // page opened, a module shown.
    void OpenPdaModule(const XmlNode& step);
    void ShowModule(const XmlNode& step);
    // The pending actions: the shop entered (site 1 bought when the company
    // has no shop), the closing text, the quit to the title.
    void EnterShop();
    void ShowFinishedText();
    void Quit();
    // The icon's share of the pending actions: site 1 bought and two steps
    // on, or the finish; true when one was served.
    bool ServeIconPending();
    // The box's cross: a help topic or event message closes the box, a
    // tutorial asks whether to quit.
    void OnCross();
    // The quit question's answer, once per frame while it is asked.
    void UpdateQuitQuestion();

    const XmlDocument& Script() const { return script_; }
    const XmlDocument& Events() const { return events_; }

    // A rival's event message is in the box (no tutorial step).
    bool EventMessageShown() const { return eventMessage_; }
    // A help topic runs with nothing gated.
    bool InHelpMode() const { return helpMode_; }
    // The quit question is asked.
    bool QuitAsked() const { return quitConfirmation_; }
    bool CtrlAllowed() const { return ctrlAllowed_; }
    bool BoxShown() const { return boxShown_; }
    bool Collapsed() const { return collapsed_; }
    bool Running() const { return running_; }
    // The step whose text is in the box; the awaited action is its next
    // sibling. Null when nothing runs.
    XmlNode* Cursor() const { return cursor_; }
    // The awaited action lets the mouse through.
    bool MouseAllowed() const { return mouseAllowed_; }
    PendingAction Pending() const { return pendingAction_; }
    // A panel draws the host, so it keeps animating.
    bool HostKept() const { return hostKept_; }
    void KeepHostForPanel(bool on) { hostKept_ = on; }
    // What the box offers beside its text.
    const BoxButtons& Buttons() const { return buttons_; }
    const std::u16string& TooltipCaption() const { return tooltipCaption_; }
    // Shown with a rival's event, or hidden: the screen's activation and
    // its box.
    void ShowForEvent(bool show);

private:
    // The box's portrait of the host: its size and how far it sits left of
    // and above the box.
    static constexpr int32_t kPortraitSize = 256;
    static constexpr int32_t kPortraitLeft = 180;
    static constexpr int32_t kPortraitUp = 50;

    bool TopModeIsCountryMap() const;
    // The box, a panel that keeps the host or the billboard dialog shows it.
    bool HostAnimated() const { return boxShown_ || hostKept_ || advertDialog_; }
    // The step's text from the text table by its name.
    void ShowStepText(const XmlNode& step);
    // The awaited action's allowzoom, while a shop is current.
    void ApplyAllowZoom(const XmlNode& step);
    // Next's steps after the cursor moved: the box's text and buttons.
    void ShowNextButtons(const XmlNode* afterLeft);
    // A matched action moves the cursor; a district id shows its text.
    void AdvanceOnMatch(XmlNode& awaited, const std::u16string& key, int districtId);
    void ShowDistrict(int districtId);
    // City site 1 bought as the player would, the confirmation given.
    void BuyFirstSite();
    // Back one mode and the loading screen, the game reset unless told not.
    void LeaveForTitle(bool resetGame);

    friend class TutorialScreenTestSeam;

    bool eventMessage_ = false;
    bool helpMode_ = false;
    bool quitConfirmation_ = false;
    bool ctrlAllowed_ = false;
    bool boxShown_ = false;
    bool collapsed_ = false;
    bool running_ = false;
    XmlNode* cursor_ = nullptr;
    bool mouseAllowed_ = false;
    PendingAction pendingAction_ = PendingAction::None;
    bool hostKept_ = false;
    BoxButtons buttons_;
    std::u16string tooltipCaption_;
    // Apart from hostKept_: the dialog's popups set and clear that one.
    bool advertDialog_ = false;
    XmlDocument script_;
    XmlDocument events_;
    std::u16string text_;
    // Built at Init, released at Cleanup.
    std::unique_ptr<TutorialBox> box_;
    std::unique_ptr<TutorialHost> host_;
    std::unique_ptr<HelpList> helpList_;
    PopupBox quitQuestion_;
    // The 2D drawing's camera on the video's rasters, Init to Cleanup.
    RwCamera* camera_ = nullptr;
};

// The first step of a root, topic or group: a comment before it is no page
// of the script.
XmlNode* TutorialFirstStep(const XmlNode& parent);

// The program's tutorial screen; null when there is none.
TutorialScreen* FindTutorialScreen();

// The framework's tutorial entries answered by the screen: running (which
// also locks the organiser), the host, its animation and its drawing into a
// panel, and the host kept by a panel.
void Tutorial_FillGameHooks(GameHooks& hooks);
// The model's and the shop's and city's tutorial entries: shown with an
// event, its input lock and release, the actions they report and ask for,
// the billboard dialog open.
void Tutorial_FillGameServices(GameServices& services);
