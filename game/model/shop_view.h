#pragma once

// What the model asks of an owned shop's screen (id 0x2000 + its view index)
// and the shop simulation it shows. The shop library implements both; the
// model makes screens through the game services (makeShopView).

#include "framework/app/screen.h"

class ServePoint;

class ShopSimulation {
public:
    virtual ~ShopSimulation() = default;

    // The customers inside the shop that are not on their way out.
    virtual int CountActiveCustomers() const = 0;
    // The serve point a new customer would queue at, null when none is free.
    virtual ServePoint* FindLeastBusyServePoint() = 0;
    // A new customer for that serve point; false while another request runs.
    virtual bool RequestCustomer(int siteNumber, ServePoint* servePoint) = 0;
    virtual void ResetCharacters() = 0;
    virtual void SpawnHenchman() = 0;
    virtual bool Load(int level, bool keep) = 0;
    // False when the member could not be placed.
    virtual bool AddFranchiseStaff(int girlId) = 0;
    virtual bool AddGeneralStaff(int staffId) = 0;
    // Whether the member (a girl below 200, general staff from 200) works
    // in the scene, and how many girls do.
    virtual bool HasWorker(int staffId) = 0;
    // The member leaves the scene and its record is released; false for
    // one not working here.
    virtual bool RemoveWorker(int staffId) = 0;
    // Every member (girls first) leaves the scene, their duty in the
    // organiser cleared: the shop is sold.
    virtual void TakeStaffOff() = 0;
    // A girl working here changes to her other hairstyle (her record
    // toggled with it); false, nothing changed, for one not working here.
    virtual bool SwapHair(int girlId) = 0;
    virtual int CountFranchiseStaff() = 0;
};

class ShopScreen : public Screen {
public:
    virtual ShopSimulation* GetScene() = 0;
    virtual const ShopSimulation* GetScene() const = 0;
};
