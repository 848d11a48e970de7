#include "game/model/company_hooks.h"

#include "framework/app/app_hooks.h"
#include "framework/app/screen.h"
#include "game/model/shop_view.h"
#include "game/model/company.h"

namespace {

const char* TablesFailure() { return gCompany ? gCompany->tablesFailure.c_str() : ""; }

int CityShopViewIds(int* ids, int capacity) {
    int count = 0;
    if (!gCompany || !gCompany->city) return 0;
    for (const auto& site : gCompany->city->sites) {
        if (count == capacity) break;
        if (site->shop && site->shop->view) ids[count++] = site->shop->view->GetID();
    }
    return count;
}

int CurrentShopViewId() {
    const Shop* shop = gCompany ? gCompany->currentShop : nullptr;
    return shop && shop->view ? shop->view->GetID() : 0;
}

void SetCurrentShopByView(int viewId) {
    if (!gCompany || !gCompany->city) return;
    gCompany->SetCurrentShop(gCompany->city->FindShopByView(viewId - kShopViewBit));
}

}  // namespace

void Company_FillAppHooks(AppHooks& hooks) {
    hooks.createCompanyAndTables = CreateCompanyAndTables;
    hooks.destroyCompany = DestroyCompany;
    hooks.companyFailure = TablesFailure;
    hooks.cityShopViewIds = CityShopViewIds;
    hooks.currentShopViewId = CurrentShopViewId;
    hooks.setCurrentShopByView = SetCurrentShopByView;
}
