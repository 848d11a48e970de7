// The road graph built from spline points: nodes, merges, links and lanes,
// the next-lane choice and the turn helpers.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/plugins/curve.h"
#include "game/city/city_traffic.h"
#include "game/city/road_graph.h"
#include "game/city/road_turns.h"
#include "tests/game/city/traffic/traffic_fixture.h"
#include "tests/support/vector_expect.h"
#include "tools/mkdata/city_life.h"

namespace traffic_test {
namespace {

// The nodes and exits of the graph built the plainest way, every node held
// against every other; no lanes.
std::vector<RoadNode> PlainGraph(const std::vector<RwVec3>& points) {
    const int32_t n = int32_t(points.size());
    std::vector<RoadNode> nodes;
    AddRoadNodes(points.data(), n, 180.0f, &nodes);
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].index = int32_t(i);
        for (size_t j = i + 1; j < nodes.size();) {
            if (DistanceSq(nodes[i].position, nodes[j].position) < 1.0f) {
                nodes[i].points.insert(nodes[i].points.end(), nodes[j].points.begin(),
                                       nodes[j].points.end());
                nodes.erase(nodes.begin() + std::ptrdiff_t(j));
            } else {
                ++j;
            }
        }
    }
    const auto next = [n](int32_t f, int32_t g) {
        return g == f + 1 || g == f - 1 || (f == 0 && g == n - 1) || (f == n - 1 && g == 0);
    };
    for (RoadNode& a : nodes)
        for (const int32_t f : a.points)
            for (const RoadNode& b : nodes) {
                if (&b == &a || ExitTo(a, b.index) != -1 ||
                    std::none_of(b.points.begin(), b.points.end(),
                                 [&](int32_t g) { return next(f, g); }))
                    continue;
                const int32_t free = ExitTo(a, -1);
                if (free == -1) continue;
                a.exits[free].from = a.index;
                a.exits[free].target = b.index;
            }
    return nodes;
}

// A long tangle: a walk over the corners of a 30 x 30 grid of streets 12
// apart, each point shaken by up to 0.45 on both axes, so that the walk
// crosses itself, comes back the way it went (spurs) and passes points
// close enough to merge with some of their neighbours and not others.
std::vector<RwVec3> Tangle(int32_t count) {
    std::mt19937 random(31337);
    std::uniform_real_distribution<float> shake(-0.45f, 0.45f);
    std::vector<RwVec3> points;
    int32_t x = 15, z = 15;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t step = int32_t(random() % 4);
        x = std::clamp(x + (step == 0) - (step == 1), 0, 29);
        z = std::clamp(z + (step == 2) - (step == 3), 0, 29);
        points.push_back(
            {float(x) * 12.0f + shake(random), 0.0f, float(z) * 12.0f + shake(random)});
    }
    return points;
}

bool SameControlPoints(const CubicSpline& a, const CubicSpline& b) {
    const auto& p = a.GetControlPoints();
    const auto& q = b.GetControlPoints();
    return p.size() == q.size() &&
           std::memcmp(p.data(), q.data(), p.size() * sizeof(CubicSpline::ControlPoint)) == 0;
}

// The sample city's road and a long tangle give the graph of the plain
// build, every lane from its two nodes.
TEST_F(TrafficTest, TheGraphIsThePlainBuildsOnSampleAndTangledSplines) {
    for (const std::vector<RwVec3>& points :
         {mkdata::city::RoadPath(), FigureEight(), Tangle(2000)}) {
        SCOPED_TRACE(points.size());
        const std::vector<RoadNode> plain = PlainGraph(points);
        const std::vector<RoadNode> nodes = GraphOf(points);
        ASSERT_EQ(nodes.size(), plain.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            const RoadNode& node = nodes[i];
            ASSERT_EQ(node.index, plain[i].index);
            ASSERT_EQ(node.points, plain[i].points) << i;
            EXPECT_EQ(std::memcmp(&node.position, &plain[i].position, sizeof(RwVec3)), 0) << i;
            for (int32_t k = 0; k < RoadNode::kExits; ++k) {
                const RoadExit& exit = node.exits[k];
                ASSERT_EQ(exit.target, plain[i].exits[k].target) << i << " " << k;
                if (exit.target == -1) continue;
                EXPECT_EQ(exit.from, node.index);
                const std::vector<RwVec3> lanePoints =
                    BuildLanePoints(node.position, nodes[size_t(exit.target)].position);
                CubicSpline lane;
                lane.BuildSmooth(lanePoints.data(), int32_t(lanePoints.size()), false);
                EXPECT_TRUE(SameControlPoints(exit.lane, lane)) << i << " " << k;
            }
        }
    }
}

