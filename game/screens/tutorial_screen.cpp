#include "game/screens/tutorial_screen.h"

#include "framework/app/game_hooks.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_format.h"
#include "framework/app/text_table.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/screens/tutorial_steps.h"

#include <iterator>

namespace {

// The settings' tutorial root, null outside a tutorial game or for a number
// without one.
const char* ChosenRoot() {
    const GameSettings& settings = CurrentSettings();
    if (settings.gameType != GameType::Tutorial) return nullptr;
    const int number = settings.scenarioNumber;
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

bool TutorialScreen::Init() {
    return ReadDocument(script_, kScriptFile) && ReadDocument(events_, kEventsFile);
}

bool TutorialScreen::Cleanup() {
    cursor = nullptr;
    running = false;
    script_.Clear();
    events_.Clear();
    return true;
}

bool TutorialScreen::Update(float) {
    PollQuitQuestion();
    return true;
}

bool TutorialScreen::OnActivate(bool on) {
    if (!on) {
        running = false;
        return true;
    }
    pendingAction = kNoPending;
    // A popup box that hid and shows the screen again does not restart it.
    if (running) return true;
    const char* rootName = ChosenRoot();
    XmlNode* root = rootName ? script_.FindNode(rootName, true) : nullptr;
    XmlNode* first = root ? Step_First(*root) : nullptr;
    if (!first) return true;
    cursor = first;
    running = true;
    GetGameServices().inGameMenuSetTutorialMode(true);
    ShowStepText(*first);
    buttons.back = false;
    buttons.next = first->GetAttribute("nonext") != "true";
    buttons.proceed = false;
    boxShown = true;
    UpdateHideButton();
    return true;
}

bool TutorialScreen::IsAwaitedAction(const std::u16string& key) const {
    if (!running) return true;
    const XmlNode* awaited = cursor ? cursor->GetNextSibling() : nullptr;
    return Step_Is(awaited, "action") && Step_IsKey(*awaited, key);
}

bool TutorialScreen::ShowEventMessage(const std::string& eventName) {
    eventMessage = true;
    const XmlNode* event = events_.FindNode(eventName, true);
    if (!event) return false;
    boxShown = true;
    ShowStepText(*event);
    buttons.next = false;
    buttons.back = false;
    buttons.hide = false;
    return true;
}

void TutorialScreen::ShowCurrentText() {
    if (!cursor) return;
    boxShown = true;
    ShowStepText(*cursor);
    buttons.next = true;
    buttons.back = true;
}

bool TutorialScreen::IsNotNavigationTutorial() const {
    const GameSettings& settings = CurrentSettings();
    return settings.gameType != GameType::Tutorial || settings.scenarioNumber != 0;
}

void TutorialScreen::Finish() {
    GetGameServices().inGameMenuSetTutorialMode(false);
    cursor = nullptr;
    running = false;
    collapsed = false;
    boxShown = false;
    LeaveForTitle(true);
}

void TutorialScreen::SetText(const std::u16string& text) { text_ = text; }

void TutorialScreen::UpdateHideButton() {
    buttons.hide = cursor && Step_Is(cursor->GetNextSibling(), "action");
}

void TutorialScreen::ShowStepText(const XmlNode& step) {
    SetText(Unicode::GetTextByName(step.GetAttribute("text")));
}

void TutorialScreen::ApplyAllowZoom(const XmlNode& step) {
    if (!GetGame().company->currentShop) return;
    // The shop view reads the flag as its release from the tutorial's lock.
    if (step.GetAttribute("allowzoom") == "true") {
        mouseAllowed = true;
    } else if (!helpMode) {
        mouseAllowed = false;
    }
}

TutorialScreen* FindTutorialScreen() {
    return dynamic_cast<TutorialScreen*>(GetScreenById(ScreenId::Tutorial));
}

void Tutorial_FillGameHooks(GameHooks& hooks) {
    hooks.tutorialRunning = [] {
        const TutorialScreen* screen = FindTutorialScreen();
        return screen && screen->running;
    };
    // The organiser is locked against dragging while a tutorial runs.
    hooks.organiserLocked = hooks.tutorialRunning;
    hooks.setHostInPanel = [](bool on) {
        if (TutorialScreen* screen = FindTutorialScreen()) screen->hostKept = on;
    };
}

void Tutorial_FillGameServices(GameServices& services) {
    // Shown with a rival's event, or hidden: the screen's activation and box.
    services.tutorialShow = [](bool show) {
        TutorialScreen* screen = FindTutorialScreen();
        if (!screen) return;
        screen->active = show;
        screen->OnActivate(show);
        screen->visible = show;
        screen->boxShown = show;
    };
    services.tutorialShowEventMessage = [](const std::string& key) {
        if (TutorialScreen* screen = FindTutorialScreen()) screen->ShowEventMessage(key);
    };
    services.tutorialInputLocked = [] {
        const TutorialScreen* screen = FindTutorialScreen();
        return screen && screen->running;
    };
    services.tutorialInputReleased = [] {
        const TutorialScreen* screen = FindTutorialScreen();
        return screen && screen->mouseAllowed;
    };
    services.tutorialNotify = [](const std::string& event) {
        TutorialScreen* screen = FindTutorialScreen();
        if (!screen) return;
        std::u16string key;
        Text_Widen(key, event);
        screen->OnPlayerAction(key, -1);
    };
    services.tutorialSkipTwoSteps = [] {
        if (TutorialScreen* screen = FindTutorialScreen()) screen->SkipTwoSteps();
    };
    services.tutorialIsAwaitedAction = [](const std::string& action) {
        const TutorialScreen* screen = FindTutorialScreen();
        if (!screen) return true;
        std::u16string key;
        Text_Widen(key, action);
        return screen->IsAwaitedAction(key);
    };
}
