/*
 * Brings the scripted guide up and down, starts the chosen script and answers the rest of the
 * game's questions about it. Init loads the host and both documents. Activation then puts the
 * cursor on the root's first step and sets running, and from there the awaited action is the
 * cursor's next sibling. The hooks and services look the screen up at each call, so they can be
 * filled before it exists and have a fallback when it is missing.
 */
#include "game/screens/tutorial_screen.h"

#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_format.h"
#include "framework/app/text_table.h"
#include "framework/ui/menu_camera.h"
#include "framework/ui/ui_application.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/help_list.h"
#include "game/screens/tutorial_box.h"
#include "game/screens/tutorial_host.h"
#include "game/screens/tutorial_steps.h"

#include <iterator>

namespace {

// The settings' tutorial root, null outside a tutorial game or for a number
// without one.
const char* ChosenRoot() {
    const GameSettings& settings = CurrentSettings();
    if (settings.gameType != GameType::Tutorial) return nullptr;
    const int number = settings.scenarioNumber;
    // Four roots exist, so 0 to 3 pass while -1 and 4 give null.
    if (number < 0 || number >= static_cast<int>(std::size(TutorialScreen::kRoots))) return nullptr;
    return TutorialScreen::kRoots[number];
}

bool ReadDocument(XmlDocument& document, const char* file) {
    if (document.Load(file)) return true;
    if (MainFramework* app = GetApplication())
        app->failure = std::string("Cannot read \"") + file + "\".";
    return false;
}

}  // namespace

TutorialScreen::TutorialScreen() : tooltipCaption_(Unicode::GetText(kTipsOnCaption)) {}

TutorialScreen::~TutorialScreen() { Cleanup(); }

bool TutorialScreen::Init() {
    // Init can run again on a screen already set up, so the old parts go first.
    Cleanup();
    box_ = std::make_unique<TutorialBox>(*this);
    helpList_ = std::make_unique<HelpList>(*this);
    host_ = std::make_unique<TutorialHost>();
    if (!host_->Load()) {
        if (MainFramework* app = GetApplication())
            app->failure = std::string("Cannot read the host \"") + TutorialHost::kFile + "\".";
        Cleanup();
        return false;
    }
    if (!ReadDocuments()) {
        Cleanup();
        return false;
    }
    camera_ = CreateMenuCamera();
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
}

bool TutorialScreen::ReadDocuments() {
    // The events are not read once the script has failed, so the failure text names the first
    // unreadable file.
    return ReadDocument(script_, kScriptFile) && ReadDocument(events_, kEventsFile);
}

bool TutorialScreen::Cleanup() {
    // The cursor points into the script document and must not outlive its nodes.
    cursor_ = nullptr;
    running_ = false;
    script_.Clear();
    events_.Clear();
    helpList_.reset();
    box_.reset();
    host_.reset();
    DestroyWindowCamera(camera_);
    // Init and the destructor both come through here, so a destroyed camera must not be met a
    // second time.
    camera_ = nullptr;
    return true;
}

bool TutorialScreen::OnActivate(bool on) {
    if (!on) {
        // The cursor and the box stay as they are, but the next activation starts again from the
        // first step because running is false.
        running_ = false;
        return true;
    }
    // Done before the running check, so an armed action is dropped even when a running tutorial
    // goes on.
    pendingAction_ = PendingAction::None;
    // A popup box that hid and shows the screen again does not restart it.
    if (running_) return true;
    const char* rootName = ChosenRoot();
    XmlNode* root = rootName ? script_.FindNode(rootName, true) : nullptr;
    XmlNode* first = root ? TutorialFirstStep(*root) : nullptr;
    // No tutorial chosen, no such root and a root without steps all end here: the activation
    // succeeds with nothing running.
    if (!first) return true;
    cursor_ = first;
    running_ = true;
    GetGameServices().inGameMenuSetTutorialMode(true);
    ShowStepText(*first);
    buttons_.back = false;
    buttons_.next = first->GetAttribute("nonext") != "true";
    buttons_.proceed = false;
    boxShown_ = true;
    // Looks at the cursor's next sibling, so the cursor must be set by now.
    UpdateHideButton();
    return true;
}

// While a tutorial runs, a page followed by another page awaits nothing, so every key is refused
// there.
bool TutorialScreen::IsAwaitedAction(const std::u16string& key) const {
    if (!running_) return true;
    const XmlNode* awaited = cursor_ ? cursor_->GetNextSibling() : nullptr;
    return Step_Is(awaited, "action") && Step_IsKey(*awaited, key);
}

// The event's name is looked up as an element name. The cursor is not touched, so a tutorial keeps
// its place and ShowCurrentText can bring its page back.
bool TutorialScreen::ShowEventMessage(const std::string& eventName) {
    eventMessage_ = true;
    const XmlNode* event = events_.FindNode(eventName, true);
    if (!event) return false;
    boxShown_ = true;
    ShowStepText(*event);
    buttons_.next = false;
    buttons_.back = false;
    buttons_.hide = false;
    return true;
}

void TutorialScreen::ShowCurrentText() {
    if (!cursor_) return;
    boxShown_ = true;
    ShowStepText(*cursor_);
    buttons_.next = true;
    buttons_.back = true;
}

