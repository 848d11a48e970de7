/*
 * Runs the end-of-day report as a small page host inside one screen. The pages are owned in a map
 * by id, and the front of the page list decides which one is updated, drawn and given input. The
 * session opens a page through the installed service, and either page ends the report through one
 * shared closing routine. That routine settles the day's records first, then goes back to the
 * covered screen, and only then repairs what that screen shows.
 */
#include "game/screens/organiser/end_of_day_screen.h"

#include <new>

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/ui_application.h"
#include "game/city/city_view.h"
#include "game/city/mafia_room.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/shop.h"
#include "game/screens/organiser/end_of_day_pages.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"

namespace {

constexpr char kSelectedBeep[] = "MenuSounds/SelectedBeep";

// A later day's "today" must not count this one.
void ForgetDaySales(Company& company) {
    if (!company.GetCity()) return;
    for (const auto& site : company.GetCity()->GetSites()) {
        // Sites without a shop have nothing to forget.
        if (!site->GetShop()) continue;
        site->GetShop()->ClearSales();
        site->GetShop()->ClearDayCount();
    }
}

// The organiser shows again the page and history it had at the day end; a
// saved page it does not register (0: none saved) leaves it on Main.
void RestoreOrganiser(const GameSession& session) {
    PdaScreen* organiser = GetOrganiser();
    if (!organiser || !organiser->FindPage(session.GetSavedPageId())) return;
    // Copied before the page change, so nothing GoToPage does to the session can alter the list
    // handed to RestoreHistory.
    const std::vector<int> history = session.GetSavedPageHistory();
    organiser->GoToPage(session.GetSavedPageId(), PdaPageId::Main);
    organiser->RestoreHistory(history);
}

void SwitchOffCityControlsInDonsRoom() {
    SKCity* city = FindCityView();
    // Each link is tested, so this does nothing without a city view, without a room or with the
    // room inactive.
    if (city && city->Room() && city->Room()->active) city->SetCityControlsActive(false);
}

}  // namespace

EndOfDayScreen::EndOfDayScreen() = default;

// Safe to follow an earlier Cleanup: the map is empty by then, so no page is cleaned up twice.
EndOfDayScreen::~EndOfDayScreen() { EndOfDayScreen::Cleanup(); }

bool EndOfDayScreen::Init() {
    MenuPage* made[] = {new (std::nothrow) DailyAccounts(), new (std::nothrow) HottestProduct()};
    for (MenuPage* page : made) {
        // A page that could not be allocated is left out, and FindPage then answers null for its
        // id.
        if (!page) continue;
        const int id = page->GetID();
        pages_[id].reset(page);
        page->Init();
    }
    pageList_.assign(1, EndOfDayPageId::DailyAccounts);
    return true;
}

bool EndOfDayScreen::Cleanup() {
    for (auto& [id, page] : pages_) page->Cleanup();
    pages_.clear();
    pageList_.clear();
    return true;
}

MenuPage* EndOfDayScreen::FindPage(int pageId) const {
    const auto found = pages_.find(pageId);
    return found == pages_.end() ? nullptr : found->second.get();
}

bool EndOfDayScreen::Update(float dt) {
    if (MenuPage* page = ShownPage()) page->Update(dt);
    return true;
}

bool EndOfDayScreen::Render() {
    if (MenuPage* page = ShownPage()) page->Render();
    if (MainFramework* app = GetApplication()) {
        // Done after the page has drawn, so it overrides any pointer or cursor the page set while
        // rendering.
        app->ForceMousePosition(-1, -1);
        app->SetCursorTexture(nullptr);
    }
    return true;
}

bool EndOfDayScreen::OnResize(int width, int height) {
    // Hidden pages are told too, but an inactive one ignores the size and is centred by Open when
    // it is shown.
    for (auto& [id, page] : pages_)
        if (!page->OnResize(width, height)) return false;
    return true;
}

bool EndOfDayScreen::OnActivate(bool activating) {
    // The list is reset before SetShown, which looks up the page to notify from its front entry.
    // On closing, the list is left alone so that the page on show hears of it.
    if (activating) pageList_.assign(1, EndOfDayPageId::DailyAccounts);
    return SetShown(activating);
}

bool EndOfDayScreen::SetShown(bool on) {
    Screen::SetShown(on);
    if (MenuPage* page = ShownPage()) page->OnActivate(on);
    return true;
}

// A page may close the report while it takes the event: walk by index.
bool EndOfDayScreen::OnKey(KeyboardDevice* keyboard, int key, bool down) {
    for (size_t i = 0; i < pageList_.size(); ++i) {
        MenuPage* page = FindPage(pageList_[i]);
        if (page && page->active && page->OnKey(keyboard, key, down)) return true;
    }
    return false;
}

bool EndOfDayScreen::OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed,
                             int released) {
    for (size_t i = 0; i < pageList_.size(); ++i) {
        MenuPage* page = FindPage(pageList_[i]);
        if (page && page->active && page->OnMouse(mouse, dx, dy, wheel, pressed, released))
            return true;
    }
    return false;
}

void EndOfDayScreen::ShowPage(int pageId, int deactivateCurrent) {
    MenuPage* page = FindPage(pageId);
    // Tested before anything changes, so an unknown id leaves the current page active and shown.
    if (!page) return;
    // Only whether deactivateCurrent is 0 matters; its value does not choose the page, which is
    // the one at the front of the list.
    if (MenuPage* current = ShownPage(); current && deactivateCurrent != 0)
        current->OnActivate(false);
    // The flag must be set before OnActivate, because the page centres itself there only while
    // active.
    page->active = true;
    page->OnActivate(true);
    pageList_.assign(1, pageId);
}

EndOfDayScreen* FindEndOfDayScreen() {
    return dynamic_cast<EndOfDayScreen*>(GetScreenById(ScreenId::EndOfDay));
}

void EndOfDay_CloseReport(bool fromDailyAccounts) {
    Ui_PlaySound(kSelectedBeep);
    if (Company* company = GetGame().company.get()) {
        // The day's records are settled only when the report closes, not when pages change: the
        // product page reads the best seller and the takings when it opens, which may be well
        // after the money page.
        company->MarkDayStartTakings();
        ForgetDaySales(*company);
    }
    MainFramework* app = GetApplication();
    ScreenManager* screens = app ? app->screens : nullptr;
    if (screens) screens->Back();
    // Read after Back, so it names the mode the report had covered. Without a screen manager it is
    // 0.
    const int mode = screens ? screens->GetMode() : 0;
    GameSession* session = GetGame().session.get();
    if (mode == GameMode::Organiser && session) RestoreOrganiser(*session);
    if (fromDailyAccounts && mode == GameMode::City) SwitchOffCityControlsInDonsRoom();
    // Runs last, once the organiser page or the city controls have been dealt with, and needs both
    // a session and a company.
    if (session && GetGame().company) session->ReturnToShopAfterDayEnd();
}

void EndOfDay_FillGameServices(GameServices& services) {
    services.endOfDayOpen = [](int firstPage, int returnPage) {
        // The screen is looked up at each call, not captured, so the service holds no pointer that
        // could go stale; without the screen the call does nothing.
        if (EndOfDayScreen* screen = FindEndOfDayScreen()) screen->ShowPage(firstPage, returnPage);
    };
}
