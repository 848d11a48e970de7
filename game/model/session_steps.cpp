// The weekly and monthly bookkeeping, the resets for a new game and for the
// next city, and the way back into the shop the henchman visits.

#include "framework/app/app_cursor.h"
#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/scene/xml_document.h"
#include "framework/ui/popup_queue.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/game_session.h"
#include "game/model/game_tables.h"
#include "game/model/shop_view.h"
#include "game/model/table_readers.h"

#include <algorithm>
#include <string>

namespace {

// The loading screen's random shop picture.
constexpr int kShopLoadingPicture = 2;

// The element of that name whose "id" is the id, searched from the first such
// element along its siblings.
const XmlNode* FindById(const XmlDocument& document, const char* element, int32_t id) {
    // Ids are compared as text, so 7 matches "7" but not "07". Null means that no such element was
    // found.
    const std::string wanted = std::to_string(id);
    for (const XmlNode* node = document.FindNode(element, true); node;
         node = node->GetNextSibling())
        if (node->GetAttribute("id") == wanted) return node;
    return nullptr;
}

// A girl who is not in the file keeps her present stats, but her salary goes back to the starting
// one all the same.
void RereadGirl(const XmlDocument& girls, GirlDef& girl) {
    if (const XmlNode* element = FindById(girls, "zinnet", girl.id)) ReadGirlStats(*element, girl);
    girl.SetSalary(GirlDef::kStartSalary);
}

// A file that is missing leaves every value as it is.
void RereadAccessoryValues() {
    XmlDocument document;
    document.LoadNamingMissing(kAccessoryFile);
    for (const auto& accessory : GetGameTables().accessories)
        if (const XmlNode* element = FindById(document, "accessory", accessory->id))
            accessory->value = ReadAccessoryValue(*element);
}

void HideTutorialAndClearQueue() {
    GetGameServices().tutorialShow(false);
    if (PopupQueue* queue = PopupQueue::Current()) queue->Clear();
}

void ResetOrganiser() {
    GetGameServices().organiserResetStaffAllocation();
    GetGameServices().organiserClearReputationComments();
    GetGameServices().organiserResetToMain();
}

// Clears the flags in the staff table and sets the duty to -1, meaning none. The company's hired
// lists are separate; both resets empty them before calling this.
void ReleaseGeneralStaff() {
    for (const auto& member : GetGameTables().staff) {
        member->hired = 0;
        member->duty = -1;
    }
}

void SetStepMode(int mode) {
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->SetMode(mode);
}

}  // namespace

// The week is counted first because the scenario events read the new number. Shops are handled
// next, then the loans: what is due is added up, charged once, and only then booked against the
// loans.
void GameSession::WeeklyStep() {
    Company& company = *GetGame().company;
    company.CountWeek();
    RunScenarioWeeklyEvents();
    bool first = true;
    if (company.GetCity()) {
        for (const auto& site : company.GetCity()->GetSites()) {
            if (!site->GetShop()) continue;
            // The henchman can appear in the first shop alone, and only if the Don's charge is not
            // 0 and that shop has a view. Without a view he is not passed on to the next shop.
            if (first && company.GetDonCharge() != 0 && site->GetShop()->GetView())
                site->GetShop()->GetView()->GetScene()->SpawnHenchman();
            first = false;
            site->GetShop()->ClearCounters();
        }
    }
    // Each instalment is at most what is left of its loan.
    int32_t charged = 0;
    // With an instalment of 500 and a balance of 300, 300 is charged; a balance below 0 charges
    // nothing. The sum has to be taken before Pay changes the balances.
    for (const auto& loan : company.GetLoans())
        charged += std::min(loan->GetInstalment(), std::max(loan->balance, 0));
    company.AddCash(-charged);
    company.AddMonthCosts(-charged);
    for (const auto& loan : company.GetLoans()) {
        loan->Pay(loan->GetInstalment());
        loan->CountDownInstalment();
    }
    // Repaid loans are dropped after the loop, so the list does not change while it is being
    // walked.
    company.DropRepaidLoans();
}

// Without a city there are no shop books to clear, and just the wages and the company's own month
// figures are reset.
void GameSession::MonthlyStep() {
    Company& company = *GetGame().company;
    wages = 0.0f;
    if (company.GetCity()) {
        for (const auto& site : company.GetCity()->GetSites()) {
            if (!site->GetShop()) continue;
            site->GetShop()->ClearMonthBooks();
        }
    }
    company.SetLastMonthTakings(company.GetCash());
    company.ClearMonthTakings();
    company.ClearMonthCosts();
}

// References go before the objects they point to: the company lets go of the shop, the screens and
// the shop let go of the view, the view is deleted, and the shop comes last. A site without a shop
// is left alone.
void DeleteSiteShop(ShopSite& site) {
    Shop* shop = site.GetShop();
    if (!shop) return;
    Company* company = GetGame().company.get();
    if (company && company->GetCurrentShop() == shop) company->SetCurrentShop(nullptr);
    if (ShopScreen* view = shop->GetView()) {
        MainFramework* app = GetApplication();
        if (app && app->screens) app->screens->RemoveChild(view);
        shop->SetView(nullptr);
        delete view;
    }
    site.DeleteShop();
}

// False means that no view could be made or that its scene did not load. In the second case the
// view stays attached to the shop and the screens, and DeleteSiteShop frees it later.
bool OpenShopView(Shop& shop, int32_t viewIndex) {
    ShopScreen* view = GetGameServices().makeShopView(&shop, viewIndex);
    shop.SetView(view);
    if (!view) return false;
    view->Init();
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->AddChild(view);
    // The loading picture goes up before the scene is loaded, so that it covers the wait.
    if (app) app->ShowLoadingScreen(0.0f, kShopLoadingPicture);
    return view->GetScene()->Load(shop.GetLevel(), false);
}

