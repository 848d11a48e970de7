#include "game/shop/shop_process.h"

namespace {

ShopProcess gShopProcess;

}  // namespace

ShopProcess& GetShopProcess() { return gShopProcess; }

void ShopProcess_Reset() {
    ReleaseCustomerModels();
    gShopProcess = ShopProcess{};
}