// A point that is not finite or lies further out than any city (on any
// axis) leaves the whole spline without roads, read from a curve or given.
TEST_F(TrafficTest, SplinesWithAPointNotFiniteOrFarOutHaveNoRoads) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        RwVec3 point;
        bool sound;
    };
    const Case cases[] = {
        {{nan, 0, 0}, false},        {{0, 0, inf}, false},         {{0, -inf, 0}, false},
        {{1e30f, 0, 0}, false},      {{0, 0, -1e7f}, false},       {{0, 2e5f, 0}, false},
        {{kRoadExtent, 0, 0}, true}, {{0, 0, -kRoadExtent}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        std::vector<RwVec3> points = Square(40);
        points[2] = c.point;
        EXPECT_EQ(RoadPointsSound(points.data(), int32_t(points.size())), c.sound);
        EXPECT_EQ(GraphOf(points).empty(), !c.sound);
        RpCurve* curve = RpCurve_Create(int32_t(points.size()), RP_CURVE_CLOSED, points.data());
        ASSERT_NE(curve, nullptr);
        std::vector<RwVec3> read;
        EXPECT_EQ(CarSplinePoints(curve, &read), c.sound);
        EXPECT_EQ(read.size(), c.sound ? points.size() : 0u);
        CityTraffic traffic;
        traffic.BuildGraph(curve);
        EXPECT_EQ(traffic.Nodes().empty(), !c.sound);
        RpCurve_Destroy(curve);
    }
}

// Roads whose lanes would hold more points than a graph may are refused
// whole, before any lane is built.
TEST_F(TrafficTest, LanesBeyondTheGraphsShareGiveNoRoads) {
    // 66 roads of about 4000 units zigzagging up the z axis (the last one
    // back to the start), each lane the most points a lane holds.
    std::vector<RwVec3> points;
    for (int32_t i = 0; i < 66; ++i) points.push_back({i % 2 ? 4000.0f : 0.0f, 0, 10.0f * i});
    ASSERT_GT(66 * 2 * int64_t{kMaxLanePoints}, kMaxGraphLanePoints);
    EXPECT_TRUE(RoadPointsSound(points.data(), int32_t(points.size())));
    EXPECT_TRUE(GraphOf(points).empty());
    points.resize(4);
    EXPECT_EQ(GraphOf(points).size(), 4u);
}

TEST_F(TrafficTest, FigureEightCrossingIsOneJunctionWithFourExits) {
    const std::vector<RoadNode> nodes = GraphOf(FigureEight());
    ASSERT_EQ(nodes.size(), 7u);
    const int32_t centre = NodeNear(nodes, 0, 0);
    ASSERT_GE(centre, 0);
    EXPECT_EQ(ExitCount(nodes[size_t(centre)]), 4);
    EXPECT_TRUE(IsJunction(nodes[size_t(centre)]));
    for (const RoadNode& node : nodes) {
        EXPECT_EQ(node.index, &node - nodes.data());
        EXPECT_EQ(node.position.y, kRoadHeight);
        EXPECT_GE(node.signalTimer, 0.0f);
        EXPECT_LE(node.signalTimer, 15.0f);
        EXPECT_EQ(node.signalTimer, std::floor(node.signalTimer));
        if (node.index != centre) {
            EXPECT_EQ(ExitCount(node), 2) << node.index;
        }
        // Every road is a lane each way.
        for (const RoadExit& exit : node.exits) {
            if (exit.target == -1) continue;
            EXPECT_EQ(exit.from, node.index);
            EXPECT_NE(ExitTo(nodes[size_t(exit.target)], node.index), -1);
        }
    }
}

TEST_F(TrafficTest, SpurTipGetsNoNode) {
    const std::vector<RoadNode> nodes =
        GraphOf({{0, 0, 0}, {30, 0, 0}, {60, 0, 0}, {30, 0, 0.4f}, {0, 0, 0.4f}});
    EXPECT_EQ(NodeNear(nodes, 60, 0), -1);
    const int32_t end = NodeNear(nodes, 0, 0), middle = NodeNear(nodes, 30, 0);
    ASSERT_GE(end, 0);
    ASSERT_GE(middle, 0);
    EXPECT_EQ(nodes[size_t(middle)].points, (std::vector<int32_t>{1, 3}));
    // Each dead end's only way on is back.
    EXPECT_EQ(ExitCount(nodes[size_t(end)]), 1);
    EXPECT_EQ(ExitCount(nodes[size_t(middle)]), 1);
}

