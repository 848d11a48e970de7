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

TutorialScreen::TutorialScreen() : tooltipCaption(Unicode::GetText(kTipsOnCaption)) {}

TutorialScreen::~TutorialScreen() { Cleanup(); }

bool TutorialScreen::Init() {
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
    return ReadDocument(script_, kScriptFile) && ReadDocument(events_, kEventsFile);
}

bool TutorialScreen::Cleanup() {
    cursor = nullptr;
    running = false;
    script_.Clear();
    events_.Clear();
    helpList_.reset();
    box_.reset();
    host_.reset();
    DestroyMenuCamera(camera_);
    camera_ = nullptr;
    return true;
}

bool TutorialScreen::OnActivate(bool on) {
    if (!on) {
        running = false;
        return true;
    }
    pendingAction = PendingAction::None;
    // A popup box that hid and shows the screen again does not restart it.
    if (running) return true;
    const char* rootName = ChosenRoot();
    XmlNode* root = rootName ? script_.FindNode(rootName, true) : nullptr;
    XmlNode* first = root ? TutorialFirstStep(*root) : nullptr;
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
    CloseHelpList();
    cursor = nullptr;
    running = false;
    collapsed = false;
    boxShown = false;
    LeaveForTitle(true);
}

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

XmlNode* TutorialFirstStep(const XmlNode& parent) {
    XmlNode* first = parent.GetFirstChildRaw();
    return first && first->IsComment() ? first->GetNextSibling() : first;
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
    hooks.tutorialHost = []() -> void* {
        const TutorialScreen* screen = FindTutorialScreen();
        return screen ? screen->LoadedHost() : nullptr;
    };
    hooks.advanceHost = [](void* host, float dt) {
        TutorialScreen* screen = FindTutorialScreen();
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
    services.tutorialSetAdvertDialog = [](bool open) {
        if (TutorialScreen* screen = FindTutorialScreen()) screen->SetAdvertDialog(open);
    };
    services.tutorialIsAwaitedAction = [](const std::string& action) {
        const TutorialScreen* screen = FindTutorialScreen();
        if (!screen) return true;
        std::u16string key;
        Text_Widen(key, action);
        return screen->IsAwaitedAction(key);
    };
}
