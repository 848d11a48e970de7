// Cars on graphs built in the test: placement, lanes, turns, signals, the
// walkers' crossing flags, following distance and the lane queues.

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/city/car_traffic.h"
#include "game/city/road_graph.h"
#include "tests/game/city/traffic/traffic_fixture.h"
#include "tests/support/vector_expect.h"

namespace traffic_test {
namespace {

// Node numbers follow the order of the square's points: the lane from 0 to 1 runs along +x and the
// one from 1 to 2 along +z, which the expected directions below rely on.
constexpr int32_t kCorner0 = 0, kCorner1 = 1, kCorner2 = 2;

// Looks through the whole queue, so it tells membership and says nothing about the car's place in
// the order.
bool Queued(const RoadExit& lane, uint16_t car) {
    return std::find(lane.queue.begin(), lane.queue.end(), car) != lane.queue.end();
}

TEST_F(TrafficTest, ExactlyAHundredCarsOnlyWithNodesAndModels) {
    struct Case {
        const char* name;
        std::vector<RoadNode> nodes;
        int32_t models;
        size_t cars;
    };
    // Not const, because PlaceCars writes the new cars into the lane queues of these nodes. The
    // last case has nodes but no exits, so no lane can take a car.
    Case cases[] = {
        {"figure-eight", GraphOf(FigureEight()), 2, 100},
        {"no models", GraphOf(FigureEight()), 0, 0},
        {"no nodes", {}, 2, 0},
        {"nodes without exits", std::vector<RoadNode>(3), 2, 0},
    };
    for (Case& c : cases) {
        const std::vector<CityCar> cars = PlaceCars(&c.nodes, c.models);
        ASSERT_EQ(cars.size(), c.cars) << c.name;
        // Counts how often each car turns up in a queue. A car missing from the queues and a car
        // listed twice would both break the expected count of one.
        std::vector<int> listed(cars.size(), 0);
        for (const RoadNode& node : c.nodes)
            for (const RoadExit& exit : node.exits)
                for (const uint16_t car : exit.queue) {
                    ++listed[car];
                    EXPECT_EQ(cars[car].node, node.index);
                    // Compares addresses, not contents, so the car's node and exit must name the
                    // very lane whose queue holds it.
                    EXPECT_EQ(&node.exits[cars[car].exit], &exit);
                }
        for (size_t i = 0; i < cars.size(); ++i) {
            EXPECT_EQ(listed[i], 1) << i;
            EXPECT_LT(cars[i].model, c.models);
            // The factor is 1/101, which spreads the cars from about 0.0099 for the first to 0.990
            // for the hundredth, so none starts exactly on a lane's end.
            EXPECT_NEAR(cars[i].t, float(i + 1) * 0.00990099f, 1e-5f);
            EXPECT_TRUE(cars[i].go);
            EXPECT_EQ(cars[i].stopTimer, 3.0f);
        }
    }
}

TEST_F(TrafficTest, LaneParameterRunsAQuarterPerScaledSecondOneUnitToTheNearSide) {
    // Two road lengths with the same expected t show that the pace is a share of the lane and not
    // a distance: 0.1 + 0.4 * 0.25 = 0.2 on both, so cars cover more ground on longer roads.
    for (const float side : {30.0f, 90.0f}) {
        std::vector<RoadNode> nodes = GraphOf(Square(side));
        std::vector<CityCar> cars;
        AddCar(&cars, &nodes, kCorner0, ExitTo(nodes[kCorner0], kCorner1), 0.1f);
        UpdateCars(&cars, &nodes, 0.4f);
        const CityCar& car = cars[0];
        EXPECT_NEAR(car.t, 0.2f, 1e-6f) << side;
        EXPECT_FALSE(car.turning);
        // Along +x, the near side is +z.
        test::ExpectVec(car.matrix.at, 1, 0, 0);
        test::ExpectVec(car.matrix.right, 0, 0, -1);
        // The matrix's right is -z here, so a shift of one unit to +z lies on the side opposite to
        // right.
        test::ExpectVec(RwVec3_Sub(car.matrix.pos, car.lanePoint), 0, 0, 1);
    }
}

TEST_F(TrafficTest, PlainBendNeverWaitsAndTheQueueMovesAtTheTurnsEnd) {
    std::vector<RoadNode> nodes = GraphOf(Square(40));
    std::vector<CityCar> cars;
    const int32_t first = ExitTo(nodes[kCorner0], kCorner1);
    const uint16_t index = AddCar(&cars, &nodes, kCorner0, first, 0.7f);
    CityCar& car = cars[index];
    // A phase other than any arrival slot's.
    nodes[kCorner1].signalTimer = 7.0f;
    const auto step = [&] { UpdateCars(&cars, &nodes, 0.05f); };
    ASSERT_TRUE(StepUntil(step, [&] { return car.turning; }));
    EXPECT_TRUE(car.go);
    // From the start of a turn the car already names the corner and its next lane as node and
    // exit. The lane it came by is kept in previousNode and previousExit, and arrivalExit is the
    // corner's slot leading back to it.
    EXPECT_EQ(car.node, kCorner1);
    EXPECT_EQ(car.previousNode, kCorner0);
    EXPECT_EQ(car.previousExit, first);
    EXPECT_EQ(nodes[kCorner1].exits[car.exit].target, kCorner2);
    EXPECT_EQ(car.arrivalExit, ExitTo(nodes[kCorner1], kCorner0));
    EXPECT_NEAR(car.turnAngle, -90.0f, 0.1f);
    // A curved turn is built from ten points; straight crossings in these tests use three.
    EXPECT_EQ(car.turnPath.GetControlPoints().size(), 10u);
    // Three times the lane's pace on the turn.
    UpdateCars(&cars, &nodes, 0.1f);
    // Turns start at 0.000001 rather than zero, and 0.1 * 0.25 * 3 adds 0.075. The car stays in
    // the old lane's queue meanwhile, and moves to the new one only when the turn is done.
    EXPECT_NEAR(car.t, 0.000001f + 0.075f, 1e-6f);
    EXPECT_TRUE(Queued(nodes[kCorner0].exits[first], index));
    // At 0.05 a step the turn advances by 0.0375, so about 25 more steps finish it, well within
    // the limit of 100.
    ASSERT_TRUE(StepUntil(
        step, [&] { return !car.turning; }, 100));
    EXPECT_FALSE(Queued(nodes[kCorner0].exits[first], index));
    EXPECT_TRUE(Queued(nodes[kCorner1].exits[car.exit], index));
    EXPECT_FALSE(nodes[kCorner1].occupied);
    EXPECT_EQ(car.t, 0.000001f);
    test::ExpectVec(car.matrix.at, 0, 0, 1, 0.02f);
}

TEST_F(TrafficTest, JunctionAdmitsACarInItsArrivalPhaseWhenNobodyCrosses) {
    struct Case {
        const char* name;
        bool occupied;
        bool enters;
    };
    for (const Case c : {Case{"free", false, true}, Case{"another car crosses", true, false}}) {
        std::vector<RoadNode> nodes = GraphOf(FigureEight());
        const int32_t centre = NodeNear(nodes, 0, 0), outer = NodeNear(nodes, 20, 20);
        std::vector<CityCar> cars;
        AddCar(&cars, &nodes, outer, ExitTo(nodes[size_t(outer)], centre), 0.6f);
        CityCar& car = cars[0];
        RoadNode& junction = nodes[size_t(centre)];
        // Speed 20 at 100 frames a second.
        const float dt = 0.01f * 20.0f;
        ASSERT_TRUE(StepUntil([&] { UpdateCars(&cars, &nodes, dt); }, [&] { return car.turning; }));
        // At a junction the car counts as turning as soon as it reaches the node, but it stands
        // with go false until it is admitted.
        ASSERT_FALSE(car.go) << c.name;
        ASSERT_GE(car.arrivalExit, 0);
        // Starts the signal in the phase just after the car's own, so that it has to sit through
        // the others first. With arrivalExit 1 the timer becomes 4, phase 2; with 3 the mask wraps
        // it to 0, phase 0.
        junction.signalTimer = 2.0f * float((car.arrivalExit + 1) & 3);
        junction.occupied = c.occupied;
        // It enters in the first frame of its phase, never before.
        for (int frame = 0; frame < 100 && !car.go; ++frame) {
            const int32_t phase = SignalPhase(junction.signalTimer);
            UpdateCars(&cars, &nodes, dt);
            // This holds even in the frame that admits the car: it starts to move in the next one.
            EXPECT_EQ(car.t, 0.000001f);
            EXPECT_EQ(car.go, !c.occupied && phase == car.arrivalExit) << c.name << frame;
        }
        EXPECT_EQ(car.go, c.enters) << c.name;
    }
}

TEST_F(TrafficTest, NodeWithoutTheLaneBackAdmitsWithoutAPhase) {
    std::vector<RoadNode> nodes = GraphOf({{0, 0, 0},
                                           {30, 0, 10},
                                           {30, 0, -10},
                                           {0.2f, 0, 0},
                                           {-30, 0, 10},
                                           {-30, 0, -10},
                                           {0, 0, 0.3f},
                                           {10, 0, 30},
                                           {-10, 0, 30},
                                           {0, 0, 0}});
    // The hub has six neighbours but four exit slots, and this outer node is one of those left
    // without a lane back. That gives the arrivalExit of -1 checked below.
    const int32_t hub = NodeNear(nodes, 0, 0), outer = NodeNear(nodes, 10, 30);
    for (const bool occupied : {false, true}) {
        std::vector<CityCar> cars;
        // The graph is shared by both rounds while the cars are new, so an index left in a queue
        // would refer to a car of the previous round.
        for (RoadNode& node : nodes)
            for (RoadExit& exit : node.exits) exit.queue.clear();
        AddCar(&cars, &nodes, outer, ExitTo(nodes[size_t(outer)], hub), 0.6f);
        CityCar& car = cars[0];
        ASSERT_TRUE(
            StepUntil([&] { UpdateCars(&cars, &nodes, 0.05f); }, [&] { return car.turning; }));
        EXPECT_EQ(car.arrivalExit, -1);
        nodes[size_t(hub)].occupied = occupied;
        // Tries the start of the four phases in turn, at 0, 2, 4 and 6. With a step of zero no
        // time passes, so what decides is the occupied flag and not a signal that moved on.
        for (int i = 0; i < 4; ++i) {
            nodes[size_t(hub)].signalTimer = 2.0f * float(i);
            UpdateCars(&cars, &nodes, 0.0f);
        }
        EXPECT_EQ(car.go, !occupied);
        nodes[size_t(hub)].occupied = false;
    }
}

TEST_F(TrafficTest, NearSideTurnsGiveWayToWalkersCrossingTheirRoad) {
    struct Case {
        const char* name;
        float angle;
        bool flagged;
        bool noLaneBack;
        bool moves;
    };
    // The angle is what varies, not the path. A bend of -4 degrees is too slight to give way, and
    // a car with arrivalExit -1 has no crossing to look at, so it moves although the flags are
    // set.
    const Case cases[] = {
        {"near side, walkers crossing", -90.0f, true, false, false},
        {"near side, nobody crossing", -90.0f, false, false, true},
        {"far side, walkers crossing", 90.0f, true, false, true},
        {"slight near side", -4.0f, true, false, true},
        {"no lane back", -90.0f, true, true, true},
    };
    for (const Case& c : cases) {
        std::vector<RoadNode> nodes = GraphOf(FigureEight());
        const int32_t centre = NodeNear(nodes, 0, 0), outer = NodeNear(nodes, 20, 20);
        std::vector<CityCar> cars;
        AddCar(&cars, &nodes, outer, ExitTo(nodes[size_t(outer)], centre), 0.9f);
        CityCar& car = cars[0];
        RoadNode& junction = nodes[size_t(centre)];
        // Sets up by hand the state a car has at the start of a turn, which skips the approach and
        // the wait for a phase. The path is straight in all cases, so turnAngle alone marks the
        // side.
        car.previousNode = outer;
        car.previousExit = car.exit;
        car.node = centre;
        car.exit = ExitTo(junction, NodeNear(nodes, -20, -20));
        car.arrivalExit = c.noLaneBack ? -1 : ExitTo(junction, outer);
        // Flagging all the exits keeps the result independent of which slot the car looks at.
        for (RoadExit& exit : junction.exits) exit.crossing = c.flagged;
        car.turning = true;
        car.turnAngle = c.angle;
        const RwVec3 ends[3] = {{10, -1.5f, 10}, {0, -1.5f, 0}, {-10, -1.5f, -10}};
        car.turnPath.BuildSmooth(ends, 3, false);
        car.t = 0.000001f;
        UpdateCars(&cars, &nodes, 0.1f);
        // A moving car gains 0.1 * 0.75 = 0.075, far above the bound, while a waiting one stays at
        // 0.000001.
        EXPECT_EQ(car.t > 0.01f, c.moves) << c.name;
        // A car giving way inside the junction still holds it, so others are kept out meanwhile.
        EXPECT_TRUE(junction.occupied) << c.name;
    }
}

TEST_F(TrafficTest, FollowerStaysStoppedWithinSixUnitsAndRetriesHalfASecondAfter) {
    struct Case {
        const char* name;
        float aheadSpeed;
        bool retries;
    };
    for (const Case c :
         {Case{"car ahead parked", 0.0f, false}, Case{"car ahead drives on", 0.25f, true}}) {
        std::vector<RoadNode> nodes = GraphOf(Square(40));
        std::vector<CityCar> cars;
        const int32_t lane = ExitTo(nodes[kCorner0], kCorner1);
        // The lane is about 36 units long after the junction gap, so 0.5 and 0.4 put the cars some
        // 3.6 units apart, already within the stopping distance.
        AddCar(&cars, &nodes, kCorner0, lane, 0.5f);
        AddCar(&cars, &nodes, kCorner0, lane, 0.4f);
        cars[0].speed = c.aheadSpeed;
        const CityCar& follower = cars[1];
        // Exact in binary: the half second falls on a frame.
        const float dt = 0.125f;
        int lastStop = -1, restart = -1;
        for (int frame = 0; frame < 16 && restart < 0; ++frame) {
            UpdateCars(&cars, &nodes, dt);
            // The timer equals one dt only in a frame where the follower was stopped afresh, so
            // the last such frame is where the half second begins. The exact comparison works
            // because dt is a power of two.
            if (follower.stopTimer == dt) lastStop = frame;
            if (follower.go) restart = frame;
        }
        ASSERT_GE(lastStop, 0) << c.name;
        // Four frames of 0.125 s after the last stop, never while the car
        // ahead is within 6 units in front.
        EXPECT_EQ(restart, c.retries ? lastStop + 4 : -1) << c.name;
        EXPECT_GT(cars[0].matrix.pos.x - follower.matrix.pos.x, 2.5f) << c.name;
    }
}

TEST_F(TrafficTest, CarsTurnBackOnlyWhereTheRoadEnds) {
    struct Case {
        const char* name;
        std::vector<RwVec3> points;
        bool deadEnds;
    };
    // The second road folds back on itself. Its tip gets no node, which leaves two nodes with one
    // exit each, so arriving at either means going back.
    const Case cases[] = {
        {"figure-eight", FigureEight(), false},
        {"out and back", {{0, 0, 0}, {30, 0, 0}, {60, 0, 0}, {30, 0, 0.4f}, {0, 0, 0.4f}}, true},
    };
    for (const Case& c : cases) {
        std::vector<RoadNode> nodes = GraphOf(c.points);
        std::vector<CityCar> cars = PlaceCars(&nodes, 1);
        ASSERT_EQ(cars.size(), 100u);
        int arrivals = 0, uTurns = 0;
        std::vector<bool> turning(cars.size(), false);
        for (int frame = 0; frame < 3000; ++frame) {
            UpdateCars(&cars, &nodes, 0.1f);
            for (size_t i = 0; i < cars.size(); ++i) {
                const CityCar& car = cars[i];
                // Catches the frame in which a turn starts. At that moment node is the corner just
                // reached and exit the lane chosen next, so a target equal to previousNode is a
                // U-turn.
                if (car.turning && !turning[i]) {
                    ++arrivals;
                    uTurns += nodes[size_t(car.node)].exits[car.exit].target == car.previousNode;
                }
                turning[i] = car.turning;
            }
        }
        // Keeps the zero below from passing merely because the cars stood still: the hundred of
        // them must make more than one arrival each on average.
        EXPECT_GT(arrivals, 100) << c.name;
        if (c.deadEnds)
            EXPECT_EQ(uTurns, arrivals) << c.name;
        else
            EXPECT_EQ(uTurns, 0) << c.name;
    }
}

}  // namespace
}  // namespace traffic_test
