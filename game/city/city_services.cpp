/*
 * Points the city's entries of the service table at the city view and its icon overlay. The
 * functions capture nothing and look up the view or the icons at every call, so they can be
 * installed before either exists. When the lookup finds nothing the call does nothing, and the
 * purchase answers false.
 */
#include "game/city/city_services.h"

#include "game/city/black_book.h"
#include "game/city/city_icons_screen.h"
#include "game/city/city_landmark.h"
#include "game/city/city_view.h"
#include "game/model/game_services.h"

namespace {

// The loader rebuilds the icons once the city is read and updates them once
// after its sites; the weekly step adds a new rival's icon.
void FillIcons(GameServices& s) {
    s.cityIconsInit = [] {
        if (CityIconsScreen* icons = FindCityIcons()) icons->Reload(0, true);
    };
    s.cityIconsUpdate = [] {
        // A step of zero lets the icons update without any time passing for them.
        if (CityIconsScreen* icons = FindCityIcons()) icons->Update(0.0f);
    };
    s.cityIconsAddIcon = [](const std::string& name, int kind, int site) {
        CityIconsScreen* icons = FindCityIcons();
        if (!icons) return;
        // The site is set on the icon afterwards, and only when AddItem returned one.
        if (CityIcon* icon = icons->Rivals().AddItem(name.c_str(), nullptr, kind))
            icon->site = site;
    };
}

// The loader restores a running campaign over the city it loaded.
void FillLandmark(GameServices& s) {
    s.landmarkResetState = [] {
        if (SKCity* city = FindCityView()) city->Landmark().ResetState();
    };
    s.landmarkShowBanner = [] {
        if (SKCity* city = FindCityView()) city->Landmark().ShowBanner();
    };
    s.landmarkLaunchBlimp = [] {
        if (SKCity* city = FindCityView()) city->Landmark().LaunchBlimp();
    };
}

}  // namespace

// Overwrites only the entries named here and in the two helpers, so defaults already in the table
// remain for the rest. Filling in defaults after this call would wipe these out.
void City_FillGameServices(GameServices& s) {
    s.cityLoad = [](int cityId) {
        if (SKCity* city = FindCityView()) city->Load(cityId);
    };
    s.cityCleanup = [] {
        if (SKCity* city = FindCityView()) city->Unload();
    };
    s.cityRefreshDistrictStores = [] {
        if (SKCity* city = FindCityView()) city->Districts().RefreshStores();
    };
    s.cityReconcileCompetitorStores = [] {
        if (SKCity* city = FindCityView()) city->ReconcileCompetitorStores();
    };
    s.cityRemoveCompetitorStore = [](int site) {
        if (SKCity* city = FindCityView()) city->RemoveCompetitorStore(site, false);
    };
    s.cityPurchaseStore = [](int site, bool takenFromRival) {
        SKCity* city = FindCityView();
        return city && city->PurchaseStore(site, takenFromRival);
    };
    s.districtPlaceCompetitorStore = [](int site, int chain) {
        if (SKCity* city = FindCityView()) city->Districts().PlaceCompetitorStore(site, chain);
    };
    s.contactsBookOpen = [](int node) {
        SKCity* city = FindCityView();
        // The contacts book is tested separately, since a view can be there without one.
        if (city && city->BlackBook()) city->BlackBook()->ShowNode(node);
    };
    FillIcons(s);
    FillLandmark(s);
}
