/*
 * Fills the framework's table of hooks with functions that reach the company through GetGame at
 * each call, so nothing here holds on to a company that may be replaced. The lookups defined here
 * accept a game without a company and then answer zero or an empty text, or do nothing.
 */
#include "game/model/company_hooks.h"

#include "framework/app/game_hooks.h"
#include "framework/app/screen.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop_view.h"

namespace {

const char* TablesFailure() {
    if (!InstallFirstGame()) return "Out of memory.";
    const Company* company = GetGame().company.get();
    // The pointer leads into the company's own string, so it is good only until that string
    // changes or the company goes.
    return company ? company->GetTablesFailure().c_str() : "";
}

int CityShopViewIds(int* ids, int capacity) {
    int count = 0;
    if (!GetGame().company || !GetGame().company->GetCity()) return 0;
    for (const auto& site : GetGame().company->GetCity()->GetSites()) {
        // A full array ends the walk, and shops further on are left out.
        if (count == capacity) break;
        if (site->GetShop() && site->GetShop()->GetView())
            ids[count++] = site->GetShop()->GetView()->GetID();
    }
    return count;
}

int CurrentShopViewId() {
    const Shop* shop = GetGame().company ? GetGame().company->GetCurrentShop() : nullptr;
    return shop && shop->GetView() ? shop->GetView()->GetID() : 0;
}

void SetCurrentShopByView(int viewId) {
    Company* company = GetGame().company.get();
    if (!company || !company->GetCity()) return;
    // Takes the view bit off the id, so 0x2003 looks up view 3.
    company->SetCurrentShop(company->GetCity()->FindShopByView(viewId - kShopViewBit));
}

}  // namespace

void Company_FillGameHooks(GameHooks& hooks) {
    hooks.createCompanyAndTables = CreateCompanyAndTables;
    hooks.destroyCompany = DestroyCompany;
    hooks.companyFailure = TablesFailure;
    hooks.cityShopViewIds = CityShopViewIds;
    hooks.currentShopViewId = CurrentShopViewId;
    hooks.setCurrentShopByView = SetCurrentShopByView;
    hooks.gameType = [] {
        const Company* company = GetGame().company.get();
        return company ? company->GetSettings().gameType : 0;
    };
}
