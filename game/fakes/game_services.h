#pragma once

// Stand-ins for what the game session calls in the shop simulation, the city
// view and the game screens until they exist: each call is recorded in the
// fake log ("Tutorial ShowEvent halt 1", ...); what they answer comes from
// GameServices_Setup().

#include <string>
#include <vector>

struct GameServicesSetup {
    // Non-zero while a shop mini-game is pending or running.
    int shopMiniGameMarker = 0;
    // Non-null while the Don's henchman visits a shop.
    void* henchman = nullptr;
    int organiserTopPageId = 0;
    std::vector<int> organiserPageHistory;
};

GameServicesSetup& GameServices_Setup();

int GetShopMiniGameMarker();
void* GetHenchman();

// The tutorial screen (id 10).
void Tutorial_Show(bool show);
void Tutorial_ShowEventMessage(const std::string& key);
// The newspaper screen (id 15), the end-of-day screen (0x8018), the story
// screen (id 14).
void Newspaper_ShowPaper(int event);
void EndOfDay_Open(int firstPage, int returnPage);
void Story_Advance(int step);

// The organiser (0x8000) and its pages.
int Organiser_GetTopPageId();
std::vector<int> Organiser_GetPageHistory();
void Organiser_ResetStaffAllocation();
void Organiser_ClearReputationComments();
void Organiser_ResetToMain();
void Organiser_AssignDuty(int duty, int id, int viewId);

// The city view (id 8), its district, landmark and icons (id 5).
void City_Load(int cityId);
void City_Cleanup();
void City_RefreshDistrictStores();
void City_ReconcileCompetitorStores();
void City_RemoveCompetitorStore(int site);
void District_PlaceCompetitorStore(int site, int chain);
void Landmark_ResetState();
void Landmark_ShowBanner();
void Landmark_LaunchBlimp();
void CityIcons_Init();
void CityIcons_Update();
void CityIcons_AddIcon(const std::string& name, int kind, int site);
// The contacts book of the city's organiser pages.
void ContactsBook_Open(int node);

void ContextMenu_Close();
void MenuPages_ClearSharedWorld();
void InGameMenu_Refresh();
