#pragma once

// The recording shop view (id 0x2000 + its view index) and its shop scene,
// until the shop simulation exists.

#include "game/fakes/fake_screen.h"
#include "game/model/shop_view.h"

class FakeShopScene : public ShopScene {
public:
    static void ReleaseSharedResources();

    // Reads of the customers inside are recorded.
    int CountCustomersInShop() const override;
    int CountCustomers() const override;
    int FindShortestQueue() const override;
    void RequestCustomer(int customerType, int servePoint) override;
    void ResetCharacters() override;
    void SpawnHenchman() override;
    bool Load(int level, bool unused) override;
    void AddFranchiseStaff(int girlId) override;
    void AddGeneralStaff(int staffId) override;

    // What the scene answers (a test sets them).
    int customersInShop = 0;
    int freeServePoint = 0;
};

extern template class RecordingScreen<ShopView>;

class FakeShopView : public RecordingScreen<ShopView> {
public:
    explicit FakeShopView(int viewIndex);

    FakeShopScene* GetScene() override { return &scene_; }
    const FakeShopScene* GetScene() const override { return &scene_; }

private:
    FakeShopScene scene_;
};
