#include "game/fakes/shop_view.h"

#include "game/fakes/fake_log.h"

#include <string>

ShopView::ShopView(int viewIndex) : FakeScreen(kShopViewBit + viewIndex) {}

void ShopScene::ReleaseSharedResources() { FakeLog_Add("ShopScene ReleaseSharedResources"); }

int ShopScene::CountCustomersInShop() const {
    FakeLog_Add("ShopScene CountCustomersInShop " + std::to_string(customersInShop));
    return customersInShop;
}