// Removes the shops but keeps the sites. It finds them through the city, so it has to run before
// DestroyCity.
void GameSession::ClearShopsOfCity() {
    Company& company = *GetGame().company;
    if (!company.GetCity()) return;
    for (const auto& site : company.GetCity()->GetSites()) {
        if (!site->GetShop()) continue;
        site->GetShop()->ClearEventLog();
        DeleteSiteShop(*site);
    }
}

// Leaves the clock halted at the morning of day 0 at normal speed; nothing here starts it again.
void GameSession::ResetClock() {
    halted = true;
    timeScale = GameClock::kTimeScale;
    speedSetting = 0;
    speedFactor = 1.0f;
    gameTime = GameClock::kMorning;
    timeOfDay = GameClock::kMorning;
    dayOfMonth = 0;
    dayOfWeek = 0;
    month = 0;
    wages = 0.0f;
    savedPageId = 0;
}

// The setup is kept aside first because ResetForNewGame clears it, and the campaign is started
// again after the reset so that its values are not wiped.
void GameSession::RestartCampaign() {
    Company& company = *GetGame().company;
    company.KeepSetup();
    ResetForNewGame(true);
    company.StartCampaignAgain();
}

// Brings the session, the tables and the company back to the start. With keepScreens the city
// screen is not cleaned up and the title is not shown, which is how RestartCampaign uses it.
void GameSession::ResetForNewGame(bool keepScreens) {
    Company& company = *GetGame().company;
    rivalsPlaced = false;
    company.ClearGameSetup();
    company.ClearGoalsMet();
    company.ClearLowGaugeNotice();
    AppCursor_SetVisible(true);
    HideTutorialAndClearQueue();
    resultCode = GameResult::None;
    ended = false;
    GetGameServices().timeMenuClearMoneyPopups();
    XmlDocument girls;
    girls.LoadNamingMissing(kGirlFile);
    // The loop walks the table and not the hired list, so firing cannot disturb it, and girls who
    // were not hired get their starting stats back too.
    for (const auto& girl : GetGameTables().girls) {
        company.Fire(girl->id);
        RereadGirl(girls, *girl);
    }
    RereadAccessoryValues();
    company.ClearHiredLists();
    ResetOrganiser();
    ReleaseGeneralStaff();
    GetGameServices().menuPagesClearSharedWorld();
    ClearShopsOfCity();
    // DeleteSiteShop drops the current shop only if it belonged to a deleted site, so it is
    // cleared here in any case.
    company.SetCurrentShop(nullptr);
    GetGameServices().cityIconsInit();
    if (!keepScreens) {
        GetGameServices().cityCleanup();
        SetStepMode(GameMode::Title);
    }
    ResetClock();
    company.SetStartingCash(kNewGameCash);
    company.DeleteLoans();
    company.ResetDon();
    company.ClearMercenaryJobs();
    company.SetCurrentShop(nullptr);
    company.ResetEventState();
    scenario1IntroShown = false;
    scenario2IntroShown = false;
    company.SetWardrobe({});
    company.ClearAdverts();
    company.DestroyCity();
}

// A lighter reset than the one for a new game: the cash, the game setup and the wardrobe are not
// touched, so they carry over to the next city. Objectives are reopened and the scenario stage
// goes back to 0.
void GameSession::ResetStaffForNextCity() {
    Company& company = *GetGame().company;
    scenario1IntroShown = false;
    scenario2IntroShown = false;
    company.ClearLowGaugeNotice();
    company.ReopenObjectives();
    company.ClearGoalsMet();
    HideTutorialAndClearQueue();
    for (const auto& girl : GetGameTables().girls) company.Fire(girl->id);
    // This one girl gets her starting stats and salary back; the others are fired but keep the
    // stats they have gained.
    if (GirlDef* girl = GetGirlDef(GameTables::kGirlNotOffered)) {
        XmlDocument girls;
        girls.LoadNamingMissing(kGirlFile);
        RereadGirl(girls, *girl);
    }
    RereadAccessoryValues();
    company.ClearHiredLists();
    ResetOrganiser();
    ReleaseGeneralStaff();
    ClearShopsOfCity();
    GetGameServices().cityCleanup();
    company.DestroyCity();
    ResetClock();
    company.SetScenarioStage(0);
    company.DeleteLoans();
    company.ClearMonthTakings();
    company.ResetDon();
    company.ClearMercenaryJobs();
    company.SetCurrentShop(nullptr);
}

// Applies only while there is a henchman, though the menu is marked closed in either case. It
// picks the first site with a shop, the same one WeeklyStep considers for him, and changes nothing
// more if a shop is already on screen.
void GameSession::ReturnToShopAfterDayEnd() {
    MainFramework* app = GetApplication();
    if (app) app->menuOpen = false;
    Company& company = *GetGame().company;
    if (!GetGameServices().henchman() || !company.GetCity()) return;
    for (const auto& site : company.GetCity()->GetSites()) {
        if (!site->GetShop()) continue;
        const int mode = app && app->screens ? app->screens->GetMode() : 0;
        if (mode == GameMode::Shop) return;
        // The current shop is set before the modes change, so that it is in place when the shop
        // mode is entered by way of the city.
        company.SetCurrentShop(site->GetShop());
        SetStepMode(GameMode::City);
        SetStepMode(GameMode::Shop);
        GetGameServices().contextMenuClose();
        return;
    }
}
