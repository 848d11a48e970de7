#pragma once

// What the model asks of an owned shop's screen (id 0x2000 + its view index)
// and the shop scene it shows. The shop simulation implements both; the
// model makes views through the game services (makeShopView).

#include "framework/app/screen.h"

class ShopScene {
public:
    virtual ~ShopScene() = default;

    // The customers now inside the shop.
    virtual int CountCustomersInShop() const = 0;
    virtual int CountCustomers() const = 0;
    // The serve point a new customer would queue at, -1 when none is free.
    virtual int FindShortestQueue() const = 0;
    virtual void RequestCustomer(int customerType, int servePoint) = 0;
    virtual void ResetCharacters() = 0;
    virtual void SpawnHenchman() = 0;
    virtual bool Load(int level, bool unused) = 0;
    virtual void AddFranchiseStaff(int girlId) = 0;
    virtual void AddGeneralStaff(int staffId) = 0;
};

class ShopView : public Screen {
public:
    virtual ShopScene* GetScene() = 0;
    virtual const ShopScene* GetScene() const = 0;
};
