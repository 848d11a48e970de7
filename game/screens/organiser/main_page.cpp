/*
 * Turns the buttons of the home page into page changes. OnActivate loads the animation,
 * RegisterHandlers ties its labels to the handlers, and those that open a page go through TurnTo:
 * beep, turn the page, then tell the tutorial if an action is named. Back and exit share one
 * handler that leaves the organiser.
 */
#include "game/screens/organiser/main_page.h"

#include <iterator>

#include "framework/ui/pda_navigation.h"
#include "game/model/game_services.h"
#include "game/screens/organiser/pda_exit.h"
#include "game/screens/organiser/pda_page_ids.h"

namespace {

constexpr const char* kMainAnimation = "Menus/PDA/Main/Main.anm";

// Tab's order; the menu buttons mark their focus with their third figure,
// back and exit with their second less its first two triangles.
constexpr FocusButton kMainFocusButtons[] = {
    {"mm_reputation-btn", 3, false, "reputation"},
    {"mm_accounts-btn", 3, false, "accounts"},
    {"mm_products-btn", 3, false, "products"},
    {"mm_facilities-btn", 3, false, "facilities"},
    {"mm_recruit-btn", 3, false, "recruitment"},
    {"mm_staff-btn", 3, false, "staff"},
    {"back_btn", 2, true, "back"},
    {"exit_btn", 2, true, "exit"},
};

// The page turns first, so the tutorial hears of the page already shown.
void TurnTo(int pageId, const char* tutorialAction = nullptr) {
    PdaPlaySelectedBeep();
    PdaGoToPage(pageId, true);
    // Facilities, recruitment and staff name an action; the other pages leave it null and the
    // tutorial is not told. tutorialNotify is called without a check, so it must be installed
    // before one of those three buttons is pressed.
    if (tutorialAction) GetGameServices().tutorialNotify(tutorialAction);
}

}  // namespace

MainPage::MainPage() {
    SetFocusButtons(kMainFocusButtons, static_cast<int>(std::size(kMainFocusButtons)));
}

int MainPage::GetID() { return PdaPageId::Main; }

bool MainPage::OnActivate(bool activating) {
    // Loading comes before the base activation, so a failed load stops the page from being
    // activated at all. Leaving the page never loads.
    if (activating && !GetPlayer() && !LoadAnimation(kMainAnimation, false)) return false;
    return PdaPage::OnActivate(activating);
}

// The labels that the eight focus buttons name are bound here as well, so a renamed label has to
// change in both places. Those starting with r or T just sound the rollover.
void MainPage::RegisterHandlers(Rt2dPlayer*) {
    BindLabel("reputation", &MainPage::Reputation);
    BindLabel("rReputation", &MainPage::RollOverSound);
    BindLabel("accounts", &MainPage::Accounts);
    BindLabel("rAccounts", &MainPage::RollOverSound);
    BindLabel("products", &MainPage::Products);
    BindLabel("rProducts", &MainPage::RollOverSound);
    BindLabel("facilities", &MainPage::Facilities);
    BindLabel("rFacilities", &MainPage::RollOverSound);
    BindLabel("recruitment", &MainPage::Recruitment);
    BindLabel("rRecruitment", &MainPage::RollOverSound);
    BindLabel("staff", &MainPage::Staff);
    BindLabel("rStaff", &MainPage::RollOverSound);
    BindLabel("back", &MainPage::Exit);
    BindLabel("exit", &MainPage::Exit);
    BindLabel("rollover", &MainPage::RollOverSound);
    BindLabel("TExit the PDA", &MainPage::RollOverSound);
    BindLabel("TReturn to Main Page", &MainPage::RollOverSound);
    BindLabel("TPrevious Page", &MainPage::RollOverSound);
}

void MainPage::Reputation(Rt2dMessage*) { TurnTo(PdaPageId::PlayerReputation); }
void MainPage::Accounts(Rt2dMessage*) { TurnTo(PdaPageId::Accounts); }
void MainPage::Products(Rt2dMessage*) { TurnTo(PdaPageId::ProductsShopSelection); }
void MainPage::Facilities(Rt2dMessage*) {
    TurnTo(PdaPageId::FacilitiesShopSelection, "FacilitiesPage");
}
void MainPage::Recruitment(Rt2dMessage*) {
    TurnTo(PdaPageId::StaffRecruitment, "SelectRecruitment");
}
void MainPage::Staff(Rt2dMessage*) { TurnTo(PdaPageId::StaffMain, "SelectStaff"); }

void MainPage::Exit(Rt2dMessage*) {
    PdaPlaySelectedBeep();
    PdaExit();
}
