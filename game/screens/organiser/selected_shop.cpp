/*
 * Turns the menus' read-only selected shop into one that may be changed, by finding the same
 * pointer among the shops of the company's city sites.
 */
#include "game/screens/organiser/selected_shop.h"

#include "framework/ui/menu_globals.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"

Shop* SelectedShopToChange() {
    const Shop* selected = GetSelectedShop();
    Company* company = GetGame().company.get();
    if (!selected || !company || !company->GetCity()) return nullptr;
    for (ShopSite* site : company->GetCity()->GetSites())
        if (site->GetShop() == selected) return site->GetShop();
    return nullptr;
}