TEST_F(TrafficTest, AnglesAboveTheLimitGiveNoNode) {
    // Angles between the neighbours: about 34, 180, 90, 135 and 0 degrees
    // (the last point looks on to point 1).
    const RwVec3 points[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 0, 10}, {30, 0, 20}};
    std::vector<RoadNode> nodes;
    AddRoadNodes(points, 5, 100.0f, &nodes);
    std::vector<float> xs;
    for (const RoadNode& node : nodes) xs.push_back(node.position.x);
    EXPECT_EQ(xs, (std::vector<float>{0, 20, 30}));
    nodes.clear();
    AddRoadNodes(points, 0, 180.0f, &nodes);
    EXPECT_TRUE(nodes.empty());
}

TEST_F(TrafficTest, RepeatedPointsNeverLinkANodeToItself) {
    const std::vector<RoadNode> nodes =
        GraphOf({{0, 0, 0}, {40, 0, 0}, {40.3f, 0, 0.2f}, {40, 0, 40}, {0, 0, 40}, {0, 0, 0}});
    ASSERT_EQ(nodes.size(), 4u);
    for (const RoadNode& node : nodes) {
        EXPECT_EQ(ExitCount(node), 2) << node.index;
        for (const RoadExit& exit : node.exits) {
            if (exit.target == -1) continue;
            EXPECT_NE(exit.target, node.index);
            EXPECT_GE(exit.lane.GetControlPoints().size(), 20u);
        }
    }
}

TEST_F(TrafficTest, NodeOfSixNeighboursKeepsFourExits) {
    // The hub is passed three times: six neighbours, four slots.
    const std::vector<RoadNode> nodes = GraphOf({{0, 0, 0},
                                                 {30, 0, 10},
                                                 {30, 0, -10},
                                                 {0.2f, 0, 0},
                                                 {-30, 0, 10},
                                                 {-30, 0, -10},
                                                 {0, 0, 0.3f},
                                                 {10, 0, 30},
                                                 {-10, 0, 30},
                                                 {0, 0, 0}});
    const int32_t hub = NodeNear(nodes, 0, 0);
    ASSERT_GE(hub, 0);
    EXPECT_EQ(ExitCount(nodes[size_t(hub)]), 4);
    // Its later neighbours reach it by a lane that has none back.
    for (const auto& [x, z] : {std::pair{10.0f, 30.0f}, std::pair{-10.0f, 30.0f}}) {
        const int32_t outer = NodeNear(nodes, x, z);
        ASSERT_GE(outer, 0);
        EXPECT_NE(ExitTo(nodes[size_t(outer)], hub), -1);
        EXPECT_EQ(ExitTo(nodes[size_t(hub)], outer), -1);
    }
}

TEST_F(TrafficTest, LanesHoldTwentyPointsPerUnitFromTheJunctionGap) {
    for (const float length : {12.01f, 40.03f, 100.52f}) {
        const RwVec3 a{5, kRoadHeight, 5}, b{5 + length, kRoadHeight, 5};
        const std::vector<RwVec3> points = BuildLanePoints(a, b);
        ASSERT_EQ(points.size(), size_t(std::floor(length * 20))) << length;
        test::ExpectVec(points.front(), 5 + 3.96f, kRoadHeight, 5, 1e-3f);
        test::ExpectVec(points[1], 5 + 3.96f + 0.05f, kRoadHeight, 5, 1e-3f);
        test::ExpectNear(points.back(), b);
    }
}

// A road longer than a lane's points allow spreads them evenly to its end.
TEST_F(TrafficTest, LongRoadsSpreadTheMostPointsALaneHolds) {
    for (const float length : {3300.0f, 5000.0f, 2e5f}) {
        SCOPED_TRACE(length);
        const RwVec3 a{-10, kRoadHeight, 5}, b{-10, kRoadHeight, 5 + length};
        const std::vector<RwVec3> points = BuildLanePoints(a, b);
        ASSERT_EQ(points.size(), size_t(kMaxLanePoints));
        const float step = (length - 3.96f) / float(kMaxLanePoints - 1);
        test::ExpectVec(points.front(), -10, kRoadHeight, 5 + 3.96f, 1e-2f);
        test::ExpectVec(points[1], -10, kRoadHeight, 5 + 3.96f + step, 1e-2f);
        test::ExpectVec(points[size_t(kMaxLanePoints) - 2], -10, kRoadHeight, 5 + length - step,
                        length * 1e-3f);
        test::ExpectNear(points.back(), b);
    }
}

