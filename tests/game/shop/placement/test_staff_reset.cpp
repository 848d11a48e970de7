/*
 * Checks what is left of staff, customers and appliance slots after a worker is removed, after the
 * characters are reset, and after the customers are handed to another owner. Each test loads a
 * generated shop through PlacementTest, posts staff or requests customers, forces awkward states
 * where needed, makes the scene call under test and compares the result. The closing of the
 * context menu is read from the shared fake log. OpenMenuOn starts the recording and MenuClosed
 * ends it, so they belong on either side of the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/fakes/fake_log.h"
#include "game/fakes/fake_services.h"
#include "game/shop/customer.h"
#include "placement_fixture.h"
#include "tests/support/model/shop_situations.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

using StaffRemovalTest = PlacementTest;
using StaffResetTest = PlacementTest;

// The context menu opened on the character; the log records from here on.
void OpenMenuOn(Actor* actor) {
    ContextMenuRequest request;
    request.kind = 1;
    request.actor = actor;
    GetGameServices().contextMenuOpen(request);
    // Recording starts after the menu has been opened, so what is logged can only come from the
    // steps that follow.
    FakeLog_SetRecording(true);
    FakeLog_Clear();
}

// More than a query: it also switches recording off, so it is called once, after the action. The
// close line may stand anywhere among the others.
bool MenuClosed() {
    const std::vector<std::string>& lines = FakeLog_Lines();
    const bool closed = std::find(lines.begin(), lines.end(), "ContextMenu Close") != lines.end();
    FakeLog_SetRecording(false);
    return closed;
}

// Removing the member at a serve point sends every queued customer away
// (each leaves the queue as it is told), frees the serve point for the
// next, releases the record and clears the lead; girls the same.
TEST_F(StaffRemovalTest, EveryQueuedCustomerLeavesAndThePointCanBeTakenAgain) {
    // Level 2 has two serve points and no kitchen: the member takes the first point, a girl can
    // take the second, and a kitchen duty must fail.
    LoadShop(2);
    GeneralStaff* member = PlaceStaff(200, 0);
    ASSERT_NE(member, nullptr);
    ServePoint* point = member->AssignedServePoint();
    std::vector<Patron*> queued;
    for (int i = 0; i < 3; ++i) queued.push_back(Queued(point, CustomerState::AwaitOrder));
    // Selected on purpose, so that the removal has a selection to clear.
    scene->Customers().Select(member);
    OpenMenuOn(member);

    EXPECT_TRUE(scene->RemoveWorker(200));
    EXPECT_TRUE(MenuClosed());
    // The customers are sent off, not deleted, so the pointers are still good here.
    for (Patron* customer : queued) EXPECT_EQ(customer->State(), CustomerState::Leave);
    EXPECT_TRUE(point->Queue().empty());
    EXPECT_FALSE(point->IsTaken());
    EXPECT_EQ(point->Staff(), nullptr);
    const StaffDef& record = *FindStaffDef(200);
    // A released record has no shop and duty -1.
    EXPECT_EQ(record.shop, nullptr);
    EXPECT_EQ(record.duty, -1);
    EXPECT_EQ(scene->Staff().LeadStaff(), nullptr);
    EXPECT_EQ(scene->Customers().Selected(), nullptr);
    EXPECT_TRUE(scene->Staff().General().empty());
    GeneralStaff* next = PlaceStaff(201, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->AssignedServePoint(), point);

    Zinnet* first = PlaceGirl(0, 1);
    // The failed placement must not disturb the girl already posted, who stays the lead.
    Zinnet* second = PlaceGirl(1, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(second, nullptr) << "no kitchen at level 2";
    EXPECT_EQ(scene->Staff().LeadGirl(), first);
    EXPECT_TRUE(scene->RemoveWorker(0));
    EXPECT_EQ(scene->Staff().LeadGirl(), nullptr);
    EXPECT_EQ(GetGirlDef(0)->shop, nullptr);
    EXPECT_EQ(GetGirlDef(0)->duty, -1);
    EXPECT_FALSE(scene->Grids().Points()[1]->IsTaken());

    // Ids 0 and 200 were removed above, and 7 and 250 were never placed. Member 201 is still at
    // work, so one remains.
    for (const int unknown : {0, 7, 200, 250})
        EXPECT_FALSE(scene->RemoveWorker(unknown)) << unknown;
    EXPECT_EQ(scene->Staff().General().size(), 1u);
}

// The day's reset: no customer left, chairs free and queues empty, the
// servers back on their serve positions facing the register, upkeep and
// grill back in the kitchen, slots in use free and worn-out ones broken.
TEST_F(StaffResetTest, EveryoneBackAtThePostAndNoCustomerLeft) {
    LoadShop(3);
    GeneralStaff* server = PlaceStaff(200, 0);
    Zinnet* girl = PlaceGirl(0, 1);
    GeneralStaff* upkeep = PlaceStaff(201, 2);
    GeneralStaff* chef = PlaceStaff(kChef, 3);
    ASSERT_TRUE(server && girl && upkeep && chef);
    for (ServePoint* point : {server->AssignedServePoint(), girl->AssignedServePoint()}) {
        Patron* customer = Queued(point, CustomerState::AwaitOrder);
        ASSERT_NE(customer, nullptr);
        // Ties each server to a customer, so the reset has a served customer to forget. The cast
        // gives both branches the common type Worker.
        WorkerTestSeam::BusyWith(point->Staff() == server ? static_cast<Worker&>(*server) : *girl,
                                 customer);
    }
    // The first customer is selected and the menu is opened on the last, so selection and menu are
    // cleared for two different customers.
    scene->Customers().Select(scene->Customers().All().front());
    OpenMenuOn(scene->Customers().All().back());
    for (auto& table : scene->Grids().Tables())
        for (auto& chair : table) chair->SetOccupied(true);
    // Everybody away from the post, busy; the upkeep member on the floor.
    RwVec3 away{};
    scene->Grids().Floor().CellToWorld(20, 8, &away);
    for (Worker* member : {static_cast<Worker*>(server), static_cast<Worker*>(girl)}) {
        member->TeleportTo(&away, nullptr);
        WorkerTestSeam::PutInState(*member, WorkerState::Serve);
        // A pushed state leaves something in the state queue; the reset has to empty that as well
        // as replace the current state.
        member->PushState(WorkerState::WalkTask);
    }
    // The upkeep member is moved into the shop's world, so the reset must change his world and
    // grid back and not just his position. The chef stays in the kitchen and only his state is
    // changed.
    upkeep->MoveToWorld(scene->World());
    scene->AttachActor(upkeep, false);
    WorkerTestSeam::PutInState(*upkeep, WorkerState::Clean);
    WorkerTestSeam::PutInState(*chef, WorkerState::Cook);
    struct Slot {
        int slot;
        int state;
        int damage;
        int after;
    };
    // Damage of 360 is enough to break a slot and 359 is not: slot 6 goes to 3 while slot 7 stays
    // at 1. Slot 5 is in use and goes back to 1, but slot 9, in use with damage 400, becomes 3, so
    // wear outweighs being freed. Slot 8 is in state 0 and stays there whatever its damage.
    const Slot slots[] = {
        {5, 2, 0, 1}, {6, 1, 360, 3}, {7, 1, 359, 1}, {8, 0, 400, 0}, {9, 2, 400, 3}};
    for (const Slot& s : slots) {
        model_kit::PutSlotInState(*shop, s.slot, s.state);
        model_kit::WearSlot(*shop, s.slot, s.damage);
    }

    scene->ResetCharacters();

    EXPECT_TRUE(MenuClosed()) << "it was open on a customer now gone";
    EXPECT_TRUE(scene->Customers().All().empty());
    EXPECT_EQ(scene->Customers().Selected(), nullptr);
    for (auto& table : scene->Grids().Tables())
        for (auto& chair : table) EXPECT_FALSE(chair->IsOccupied());
    for (Worker* member : {static_cast<Worker*>(server), static_cast<Worker*>(girl)}) {
        SCOPED_TRACE(member->RecordId());
        const ServePoint* point = member->AssignedServePoint();
        EXPECT_TRUE(point->Queue().empty());
        EXPECT_EQ(point->LastInLine(), nullptr);
        // Servers are allowed a cell's distance, as they stand on a free cell at the serve
        // position; the kitchen posts below are met to within 0.01.
        EXPECT_LT(FlatDistance(Position(member), point->ServePos()), C);
        EXPECT_GT(Facing(member, RegisterPoint(point)), 0.99f);
        EXPECT_EQ(member->State(), WorkerState::IdleAtPost);
        EXPECT_TRUE(member->Queue().States().empty());
        EXPECT_EQ(member->ServedCustomer(), nullptr);
    }
    EXPECT_EQ(upkeep->GetWorld(), scene->KitchenWorld());
    EXPECT_EQ(upkeep->Grid(), &scene->Grids().Kitchen());
    EXPECT_LT(FlatDistance(Position(upkeep), KitchenLocator("upkeep")), 0.01f);
    EXPECT_EQ(upkeep->State(), WorkerState::IdleAtPost);
    RwVec3 at{};
    const RwVec3 grill = KitchenLocator("zinnetGrill", &at);
    // The chef's place is 20 along the locator's axis from the grill post. The height can be 0
    // because FlatDistance compares x and z only.
    EXPECT_LT(FlatDistance(Position(chef), RwVec3{grill.x + 20 * at.x, 0, grill.z + 20 * at.z}),
              0.01f);
    EXPECT_EQ(chef->GetWorld(), scene->KitchenWorld());
    EXPECT_EQ(chef->State(), WorkerState::CookChoose);
    EXPECT_EQ(chef->PreviousState(), WorkerState::IdleAtPost);
    for (const Slot& s : slots) EXPECT_EQ(shop->GetSlotState(s.slot), s.after) << s.slot;
    // The reset removes customers but no staff: all four placed above are still listed.
    EXPECT_EQ(scene->Staff().General().size() + scene->Staff().Girls().size(), 4u);
}

// Handing the customers over stops them where they stand, whole, and gives
// them to the caller, who owns them from then on; the context menu closes.
TEST_F(StaffResetTest, DetachingHandsEveryCustomerToTheCaller) {
    LoadShop(1);
    Patron* first = nullptr;
    Patron* second = nullptr;
    ASSERT_TRUE(scene->RequestCustomer(0, scene->Grids().Points()[0].get(), &first, nullptr));
    scene->Tick(0.1f);
    ASSERT_TRUE(scene->RequestCustomer(0, scene->Grids().Points()[0].get(), &second, nullptr));
    ASSERT_TRUE(first && second);
    scene->Tick(0.1f);
    scene->Customers().Select(second);
    FakeLog_SetRecording(true);
    FakeLog_Clear();

    std::vector<Patron*> out;
    scene->HandOverCustomers(&out);
    // The customers come out in the order they were requested.
    EXPECT_EQ(out, (std::vector<Patron*>{first, second}));
    EXPECT_TRUE(scene->Customers().All().empty());
    EXPECT_EQ(scene->Customers().Selected(), nullptr);
    for (Patron* customer : out) {
        EXPECT_EQ(customer->Movement(), Actor::MoveMode::Standing);
        // Still whole: the new owner walks them about and out.
        EXPECT_NE(customer->clump, nullptr);
        EXPECT_EQ(customer->Grid(), &scene->Grids().Floor());
        // They were requested for serve point 0, and that tie is gone once they are handed over.
        EXPECT_EQ(customer->AssignedServePoint(), nullptr);
    }
    // The whole log is compared, so closing the menu is the only logged call the handover makes.
    EXPECT_EQ(FakeLog_Lines(), (std::vector<std::string>{"ContextMenu Close"}));
    FakeLog_SetRecording(false);
    // The test is now the owner, so it takes each customer out of the world before deleting him;
    // the scene no longer lists them.
    for (Patron* customer : out) {
        ShopScene::TakeOutOfWorld(customer);
        delete customer;
    }
}

}  // namespace
}  // namespace shop_test
