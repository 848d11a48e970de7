/*
 * Runs the organiser as a stack of page ids over a map that owns the pages. Navigation changes the
 * stack and tells the affected pages through Activate or OnActivate; Update and Render reach only
 * the top page, while keys and mouse are offered to the active pages of the stack from the bottom
 * up. Init has to run before a page can be shown, and Cleanup undoes it. Opening or hiding the
 * screen passes through SetShown, which carries the change to the top page.
 */
#include "game/screens/organiser/pda_screen.h"

#include <new>

#include "framework/app/game_hooks.h"
#include "framework/app/input_manager.h"
#include "framework/app/key_codes.h"
#include "framework/app/keyboard_device.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/pda_page.h"
#include "framework/ui/ui_application.h"
#include "game/model/game_services.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"

namespace {

constexpr int kHelpTopicFlag = 255;

// Leaves the pending allocations queued: only PdaExit turns them into moves.
void LeaveOrganiser() {
    if (MainFramework* app = GetApplication(); app && app->screens) app->screens->Back();
}

}  // namespace

PdaScreen::PdaScreen(PageFactory makePage) : makePage_(makePage), history_{PdaPageId::Main} {}

// Cleanup may already have run by now; a second run finds no pages and a cleared texture flag, and
// so does nothing.
PdaScreen::~PdaScreen() { Cleanup(); }

int PdaScreen::GetID() { return ScreenId::Organiser; }

bool PdaScreen::Init() {
    // Loaded ahead of the pages, so that the shared pictures are there when a page's Init runs.
    textures_.LoadPdaTextures();
    texturesLoaded_ = true;
    for (const PdaPageEntry& entry : kPdaPages) {
        PdaPage* page = makePage_ ? makePage_(entry.id) : nullptr;
        if (!page) continue;
        // The map takes ownership, under the id the page itself reports and not the table's.
        // Registering before Init lets FindPage find the page while it starts.
        pages_[page->GetID()].reset(page);
        page->Init();
    }
    return true;
}

bool PdaScreen::Cleanup() {
    // Pages clean up while their fellow pages and the shared textures still exist; the textures go
    // last.
    for (auto& [id, page] : pages_) page->Cleanup();
    pages_.clear();
    if (texturesLoaded_) textures_.FreePdaTextures();
    texturesLoaded_ = false;
    return true;
}

PdaPage* PdaScreen::FindPage(int id) const {
    const auto at = pages_.find(id);
    return at == pages_.end() ? nullptr : at->second.get();
}

int PdaScreen::GetTopPageId() const { return history_.empty() ? 0 : history_.back(); }

void PdaScreen::Activate(int id, bool activating) {
    PdaPage* page = FindPage(id);
    if (!page) return;
    // Set before the call, so the page already sees its new state inside OnActivate.
    page->active = activating;
    page->OnActivate(activating);
}

bool PdaScreen::Update(float dt) {
    if (PdaPage* top = FindPage(GetTopPageId())) top->Update(dt);
    CheckHelpGesture();
    return true;
}

void PdaScreen::CheckHelpGesture() {
    MouseDevice* mouse = Ui_GetMouse();
    const bool down = mouse && mouse->IsLeftDown() && Ui_CtrlHeld();
    const bool pressed = down && !helpButtonHeld_;
    // Stored before the early return below, so a press made on a page without help is used up
    // there and does not fire later. Over three updates with the gesture off, on, on, pressed is
    // false, true, false.
    helpButtonHeld_ = down;
    const int top = GetTopPageId();
    if (!pressed || top < PdaPageId::Main || top > PdaPageId::LastWithHelp) return;
    GetGameServices().helpTopicForPage(top, kHelpTopicFlag);
    if (Screen* help = GetScreenById(ScreenId::Help)) {
        help->active = true;
        help->OnActivate(true);
        help->visible = true;
    }
}

bool PdaScreen::Render() {
    if (PdaPage* top = FindPage(GetTopPageId())) top->Render();
    return true;
}

bool PdaScreen::OnResize(int width, int height) {
    // The origin comes first, so pages that lay themselves out from it in OnResize get the new
    // one.
    UpdateUiOrigin();
    for (auto& [id, page] : pages_)
        if (!page->OnResize(width, height)) return false;
    return true;
}

