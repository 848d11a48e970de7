/*
 * Applies the queued staff moves and then leaves the organiser by stepping the screen manager
 * back. PdaExit sends the queued girls and then the general staff through JoinShops, empties the
 * queue and goes back, with loading screen calls around the work only when something was queued.
 */
#include "game/screens/organiser/pda_exit.h"

#include <vector>

#include "framework/app/main_framework.h"
#include "framework/app/screen_manager.h"
#include "framework/ui/pda_navigation.h"
#include "game/model/city_def.h"
#include "game/model/company.h"
#include "game/model/game.h"
#include "game/model/shop_view.h"
#include "game/screens/organiser/pda_screen.h"

namespace {

constexpr int kShopPicture = 2;

// Each member joins the scene of its view and opens the shop; a view gone
// meanwhile (its shop sold) takes nobody.
template <class Join>
void JoinShops(const std::vector<PendingAllocation>& entries, Join join) {
    Company* company = GetGame().company.get();
    for (const PendingAllocation& entry : entries) {
        // This test has to come before the cast, since static_cast does not check that the screen
        // really is a ShopScreen.
        if (!IsShopViewId(entry.viewId)) continue;
        auto* view = static_cast<ShopScreen*>(GetScreenById(entry.viewId));
        if (!view || !view->GetScene()) continue;
        join(*view->GetScene(), entry.staffId);
        // Without a company, city or shop the member has still joined the scene; only the opening
        // is left out.
        if (company && company->GetCity())
            if (Shop* shop = company->GetCity()->FindShopByView(entry.viewId - kShopViewBit))
                shop->SetClosed(false);
    }
}

}  // namespace

void PdaExit() {
    PdaPlaySelectedBeep();
    MainFramework* app = GetApplication();
    PdaScreen* organiser = GetOrganiser();
    // Read once, up front: Clear empties the queue, and the last loading screen call must be made
    // exactly when the first one was.
    const bool moves = organiser && !organiser->Pending().Empty();
    if (moves && app) app->ShowLoadingScreen(0.0f, kShopPicture);
    if (organiser) {
        PendingAllocations& pending = organiser->Pending();
        JoinShops(pending.Girls(),
                  [](ShopSimulation& scene, int id) { scene.AddFranchiseStaff(id); });
        JoinShops(pending.Staff(),
                  [](ShopSimulation& scene, int id) { scene.AddGeneralStaff(id); });
        pending.Clear();
    }
    if (app && app->screens) app->screens->Back();
    if (moves && app) app->ShowLoadingScreen(1.0f, 0);
}
