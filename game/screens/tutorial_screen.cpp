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

#include <iterator>

namespace {

constexpr int kLoadingPicture = 1;

// The step's text attribute, each byte widened, against the reported key.
bool SameKey(const std::string& text, const std::u16string& key) {
    if (text.size() != key.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (static_cast<char16_t>(static_cast<unsigned char>(text[i])) != key[i]) return false;
    return true;
}

bool IsAction(const XmlNode* step) { return step && step->GetName() == "action"; }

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
    if (!ReadDocument(script_, kScriptFile) || !ReadDocument(events_, kEventsFile)) {
        Cleanup();
        return false;
    }
    camera_ = CreateMenuCamera();
    OnResize(Ui_ScreenWidth(), Ui_ScreenHeight());
    return true;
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
    pendingAction = kNoPending;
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

bool TutorialScreen::OnPlayerAction(const std::u16string& key, int) {
    if (!running) return true;
    bool matched = false;
    if (XmlNode* awaited = cursor ? cursor->GetNextSibling() : nullptr; IsAction(awaited)) {
        // Every report applies the awaited step's zoom, matching or not.
        ApplyAllowZoom(*awaited);
        matched = SameKey(awaited->GetAttribute("text"), key);
    }
    if (!cursor || !cursor->GetNextSibling()) Finish();
    return matched;
}

bool TutorialScreen::IsAwaitedAction(const std::u16string& key) const {
    if (!running) return true;
    const XmlNode* awaited = cursor ? cursor->GetNextSibling() : nullptr;
    return IsAction(awaited) && SameKey(awaited->GetAttribute("text"), key);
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
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->Back();
    if (app) app->ShowLoadingScreen(0.0f, kLoadingPicture);
    GetGame().session->ResetForNewGame(false);
}

void TutorialScreen::UpdateHideButton() {
    buttons.hide = cursor && IsAction(cursor->GetNextSibling());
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
    services.tutorialIsAwaitedAction = [](const std::string& action) {
        const TutorialScreen* screen = FindTutorialScreen();
        if (!screen) return true;
        std::u16string key;
        Text_Widen(key, action);
        return screen->IsAwaitedAction(key);
    };
}

// Until the walk lands: Next and Back only page, the cross closes the box.
void TutorialScreen::Next() {
    XmlNode* next = cursor ? cursor->GetNextSibling() : nullptr;
    if (!next) return;
    cursor = next;
    ShowStepText(*cursor);
}

void TutorialScreen::Back() {
    XmlNode* previous = cursor ? cursor->GetPrevSibling() : nullptr;
    if (!previous) return;
    cursor = previous;
    ShowStepText(*cursor);
}

void TutorialScreen::OnCross() { boxShown = false; }

void TutorialScreen::ShowStep() {
    if (!cursor) return;
    CloseHelpList();
    ShowStepText(*cursor);
    buttons.back = false;
    buttons.next = cursor->GetNextSibling() != nullptr;
    ShowBox();
}

bool TutorialScreen::ServeIconPending() { return false; }

void TutorialScreen::UpdateQuitQuestion() {}
