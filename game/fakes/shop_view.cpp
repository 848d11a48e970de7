#include "game/fakes/shop_view.h"

#include "game/fakes/fake_log.h"

#include <string>

FakeShopView::FakeShopView(int viewIndex) : RecordingScreen<ShopView>(kShopViewBit + viewIndex) {}

void FakeShopScene::ReleaseSharedResources() { FakeLog_Add("ShopScene ReleaseSharedResources"); }

int FakeShopScene::CountCustomersInShop() const {
    FakeLog_Add("ShopScene CountCustomersInShop " + std::to_string(customersInShop));
    return customersInShop;
}

int FakeShopScene::CountCustomers() const { return customersInShop; }

int FakeShopScene::FindShortestQueue() const { return freeServePoint; }

void FakeShopScene::RequestCustomer(int customerType, int servePoint) {
    FakeLog_Add("ShopScene RequestCustomer " + std::to_string(customerType) + " " +
                std::to_string(servePoint));
}

void FakeShopScene::ResetCharacters() { FakeLog_Add("ShopScene ResetCharacters"); }

void FakeShopScene::SpawnHenchman() { FakeLog_Add("ShopScene SpawnHenchman"); }

bool FakeShopScene::Load(int level, bool) {
    FakeLog_Add("ShopScene Load " + std::to_string(level));
    return true;
}

void FakeShopScene::AddFranchiseStaff(int girlId) {
    FakeLog_Add("ShopScene AddFranchiseStaff " + std::to_string(girlId));
}

void FakeShopScene::AddGeneralStaff(int staffId) {
    FakeLog_Add("ShopScene AddGeneralStaff " + std::to_string(staffId));
}
