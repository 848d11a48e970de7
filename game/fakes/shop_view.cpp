/*
 * Keeps a shop's staff as a plain list of ids and logs most requests, so a test can compare the
 * sequence of calls. Girls and general staff share the list and are told apart by kFirstStaffId:
 * ids below it are girls. The adds append without looking for duplicates, and HasWorker, SwapHair
 * and CountFranchiseStaff read the same list. The customer count and the free serve point are
 * whatever the test has set.
 */
#include "game/fakes/shop_view.h"

#include "game/fakes/fake_log.h"
#include "game/model/company.h"
#include "game/model/game_tables.h"
#include "game/model/girl_def.h"

#include <algorithm>
#include <string>

FakeShopScreen::FakeShopScreen(int viewIndex)
    : RecordingScreen<ShopScreen>(kShopViewBit + viewIndex) {}

void FakeShopSimulation::ReleaseSharedResources() {
    FakeLog_Add("ShopScene ReleaseSharedResources");
}

int FakeShopSimulation::CountActiveCustomers() const {
    FakeLog_Add("ShopScene CountActiveCustomers " + std::to_string(customersInShop));
    return customersInShop;
}

ServePoint* FakeShopSimulation::OpenServePoint() {
    // Only the address matters: the static gives the same non-null handle on each call, and it
    // must not be dereferenced as a ServePoint.
    static char handle;
    return reinterpret_cast<ServePoint*>(&handle);
}

ServePoint* FakeShopSimulation::FindLeastBusyServePoint() { return freeServePoint; }

bool FakeShopSimulation::RequestCustomer(int siteNumber, ServePoint* servePoint) {
    FakeLog_Add("ShopScene RequestCustomer " + std::to_string(siteNumber) +
                (servePoint == OpenServePoint() ? " open" : " other"));
    return true;
}

void FakeShopSimulation::ResetCharacters() { FakeLog_Add("ShopScene ResetCharacters"); }

void FakeShopSimulation::SpawnHenchman() { FakeLog_Add("ShopScene SpawnHenchman"); }

bool FakeShopSimulation::Load(int level, bool) {
    FakeLog_Add("ShopScene Load " + std::to_string(level));
    return true;
}

bool FakeShopSimulation::AddFranchiseStaff(int girlId) {
    FakeLog_Add("ShopScene AddFranchiseStaff " + std::to_string(girlId));
    workers.push_back(girlId);
    return true;
}

bool FakeShopSimulation::AddGeneralStaff(int staffId) {
    FakeLog_Add("ShopScene AddGeneralStaff " + std::to_string(staffId));
    workers.push_back(staffId);
    return true;
}

bool FakeShopSimulation::HasWorker(int staffId) {
    return std::find(workers.begin(), workers.end(), staffId) != workers.end();
}

bool FakeShopSimulation::RemoveWorker(int staffId) {
    FakeLog_Add("ShopScene RemoveWorker " + std::to_string(staffId));
    // Only the first match is erased, so an id added twice is still a worker after one removal.
    const auto found = std::find(workers.begin(), workers.end(), staffId);
    if (found == workers.end()) return false;
    workers.erase(found);
    return true;
}

void FakeShopSimulation::TakeStaffOff() {
    FakeLog_Add("ShopScene TakeStaffOff");
    workers.clear();
}

bool FakeShopSimulation::SwapHair(int girlId) {
    // Refusals leave no log line: a general staff id, or a girl who is not at work, returns here.
    if (girlId >= kFirstStaffId || !HasWorker(girlId)) return false;
    FakeLog_Add("ShopScene SwapHair " + std::to_string(girlId));
    // A girl without a record still counts as swapped.
    if (GirlDef* girl = GetGirlDef(girlId)) girl->ToggleHair();
    return true;
}

int FakeShopSimulation::CountFranchiseStaff() {
    return int(
        std::count_if(workers.begin(), workers.end(), [](int id) { return id < kFirstStaffId; }));
}
