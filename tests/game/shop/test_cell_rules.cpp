// The one rule for entering a walk cell, the ring search for a free cell,
// regions, and the reachability tests, on grids made by hand.

#include <gtest/gtest.h>

#include <vector>

#include "framework/scene/inches.h"
#include "game/fakes/fake_characters.h"
#include "game/shop/shop_process.h"
#include "tests/support/shop/actor_test_seam.h"
#include "tests/support/shop/test_shop_scene.h"

namespace {

// 60.96 units, the height given to the cells of the upper grid; the floor's are at 0.
constexpr float kUpper = Inches(24);

// The middle of a cell on a grid that starts at the origin. Centre(3, 3) lies at x and z of 3 *
// 5.08 + 2.54 = 17.78.
RwVec3 Centre(int c, int r, float y = 0.0f) {
    return RwVec3{float(c) * Inches(2) + Inches(1), y, float(r) * Inches(2) + Inches(1)};
}

// Two small grids, floor and upper, are made by hand in a scene without a loaded level, so a test
// knows each blocked cell. Actors are put in place directly and the scene's rules are asked about
// single cells and points.
class CellRules : public ::testing::Test {
protected:
    // Whose mark blocks a cell: a wall has no occupant, a reservation names the actor under test
    // or the other one.
    enum Who { kWall, kSelf, kOther };
    struct Mark {
        int c;
        int r;
        Who who;
    };

    void SetUp() override {
        // The shop process is shared between tests, so it is reset both before and after.
        ShopProcess_Reset();
        MakeGrid(&scene.Grids().Floor(), 0.0f);
        MakeGrid(&scene.Grids().Upper(), kUpper);
    }
    void TearDown() override { ShopProcess_Reset(); }

    void MakeGrid(WalkGrid* grid, float height, int columns = 8, int rows = 8) {
        // Create takes rows before columns, while MakeGrid and Cell take columns first. Tests also
        // call this again on the same grid to get rid of the marks of the case before.
        ASSERT_TRUE(grid->Create(rows, columns));
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) grid->Cell(c, r).height = height;
        }
    }
    void Put(WalkGrid* grid, const Mark& mark) {
        PathCell& cell = grid->Cell(mark.c, mark.r);
        cell.blocked = 1;
        // The cell is blocked in all three cases; the occupant alone tells a reservation from a
        // wall.
        cell.occupant = mark.who == kWall ? nullptr : mark.who == kSelf ? &self : &other;
    }
    // Every cell a wall but these.
    void OpenOnly(WalkGrid* grid, const std::vector<WalkCell>& open) {
        for (int r = 0; r < grid->rowCount; ++r) {
            for (int c = 0; c < grid->columnCount; ++c) Put(grid, {c, r, kWall});
        }
        // Clearing the flag is enough, since the loop above has left these cells without an
        // occupant.
        for (const WalkCell& cell : open) grid->Cell(cell.column, cell.row).blocked = 0;
    }
    void Stand(Actor* actor, int c, int r, WalkGrid* grid) {
        scene.AttachActor(actor, false);
        actor->SetWalkGrid(grid);
        // Position and current cell are set separately and have to agree, as neither call is given
        // the other's value.
        ActorTestSeam::StandAt(*actor, Centre(c, r, grid->Cell(c, r).height));
        ActorTestSeam::InCell(*actor, WalkCell{c, r});
    }

    // Declared first and so destroyed last, after the actors that were attached to it.
    shop_test::TestShopScene scene;
    // Declared before the customers, which leave its queue when destroyed.
    ServePoint point;
    FakePatron self;
    FakePatron other;
};

