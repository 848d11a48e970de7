#include "game/shop/shop_services.h"

#include "game/model/game_services.h"
#include "game/shop/customer_models.h"

void Shop_FillGameServices(GameServices& services) {
    services.releaseShopSceneResources = ReleaseCustomerModels;
}