TEST_F(TrafficTest, NextExitSkipsTheWayBackUnlessItIsTheOnlyOne) {
    struct Case {
        int32_t targets[4];
        int32_t start;
        int32_t expected;
    };
    const Case cases[] = {
        {{7, 8, 9, -1}, 0, 1},    // slot 0 leads back
        {{7, 8, 9, -1}, 2, 2},    //
        {{7, 8, 9, -1}, 3, 1},    // free slot, then wrap past the way back
        {{-1, -1, 7, -1}, 0, 2},  // the only way on is back: U-turn
        {{-1, 7, -1, 7}, 2, 3},   //
        {{-1, -1, -1, -1}, 1, -1}, {{5, -1, -1, -1}, 3, 0},
    };
    for (const Case& c : cases) {
        RoadNode node;
        for (int k = 0; k < 4; ++k) node.exits[k].target = c.targets[k];
        EXPECT_EQ(NextExit(node, c.start, 7), c.expected) << c.start;
    }
}

TEST_F(TrafficTest, CarsAndWalkersStartOnlyFromNodesWithExits) {
    std::vector<RoadNode> nodes;
    const int32_t lonely = AddNode(&nodes, 0, 0);
    const int32_t a = AddNode(&nodes, 20, 0), b = AddNode(&nodes, 40, 0);
    Join(&nodes, a, b);
    EXPECT_EQ(NodeWithExit(nodes, lonely), a);
    EXPECT_EQ(NodeWithExit(nodes, b), b);
    EXPECT_EQ(NodeWithExit({}, 0), -1);
    std::vector<RoadNode> bare(3);
    EXPECT_EQ(NodeWithExit(bare, 2), -1);
}

TEST_F(TrafficTest, SignalPhasesLastTwoScaledSecondsAndRestartAfterEight) {
    struct Case {
        float timer;
        int32_t phase;
    };
    for (const Case c :
         {Case{0.0f, 0}, {1.99f, 0}, {1.99999f, 1}, {2.0f, 1}, {5.9f, 2}, {7.99f, 3}, {8.05f, 0}}) {
        EXPECT_EQ(SignalPhase(c.timer), c.phase) << c.timer;
    }
    // At speed 20 a frame of 0.01 s is 0.2 scaled: a phase lasts ten
    // frames, a tenth of a second.
    std::vector<RoadNode> nodes(1);
    int frames = 0;
    while (SignalPhase(nodes[0].signalTimer) == 0) {
        AdvanceSignals(&nodes, 0.01f * 20.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    nodes[0].signalTimer = 8.1f;
    AdvanceSignals(&nodes, 0.2f);
    EXPECT_EQ(nodes[0].signalTimer, 0.0f);
}

TEST_F(TrafficTest, TurnAnglesAreNegativeTowardTheNearSide) {
    struct Case {
        RwVec3 a, b;
        float degrees;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, -90.0f}, {{1, 0, 0}, {0, 0, -1}, 90.0f},
        {{1, 0, 0}, {1, 0, 0}, 0.0f},   {{0, 0, 1}, {-h, 0, h}, -45.0f},
        {{0, 0, 1}, {h, 0, h}, 45.0f},  {{1, 0, 0}, {-1, 0, 0}, 180.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(SignedTurnAngle(c.a, c.b), c.degrees, 0.05f);
}

TEST_F(TrafficTest, TurnPointsRunFromTheStartRoundTheCorner) {
    const RwVec3 p0{0, 0, 0}, p1{10, 0, 0}, p3{10, 0, 10};
    RwVec3 curve[10];
    BezierTurnPoints(curve, p0, p1, p3);
    test::ExpectNear(curve[9], p3);
    const RwVec3 controls[4] = {p0, p1, p1, p3};
    test::ExpectNear(curve[4], CubicBezierPoint(0.5f, controls));
    test::ExpectVec(curve[4], 8.75f, 0, 1.25f);
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) sum += BezierBasis(i, 0.3f);
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    RwVec3 line[3];
    StraightTurnPoints(line, p0, p3);
    test::ExpectVec(line[1], 5, 0, 5);
    test::ExpectNear(line[2], p3);
}

}  // namespace
}  // namespace traffic_test