TEST_F(CellRules, ACellIsEnteredOnlyWhenItAndTheCellsItShowsAreFree) {
    struct Case {
        const char* what;
        std::vector<Mark> marks;
        int c;
        int r;
        bool withActor;
        bool passReserved;
        float blockedTimer;
        bool queued;
        bool expected;
    };
    // Cell (3, 3) is judged together with (3, 2) above it and (2, 3) to its left, and in a queue
    // also with (4, 3) and (3, 4). On an 8 by 8 grid just 1 to 6 can be entered either way.
    // Passing reserved cells, or being in a blocked wait, lifts other actors' reservations but
    // never walls.
    const Case cases[] = {
        {"left margin", {}, 0, 3, false, false, 0, false, false},
        {"top margin", {}, 3, 0, false, false, 0, false, false},
        {"right margin", {}, 7, 3, false, false, 0, false, false},
        {"bottom margin", {}, 3, 7, false, false, 0, false, false},
        {"first inner cell", {}, 1, 1, false, false, 0, false, true},
        {"last inner cell", {}, 6, 6, false, false, 0, false, true},
        {"a wall on the cell", {{3, 3, kWall}}, 3, 3, false, false, 0, false, false},
        {"a wall on the row before", {{3, 2, kWall}}, 3, 3, false, false, 0, false, false},
        {"a wall on the column before", {{2, 3, kWall}}, 3, 3, false, false, 0, false, false},
        {"a wall on the column after is not seen",
         {{4, 3, kWall}},
         3,
         3,
         true,
         false,
         0,
         false,
         true},
        {"a wall on the row after is not seen", {{3, 4, kWall}}, 3, 3, true, false, 0, false, true},
        {"its own reservation", {{3, 3, kSelf}}, 3, 3, true, false, 0, false, true},
        {"another's reservation", {{3, 3, kOther}}, 3, 3, true, false, 0, false, false},
        {"a reservation without an actor", {{3, 3, kOther}}, 3, 3, false, false, 0, false, false},
        {"passReserved passes a reservation", {{3, 3, kOther}}, 3, 3, false, true, 0, false, true},
        {"passReserved never passes a wall", {{3, 3, kWall}}, 3, 3, false, true, 0, false, false},
        {"a waiting actor passes others", {{3, 2, kOther}}, 3, 3, true, false, 0.5f, false, true},
        {"a waiting actor never passes walls",
         {{3, 2, kWall}},
         3,
         3,
         true,
         false,
         0.5f,
         false,
         false},
        {"in a queue the column after counts", {{4, 3, kWall}}, 3, 3, true, false, 0, true, false},
        {"in a queue the row after counts", {{3, 4, kWall}}, 3, 3, true, false, 0, true, false},
        {"in a queue the margin holds", {}, 6, 7, true, false, 0, true, false},
    };
    for (const Case& c : cases) {
        MakeGrid(&scene.Grids().Floor(), 0.0f);
        for (const Mark& mark : c.marks) Put(&scene.Grids().Floor(), mark);
        // One actor serves all the cases, so its wait, serve point and link are set again each
        // time, to zero or null where the case has none.
        self.BeginBlockedWait(c.blockedTimer);
        self.SetServePoint(c.queued ? &point : nullptr);
        // Linked to itself the actor is first in the queue, so the rule about distance to one
        // ahead does not come into these cases.
        ActorTestSeam::LineUpBehind(self, c.queued ? &self : nullptr);
        EXPECT_EQ(scene.IsCellFree(c.c, c.r, c.withActor ? &self : nullptr, c.passReserved,
                                   &scene.Grids().Floor()),
                  c.expected)
            << c.what;
    }
}

