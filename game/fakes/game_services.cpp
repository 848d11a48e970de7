/*
 * Implements the session's outside calls as free functions. Commands only add a line to the fake
 * log, and queries only read the shared set-up, so no command changes what a query answers; a test
 * must set that itself. GameServices_Setup is also defined by the fakes that fill a services
 * record, so one program can link only one of the two.
 */
#include "game/fakes/game_services.h"

#include "game/fakes/fake_log.h"

namespace {

// Shared by the queries below and kept for the whole run, so a test should set the values it
// depends on.
GameServicesSetup gServices;

void Record(const std::string& line) { FakeLog_Add(line); }

// Also takes flags, which become 1 or 0: Tutorial_Show(true) logs "Tutorial Show 1".
std::string Number(int value) { return std::to_string(value); }

}  // namespace

GameServicesSetup& GameServices_Setup() { return gServices; }

int GetShopMiniGameMarker() { return gServices.shopMiniGameMarker; }
void* GetHenchman() { return gServices.henchman; }

void Tutorial_Show(bool show) { Record("Tutorial Show " + Number(show)); }
void Tutorial_ShowEventMessage(const std::string& key) { Record("Tutorial ShowEvent " + key); }
void Newspaper_ShowPaper(int event) { Record("Newspaper ShowPaper " + Number(event)); }
void EndOfDay_Open(int firstPage, int returnPage) {
    Record("EndOfDay Open " + Number(firstPage) + " " + Number(returnPage));
}
void Story_Advance(int step) { Record("Story Advance " + Number(step)); }

int Organiser_GetTopPageId() { return gServices.organiserTopPageId; }
// Returns a copy, so a caller that edits the list does not alter the set-up.
std::vector<int> Organiser_GetPageHistory() { return gServices.organiserPageHistory; }
void Organiser_ResetStaffAllocation() { Record("Organiser ResetStaffAllocation"); }
void Organiser_ClearReputationComments() { Record("Organiser ClearReputationComments"); }
// The top page id and the history stay as the test set them, even after this call.
void Organiser_ResetToMain() { Record("Organiser ResetToMain"); }
void Organiser_AssignDuty(int duty, int id, int viewId) {
    Record("Organiser AssignDuty " + Number(duty) + " " + Number(id) + " " + Number(viewId));
}

void City_Load(int cityId) { Record("City Load " + Number(cityId)); }
void City_Cleanup() { Record("City Cleanup"); }
void City_RefreshDistrictStores() { Record("City RefreshDistrictStores"); }
void City_ReconcileCompetitorStores() { Record("City ReconcileCompetitorStores"); }
void City_RemoveCompetitorStore(int site) { Record("City RemoveCompetitorStore " + Number(site)); }
void District_PlaceCompetitorStore(int site, int chain) {
    Record("District PlaceCompetitorStore " + Number(site) + " " + Number(chain));
}
void Landmark_ResetState() { Record("Landmark ResetState"); }
void Landmark_ShowBanner() { Record("Landmark ShowBanner"); }
void Landmark_LaunchBlimp() { Record("Landmark LaunchBlimp"); }
void CityIcons_Init() { Record("CityIcons Init"); }
void CityIcons_Update() { Record("CityIcons Update"); }
// The name goes in unquoted, so one with spaces blurs where the kind and site begin.
void CityIcons_AddIcon(const std::string& name, int kind, int site) {
    Record("CityIcons AddIcon " + name + " " + Number(kind) + " " + Number(site));
}

void ContextMenu_Close() { Record("ContextMenu Close"); }
void MenuPages_ClearSharedWorld() { Record("MenuPages ClearSharedWorld"); }
void ContactsBook_Open(int node) { Record("ContactsBook Open " + Number(node)); }
void InGameMenu_Refresh() { Record("InGameMenu Refresh"); }
