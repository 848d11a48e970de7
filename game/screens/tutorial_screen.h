#pragma once

// The tutorial screen (id 10): runs the scripted guide of a tutorial game
// from "Zedizovo/tutorial.xml" and shows the rival events of
// "Zedizovo/events.xml" in any game. Other screens report what the player
// did with a fixed action key, ask whether an action is awaited and read the
// flags below. Outside a tutorial game every such call answers free (true)
// and changes nothing. One per program, made by the screen factory.

#include <cstdint>
#include <string>

#include "framework/app/screen.h"
#include "framework/scene/xml_document.h"
#include "framework/ui/popup_box.h"

struct GameHooks;
struct GameServices;

class TutorialScreen : public Screen {
public:
    static constexpr const char* kScriptFile = "Zedizovo/tutorial.xml";
    static constexpr const char* kEventsFile = "Zedizovo/events.xml";
    // The roots of tutorials 0 to 3, by the settings' tutorial number.
    static constexpr const char* kRoots[] = {"navigation", "storesetup", "staffmanagement",
                                             "interfaces"};
    // The quit question.
    static constexpr int kQuitText = 7683;

    // pendingAction's values.
    enum PendingAction : int32_t {
        kNoPending = 0,
        kBuySiteAndSkip = 1,
        kFinishPending = 2,
        kShowClosingText = 3,
        kQuitPending = 4,
        kEnterShop = 5,
    };

    // What the box offers beside its text.
    struct BoxButtons {
        bool next = false;
        bool back = false;
        bool hide = false;
        bool proceed = false;
    };

    int GetID() override { return ScreenId::Tutorial; }
    // Reads both documents; a file that cannot be read fails, named in the
    // application's failure text.
    bool Init() override;
    bool Cleanup() override;
    bool Update(float) override;
    bool Render() override { return true; }
    // Activation starts the chosen tutorial in a tutorial game (once: a
    // running one goes on); deactivation clears running alone.
    bool OnActivate(bool on) override;

    // The walk (tutorial_walk.cpp). Next pages on, runs what a step arms
    // and finishes past the last step; Back pages back, never onto a break.
    void Next();
    void Back();
    // The cursor's page or district text in the box with its buttons;
    // nothing for other steps.
    void ShowStep();
    // The arrow and the allowed buttons of the awaited action or break; an
    // "auto" step passes on to it.
    void ApplyHighlights();
    // Two steps on, stopping at the last, and shown.
    void SkipTwoSteps();
    // True when no tutorial runs or the key matched the awaited action,
    // which moves the script on.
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
    // What a step asks of the game (tutorial_actions.cpp): its organiser
    // page opened, its module shown.
    void OpenPdaModule(const XmlNode& step);
    void ShowModule(const XmlNode& step);
    // The pending actions: the shop entered (site 1 bought when the company
    // has no shop), the closing text, the quit to the title.
    void EnterShop();
    void ShowFinishedText();
    void Quit();
    // The icon serves pending actions 1 (site 1 bought, two steps on) and 2
    // (finish) before its own; true when it served one.
    bool RunIconPendingAction();
    // The box's cross: a help topic or event message closes the box, a
    // tutorial asks whether to quit.
    void OnCross();

    // The text the box shows.
    void SetText(const std::u16string& text);
    const std::u16string& GetText() const { return text_; }
    // Offered only while the step after the cursor is an action.
    void UpdateHideButton();

    const XmlDocument& Script() const { return script_; }
    const XmlDocument& Events() const { return events_; }

    bool eventMessage = false;
    bool helpMode = false;
    bool quitConfirmation = false;
    bool ctrlAllowed = false;
    bool boxShown = false;
    bool collapsed = false;
    bool running = false;
    // The step whose text is in the box; the awaited action is its next
    // sibling. Null when nothing runs.
    XmlNode* cursor = nullptr;
    bool mouseAllowed = false;
    int32_t pendingAction = kNoPending;
    // Set by the panels that draw the host, so it keeps animating.
    bool hostKept = false;
    // Seconds since a script opened an organiser page; 0 when no page turns.
    float pageTurnTimer = 0.0f;
    BoxButtons buttons;

private:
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
    // The quit question's answer, polled each frame while it is open.
    void PollQuitQuestion();
    // Back one mode and the loading screen, the game reset unless told not.
    void LeaveForTitle(bool resetGame);

    XmlDocument script_;
    XmlDocument events_;
    std::u16string text_;
    PopupBox quitQuestion_;
};

// The program's tutorial screen; null when there is none.
TutorialScreen* FindTutorialScreen();

// The framework's tutorial entries answered by the screen: running (which
// also locks the organiser) and the host kept by a panel.
void Tutorial_FillGameHooks(GameHooks& hooks);
// The model's and the shop's and city's tutorial entries: shown with an
// event, its input lock and release, the actions they report and ask for.
void Tutorial_FillGameServices(GameServices& services);