TEST_F(CellRules, AQueuedActorStaysBehindTheOneAheadAndKeepsItsDistance) {
    Stand(&self, 3, 4, &scene.Grids().Floor());
    Stand(&other, 3, 1, &scene.Grids().Floor());
    self.SetServePoint(&point);
    ActorTestSeam::LineUpBehind(self, &other);
    struct Case {
        const char* what;
        int c;
        int r;
        bool expected;
    };
    // The one ahead is at (3, 1). The actor's own cell is 3 cells or 15.24 from it, which is
    // enough; (3, 2) is a single cell away, 5.08, and is refused as closer than 10.16.
    const Case cases[] = {
        {"its own cell", 3, 4, true},
        {"a cell behind it", 4, 5, true},
        {"within 10.16 of the one ahead", 3, 2, false},
        {"farther than the one ahead", 6, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.IsCellFree(c.c, c.r, &self, false, &scene.Grids().Floor()), c.expected)
            << c.what;

    // Linked only behind: no one ahead to keep a distance from.
    ActorTestSeam::LineUpBehind(self, nullptr);
    // With someone behind it the actor still counts as queued. The same cell (3, 2) is now
    // allowed, but a wall at (3, 3), the row after, still closes it.
    ActorTestSeam::LineUpAhead(self, &other);
    EXPECT_TRUE(scene.IsCellFree(3, 2, &self, false, &scene.Grids().Floor()));
    Put(&scene.Grids().Floor(), {3, 3, kWall});
    EXPECT_FALSE(scene.IsCellFree(3, 2, &self, false, &scene.Grids().Floor()))
        << "the row after counts";
}

TEST_F(CellRules, ATargetOnAFreeCellGivesItsCentreAtTheCellsHeight) {
    scene.Grids().Floor().Cell(3, 3).height = 7.0f;
    // One unit off the centre and far above it. The cell is found from x and z, and the height of
    // 100 is replaced by the cell's own 7.
    const RwVec3 target{Centre(3, 3).x + 1.0f, 100.0f, Centre(3, 3).z - 1.0f};
    RwVec3 out{};
    ASSERT_TRUE(scene.FindFreeSpotNear(nullptr, &target, &out, false, &scene.Grids().Floor(), 0,
                                       nullptr, false));
    EXPECT_EQ(out.x, Centre(3, 3).x);
    EXPECT_EQ(out.y, 7.0f);
    EXPECT_EQ(out.z, Centre(3, 3).z);
}

TEST_F(CellRules, TheRingLimitExcludesItsOwnRing) {
    MakeGrid(&scene.Grids().Floor(), 0.0f, 16, 16);
    // Of the three open cells just (8, 3) can be entered, as the other two are the ones above and
    // to the left that it needs.
    OpenOnly(&scene.Grids().Floor(), {{8, 3}, {8, 2}, {7, 3}});
    const RwVec3 target = Centre(3, 3);
    struct Case {
        int maxRing;
        bool found;
    };
    // From column 3 to column 8 is ring 5. A limit of 5 stops before that ring, 6 takes it in, and
    // 0 means no limit.
    for (const Case& c : {Case{1, false}, Case{5, false}, Case{6, true}, Case{0, true}}) {
        RwVec3 out{-1.0f, -1.0f, -1.0f};
        EXPECT_EQ(scene.FindFreeSpotNear(nullptr, &target, &out, false, &scene.Grids().Floor(),
                                         c.maxRing, nullptr, false),
                  c.found)
            << c.maxRing;
        // When nothing is found the output is left as it was, which the -1 values show.
        const RwVec3 expected = c.found ? Centre(8, 3) : RwVec3{-1.0f, -1.0f, -1.0f};
        EXPECT_EQ(out.x, expected.x) << c.maxRing;
        EXPECT_EQ(out.z, expected.z) << c.maxRing;
    }
}

TEST_F(CellRules, AnActorTakesTheNearestCellOfTheRingAndNoActorTheFirst) {
    struct Case {
        const char* what;
        std::vector<WalkCell> open;
        bool withActor;
        WalkCell expected;
    };
    // In the first two cases (4, 4) and (5, 4) can be entered, the other cells being their
    // neighbours. The actor at (5, 5) is one cell from (5, 4) and 1.41 from (4, 4). In the third,
    // (4, 6) and (6, 4) are equally far; the smaller column wins although (6, 4) has the smaller
    // row.
    const Case cases[] = {
        {"without an actor the first in scan order",
         {{4, 4}, {4, 3}, {3, 4}, {5, 4}, {5, 3}},
         false,
         {4, 4}},
        {"with an actor the nearest to it", {{4, 4}, {4, 3}, {3, 4}, {5, 4}, {5, 3}}, true, {5, 4}},
        {"a tie goes to the smaller column",
         {{4, 6}, {4, 5}, {3, 6}, {6, 4}, {6, 3}, {5, 4}},
         true,
         {4, 6}},
    };
    for (const Case& c : cases) {
        MakeGrid(&scene.Grids().Floor(), 0.0f);
        OpenOnly(&scene.Grids().Floor(), c.open);
        Stand(&self, 5, 5, &scene.Grids().Floor());
        const RwVec3 target = Centre(5, 5);
        RwVec3 out{};
        ASSERT_TRUE(scene.FindFreeSpotNear(c.withActor ? &self : nullptr, &target, &out, true,
                                           &scene.Grids().Floor(), 0, nullptr, false))
            << c.what;
        EXPECT_EQ(out.x, Centre(c.expected.column, c.expected.row).x) << c.what;
        EXPECT_EQ(out.z, Centre(c.expected.column, c.expected.row).z) << c.what;
    }
}

TEST_F(CellRules, ATargetALevelAwayIsSearchedOnThatLevel) {
    struct Case {
        const char* what;
        bool withActor;
        bool actorUpstairs;
        float targetY;
        float expectedY;
    };
    // The level changes at a difference of 50.8, that value included. Upstairs the actor is at
    // 60.96: a target at 10 is 50.96 below and moves the search to the floor, one at 20 is 40.96
    // below and does not. Without an actor there is nothing to compare with, and the floor is
    // searched.
    const Case cases[] = {
        {"far above the actor", true, false, 61.0f, kUpper},
        {"50.8 above the actor", true, false, Inches(20), kUpper},
        {"less than a level above", true, false, 50.0f, 0.0f},
        {"far below the actor", true, true, 10.0f, 0.0f},
        {"less than a level below", true, true, 20.0f, kUpper},
        {"no actor", false, false, 61.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Stand(&self, 2, 2, c.actorUpstairs ? &scene.Grids().Upper() : &scene.Grids().Floor());
        const RwVec3 target = Centre(4, 4, c.targetY);
        RwVec3 out{};
        // The null grid leaves the choice of level to the search.
        ASSERT_TRUE(scene.FindFreeSpotNear(c.withActor ? &self : nullptr, &target, &out, false,
                                           nullptr, 0, nullptr, false))
            << c.what;
        EXPECT_EQ(out.y, c.expectedY) << c.what;
    }
}

TEST_F(CellRules, ARegionIsTheStripAlongTheQueueInTheFramesSpace) {
    const RwXformMatrix frame{{1, 0, 0}, 3, {0, 1, 0}, 0, {0, 0, 1}, 0, Centre(3, 3), 0};
    // The same, turned to face +x.
    RwXformMatrix turnedFrame = frame;
    // Both level axes are turned together, so the frame stays a proper rotation about the upright
    // axis.
    turnedFrame.right = RwVec3{0, 0, -1};
    turnedFrame.at = RwVec3{1, 0, 0};
    scene.Grids().AddServePoint(std::make_unique<ServePoint>(frame));
    scene.Grids().AddServePoint(std::make_unique<ServePoint>(turnedFrame));
    // Called once both serve points are in the grids, as the regions are made from them.
    scene.SetServeRegions();
    const ServePoint& region = *scene.Grids().Points()[0];
    const ServePoint& turned = *scene.Grids().Points()[1];
    struct Case {
        const char* what;
        RwVec3 offset;
        bool inside;
    };
    // The strip begins at the head and runs 50 along the forward axis, with its limits included:
    // 10 to the side is in and 11 is out, 50 along is in and 51 is out.
    const Case cases[] = {
        {"along the queue", {0, 0, 20}, true},       {"at its far end", {10, 0, 50}, true},
        {"height is not seen", {0, 999, 5}, true},   {"beside the strip", {11, 0, 5}, false},
        {"in front of the head", {0, 0, -1}, false}, {"past its far end", {0, 0, 51}, false},
    };
    for (const Case& c : cases) {
        const RwVec3 p = RwVec3_Add(Centre(3, 3), c.offset);
        EXPECT_EQ(scene.IsInsideRegion(&p, &region), c.inside) << c.what;
    }

    // Turned to face +x, the strip runs along x.
    const RwVec3 ahead = RwVec3_Add(Centre(3, 3), RwVec3{20, 0, 0});
    EXPECT_TRUE(scene.IsInsideRegion(&ahead, &turned));

    scene.Grids().Floor().Cell(3, 3).blocked = 1;
    const RwVec3 target = Centre(3, 3);
    RwVec3 out{};
    // With the last argument true the spot must lie in the region. The wall at (3, 3) also closes
    // (4, 3) and (3, 4), and row 2 lies in front of the head, which leaves (2, 3). With false the
    // search takes (2, 2), outside the strip.
    ASSERT_TRUE(scene.FindFreeSpotNear(nullptr, &target, &out, false, nullptr, 0, &region, true));
    EXPECT_EQ(out.z, Centre(2, 3).z);
    ASSERT_TRUE(scene.FindFreeSpotNear(nullptr, &target, &out, false, nullptr, 0, &region, false));
    EXPECT_EQ(out.z, Centre(2, 2).z);
}

TEST_F(CellRules, TheCounterIsNearWithin24CellsAlongTheAxes) {
    // Distances along the two axes are added and must stay below 24. Cell (22, 21) gives 12 + 11 =
    // 23 and is near, (22, 22) gives 24 and is not. Cells outside the grid are measured the same
    // way.
    scene.Grids().SetCounterCell(WalkCell{10, 10});
    EXPECT_TRUE(scene.IsNearCounter(22, 21));
    EXPECT_FALSE(scene.IsNearCounter(22, 22));
    EXPECT_FALSE(scene.IsNearCounter(-14, 10));
    EXPECT_TRUE(scene.IsNearCounter(10, -3));
}

// The actor starts at (2, 2) on the floor and the stairs are at (7, 7), so a wall down column 4
// cuts it off from them.
class Reach : public CellRules {
protected:
    void SetUp() override {
        CellRules::SetUp();
        MakeGrid(&scene.Grids().Floor(), 0.0f, 10, 10);
        MakeGrid(&scene.Grids().Upper(), kUpper, 10, 10);
        scene.Grids().SetStairsPoint(Centre(7, 7, kUpper));
        Stand(&self, 2, 2, &scene.Grids().Floor());
    }
    // A wall down column 4 of the floor, open or reserved by another on rows 5 and 6.
    void WallWithGap(Who gap) {
        for (int r = 0; r < 10; ++r) Put(&scene.Grids().Floor(), {4, r, kWall});
        for (int r : {5, 6}) {
            if (gap == kWall) continue;
            Put(&scene.Grids().Floor(), {4, r, gap});
        }
    }
};

TEST_F(Reach, ThroughTheStairsEveryLegMustBeWalkable) {
    const RwVec3 upstairs = Centre(7, 2, kUpper);
    EXPECT_TRUE(scene.CanReach(&self, true, &upstairs, PathWalk{&self, false}));
    // The check looks at the way on both levels, yet must leave the actor on its own grid, whether
    // the answer is yes or, as below, no.
    EXPECT_EQ(self.Grid(), &scene.Grids().Floor());

    // Cuts the second leg, from (7, 7) to (7, 2) on the upper level. After that the upper grid is
    // made new and the first leg is cut instead, so neither leg can be left out of the check.
    for (int c = 0; c < 10; ++c) Put(&scene.Grids().Upper(), {c, 5, kWall});
    EXPECT_FALSE(scene.CanReach(&self, true, &upstairs, PathWalk{&self, false}));
    EXPECT_EQ(self.Grid(), &scene.Grids().Floor());

    MakeGrid(&scene.Grids().Upper(), kUpper, 10, 10);
    WallWithGap(kWall);
    EXPECT_FALSE(scene.CanReach(&self, true, &upstairs, PathWalk{&self, false}));
}

TEST_F(Reach, WithoutAnUpperLevelNothingIsReachedThroughTheStairs) {
    scene.Grids().SetStairsPoint(RwVec3{0.0f, 1e38f, 0.0f});
    ASSERT_FALSE(scene.HasStairs());
    const RwVec3 upstairs = Centre(7, 2, kUpper);
    EXPECT_FALSE(scene.CanReach(&self, true, &upstairs, {}));
}

TEST_F(Reach, ASpotBesideAChairIsCheckedPassingOthersOnlyWhileTheCheckRuns) {
    WallWithGap(kOther);
    RwXformMatrix seat{{1, 0, 0}, 3, {0, 1, 0}, 0, {0, 0, 1}, 0, Centre(7, 2), 0};
    const Chair chair(&seat, nullptr);
    const RwVec3 spot = Centre(7, 2);
    // Shows that the other actor's reservation closes the gap for an ordinary check. Without this
    // the later result would prove nothing.
    ASSERT_FALSE(scene.CanReach(&self, false, &spot, {}));

    RwVec3 out{};
    EXPECT_TRUE(scene.FindSpotBeside(&self, &chair, &out, true));
    EXPECT_EQ(out.x, spot.x);
    // Leave to pass reserved cells must end with the search. If it stayed on the actor, this check
    // would now succeed.
    EXPECT_FALSE(scene.CanReach(&self, false, &spot, {}));

    WallWithGap(kWall);
    EXPECT_FALSE(scene.FindSpotBeside(&self, &chair, &out, true));
    // With the last argument false the way is not checked, so the spot is found even behind a
    // solid wall.
    EXPECT_TRUE(scene.FindSpotBeside(&self, &chair, &out, false));
}

}  // namespace
