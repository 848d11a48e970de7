#include "game/shop/shop_services.h"

#include "game/model/game_services.h"
#include "game/shop/customer_models.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_view.h"

void Shop_FillGameServices(GameServices& services) {
    services.releaseShopSceneResources = ReleaseCustomerModels;
    services.makeShopView = ShopView_Make;
    // A shop's mini-game is pending or running exactly while its host is held.
    services.shopMiniGameMarker = [] { return GetShopProcess().runningHost ? 1 : 0; };
    services.henchman = [] { return static_cast<void*>(GetHenchman()); };
}
