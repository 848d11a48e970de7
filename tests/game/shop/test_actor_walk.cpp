// Actors walking the generated shops: round the counter, up to the
// platform, into the kitchen, past each other, into a queue; the cells they
// reserve, how far they go a frame, their footsteps and the dirt they leave.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/null_sound_manager.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/inches.h"
#include "framework/scene/scene_names.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_matrices.h"
#include "tests/game/shop/actor_fixture.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop_scene_test_seam.h"

namespace shop_test {
namespace {

// The side of a walk cell, 5.08 units at 2.54 to the inch. It serves as slack where an actor
// changes level or world, and as the measure of distance in the long update.
constexpr float kC = Inches(2);
// 60.96 units. Added to a floor cell's centre it names a goal on the platform; a rise of 50.8 does
// not yet do so for WalkTo.
constexpr float kPlatform = Inches(24);

float Distance(const RwVec3& a, const RwVec3& b) {
    const RwVec3 d = RwVec3_Sub(a, b);
    return std::sqrt(RwVec3_Dot(d, d));
}

// Leaves height out, so that a position can be compared with a stairs spot or passage whatever the
// height of either.
float Horizontal(const RwVec3& a, const RwVec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Whether the actor's body faces the point, level.
bool Faces(const Actor& actor, const RwVec3& point) {
    // The direction to the point is flattened and divided by its length, so its dot product with
    // the forward axis is the cosine of the angle between them. A cosine above 0.99 allows about 8
    // degrees to either side. The length is tested first: a point straight above or below the
    // actor gives false and no division by zero.
    const RwXformMatrix m = actor.GetWorldMatrix();
    const RwVec3 to{point.x - m.pos.x, 0.0f, point.z - m.pos.z};
    const float length = std::sqrt(RwVec3_Dot(to, to));
    return length > 0.0f && RwVec3_Dot(m.at, to) / length > 0.99f;
}

// A reservation blocks a cell just as a wall does, but names its occupant. The occupant has to be
// looked at, or the cells a walker holds under its own feet would count as walls.
bool IsWall(const WalkGrid& grid, const RwVec3& point) {
    int32_t c = 0;
    int32_t r = 0;
    grid.WorldToCell(&point, &c, &r);
    const PathCell& cell = grid.Cell(c, r);
    return cell.blocked && !cell.occupant;
}

// Holds one loaded shop and the actors put into it. Tests that run through a table of cases clear
// the walkers at the end of a case, so that the next one starts without the last one's actor in
// the way.
class ActorWalkTest : public ActorTest {
protected:
    void Load(int level) {
        // Assigning destroys the scene held before, so a test that loads more than once must first
        // let go of the actors it put there.
        scene = LoadedScene(level);
        ASSERT_NE(scene, nullptr);
    }
    RwVec3 Floor(int col, int row) const {
        RwVec3 at{};
        scene->Grids().Floor().CellToWorld(col, row, &at);
        return at;
    }
    // The fixture owns the patron and hands out a plain pointer. Since the patron is on the heap,
    // the pointer stays good while the vector grows, and ends with walkers.clear().
    FakePatron* Walker(int col, int row) {
        walkers.push_back(std::make_unique<FakePatron>());
        Place(walkers.back().get(), scene.get(), col, row);
        return walkers.back().get();
    }
    void TearDown() override {
        // Actors go before the scene they stand in, and both before the base fixture is torn down.
        walkers.clear();
        scene.reset();
        ActorTest::TearDown();
    }

    std::unique_ptr<TestShopScene> scene;
    std::vector<std::unique_ptr<FakePatron>> walkers;
};

TEST_F(ActorWalkTest, ADestinationOnItsOwnCellStandsAtOnce) {
    Load(1);
    FakePatron* actor = Walker(15, 10);
    // One unit off the centre along x and z is still the same cell, whose edge is 2.54 from its
    // centre. The goal is therefore not where the actor stands, yet needs no plan.
    const RwVec3 near = RwVec3_Add(Floor(15, 10), RwVec3{1.0f, 0.0f, -1.0f});
    EXPECT_TRUE(actor->WalkTo(&near, nullptr, nullptr));
    EXPECT_EQ(actor->Movement(), Actor::MoveMode::Standing);
    // Standing is not yet settled. The loops in the other tests wait for both, as an actor may
    // have stopped walking and still have something to finish.
    EXPECT_FALSE(actor->IsSettled());
    EXPECT_TRUE(ActorTestSeam::PlannedPath(*actor).empty());
}

TEST_F(ActorWalkTest, RoundTheCounterToFaceTheLookAtPointAndRest) {
    Load(1);
    // Both speeds must give the same result, as the distance covered in a frame is worked out
    // differently for them: from the planted foot at 0, from a fixed speed at 2.
    for (const int speed : {0, 2}) {
        SCOPED_TRACE(speed);
        SetSpeed(speed);
        FakePatron* actor = Walker(15, 17);
        const RwVec3 goal = Floor(15, 24);
        const RwVec3 look = Floor(15, 28);
        ASSERT_TRUE(actor->WalkTo(&goal, &look, nullptr));
        int frames = 0;
        // At 30 frames to the second this allows 30 seconds. An actor that never comes to rest
        // ends the loop too, and then fails the checks on position and facing.
        for (; frames < 900 &&
               !(actor->Movement() == Actor::MoveMode::Standing && actor->IsSettled());
             ++frames) {
            // RunUpdate takes the time step by address, so the variable is set afresh for each
            // frame.
            float dt = kFrame;
            actor->RunUpdate(&dt);
            // Straightened legs may clip a wall cell's corner; the cells walked
            // from and to never are walls.
            RwVec3 cell{};
            scene->Grids().Floor().CellToWorld(actor->CurrentCell().column,
                                               actor->CurrentCell().row, &cell);
            ASSERT_FALSE(IsWall(scene->Grids().Floor(), cell)) << frames;
            // The end of the current segment is checked as well as the cell underfoot, so a plan
            // that leads into a wall fails before the actor gets there.
            ASSERT_FALSE(IsWall(scene->Grids().Floor(), ActorTestSeam::SegmentEnd(*actor)))
                << frames;
        }
        EXPECT_LE(Distance(actor->Position(), goal), actor->ArriveTolerance());
        EXPECT_TRUE(Faces(*actor, look));
        const RwXformMatrix rest = actor->GetWorldMatrix();
        // Exact equality is meant here. A settled actor that crept or turned by the smallest
        // amount in an update would drift over a long stay.
        for (int frame = 0; frame < 10; ++frame) actor->Update(kFrame);
        const RwXformMatrix later = actor->GetWorldMatrix();
        EXPECT_EQ(Distance(rest.pos, later.pos), 0.0f);
        EXPECT_EQ(Distance(rest.at, later.at), 0.0f);
        walkers.clear();
    }
}

TEST_F(ActorWalkTest, OnlyADestinationMoreThanALevelUpGoesByTheStairs) {
    Load(1);
    ASSERT_TRUE(scene->HasStairs());
    struct Case {
        float rise;
        bool stairs;
    };
    // A goal 50.8 above or below the floor cell still counts as the same level, while 60.96 goes
    // by the stairs. The sign matters: the case of -50.8 shows that a goal below is not taken for
    // a climb.
    for (const Case c :
         {Case{Inches(20), false}, Case{-Inches(20), false}, Case{kPlatform, true}}) {
        SCOPED_TRACE(c.rise);
        FakePatron* actor = Walker(20, 10);
        const RwVec3 goal = RwVec3_Add(Floor(35, 22), RwVec3{0.0f, c.rise, 0.0f});
        ASSERT_TRUE(actor->WalkTo(&goal, nullptr, nullptr));
        EXPECT_EQ(ActorTestSeam::ChangesLevel(*actor), c.stairs ? 1 : 0);
        // The walk by the stairs is made in two legs, so one waypoint is still to come after
        // WalkTo has begun the first. A walk on one level leaves none.
        EXPECT_EQ(actor->RemainingWaypoints().size(), c.stairs ? 1u : 0u);
        walkers.clear();
    }
}

TEST_F(ActorWalkTest, ThePlatformIsReachedThroughTheStairsSpot) {
    Load(1);
    for (const int speed : {0, 2}) {
        SCOPED_TRACE(speed);
        SetSpeed(speed);
        FakePatron* actor = Walker(20, 6);
        const RwVec3 goal = RwVec3_Add(Floor(35, 22), RwVec3{0.0f, kPlatform, 0.0f});
        ASSERT_TRUE(actor->WalkTo(&goal, nullptr, nullptr));
        RwVec3 stairs{};
        // Asks for the free spot by the stairs point that this actor would get. The point itself
        // may not be free to stand on, so the place where the level changes is compared with the
        // spot found and not with the point.
        ASSERT_TRUE(scene->FindFreeSpotNear(actor, &scene->Grids().StairsPoint(), &stairs, true,
                                            nullptr, 0, nullptr, false));
        bool switched = false;
        for (int frame = 0; frame < 1200 &&
                            !(actor->Movement() == Actor::MoveMode::Standing && actor->IsSettled());
             ++frame) {
            // Grid and position are taken before the update. When the grid turns out to have
            // changed, the position shows where the actor stood on the floor, not where the change
            // put it.
            const WalkGrid* before = actor->Grid();
            const RwVec3 at = actor->Position();
            float dt = kFrame;
            actor->RunUpdate(&dt);
            if (actor->Grid() != before) {
                // The flag is checked before it is set, so a second change of grid in the same
                // walk fails here.
                EXPECT_FALSE(switched) << "one switch";
                switched = true;
                EXPECT_EQ(actor->Grid(), &scene->Grids().Upper());
                // The actor may be off the spot by its radius and its arrival tolerance, with one
                // cell of slack on top.
                EXPECT_LE(Horizontal(at, stairs), Actor::kRadius + Actor::kArriveTolerance + kC);
            }
            // Height and grid must change in the same frame. The 10.2 allowed is far less than the
            // 60.96 between the levels, so a body left on one level while its grid is the other's
            // fails at once.
            EXPECT_NEAR(
                actor->Position().y,
                actor->Grid()->GetCellHeight(actor->CurrentCell().column, actor->CurrentCell().row),
                10.2f)
                << frame;
        }
        EXPECT_TRUE(switched);
        EXPECT_LE(Distance(actor->Position(), goal), actor->ArriveTolerance());
        walkers.clear();
    }
}

// WalkTo must find the whole way before it changes anything. If part of the way is missing it
// returns false, and the actor keeps its place, its standing mode and an empty list of waypoints.
TEST_F(ActorWalkTest, AWayUpOrAcrossThatIsMissingLeavesTheActorWhereItIs) {
    Load(3);
    FakePatron* actor = Walker(10, 10);
    const RwVec3 start = actor->Position();
    const RwVec3 up = RwVec3_Add(Floor(35, 22), RwVec3{0.0f, kPlatform, 0.0f});
    const RwVec3 kitchen{20.0f, 0.0f, 20.0f};
    struct Case {
        const char* what;
        // The pointer is looked up while the name is still right, so that the name can be put back
        // after the case.
        RwXform* locator;  // renamed away
        bool noStairs;
        const RwVec3* goal;
        RpWorld* world;
    };
    const Case cases[] = {
        {"no stairs", nullptr, true, &up, nullptr},
        {"no passage in the shop", scene->Assets().SceneFile()->FindLocator("locator_teleport"),
         false, &kitchen, scene->KitchenWorld()},
        {"no passage in the kitchen",
         scene->Assets().KitchenFile()->FindLocator("locator_teleport"), false, &kitchen,
         scene->KitchenWorld()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RwVec3 stairs = scene->Grids().StairsPoint();
        // A stairs point at a height of 1e38 is how the grids say that there are no stairs;
        // HasStairs is false for it.
        if (c.noStairs) scene->Grids().SetStairsPoint(RwVec3{stairs.x, 1e38f, stairs.z});
        // The passage is looked up by name, so renaming its locator removes it without touching
        // the scene's geometry. The two passage cases do this at either end in turn, as both ends
        // are needed.
        if (c.locator) SetXformName(c.locator, "locator_gone");
        EXPECT_FALSE(actor->WalkTo(c.goal, nullptr, c.world));
        EXPECT_EQ(actor->Movement(), Actor::MoveMode::Standing);
        EXPECT_EQ(Distance(actor->Position(), start), 0.0f);
        EXPECT_TRUE(actor->RemainingWaypoints().empty());
        // The three cases share one scene and one actor, so the stairs and the name are restored
        // before the next. Otherwise a later case could fail for an earlier one's reason.
        scene->Grids().SetStairsPoint(stairs);
        if (c.locator) SetXformName(c.locator, "locator_teleport");
    }
}

TEST_F(ActorWalkTest, TheKitchenIsReachedThroughThePassageAndLeftTheSameWay) {
    Load(3);
    SetSpeed(2);
    FakePatron* actor = Walker(10, 10);
    RwVec3 passage{};
    ASSERT_TRUE(scene->GetLocator("teleport", &passage, nullptr));
    RwVec3 goal{};
    // Beyond the kitchen's work block from its passage.
    scene->Grids().Kitchen().CellToWorld(13, 8, &goal);
    RwVec3 look{};
    scene->Grids().Kitchen().CellToWorld(13, 2, &look);
    ASSERT_TRUE(actor->WalkTo(&goal, &look, scene->KitchenWorld()));
    bool passed = false;
    for (int frame = 0;
         frame < 900 && !(actor->Movement() == Actor::MoveMode::Standing && actor->IsSettled());
         ++frame) {
        // Taken before the update, for the same reason as at the stairs: after the change of world
        // the position belongs to the kitchen and could not be compared with the shop's passage.
        const RwVec3 at = actor->Position();
        const RpWorld* before = actor->GetWorld();
        float dt = kFrame;
        actor->RunUpdate(&dt);
        // The distance is checked just in frames that change the world. The flag then proves that
        // there was such a frame, since a walk that never passed would skip the check in silence.
        if (actor->GetWorld() == before) continue;
        passed = true;
        EXPECT_LE(Horizontal(at, passage), Actor::kRadius + Actor::kArriveTolerance + kC);
    }
    ASSERT_TRUE(passed);
    EXPECT_EQ(actor->GetWorld(), scene->KitchenWorld());
    // World, grid and path finder have to change together. An actor in the kitchen with the shop's
    // finder would plan over the wrong cells.
    EXPECT_EQ(actor->Grid(), &scene->Grids().Kitchen());
    EXPECT_EQ(actor->Finder(), &scene->Grids().KitchenPaths());
    EXPECT_LE(Distance(actor->Position(), goal), actor->ArriveTolerance());
    EXPECT_TRUE(Faces(*actor, look));

    const RwVec3 back = Floor(12, 10);
    ASSERT_TRUE(actor->WalkTo(&back, nullptr, scene->World()));
    WalkUntilStanding(actor, 30.0f);
    EXPECT_EQ(actor->GetWorld(), scene->World());
    EXPECT_EQ(actor->Grid(), &scene->Grids().Floor());
    EXPECT_LE(Distance(actor->Position(), back), actor->ArriveTolerance());
}

// A walker holds its own cell with the ones to the left and above, 3 in all. In a queue the ones
// to the right and below are added, making 5. In the blocked wait it holds none, so that others
// can get past, but a place in a queue comes before that and keeps its 5.
TEST_F(ActorWalkTest, ReservedCellsFollowTheQueueAndTheBlockedWait) {
    Load(1);
    ServePoint point;
    FakePatron other;
    struct Case {
        const char* what;
        bool queued;
        bool blocked;
        int cells;
    };
    const Case cases[] = {{"walking", false, false, 3},
                          {"queued", true, false, 5},
                          {"blocked wait", false, true, 0},
                          {"queued in the blocked wait", true, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePatron* actor = Walker(15, 10);
        if (c.queued) {
            actor->SetServePoint(&point);
            // An actor lined up behind itself is the first of its queue.
            ActorTestSeam::LineUpBehind(*actor, actor);
        }
        actor->BeginBlockedWait(c.blocked ? 0.5f : 0.0f);
        actor->ReserveCells(&actor->Position());
        EXPECT_EQ(actor->ReservedCellCount(), c.cells);
        int held = 0;
        // The block reaches two cells each way from (15, 10), one more than a reservation does, so
        // a cell held too far out is counted as well.
        for (int r = 8; r <= 12; ++r)
            for (int col = 13; col <= 17; ++col)
                held += scene->Grids().Floor().Cell(col, r).occupant == actor ? 1 : 0;
        EXPECT_EQ(held, c.cells);
        // Taken out of the queue first, so that Stop is judged on an actor with no place to keep.
        ActorTestSeam::LineUpBehind(*actor, nullptr);
        actor->SetServePoint(nullptr);
        actor->Stop();
        held = 0;
        // This time blocked cells are counted whoever holds them, so a cell that lost its occupant
        // but stayed blocked is found too.
        for (int r = 8; r <= 12; ++r)
            for (int col = 13; col <= 17; ++col)
                held += scene->Grids().Floor().Cell(col, r).blocked ? 1 : 0;
        EXPECT_EQ(held, 0) << "Stop gives every cell back";
        walkers.clear();
    }
}

TEST_F(ActorWalkTest, ReservingByTheGridsBorderKeepsInsideIt) {
    Load(1);
    WalkGrid& grid = scene->Grids().Floor();
    // The shop's own walls are cleared first, so that the count depends on the border alone.
    for (int r = 0; r < grid.rowCount; ++r)
        for (int c = 0; c < grid.columnCount; ++c) grid.Cell(c, r).blocked = 0;
    ServePoint point;
    struct Case {
        int col;
        int row;
        bool queued;
        int cells;
    };
    const int last = grid.columnCount - 1, bottom = grid.rowCount - 1;
    // In the corner (0, 0) a walker's left and upper cells lie outside the grid, which leaves 1 of
    // 3. In a queue the right and lower cells are inside, which makes 3. At the last column and
    // row it is the right and lower ones that fall away, 3 of 5. At (last, 5) a walker loses none.
    for (const Case c : {Case{0, 0, false, 1}, Case{0, 0, true, 3}, Case{last, bottom, true, 3},
                         Case{last, 5, false, 3}}) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row << (c.queued ? " queued" : ""));
        FakePatron* actor = Walker(10, 10);
        // Drops what the actor may hold from being placed, so the count below comes from the call
        // at the border.
        actor->ReleaseReservedCells();
        if (c.queued) {
            actor->SetServePoint(&point);
            ActorTestSeam::LineUpBehind(*actor, actor);
        }
        const RwVec3 at = Floor(c.col, c.row);
        // The cells are reserved round the point passed in; the actor itself still stands at (10,
        // 10).
        actor->ReserveCells(&at);
        EXPECT_EQ(actor->ReservedCellCount(), c.cells);
        ActorTestSeam::LineUpBehind(*actor, nullptr);
        actor->SetServePoint(nullptr);
        walkers.clear();
    }
}

TEST_F(ActorWalkTest, ASegmentOfNoLengthCountsAsWalked) {
    Load(1);
    SetSpeed(2);
    FakePatron* actor = Walker(10, 3);
    const RwVec3 here = actor->Position();
    const RwVec3 next = Floor(11, 3);
    // The path begins with the same point twice, so its first segment has no length. Progress
    // along it cannot be had by dividing by the length, which would give a value that is not
    // finite and spoil the position.
    ActorTestSeam::PlanToward(*actor, WalkCell{20, 3}, {here, here, next});
    ActorTestSeam::OnEmptySegmentAt(*actor, here);
    // With the walk animation already named as playing, walking mode set and the actor unsettled,
    // the updates below go straight on with the walk.
    actor->SetPlayingAnimationName(actor->WalkAnimation());
    ActorTestSeam::MoveAs(*actor, Actor::MoveMode::Walking);
    ActorTestSeam::Unsettle(*actor);
    for (int frame = 0; frame < 2; ++frame) actor->Update(kFrame);
    EXPECT_EQ(actor->Movement(), Actor::MoveMode::Walking);
    EXPECT_EQ(Distance(ActorTestSeam::SegmentEnd(*actor), next), 0.0f);
    // Two updates give one frame's way, 63.5 / 30 or about 2.12 units, so one of them goes on
    // passing the empty segment. That is less than the 5.08 to the next point, which is therefore
    // still the segment's end.
    EXPECT_NEAR(actor->Position().x - here.x, Inches(25) * kFrame, 0.01f);
    EXPECT_TRUE(std::isfinite(ActorTestSeam::SegmentProgress(*actor)));
}

TEST_F(ActorWalkTest, HeadOnInAOneCellCorridorOneWaitsAndBothArrive) {
    Load(1);
    SetSpeed(2);
    WalkGrid& grid = scene->Grids().Floor();
    // The outermost cells are left as they are, since the border cannot be entered in any case.
    for (int r = 1; r < grid.rowCount - 1; ++r)
        for (int c = 1; c < grid.columnCount - 1; ++c) grid.Cell(c, r).blocked = 1;
    // Cells are entered with the cells above and to the left of them, so the
    // walkable cells are row 10 alone.
    for (int r = 9; r <= 10; ++r)
        for (int c = 4; c <= 30; ++c) grid.Cell(c, r).blocked = 0;
    FakePatron* a = Walker(6, 10);
    FakePatron* b = Walker(28, 10);
    // The two swap places, 22 cells apart, so neither can arrive without passing the other.
    const RwVec3 goalA = Floor(28, 10);
    const RwVec3 goalB = Floor(6, 10);
    ASSERT_TRUE(a->WalkTo(&goalA, nullptr, nullptr));
    ASSERT_TRUE(b->WalkTo(&goalB, nullptr, nullptr));
    bool waited = false;
    for (int frame = 0; frame < 1800; ++frame) {
        for (FakePatron* actor : {a, b}) {
            float dt = kFrame;
            actor->RunUpdate(&dt);
            // Kept once seen, because the wait is over by the time both have arrived. Looking at
            // the end alone would miss it.
            waited = waited || actor->IsInBlockedWait();
        }
        if (a->Movement() == Actor::MoveMode::Standing && a->IsSettled() &&
            b->Movement() == Actor::MoveMode::Standing && b->IsSettled())
            break;
    }
    EXPECT_TRUE(waited);
    EXPECT_LE(Distance(a->Position(), goalA), a->ArriveTolerance());
    EXPECT_LE(Distance(b->Position(), goalB), b->ArriveTolerance());
    EXPECT_FALSE(a->IsInBlockedWait() || b->IsInBlockedWait());
    EXPECT_EQ(a->ReservedCellCount(), 3) << "reserved again after the wait";
    EXPECT_EQ(b->ReservedCellCount(), 3);
}

// Both walkers are sent to the head of the queue. The first takes it and is linked to itself; the
// second must end up linked to the first, no nearer to the head, with the serve point naming it as
// last in line.
TEST_F(ActorWalkTest, WalkersBoundForTheCounterJoinTheQueueInOrderWithoutOvertaking) {
    Load(1);
    SetSpeed(2);
    ASSERT_FALSE(scene->Grids().Points().empty());
    ServePoint* point = scene->Grids().Points().front().get();
    FakePatron* first = Walker(12, 6);
    FakePatron* second = Walker(14, 4);
    for (FakePatron* actor : {first, second}) {
        ActorTestSeam::BoundFor(*actor, 3);
        actor->SetServePoint(point);
    }
    const RwVec3 head = point->QueueHead();
    ASSERT_TRUE(first->WalkTo(&head, nullptr, nullptr));
    WalkUntilStanding(first, 10.0f);
    ASSERT_TRUE(first->IsQueued());
    EXPECT_EQ(first->QueueAhead(), first);
    EXPECT_EQ(point->LastInLine(), first);

    ASSERT_TRUE(second->WalkTo(&head, nullptr, nullptr));
    for (int frame = 0;
         frame < 300 && !(second->Movement() == Actor::MoveMode::Standing && second->IsSettled());
         ++frame) {
        // The mode before the update is needed to catch the frame in which a queued walker goes
        // from waiting to walking, which is when it has a new plan.
        const Actor::MoveMode was = second->Movement();
        float dt = kFrame;
        second->RunUpdate(&dt);
        if (second->IsQueued() && was == Actor::MoveMode::Waiting &&
            second->Movement() == Actor::MoveMode::Walking) {
            // The end of the plan is measured and not just the place reached, so a plan that would
            // lead past the first walker is caught before it is walked.
            EXPECT_GE(Distance(head, ActorTestSeam::PlannedPath(*second).back()),
                      Distance(head, first->Position()))
                << frame;
        }
    }
    ASSERT_TRUE(second->IsQueued());
    EXPECT_EQ(second->QueueAhead(), first);
    EXPECT_EQ(first->QueueBehind(), second);
    EXPECT_EQ(point->LastInLine(), second);
    EXPECT_GE(Distance(head, second->Position()), Distance(head, first->Position()));
}

TEST_F(ActorWalkTest, OnlyTheFirstOfAQueueGivesWay) {
    Load(1);
    ServePoint point;
    // Lined up behind itself the actor is the first, behind another it is not. The rest of the
    // setup is the same, so the place in the queue alone decides the outcome.
    for (const bool isFirst : {true, false}) {
        SCOPED_TRACE(isFirst);
        FakePatron* ahead = Walker(10, 10);
        FakePatron* actor = Walker(15, 10);
        ActorTestSeam::BoundFor(*actor, 3);
        actor->SetServePoint(&point);
        ActorTestSeam::LineUpBehind(*actor, isFirst ? actor : ahead);
        ActorTestSeam::AimAt(*actor, WalkCell{20, 10});
        ActorTestSeam::MoveAs(*actor, Actor::MoveMode::Waiting);
        ActorTestSeam::Unsettle(*actor);
        // Three failures are already counted and one more follows in the single update below. At
        // that point the first of the queue begins the blocked wait, while one further back goes
        // on without it.
        ActorTestSeam::FailedPlans(*actor, 3);
        ActorTestSeam::WithoutFinder(*actor);  // every plan fails
        actor->Update(kFrame);
        EXPECT_EQ(actor->IsInBlockedWait(), isFirst);
        walkers.clear();
    }
}

TEST_F(ActorWalkTest, SmoothingStraightensAsFarAsTheLineIsFree) {
    Load(1);
    FakePatron* actor = Walker(5, 3);
    struct Case {
        const char* what;
        std::vector<WalkCell> cells;
        size_t reach;  // the farthest point the straight line reaches
    };
    // Row 3 is open from column 2 to 38; the table at columns 4 to 6 blocks
    // rows 6 to 8.
    const Case cases[] = {
        {"P0..P5, free up to P4", {{5, 3}, {6, 4}, {7, 3}, {8, 4}, {9, 3}, {9, 8}}, 4},
        {"never beyond point 7",
         {{5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}, {11, 3}, {12, 3}, {13, 4}, {14, 3}},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActorTestSeam::PlannedPath(*actor).clear();
        for (const WalkCell& cell : c.cells)
            ActorTestSeam::PlannedPath(*actor).push_back(Floor(cell.column, cell.row));
        const std::vector<RwVec3> before = ActorTestSeam::PlannedPath(*actor);
        actor->SmoothPath();
        // Smoothing moves points but neither adds nor removes them.
        ASSERT_EQ(ActorTestSeam::PlannedPath(*actor).size(), before.size());
        for (size_t k = 0; k < before.size(); ++k) {
            RwVec3 expected = before[k];
            // The points between the start and the farthest one reached are spread evenly along
            // the line, point k at k / reach of the way. The start, the reached point and those
            // after it stay as planned.
            if (k > 0 && k < c.reach)
                LerpVec3(&expected, &before[0], &before[c.reach], float(k) / float(c.reach));
            EXPECT_LT(Distance(ActorTestSeam::PlannedPath(*actor)[k], expected), 1e-3f) << k;
        }
    }
}

TEST_F(ActorWalkTest, TheBodyAdvancesAtTheSpeedOfItsSettingOrOfItsPlantedFoot) {
    // Makes a second figure whose walk animation has feet that never cross, by changing the kind
    // of that one animation and leaving the others.
    std::vector<mkdata::MannequinAnim> still = mkdata::MannequinAnims();
    for (mkdata::MannequinAnim& anim : still)
        if (anim.name == "walk") anim.kind = mkdata::MannequinAnim::kStillWalk;
    WriteFigure("Customers/Models/chr_fg00_figure.rws", still);
    Load(1);
    struct Case {
        const char* what;
        bool stillFeet;
        int speed;
        float perSecond;
        float tolerance;
    };
    // At the raised speed the body covers 63.5 units a second whatever its feet do. At normal
    // speed it follows the planted foot, so feet that never cross give no advance at all, and the
    // tolerance of 0 asks for exactly that. The 2.2 allowed at the raised speed is just over one
    // frame's way, 63.5 / 30.
    const Case cases[] = {
        {"raised speed", false, 2, Inches(25), 2.2f},
        {"the planted foot's slide", false, 0, 2 * mkdata::kMannequinStride, 6.0f},
        {"feet that never cross, raised", true, 2, Inches(25), 2.2f},
        {"feet that never cross", true, 0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetSpeed(c.speed);
        FakePatron* actor = Walker(5, 3);
        if (c.stillFeet) {
            // The new model's clump has to be added to the world by hand, and the teleport then
            // puts it where the actor stands.
            actor->UnbindModel();
            ASSERT_TRUE(actor->LoadModel("Customers/Models/chr_fg00_figure.rws"));
            RpWorld_AddClump(scene->World(), actor->clump);
            const RwVec3 start = Floor(5, 3);
            actor->TeleportTo(&start, nullptr);
        }
        const RwVec3 goal = Floor(36, 3);
        ASSERT_TRUE(actor->WalkTo(&goal, nullptr, nullptr));
        // Into the walk first, then one second of it.
        for (int frame = 0; frame < 15; ++frame) {
            float dt = kFrame;
            actor->RunUpdate(&dt);
        }
        ASSERT_EQ(actor->Movement(), Actor::MoveMode::Walking);
        const float from = actor->Position().x;
        for (int frame = 0; frame < 30; ++frame) {
            float dt = kFrame;
            actor->RunUpdate(&dt);
        }
        EXPECT_NEAR(actor->Position().x - from, c.perSecond, c.tolerance);
        walkers.clear();
    }
}

// Records the sounds the scene asks for.
class SoundRecorder : public NullSoundManager {
public:
    // Keeps the names of 3D sounds, which is how footsteps are asked for. It gives back no
    // instance, so nothing is played.
    SoundInstance* LoadSound(const char* name, bool is3D) override {
        if (is3D) names.push_back(name);
        return nullptr;
    }
    std::vector<std::string> names;
};

TEST_F(ActorWalkTest, FootstepsSoundOnlyAtNormalSpeedNearTheCamera) {
    Load(1);
    ASSERT_NE(scene->Cameras().Current(), nullptr);
    SoundRecorder recorder;
    SoundInterface* saved = gSoundInterface;
    gSoundInterface = &recorder;
    struct Case {
        const char* what;
        int speed;
        int row;
        bool heard;
    };
    const Case cases[] = {{"near, normal speed", 0, 3, true},
                          {"near, raised speed", 2, 3, false},
                          {"beyond 177.8 of the camera", 0, 28, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names gathered in an earlier case would make a silent one look heard.
        recorder.names.clear();
        SetSpeed(c.speed);
        FakePatron* actor = Walker(12, c.row);
        actor->footstep = "customers/footstep";
        const RwVec3 goal = Floor(24, c.row);
        ASSERT_TRUE(actor->WalkTo(&goal, nullptr, nullptr));
        WalkUntilStanding(actor, 5.0f);
        EXPECT_EQ(!recorder.names.empty(), c.heard);
        for (const std::string& name : recorder.names) EXPECT_EQ(name, "customers/footstep");
        walkers.clear();
    }
    gSoundInterface = saved;
}

// The first case meets every condition and leaves dirt. Each case after it breaks a single one and
// must leave none, so no condition can be dropped unnoticed. The speed is raised throughout:
// unlike footsteps, dirt does not depend on normal speed.
TEST_F(ActorWalkTest, AStepDirtiesTheFloorOnlyWhenEveryConditionHolds) {
    struct Case {
        const char* what;
        bool staff;
        bool upper;
        bool miniGame;
        bool unworn;
        int row;      // 17 near the counter, 3 far from it
        bool marked;  // every cell already has mess
        bool eightMesses;
        bool dirty;
    };
    const Case cases[] = {
        {"every condition", false, false, false, false, 17, false, false, true},
        {"staff", true, false, false, false, 17, false, false, false},
        {"another grid", false, true, false, false, 17, false, false, false},
        {"a mini-game", false, false, true, false, 17, false, false, false},
        {"the wear test", false, false, false, true, 17, false, false, false},
        {"24 from the counter", false, false, false, false, 3, false, false, false},
        {"a marked block", false, false, false, false, 17, true, false, false},
        {"eight messes", false, false, false, false, 17, false, true, false},
    };
    SetSpeed(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loaded anew for each case, because the walk and the setup leave marks, wear and messes
        // in the scene.
        Load(1);
        WalkGrid& grid = scene->Grids().Floor();
        for (int r = 0; r < grid.rowCount; ++r)
            for (int col = 0; col < grid.columnCount; ++col) {
                grid.Cell(col, r).wear = c.unworn ? 0 : 1000;
                // Vomit marks the cell itself, past the block's wear test.
                if (c.marked) grid.Cell(col, r).MarkDecal();
            }
        // Eight different keys, -1 to -8, so that eight messes are laid and none replaces another.
        for (int key = 0; c.eightMesses && key < 8; ++key)
            ShopSceneTestSeam::LayMessDecal(*scene, -1 - key, MessDecal{});
        int hostDummy = 0;
        // The address of a plain int just makes the pointer non-null. Nothing may read through it,
        // and it is set back to null before the int goes out of scope.
        if (c.miniGame) GetShopProcess().runningHost = reinterpret_cast<MiniGameHost*>(&hostDummy);
        std::unique_ptr<Actor> actor;
        if (c.staff) {
            auto staff = std::make_unique<GeneralStaff>();
            Bind(staff.get());
            scene->AttachActor(staff.get(), false);
            actor = std::move(staff);
        } else {
            auto patron = std::make_unique<FakePatron>();
            Bind(patron.get());
            scene->AttachActor(patron.get(), false);
            actor = std::move(patron);
        }
        if (c.upper) actor->SetWalkGrid(&scene->Grids().Upper());
        const RwVec3 start = Floor(c.row == 3 ? 30 : 12, c.row);
        actor->TeleportTo(&start, nullptr);
        const RwVec3 goal = Floor(c.row == 3 ? 38 : 22, c.row);
        ASSERT_TRUE(actor->WalkTo(&goal, nullptr, nullptr));
        WalkUntilStanding(actor.get(), 5.0f);
        // Arrival is checked too, or an actor that never set off would pass as one that left no
        // dirt.
        EXPECT_LE(Distance(actor->Position(), goal), actor->ArriveTolerance());
        int dirty = 0;
        // IsMarked does not count the marks MarkDecal makes, so the marked block also starts from
        // 0 here.
        for (int r = 0; r < grid.rowCount; ++r)
            for (int col = 0; col < grid.columnCount; ++col)
                dirty += grid.Cell(col, r).IsMarked() ? 1 : 0;
        EXPECT_EQ(dirty > 0, c.dirty) << dirty;
        GetShopProcess().runningHost = nullptr;
        // The actor goes before the scene it was attached to.
        actor.reset();
        scene.reset();
    }
}

TEST_F(ActorWalkTest, OneLongUpdateAtARaisedSpeedCarriesAWalkerThroughManySegments) {
    Load(1);
    SetSpeed(2);
    FakePatron* actor = Walker(5, 3);
    const RwVec3 goal = Floor(36, 3);
    ASSERT_TRUE(actor->WalkTo(&goal, nullptr, nullptr));
    float dt = kFrame;
    actor->RunUpdate(&dt);  // plans and turns
    const float from = actor->Position().x;
    // Three seconds at 63.5 a second would be about 190 units, more than the 157 to the goal. The
    // walker must get past 20 cells, 101.6 units, in this one call, with no rerun of the update
    // dropped on the way.
    dt = 3.0f;
    actor->RunUpdate(&dt);
    EXPECT_GT(actor->Position().x - from, 20 * kC);
    EXPECT_EQ(actor->DroppedReruns(), 0);
}

}  // namespace
}  // namespace shop_test
