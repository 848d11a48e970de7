/*
 * Fills the organiser's slots in the game services with small functions that forward to the
 * PdaScreen. Each looks the screen up through GetOrganiser when it is called, so the slots can be
 * filled before a screen exists and hold no pointer to it. With no screen they answer 0, an empty
 * list, null or false, or do nothing.
 */
#include "game/screens/organiser/organiser_services.h"

#include "game/model/game_services.h"
#include "game/screens/organiser/loans_page.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "game/screens/organiser/pda_screen.h"
#include "game/screens/organiser/reputation_pages.h"

void Organiser_FillGameServices(GameServices& services) {
    services.organiserTopPageId = [] {
        const PdaScreen* organiser = GetOrganiser();
        return organiser ? organiser->GetTopPageId() : 0;
    };
    services.organiserPageHistory = [] {
        const PdaScreen* organiser = GetOrganiser();
        return organiser ? organiser->GetHistory() : std::vector<int>();
    };
    services.organiserResetToMain = [] {
        if (PdaScreen* organiser = GetOrganiser()) organiser->ResetToMain();
    };
    services.organiserGoToPage = [](int pageId, bool deactivateCurrent) {
        PdaScreen* organiser = GetOrganiser();
        // A page asking to leave itself passes the page on top.
        return organiser &&
               organiser->GoToPage(pageId, deactivateCurrent ? organiser->GetTopPageId() : 0);
    };
    services.organiserFindPage = [](int pageId) -> PdaPage* {
        const PdaScreen* organiser = GetOrganiser();
        return organiser ? organiser->FindPage(pageId) : nullptr;
    };
    // dynamic_cast gives null for a null page as well as for one of another class, so one test
    // covers no organiser, no page and the wrong page.
    services.organiserClearReputationComments = [] {
        const PdaScreen* organiser = GetOrganiser();
        PdaPage* page = organiser ? organiser->FindPage(PdaPageId::PlayerReputation) : nullptr;
        if (auto* reputation = dynamic_cast<PlayerReputationPage*>(page))
            reputation->ClearComments();
    };
    services.organiserGoBack = [](int pageId) {
        if (PdaScreen* organiser = GetOrganiser()) organiser->GoBack(pageId);
    };
    // Having no loans page counts as not typing.
    services.organiserLoansTyping = [] {
        const PdaScreen* organiser = GetOrganiser();
        const auto* loans =
            organiser ? dynamic_cast<const LoansPage*>(organiser->FindPage(PdaPageId::Loans))
                      : nullptr;
        return loans && loans->IsTyping();
    };
}
