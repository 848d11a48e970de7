// What the tutorial's steps ask of the game: organiser pages and the
// heads-up display opened, the shop entered on site 1, the closing text,
// the quit to the title and the quit question.

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/app/text_table.h"
#include "framework/scene/xml_node.h"
#include "game/city/city_view.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/game_services.h"
#include "game/model/page_ids.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/tutorial_screen.h"
#include "game/screens/tutorial_steps.h"

namespace {

constexpr int kLastScriptPage = EndOfDayPageId::DailyAccounts;
// The staff-management tutorial dresses the staff of the first shop.
constexpr int kStaffTutorial = 2;
constexpr int kTutorialSite = 1;
constexpr int kTutorialLoadingPicture = 1;
// The quit question's tick and cross.
constexpr int kTickAndCross = 2;

ScreenManager* TheScreens() {
    MainFramework* app = GetApplication();
    return app ? app->screens : nullptr;
}

}  // namespace

void TutorialScreen::OpenPdaModule(const XmlNode& step) {
    int page = 0;
    if (!Step_Number(step, "pdamodule", &page) || page < PdaPageId::Main || page > kLastScriptPage)
        return;
    const GameServices& services = GetGameServices();
    // The day end's ids name no organiser page.
    if (!services.organiserFindPage(page)) return;
    if (ScreenManager* screens = TheScreens()) {
        screens->SetMode(IsWholesalePage(page) ? GameMode::City : GameMode::Shop);
        screens->SetMode(GameMode::Organiser);
    }
    // The old page folds away over the new one.
    if (const int top = services.organiserTopPageId(); page != top) {
        services.organiserGoToPage(page, top != 0);
        StartPageTurn();
    }
    const GameSettings& settings = CurrentSettings();
    if (settings.gameType == GameType::Tutorial && settings.scenarioNumber == kStaffTutorial)
        if (PdaScreen* organiser = GetOrganiser()) organiser->Carts().SetClothingShopNumber(1);
}

void TutorialScreen::ShowModule(const XmlNode& step) {
    if (step.GetAttribute("module") != "hud") return;
    Screen* hud = GetScreenById(ScreenId::HeadsUpDisplay);
    if (!hud) return;
    hud->active = true;
    hud->OnActivate(true);
    hud->visible = true;
    hud->SetShown(true);
}

// The player's confirmation and the city's open prompt are given, so the
// purchase goes through as if the player had bought the site.
void TutorialScreen::BuyFirstSite() {
    SKCity* city = FindCityView();
    GetGameServices().helpConfirmPurchase();
    if (city) city->HoldPurchasePromptOpen(true);
    GetGameServices().cityPurchaseStore(kTutorialSite, false);
    if (city) city->HoldPurchasePromptOpen(false);
    // The new shop view's mouse stays the tutorial's.
    mouseAllowed_ = false;
}

void TutorialScreen::EnterShop() {
    const Company* company = GetGame().company.get();
    if (company && !company->GetCurrentShop()) BuyFirstSite();
    if (ScreenManager* screens = TheScreens()) screens->SetMode(GameMode::Shop);
}

void TutorialScreen::ShowFinishedText() {
    buttons_.next = true;
    if (const XmlNode* closing = cursor_ ? cursor_->GetNextSibling() : nullptr)
        ShowStepText(*closing);
    pendingAction_ = PendingAction::Quit;
}

void TutorialScreen::Quit() {
    quitConfirmation_ = false;
    helpMode_ = false;
    GetGameServices().inGameMenuSetTutorialMode(false);
    CloseHelpList();
    cursor_ = nullptr;
    running_ = false;
    boxShown_ = false;
    ScreenManager* screens = TheScreens();
    const int mode = screens ? screens->GetMode() : 0;
    // The country map has no game to reset yet.
    LeaveForTitle(mode != GameMode::CountryMap);
    if (screens) screens->SetMode(GameMode::Title);
}

void TutorialScreen::LeaveForTitle(bool resetGame) {
    MainFramework* app = GetApplication();
    if (app && app->screens) app->screens->Back();
    if (app) app->ShowLoadingScreen(0.0f, kTutorialLoadingPicture);
    if (resetGame && GetGame().session) GetGame().session->ResetForNewGame(false);
}

bool TutorialScreen::ServeIconPending() {
    if (pendingAction_ == PendingAction::BuySiteAndSkip) {
        pendingAction_ = PendingAction::None;
        BuyFirstSite();
        SkipTwoSteps();
        return true;
    }
    if (pendingAction_ == PendingAction::Finish) {
        Finish();
        return true;
    }
    return false;
}

void TutorialScreen::OnCross() {
    if (helpMode_ || eventMessage_) {
        boxShown_ = false;
        helpMode_ = false;
        eventMessage_ = false;
        mouseAllowed_ = true;
        return;
    }
    quitConfirmation_ = true;
    quitQuestion_.Show(Unicode::GetText(kQuitText).c_str(), kTickAndCross, true, nullptr, nullptr);
}

void TutorialScreen::UpdateQuitQuestion() {
    if (!quitConfirmation_) return;
    if (quitQuestion_.TakeTicked()) {
        Quit();
    } else if (quitQuestion_.TakeCrossed()) {
        quitConfirmation_ = false;
        quitQuestion_.Reset();
    }
}
