// Doors of the generated level-1 shop opened, closed and swung by stand-in
// characters, on the simulation step the tick hands over.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "framework/scene/inches.h"
#include "game/shop/worker.h"
#include "tests/game/shop/doors/door_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/shop_door_test_seam.h"
#include "tests/support/shop/worker_test_seam.h"

namespace shop_test {
namespace {

// The text expected when a slide starts to close. It is compared with the names the recorder kept,
// and the recorder opens no file for it.
constexpr char kDoorSound[] = "misc/pile_of_clothes";

// Speed 2 means 2 x 25.4 = 50.8 a second, so a step of 0.25 s moves the leaf 12.7 and the 50 wide
// slide is covered in just under a second, on the fourth moving step.
TEST_F(DoorTest, ASlideOfWidth50AtSpeed2IsOpenAfter50Over50_8Seconds) {
    ShopDoor* door = SingleSlide();
    ShopDoorTestSeam::ResizeSlide(*door, 50.0f, 2.0f);
    const RwVec3 rest = Leaf(*door);
    const RwVec3 along = door->RestMatrix().at;
    Put(Extra<FakePatron>(), door->Point());
    // The update that notices the character changes the state and moves nothing. That is why the
    // loop below counts from the next update and expects 12.7, 25.4 and 38.1.
    scene->UpdateDoors(0.25f);
    ASSERT_EQ(door->CurrentState(), ShopDoor::State::Opening);
    for (int step = 1; step <= 3; ++step) {
        scene->UpdateDoors(0.25f);
        EXPECT_NEAR(door->SlideOffset(), Inches(5) * float(step), 1e-3f) << "50.8 a second";
        EXPECT_EQ(door->CurrentState(), ShopDoor::State::Opening);
    }
    // Three steps have carried the leaf 38.1 from its rest position. The slide offset has to reach
    // the clump's world matrix too, not just the door's own figure.
    const RwVec3 moved = Leaf(*door);
    EXPECT_NEAR(moved.x, rest.x + along.x * Inches(15), 1e-3f) << "along the leaf's at axis";
    EXPECT_NEAR(moved.z, rest.z + along.z * Inches(15), 1e-3f);
    scene->UpdateDoors(0.25f);  // 1 s > 50 / 50.8 s
    // The fourth step would reach 50.8. The offset stops at the width of 50 instead, and that same
    // update turns the state to Open.
    EXPECT_FLOAT_EQ(door->SlideOffset(), 50.0f);
    EXPECT_EQ(door->CurrentState(), ShopDoor::State::Open);
}

TEST_F(DoorTest, LinkedLeavesMoveOnceAnUpdate) {
    ShopDoor* a = Door(kSlideA);
    ShopDoor* b = Door(kSlideB);
    ASSERT_EQ(a->Linked(), b);
    ASSERT_EQ(b->Linked(), a);
    // One character at the entrance is near both leaves, so both start opening in the first
    // update, which again moves neither.
    Put(Extra<FakePatron>(), mkdata::kShopEntranceDoor);
    scene->UpdateDoors(0.1f);
    ASSERT_EQ(a->CurrentState(), ShopDoor::State::Opening);
    ASSERT_EQ(b->CurrentState(), ShopDoor::State::Opening);
    scene->UpdateDoors(0.1f);
    // Speed 2: 5.08 in 0.1 s, each leaf once.
    EXPECT_NEAR(a->SlideOffset(), Inches(2), 1e-4f);
    // If each leaf advanced itself and its partner in one update, both would stand at 10.16 here
    // instead of 5.08.
    EXPECT_NEAR(b->SlideOffset(), Inches(2), 1e-4f);
    EXPECT_EQ(b->Linked(), a) << "the link comes back after the pair moved";
}

TEST_F(DoorTest, LeavingClosesWithTheSoundAndComingBackReopensWithout) {
    // With a single leaf the sound counts below belong to one door.
    ShopDoor* door = SingleSlide();
    FakePatron* walker = Extra<FakePatron>();
    Put(walker, door->Point());
    // A step of zero is enough to notice the character and change the state, since neither depends
    // on elapsed time.
    scene->UpdateDoors(0.0f);
    ASSERT_EQ(sounds.names.size(), 1u) << "opening sounds too";
    // The bound keeps a door that fails to open from hanging the test. Ten steps of 0.1 s allow
    // 50.8 of travel, and the assertion after the loop catches a door that needed more.
    for (int i = 0; i < 10 && door->CurrentState() != ShopDoor::State::Open; ++i)
        scene->UpdateDoors(0.1f);
    ASSERT_EQ(door->CurrentState(), ShopDoor::State::Open);

    // With its one character gone the open door starts to close in the next update. The leaf
    // itself stays at full width until the update after that.
    Put(walker, Far());
    scene->UpdateDoors(0.05f);
    EXPECT_EQ(door->CurrentState(), ShopDoor::State::Closing);
    ASSERT_EQ(sounds.names.size(), 2u);
    EXPECT_EQ(sounds.names.back(), kDoorSound);
    // The recorder keeps its sounds in a deque, so this reference stays valid even if another
    // sound is added later in the test.
    const RecordingSound& closing = sounds.sounds.back();
    EXPECT_FLOAT_EQ(closing.nearDistance, Inches(10));
    EXPECT_FLOAT_EQ(closing.farDistance, Inches(50));
    EXPECT_FLOAT_EQ(closing.position.x, door->Point().x);
    EXPECT_FLOAT_EQ(closing.position.z, door->Point().z);
    EXPECT_EQ(scene->Sounds().Playing().back().pending, 1) << "the view plays it";

    scene->UpdateDoors(0.05f);
    // Two updates of 0.05 s have passed since the walker left, but the leaf has moved for one of
    // them: 50.8 x 0.05 = 2.54, which is the one inch below.
    const float closed = door->SlideOffset();
    EXPECT_NEAR(closed, door->Width() - Inches(1), 1e-3f);
    Put(walker, door->Point());
    // Turning round takes an update of its own as well, so the offset has to equal the one read
    // before it exactly as it stood. The count of two sounds is the opening and the closing from
    // earlier.
    scene->UpdateDoors(0.05f);
    EXPECT_EQ(door->CurrentState(), ShopDoor::State::Opening);
    EXPECT_EQ(sounds.names.size(), 2u) << "no sound on reopening";
    EXPECT_FLOAT_EQ(door->SlideOffset(), closed) << "it reopens where it stands";
}

TEST_F(DoorTest, AClosingSlideSnapsShutWithinOneStepOfClosed) {
    ShopDoor* door = SingleSlide();
    // A closing leaf first takes its step, then snaps to 0 if what is left is no more than one
    // step. With a step of 5.08, an offset of 10.17 leaves 5.09 and goes on closing, while 10.16
    // leaves 5.08 and is shut at once. An offset of 3 is less than a step and must not go below 0.
    struct Case {
        float offset, dt, after;
        ShopDoor::State state;
    };
    // Speed 2: 5.08 a tenth of a second.
    const Case cases[] = {{20.0f, 0.1f, 14.92f, ShopDoor::State::Closing},
                          {10.17f, 0.1f, 5.09f, ShopDoor::State::Closing},
                          {Inches(4), 0.1f, 0.0f, ShopDoor::State::Closed},
                          {3.0f, 0.1f, 0.0f, ShopDoor::State::Closed}};
    // No character is in the scene, so nothing can turn the leaf round. The seam puts it back to
    // closing from the given offset, which makes the cases independent of their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ShopDoorTestSeam::ClosingFrom(*door, c.offset);
        scene->UpdateDoors(c.dt);
        EXPECT_NEAR(door->SlideOffset(), c.after, 1e-3f);
        EXPECT_EQ(door->CurrentState(), c.state);
    }
}

// One step of the swinging door: the pushes, the clamp, the pull back.
TEST_F(DoorTest, TheSwingFollowsThePushClampsAndIsPulledBackNoFurtherThanClosed) {
    // The angle is pushed by the characters near, limited, and pulled back towards 0. The lower
    // limit is the negated minimum: -0.5 with a minimum of 0.2 ends at -0.2. The maximum wins when
    // the two conflict, so -0.25 with a maximum of -0.3 ends at -0.3. A step of 0 in those two
    // cases keeps push and pull out of the result.
    ShopDoor* door = Door(kSwing);
    ASSERT_EQ(door->DoorKind(), ShopDoor::Kind::Swing);
    // Read while the door is at rest. Both pushing cases start at angle 0, so this is still the
    // leaf's axis when the pusher is placed along it.
    const RwVec3 right = RwXform_GetWorldMatrix(door->Clump()->xform)->right;
    FakePatron* pusher = Extra<FakePatron>();
    struct Case {
        const char* what;
        float start, maxAngle, minAngle, dt;
        float offset;  // along the leaf's right axis, in radii; 0 nobody near
        float after;
    };
    // Beyond the band the pull is dt x (angle + 0.174533): from 1.0 with dt 0.5 it takes 0.587267
    // and leaves 0.412734. Within the band it is dt x angle: from 0.1 with dt 0.9 it takes 0.09
    // and leaves 0.01. A pull larger than the angle ends at 0 and does not swing the leaf to the
    // other side.
    const float halfPi = 1.5707963f;
    const Case cases[] = {// s = 0.5: 0.1 x 0.5 x e^0.5 x 3.4906585 = 0.287759, then pulled
                          // by 0.1 x (0.287759 + 0.174533).
                          {"half a push", 0.0f, halfPi, halfPi, 0.1f, 0.5f, 0.241530f},
                          {"pushed the other way", 0.0f, halfPi, halfPi, 0.1f, -0.5f, -0.241530f},
                          {"the maximum first", -0.25f, -0.3f, 0.2f, 0.0f, 0.0f, -0.3f},
                          {"then the minimum", -0.5f, 0.3f, 0.2f, 0.0f, 0.0f, -0.2f},
                          {"pull beyond the band", 1.0f, halfPi, halfPi, 0.5f, 0.0f, 0.412734f},
                          {"pull within the band", 0.1f, halfPi, halfPi, 0.9f, 0.0f, 0.01f},
                          {"a long step stops at closed", 0.5f, halfPi, halfPi, 0.9f, 0.0f, 0.0f},
                          {"a longer step too", 0.1f, halfPi, halfPi, 2.5f, 0.0f, 0.0f},
                          {"from the other side", -1.0f, halfPi, halfPi, 1.5f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same pusher serves all cases, so its entry from the case before has to go, or the
        // door would start with a character it already knows.
        scene->ForgetActor(pusher);
        // The push follows the leaf's present right axis.
        ShopDoorTestSeam::SwungTo(*door, c.start, c.maxAngle, c.minAngle);
        const bool near = c.offset != 0.0f;
        // Half a radius from the door's point is well inside the radius, so the pusher is listed
        // as near. The sign of the offset picks the side and with it the direction of the swing.
        Put(pusher, near ? RwVec3_Add(door->Point(), RwVec3_Scale(right, c.offset * door->Radius()))
                         : Far());
        scene->UpdateDoors(c.dt);
        EXPECT_FALSE(std::isnan(door->SwingAngle()));
        EXPECT_NEAR(door->SwingAngle(), c.after, 1e-4f);
        EXPECT_EQ(door->NearActors().size(), near ? 1u : 0u);
        // The swing shows in the angle alone; the state that slides go through stays Closed in
        // these cases.
        EXPECT_EQ(door->CurrentState(), ShopDoor::State::Closed);
    }
}

TEST_F(DoorTest, ACharacterAtTheLeafsCentrePushesNeitherWay) {
    ShopDoor* door = Door(kSwing);
    FakePatron* pusher = Extra<FakePatron>();
    const RwVec3 hinge = Leaf(*door);
    // The sum comes back to the door's point, up to float rounding, and the push below is still
    // expected to be exactly 0.
    Put(pusher, RwVec3_Add(hinge, RwVec3_Sub(door->Point(), hinge)));
    // The entry starts with 0.5 in both figures, so the checks show that the update overwrites
    // them: no push at the centre, but full weight. It is a local entry, not one from the door's
    // own list.
    ShopDoor::NearActor entry{pusher, 0.5f, 0.5f};
    door->UpdateNearActor(&entry);
    EXPECT_EQ(entry.push, 0.0f);
    EXPECT_FLOAT_EQ(entry.weight, 1.0f);
    scene->UpdateDoors(0.1f);
    EXPECT_EQ(door->SwingAngle(), 0.0f);
}

TEST_F(DoorTest, HeldOpenEveryDoorOpens) {
    // Nobody is near and the step is zero, so the doors have to jump to their full angle or width
    // without moving there over time, and without asking for a sound.
    scene->Doors().HoldOpen(true);
    scene->UpdateDoors(0.0f);
    for (const ShopDoor& door : scene->Doors().List()) {
        SCOPED_TRACE(GetXformName(door.Clump()->xform));
        if (door.DoorKind() == ShopDoor::Kind::Swing) {
            EXPECT_FLOAT_EQ(door.SwingAngle(), door.MaxAngle());
        } else {
            EXPECT_FLOAT_EQ(door.SlideOffset(), door.Width());
            EXPECT_EQ(door.CurrentState(), ShopDoor::State::Open);
        }
    }
    EXPECT_TRUE(sounds.names.empty());
}

// A customer's passages: in through the entrance, at the counter, and out.
TEST_F(DoorTest, ACustomerCountsItsPassagesThroughAVisit) {
    // The pass goes 0, 2 at the door on the way in, 1 once clear of it inside, 3 at the door on
    // the way out, and back to 0 once clear outside. A customer with pass 1 who comes near but
    // will stay, bound for AtCounter, keeps its 1.
    FakePatron* customer = Customer(CustomerState::ToQueue);
    const RwVec3 door = Door(kSlideA)->Point();
    struct Step {
        const char* what;
        bool near;
        CustomerState stateAfterWalk;
        int pass;
    };
    const Step steps[] = {{"away", false, CustomerState::ToQueue, 0},
                          {"at the door", true, CustomerState::ToQueue, 2},
                          {"inside", false, CustomerState::ToQueue, 1},
                          {"near the door, staying", true, CustomerState::AtCounter, 1},
                          {"near the door, walking out", true, CustomerState::Gone, 3},
                          {"still near", true, CustomerState::Gone, 3},
                          {"gone past it", false, CustomerState::Gone, 0}};
    // The steps build on one another: each starts from the pass the one before left behind, so
    // they cannot be reordered.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Put(customer, s.near ? door : Far());
        ActorTestSeam::BoundFor(*customer, s.stateAfterWalk);
        scene->UpdateDoors(0.01f);
        EXPECT_EQ(customer->DoorPass(), s.pass);
    }
}

TEST_F(DoorTest, OnlyCustomersOnTheWayInOrOutOpenTheDoors) {
    ShopDoor* door = SingleSlide();
    const CustomerState states[] = {CustomerState::ToQueue, CustomerState::OnTheWayIn,
                                    CustomerState::Leave,   CustomerState::HenchmanWalkingOut,
                                    CustomerState::Follow,  CustomerState::Eating};
    for (const CustomerState previous : states) {
        SCOPED_TRACE(previous);
        // Undoes the opening from the pass before, so that an Opening state seen below comes from
        // this customer.
        ShopDoorTestSeam::Shut(*door);
        FakePatron* customer = Customer(previous);
        Put(customer, door->Point());
        scene->UpdateDoors(0.0f);
        EXPECT_EQ(door->CurrentState(), previous == CustomerState::Eating
                                            ? ShopDoor::State::Closed
                                            : ShopDoor::State::Opening);
        // Customers from earlier passes stay in the scene. One left at the door would open it for
        // the Eating case, which expects it to stay shut.
        Put(customer, Far());
    }
}

// Staff coming near a one-way door again stop when their walk ends behind it.
TEST_F(DoorTest, StaffStopOnTheWrongSideOfAOneWayDoor) {
    ShopDoor* door = Door(kSlideA);
    // The open direction points into the shop, so 40 along it lies inside and 40 against it lies
    // outside.
    const RwVec3 inside = RwVec3_Add(door->Point(), RwVec3_Scale(door->OpenDirection(), 40.0f));
    const RwVec3 outside = RwVec3_Add(door->Point(), RwVec3_Scale(door->OpenDirection(), -40.0f));
    FakeZinnet* member = Extra<FakeZinnet>();
    // A member is stopped when it comes near again with pass 1, is in a walking state, is bound
    // for the outside and the door is no inner one. A pending StormOut or WalkedOut lets it
    // through, the latter raising the pass to 3. With pass 0 it is the first meeting, which
    // records 2 and stops nobody.
    struct Case {
        const char* what;
        int pass;
        WorkerState state;
        std::optional<WorkerState> pending;
        RwVec3 destination;
        bool internal;
        bool stops;
        int passAfter;
    };
    const std::optional<WorkerState> none;
    const Case cases[] = {
        {"walking out", 1, WorkerState::WalkTask, none, outside, false, true, 1},
        {"to a spot outside", 1, WorkerState::ToSpot, none, outside, false, true, 1},
        {"walking in", 1, WorkerState::WalkTask, none, inside, false, false, 1},
        {"an inner door", 1, WorkerState::WalkTask, none, outside, true, false, 1},
        {"storming out", 1, WorkerState::WalkTask, WorkerState::StormOut, outside, false, false, 1},
        {"walked out", 1, WorkerState::WalkTask, WorkerState::WalkedOut, outside, false, false, 3},
        {"standing", 1, WorkerState::IdleAtPost, none, outside, false, false, 1},
        {"first time near", 0, WorkerState::WalkTask, none, outside, false, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(member, door->Point());
        member->RecordDoorPass(c.pass);
        WorkerTestSeam::PutInState(*member, c.state);
        // The member is reused, so the list is emptied before a pending state is pushed. A
        // StormOut left over would let later cases through for the wrong reason.
        WorkerTestSeam::ListStates(*member, {});
        if (c.pending) member->PushState(*c.pending);
        ActorTestSeam::WalkingToward(*member, c.destination);
        // A stop is recognised by the movement turning to Standing, so it has to be Walking before
        // each update. The IdleAtPost case walks too, which shows that the worker's state decides
        // there.
        ActorTestSeam::MoveAs(*member, Actor::MoveMode::Walking);
        ShopDoorTestSeam::MakeInner(*door, c.internal);
        scene->UpdateDoors(0.0f);
        EXPECT_EQ(member->Movement() == Actor::MoveMode::Standing, c.stops);
        EXPECT_EQ(member->DoorPass(), c.passAfter);
    }
}

TEST_F(DoorTest, TheFirstDoorIsTheWayInAndSeparatesInsideFromOutside) {
    const ShopDoor* door = Door(kSlideA);
    RwVec3 out{};
    ASSERT_TRUE(scene->GetFirstDoorPoint(&out));
    EXPECT_FLOAT_EQ(out.x, door->Point().x);
    EXPECT_FLOAT_EQ(out.z, door->Point().z);
    EXPECT_GT(door->OpenDirection().z, 0.9f) << "the entrance opens into the shop";
    // The door lies between these two points along z. Separate depends on their order: it holds
    // when the first is on the side the door opens towards and the second is behind it.
    const RwVec3 inside{20 * C, 0, 20 * C}, outside{20 * C, 0, 0};
    EXPECT_TRUE(scene->Doors().Separate(inside, outside));
    EXPECT_FALSE(scene->Doors().Separate(outside, inside));
    EXPECT_FALSE(scene->Doors().Separate(inside, inside));
}

TEST_F(DoorTest, AForgottenCharacterLeavesEveryDoor) {
    FakePatron* walker = Extra<FakePatron>();
    Put(walker, mkdata::kShopEntranceDoor);
    scene->UpdateDoors(0.0f);
    // Both leaves must list the walker first, or the empty lists checked at the end would prove
    // nothing.
    ASSERT_FALSE(Door(kSlideA)->NearActors().empty());
    ASSERT_FALSE(Door(kSlideB)->NearActors().empty());
    // An entry refers to the character by pointer, so a door that kept one would go on using it
    // after the character is destroyed.
    scene->ForgetActor(walker);
    for (const ShopDoor& door : scene->Doors().List()) EXPECT_TRUE(door.NearActors().empty());
}

}  // namespace
}  // namespace shop_test