bool TutorialScreen::IsNotNavigationTutorial() const {
    const GameSettings& settings = CurrentSettings();
    return settings.gameType != GameType::Tutorial || settings.scenarioNumber != 0;
}

// Reached when the script runs out. The cursor is null afterwards, so a caller must not go on with
// the step it was handling.
void TutorialScreen::Finish() {
    GetGameServices().inGameMenuSetTutorialMode(false);
    CloseHelpList();
    cursor_ = nullptr;
    running_ = false;
    collapsed_ = false;
    boxShown_ = false;
    LeaveForTitle(true);
}

void TutorialScreen::UpdateHideButton() {
    buttons_.hide = cursor_ && Step_Is(cursor_->GetNextSibling(), "action");
}

void TutorialScreen::ShowStepText(const XmlNode& step) {
    // The attribute holds the name of a text table entry, not the words to show.
    SetText(Unicode::GetTextByName(step.GetAttribute("text")));
}

void TutorialScreen::ApplyAllowZoom(const XmlNode& step) {
    if (!GetGame().company->GetCurrentShop()) return;
    // The shop view reads the flag as its release from the tutorial's lock.
    if (step.GetAttribute("allowzoom") == "true") {
        mouseAllowed_ = true;
    } else if (!helpMode_) {
        // A step without the attribute locks the mouse again, except in help mode, where an
        // earlier release stays.
        mouseAllowed_ = false;
    }
}

void TutorialScreen::ShowForEvent(bool show) {
    active = show;
    // In a tutorial game with nothing running, showing starts the script from its first step; in
    // other games no root is found and just the box appears.
    OnActivate(show);
    visible = show;
    boxShown_ = show;
}

XmlNode* TutorialFirstStep(const XmlNode& parent) {
    XmlNode* first = parent.GetFirstChildRaw();
    // A leading comment would otherwise become the cursor's first page.
    return first && first->IsComment() ? first->GetNextSibling() : first;
}

TutorialScreen* FindTutorialScreen() {
    // The cast gives null both for no screen and for one of another type, so callers test the
    // result.
    return dynamic_cast<TutorialScreen*>(GetScreenById(ScreenId::Tutorial));
}

void Tutorial_FillGameHooks(GameHooks& hooks) {
    hooks.tutorialRunning = [] {
        const TutorialScreen* screen = FindTutorialScreen();
        return screen && screen->Running();
    };
    // The organiser is locked against dragging while a tutorial runs.
    hooks.organiserLocked = hooks.tutorialRunning;
    hooks.setHostInPanel = [](bool on) {
        if (TutorialScreen* screen = FindTutorialScreen()) screen->KeepHostForPanel(on);
    };
    hooks.tutorialHost = []() -> void* {
        const TutorialScreen* screen = FindTutorialScreen();
        return screen ? screen->LoadedHost() : nullptr;
    };
    hooks.advanceHost = [](void* host, float dt) {
        TutorialScreen* screen = FindTutorialScreen();
        // The handle is compared with the loaded host and not dereferenced; a null or foreign one
        // advances nothing.
        if (screen && host && host == screen->LoadedHost()) screen->AdvanceHostForPanel(dt);
    };
    hooks.renderHostIntoPanel = [](NinePanel* panel) {
        TutorialScreen* screen = FindTutorialScreen();
        return screen && panel && screen->RenderHostIntoPanel(*panel);
    };
}

void Tutorial_FillGameServices(GameServices& services) {
    // Shown with a rival's event, or hidden: the screen's activation and box.
    services.tutorialShow = [](bool show) {
        if (TutorialScreen* screen = FindTutorialScreen()) screen->ShowForEvent(show);
    };
    services.tutorialShowEventMessage = [](const std::string& key) {
        if (TutorialScreen* screen = FindTutorialScreen()) screen->ShowEventMessage(key);
    };
    services.tutorialInputLocked = [] {
        const TutorialScreen* screen = FindTutorialScreen();
        return screen && screen->Running();
    };
    services.tutorialInputReleased = [] {
        const TutorialScreen* screen = FindTutorialScreen();
        // Reads the zoom flag alone, so true does not tell whether a tutorial runs.
        return screen && screen->MouseAllowed();
    };
    services.tutorialNotify = [](const std::string& event) {
        TutorialScreen* screen = FindTutorialScreen();
        if (!screen) return;
        std::u16string key;
        Text_Widen(key, event);
        // The -1 means no district: a matched "SelectDistrict" then moves on to the next paragraph
        // instead of showing a district's text.
        screen->OnPlayerAction(key, -1);
    };
    services.tutorialSkipTwoSteps = [] {
        if (TutorialScreen* screen = FindTutorialScreen()) screen->SkipTwoSteps();
    };
    services.tutorialSetAdvertDialog = [](bool open) {
        if (TutorialScreen* screen = FindTutorialScreen()) screen->SetAdvertDialog(open);
    };
    services.tutorialIsAwaitedAction = [](const std::string& action) {
        const TutorialScreen* screen = FindTutorialScreen();
        // The same answer as with no tutorial running, so callers are not held back.
        if (!screen) return true;
        std::u16string key;
        Text_Widen(key, action);
        return screen->IsAwaitedAction(key);
    };
}
