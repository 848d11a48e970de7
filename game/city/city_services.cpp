#include "game/city/city_services.h"

#include "game/city/city_view.h"
#include "game/model/game_services.h"

void City_FillGameServices(GameServices& s) {
    s.cityLoad = [](int cityId) {
        if (SKCity* city = FindCityView()) city->Load(cityId);
    };
    s.cityCleanup = [] {
        if (SKCity* city = FindCityView()) city->Unload();
    };
    s.cityRefreshDistrictStores = [] {
        if (SKCity* city = FindCityView()) city->districts.RefreshStores();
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
        if (SKCity* city = FindCityView()) city->districts.PlaceCompetitorStore(site, chain);
    };
}
