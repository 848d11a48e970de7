#pragma once

// The screen of one owned shop (id 0x2000 + its view index) and its shop
// scene, until the shop simulation exists.

#include "game/fakes/fake_screen.h"

class ShopScene {
public:
    static void ReleaseSharedResources();

    // The customers now inside the shop (a test sets it); reads are recorded.
    int CountCustomersInShop() const;
    int CountCustomers() const;
    // The serve point a new customer would queue at, -1 when none is free.
    int FindShortestQueue() const;
    void RequestCustomer(int customerType, int servePoint);
    void ResetCharacters();
    void SpawnHenchman();
    bool Load(int level, bool unused);
    void AddFranchiseStaff(int girlId);
    void AddGeneralStaff(int staffId);

    int customersInShop = 0;
    int freeServePoint = 0;
};

class ShopView : public FakeScreen {
public:
    explicit ShopView(int viewIndex);

    ShopScene* GetScene() { return &scene_; }
    const ShopScene* GetScene() const { return &scene_; }

private:
    ShopScene scene_;
};
