#include "game/fakes/shop_view.h"

#include "game/fakes/fake_log.h"

#include <string>

ShopView::ShopView(int viewIndex) : FakeScreen(kShopViewBit + viewIndex) {}

void ShopScene::ReleaseSharedResources() { FakeLog_Add("ShopScene ReleaseSharedResources"); }

int ShopScene::CountCustomersInShop() const {
    FakeLog_Add("ShopScene CountCustomersInShop " + std::to_string(customersInShop));
    return customersInShop;
}

int ShopScene::CountCustomers() const { return customersInShop; }

int ShopScene::FindShortestQueue() const { return freeServePoint; }

void ShopScene::RequestCustomer(int customerType, int servePoint) {
    FakeLog_Add("ShopScene RequestCustomer " + std::to_string(customerType) + " " +
                std::to_string(servePoint));
}

void ShopScene::ResetCharacters() { FakeLog_Add("ShopScene ResetCharacters"); }

void ShopScene::SpawnHenchman() { FakeLog_Add("ShopScene SpawnHenchman"); }

bool ShopScene::Load(int level, bool) {
    FakeLog_Add("ShopScene Load " + std::to_string(level));
    return true;
}

void ShopScene::AddFranchiseStaff(int girlId) {
    FakeLog_Add("ShopScene AddFranchiseStaff " + std::to_string(girlId));
}

void ShopScene::AddGeneralStaff(int staffId) {
    FakeLog_Add("ShopScene AddGeneralStaff " + std::to_string(staffId));
}