bool PdaScreen::OnActivate(bool activating) {
    if (activating) {
        if (MouseDevice* mouse = Ui_GetMouse()) mouse->Flush();
        // Has to precede SetShown, which activates whatever page is on top of the history.
        history_.assign(1, PdaPageId::Main);
        SetShown(true);
    } else {
        SetShown(false);
    }
    return true;
}

bool PdaScreen::SetShown(bool on) {
    Screen::SetShown(on);
    Activate(GetTopPageId(), on);
    return true;
}

bool PdaScreen::GoToPage(int toId, int fromId) {
    PdaPage* page = FindPage(toId);
    if (!page) return false;
    // fromId is only a switch: the page deactivated is the current top, whatever id was passed.
    // With 0 the former top stays active under the new page and goes on receiving keys and mouse.
    if (fromId != 0) Activate(GetTopPageId(), false);
    if (toId == PdaPageId::Main) history_.clear();
    // From [Main, StaffMain], going to StaffProfile gives [Main, StaffMain, StaffProfile]; going
    // to Main gives [Main]. A page visited again is pushed again, so an id can occur twice.
    history_.push_back(toId);
    // Done by hand and not through Activate, because the page's answer is returned to the caller.
    page->active = true;
    return page->OnActivate(true);
}

void PdaScreen::GoBack(int id) {
    // Only this test uses id; the page taken off below is the one on top.
    if (id == PdaPageId::Main) {
        LeaveOrganiser();
        return;
    }
    if (history_.size() < 2) return;
    Activate(GetTopPageId(), false);
    history_.pop_back();
    Activate(GetTopPageId(), true);
}

void PdaScreen::ResetToMain() {
    history_.assign(1, PdaPageId::Main);
    UpdateUiOrigin();
    SetSelectedStaffIndex(-1);
}

bool PdaScreen::RestoreHistory(const std::vector<int>& history) {
    // The empty test must come first, as front and back need an element. Since the saved top
    // equals the present top, no page has to be activated or deactivated.
    if (history.empty() || history.front() != PdaPageId::Main || history.back() != GetTopPageId())
        return false;
    for (const int id : history)
        if (!FindPage(id)) return false;
    history_ = history;
    return true;
}

void PdaScreen::ShowMainAlone() {
    Activate(GetTopPageId(), false);
    history_.assign(1, PdaPageId::Main);
    Activate(PdaPageId::Main, true);
}

bool PdaScreen::LeaveOnEscape() {
    // On false OnKey goes on and offers Escape to the active pages.
    if (!GetScreenById(ScreenId::Tutorial) || IsTutorialRunning()) return false;
    const int top = GetTopPageId();
    if (!IsWholesalePage(top)) {
        GoBack(top);
        return true;
    }
    if (top != PdaPageId::FoodEnter && top != PdaPageId::ClothingEnter) carts_.EmptyBoth();
    LeaveOrganiser();
    return true;
}

bool PdaScreen::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    if (down) {
        if (key == KeyCode::P && !Ui_CtrlHeld()) {
            PdaExit();
            return true;
        }
        if (key == KeyCode::Escape && LeaveOnEscape()) return true;
        if (key == KeyCode::Home) {
            ShowMainAlone();
            return true;
        }
    }
    // A page may turn the history while it takes the key: walk by index.
    for (size_t i = 0; i < history_.size(); ++i) {
        // Lower pages are asked first, and the first to answer true keeps the key from those above
        // it.
        PdaPage* page = FindPage(history_[i]);
        if (page && page->active && page->OnKey(keyboard, key, down)) return true;
    }
    return false;
}

bool PdaScreen::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) {
    // Walks by index and reads the size afresh, because a page handling a click may call GoToPage
    // or GoBack, which would invalidate iterators.
    for (size_t i = 0; i < history_.size(); ++i) {
        PdaPage* page = FindPage(history_[i]);
        if (page && page->active && page->OnMouse(mouse, dx, dy, wheel, pressed, released))
            return true;
    }
    return false;
}

// The cast gives null both for a missing screen and for one of another class.
PdaScreen* GetOrganiser() { return dynamic_cast<PdaScreen*>(GetScreenById(ScreenId::Organiser)); }
