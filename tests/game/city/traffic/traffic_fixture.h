#pragma once
// The traffic tests' world: the framework tests' engine with the random
// generator, and road graphs built in the test, from spline points or node
// by node, with cars and walkers placed on them by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/world/random.h"
#include "game/city/car_traffic.h"
#include "game/city/pedestrians.h"
#include "game/city/road_graph.h"
#include "tests/framework/scene/fw_test.h"

namespace traffic_test {

// A loop round a square of that side from the origin along +x, closed by
// repeating its start: four plain bends, every turn toward the near side
// in point order.
inline std::vector<RwVec3> Square(float side) {
    return {{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side}, {0, 0, 0}};
}

// A figure-eight whose two passes through the origin lie 0.6 apart.
inline std::vector<RwVec3> FigureEight() {
    return {{0, 0, 0},    {20, 0, 20}, {40, 0, 0},    {20, 0, -20}, {0.5f, 0, 0.3f},
            {-20, 0, 20}, {-40, 0, 0}, {-20, 0, -20}, {0, 0, 0}};
}

inline std::vector<RoadNode> GraphOf(const std::vector<RwVec3>& points) {
    return BuildRoadGraph(points.data(), int32_t(points.size()));
}

// The node within 1.0 of (x, z), -1 when none is.
inline int32_t NodeNear(const std::vector<RoadNode>& nodes, float x, float z) {
    for (const RoadNode& node : nodes)
        if (std::hypot(node.position.x - x, node.position.z - z) < 1.0f) return node.index;
    return -1;
}

inline int32_t ExitCount(const RoadNode& node) {
    int32_t count = 0;
    for (const RoadExit& exit : node.exits) count += exit.target != -1;
    return count;
}

// Hand-built graphs: a node, and a road between two nodes (a lane each way).
inline int32_t AddNode(std::vector<RoadNode>* nodes, float x, float z) {
    RoadNode node;
    node.index = int32_t(nodes->size());
    node.position = RwVec3{x, kRoadHeight, z};
    nodes->push_back(std::move(node));
    return nodes->back().index;
}

inline void Join(std::vector<RoadNode>* nodes, int32_t a, int32_t b) {
    for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        RoadNode& node = (*nodes)[size_t(from)];
        RoadExit& exit = node.exits[ExitCount(node)];
        exit.from = from;
        exit.target = to;
        const std::vector<RwVec3> points =
            BuildLanePoints(node.position, (*nodes)[size_t(to)].position);
        exit.lane.BuildSmooth(points.data(), int32_t(points.size()), false);
    }
}

// A car on the lane of that exit at t, listed in its queue; its index.
inline uint16_t AddCar(std::vector<CityCar>* cars, std::vector<RoadNode>* nodes, int32_t node,
                       int32_t exit, float t) {
    CityCar car;
    car.node = car.previousNode = node;
    car.exit = car.previousExit = exit;
    car.t = t;
    car.matrix = RwXformMatrix_Identity();
    RoadExit& lane = (*nodes)[size_t(node)].exits[exit];
    lane.lane.Evaluate(t, &car.matrix.pos);
    const auto index = uint16_t(cars->size());
    lane.queue.push_back(index);
    cars->push_back(std::move(car));
    return index;
}

// A sidewalk walker on the lane of that exit at t.
inline Pedestrian WalkerOn(int32_t node, int32_t exit, float t) {
    Pedestrian walker;
    walker.billboard.placement = RwXformMatrix_Identity();
    walker.node = walker.previousNode = node;
    walker.exit = exit;
    walker.t = t;
    walker.pace = 0.0125f;
    walker.sideOffset = -2.5f;
    walker.walking = true;
    walker.billboard.animIndex = 1;
    return walker;
}

// Steps until done() holds; false when it never does within the steps.
inline bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done,
                      int maxSteps = 10000) {
    for (int i = 0; i < maxSteps; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

class TrafficTest : public test::FwTest {
protected:
    void AttachExtra() override { ASSERT_TRUE(RpRandGen_AttachPlugin()); }
};

}  // namespace traffic_test
