// Cleaning jobs, the player's "go there", and what resets and requests
// leave behind.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "framework/scene/scene_clumps.h"
#include "game/shop/shop_matrices.h"

#include "framework/scene/inches.h"
#include "tests/game/shop/staff/staff_fixture.h"
#include "tests/support/shop/worker_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

using StaffDutyTest = StaffTest;

// Appliance jobs go by facility type: walked to without a mop, cleaned,
// reported and back to the post.
TEST_F(StaffDutyTest, ApplianceJobsRunInKeyOrderAndEndBackAtThePost) {
    // The fetched appliance's type is sent first and 0 last, yet the expected reports begin with
    // 0, so the jobs run by ascending type and not by arrival. Both messages go out before the
    // first tick, so neither job has a head start.
    for (const int type : {fetchedFacility->type, 0}) {
        const ActorMessage dirt = ActorMessage::Number(MsgApplianceMess, type);
        member->OnMessage(&dirt);
    }
    // SetUp gives the type 0 facility the "fryer" locator; "zinnetFryer" is the spot beside it, 2
    // * C away in z, where the member stands to clean it.
    const RwXformMatrix* fryerStand = scene->FindLocator("zinnetFryer");
    ASSERT_NE(fryerStand, nullptr);
    bool mopSeen = false;
    bool cleanedAtStand = false;
    ASSERT_TRUE(TickUntil(
        [&] {
            // Latched over the ticks, so a mop held only briefly still fails the test.
            mopSeen = mopSeen || member->HoldsMop();
            // An empty report list limits this to the first job, the one at the fryer. Once type 0
            // is reported the second job can't overwrite the result.
            if (member->State() == WorkerState::Clean && member->Cleaning().Running() &&
                member->FindActiveAnim("cleanappliance") && scene->cleaned.empty()) {
                cleanedAtStand = std::hypot(member->Position().x - fryerStand->pos.x,
                                            member->Position().z - fryerStand->pos.z) < 2 * C;
            }
            return scene->cleaned.size() == 2;
        },
        120.0f));
    // An appliance is reported as its type with 2; the floor job in the next test is reported as
    // its cell with 1.
    EXPECT_EQ(scene->cleaned,
              (std::vector<std::pair<int, int>>{{0, 2}, {fetchedFacility->type, 2}}));
    EXPECT_FALSE(mopSeen);
    EXPECT_TRUE(cleanedAtStand);
    // The second report comes before the walk back, so the return to the post needs its own wait.
    ASSERT_TRUE(TickUntil([&] { return member->State() == WorkerState::IdleAtPost; }, 60.0f));
    EXPECT_LT(std::hypot(member->Position().x - point->ServePos().x,
                         member->Position().z - point->ServePos().z),
              C);
}

// Trash on the floor: walked to with the mop, the walk stopped within
// reach, cleaned with "clean03", reported, ten seconds of rest with
// "cleanidle", then back at the post without the mop.
TEST_F(StaffDutyTest, AFloorJobTakesTheMopCleansRestsAndReturns) {
    // A floor cell's key is row * 64 + column: row 26, column 4 gives 1668, the same cell that
    // CellToWorld(4, 26) places below.
    constexpr int kCell = 26 * 64 + 4;
    RpClump* trash = RpClump_Clone(scene->Assets().BagModel());
    ASSERT_NE(trash, nullptr);
    RwVec3 at{};
    scene->Grids().Floor().CellToWorld(4, 26, &at);
    RwXformMatrix place{};
    MatrixTranslation(&place, &at);
    RwXform_Transform(trash->xform, &place, RW_COMBINE_REPLACE);
    // The record has to be laid before the message is sent, because a floor job whose cell has no
    // mess record is dropped.
    ShopSceneTestSeam::LayTrash(*scene, kCell,
                                TrashObject(trash, 0, 0, TrashObject::State::Falling));
    const ActorMessage mess = ActorMessage::Number(MsgFloorMess, kCell);
    member->OnMessage(&mess);
    bool walkedWithMop = false;
    // Negative means cleaning has not been seen yet. Only the first tick in Clean fills it, so it
    // holds the distance at which the walk stopped.
    float reachAtClean = -1.0f;
    std::string cleanAnimation;
    float rested = 0.0f;
    ASSERT_TRUE(TickUntil(
        [&] {
            // The mop, the "walkmop" animation and the walking mode must all be seen in the same
            // tick.
            walkedWithMop =
                walkedWithMop || (member->HoldsMop() && member->WalkAnimation() == "walkmop" &&
                                  member->Movement() == Actor::MoveMode::Walking);
            if (member->State() == WorkerState::Clean && reachAtClean < 0.0f) {
                reachAtClean = std::hypot(member->Position().x - at.x, member->Position().z - at.z);
                cleanAnimation = member->Cleaning().Animation();
            }
            // The condition is checked once before each 0.1 s tick, so ten seconds of rest add up
            // over about 100 checks; the tolerance below allows two steps either way.
            if (member->State() == WorkerState::CleanRest) {
                rested += kStep;
                EXPECT_NE(member->FindActiveAnim("cleanidle"), nullptr);
            }
            // IdleAtPost is also the state of a member without a job, so the report is needed to
            // tell the return from the start.
            return member->State() == WorkerState::IdleAtPost && !scene->cleaned.empty();
        },
        120.0f));
    EXPECT_TRUE(walkedWithMop);
    EXPECT_GE(reachAtClean, 0.0f);
    EXPECT_LE(reachAtClean, Inches(10));
    EXPECT_EQ(cleanAnimation, "clean03");
    EXPECT_EQ(scene->cleaned, (std::vector<std::pair<int, int>>{{kCell, 1}}));
    EXPECT_NEAR(rested, 10.0f, 2 * kStep);
    EXPECT_FALSE(member->HoldsMop());
    EXPECT_EQ(member->WalkAnimation(), "walk");
    EXPECT_LT(std::hypot(member->Position().x - point->ServePos().x,
                         member->Position().z - point->ServePos().z),
              C);
    // The scene's record refers to this clump, so it is forgotten before the clump is destroyed.
    ShopSceneTestSeam::ForgetTrash(*scene, kCell);
    DestroyClumpInWorld(trash);
}

