#pragma once

// The recording shop screen (id 0x2000 + its view index) and its shop
// simulation, the tests' filling of the shop's services.

#include "game/fakes/fake_screen.h"
#include "game/model/shop_view.h"

#include <vector>

class FakeShopSimulation : public ShopSimulation {
public:
    static void ReleaseSharedResources();

    // Reads of the customers inside are recorded.
    int CountActiveCustomers() const override;
    ServePoint* FindLeastBusyServePoint() override;
    bool RequestCustomer(int siteNumber, ServePoint* servePoint) override;
    void ResetCharacters() override;
    void SpawnHenchman() override;
    bool Load(int level, bool keep) override;
    bool AddFranchiseStaff(int girlId) override;
    bool AddGeneralStaff(int staffId) override;
    bool HasWorker(int staffId) override;
    // Recorded; the member leaves the workers.
    bool RemoveWorker(int staffId) override;
    // Recorded; every member leaves the workers.
    void TakeStaffOff() override;
    // Recorded; toggles the record of a girl among the workers.
    bool SwapHair(int girlId) override;
    int CountFranchiseStaff() override;

    // What the scene answers (a test sets them).
    int customersInShop = 0;
    // The members working in the scene (a test sets them; the adds append).
    std::vector<int> workers;
    // An opaque handle the model only hands back; null: no serve point free.
    ServePoint* freeServePoint = OpenServePoint();

    static ServePoint* OpenServePoint();
};

extern template class RecordingScreen<ShopScreen>;

class FakeShopScreen : public RecordingScreen<ShopScreen> {
public:
    explicit FakeShopScreen(int viewIndex);

    FakeShopSimulation* GetScene() override { return &scene_; }
    const FakeShopSimulation* GetScene() const override { return &scene_; }

private:
    FakeShopSimulation scene_;
};