// Floor mess needs the scene's mess records: without one the job is
// dropped.
TEST_F(StaffDutyTest, AFloorJobWithoutItsMessIsDropped) {
    // Key 778, row 12 and column 10, where no trash was laid.
    const ActorMessage mess = ActorMessage::Number(MsgFloorMess, 12 * 64 + 10);
    member->OnMessage(&mess);
    Tick();
    EXPECT_TRUE(member->Cleaning().Jobs().empty());
    EXPECT_FALSE(member->Cleaning().Running());
    EXPECT_EQ(member->State(), WorkerState::IdleAtPost);
}

// Greeting alone makes the customer the served one; no order is needed for the member to have
// someone to send away.
TEST_F(StaffDutyTest, SentToASpotTheServedCustomerLeavesAndTheMemberWaitsThere) {
    Patron* customer = Request(kCounterOnly);
    ASSERT_NE(customer, nullptr);
    const ActorMessage greet = ActorMessage::WithActor(MsgGreet, customer);
    member->OnMessage(&greet);
    RwVec3 spot{};
    scene->Grids().Floor().CellToWorld(20, 10, &spot);
    ASSERT_TRUE(member->SendToSpot(&spot));
    EXPECT_EQ(customer->State(), CustomerState::Leave);
    EXPECT_EQ(member->ServedCustomer(), nullptr);
    EXPECT_EQ(member->State(), WorkerState::ToSpot);
    // No egg lies there: the member stays.
    Tick(100);
    // After 100 ticks, ten seconds of scene time, arrival has not ended the state.
    EXPECT_EQ(member->State(), WorkerState::ToSpot);
    EXPECT_LT(std::hypot(member->Position().x - spot.x, member->Position().z - spot.z), C);
}

TEST_F(StaffDutyTest, NoFreeCellForTheSpotAnswersFalse) {
    WalkGrid& grid = scene->Grids().Floor();
    for (int32_t row = 0; row < grid.rowCount; ++row)
        for (int32_t column = 0; column < grid.columnCount; ++column) {
            // Cells are blocked with no occupant, so none is marked as held by a character, the
            // member's own included.
            grid.Cell(column, row).blocked = 1;
            grid.Cell(column, row).occupant = nullptr;
        }
    RwVec3 spot{};
    grid.CellToWorld(20, 10, &spot);
    EXPECT_FALSE(member->SendToSpot(&spot));
    EXPECT_EQ(member->State(), WorkerState::IdleAtPost);
}

// A reset or a stop drops queued walks with their records (the sanitizer
// sees any left behind).
TEST_F(StaffDutyTest, ResetAndStopAllDropTheQueuedWalks) {
    Patron* customer = Request(kFetched);
    ASSERT_NE(customer, nullptr);
    Order(customer, kFetched);
    // Makes sure there are walks to drop; no tick runs between the order and the stop.
    ASSERT_EQ(member->Queue().TaskCount(), 2u);
    member->StopAll();
    EXPECT_FALSE(member->Queue().HasTasks());
    EXPECT_TRUE(member->Queue().States().empty());
    EXPECT_EQ(member->ServedCustomer(), nullptr);

    // Reset makes a member fresh before its model is bound.
    GeneralStaff fresh(FindStaffDef(kStaffId + 2), nullptr);
    // Two walks and two listed states are planted directly, so the empty queue after Reset shows
    // that it cleared them.
    WorkerTestSeam::QueueIdleWalks(fresh, 2);
    WorkerTestSeam::ListStates(fresh, {WorkerState::WalkTask, WorkerState::Serve});
    ASSERT_TRUE(fresh.Reset(kStaffId + 2));
    EXPECT_FALSE(fresh.Queue().HasTasks());
    EXPECT_TRUE(fresh.Queue().States().empty());
    EXPECT_EQ(fresh.State(), WorkerState::IdleAtPost);
}

// Until the kitchen's appliances exist no station is found: a cook waits.
TEST_F(StaffDutyTest, ACookWithoutAStationStaysChoosing) {
    member->AssignDuty(WorkerDuty::Grill);
    WorkerTestSeam::PutInState(*member, WorkerState::CookChoose);
    // Compared exactly below: over 20 ticks the cook must not take even a small step.
    const RwVec3 before = member->Position();
    Tick(20);
    EXPECT_EQ(member->State(), WorkerState::CookChoose);
    EXPECT_TRUE(member->Queue().States().empty());
    EXPECT_EQ(member->Position().x, before.x);
    EXPECT_EQ(member->Position().z, before.z);
}

// Breaks are for the girls: a general staff member drops the request.
TEST_F(StaffDutyTest, AGeneralStaffMemberDropsABreakRequest) {
    const ActorMessage rest = ActorMessage::Plain(MsgTakeBreak);
    member->OnMessage(&rest);
    // Checked before any tick, so the request is refused on receipt and not merely used up later.
    EXPECT_FALSE(member->Errands().BreakRequested());
    Tick(20);
    EXPECT_EQ(member->State(), WorkerState::IdleAtPost);
}

}  // namespace
}  // namespace shop_test
