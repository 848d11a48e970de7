#include "game/city/road_graph.h"

#include <algorithm>
#include <cmath>

#include "engine/world/random.h"
#include "game/city/ambient_round.h"
#include "game/city/road_turns.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kMergeDistanceSq = 1.0f;
// A lane starts this far past its node, clear of the junction.
constexpr float kLaneStart = 3.96f;
constexpr float kLanePointsPerUnit = 20.0f;
constexpr float kLaneSpacing = 0.05f;
constexpr float kSignalCycle = 8.0f;

// The tip of an out-and-back spur: both neighbours the same in whole units.
bool SameWholeUnits(const RwVec3& a, const RwVec3& b) {
    return std::trunc(a.x - b.x) == 0.0f && std::trunc(a.z - b.z) == 0.0f;
}

float BendAngle(const RwVec3& prev, const RwVec3& p, const RwVec3& next) {
    float c = RwVec3_Dot(UnitOrZero(RwVec3_Sub(prev, p)), UnitOrZero(RwVec3_Sub(next, p)));
    if (std::fabs(c) > 1.0f) c /= std::fabs(c);
    return std::acos(c) * kDegreesPerRadian;
}

bool Consecutive(int32_t f, int32_t g, int32_t count) {
    return g == f + 1 || g == f - 1 || (f == 0 && g == count - 1) || (f == count - 1 && g == 0);
}

bool HoldsNeighbour(const RoadNode& b, int32_t f, int32_t count) {
    return std::any_of(b.points.begin(), b.points.end(),
                       [&](int32_t g) { return Consecutive(f, g, count); });
}

void Link(RoadNode& a, const RoadNode& b) {
    if (ExitTo(a, b.index) != -1) return;
    for (RoadExit& exit : a.exits) {
        if (exit.target != -1) continue;
        exit.from = a.index;
        exit.target = b.index;
        const std::vector<RwVec3> points = BuildLanePoints(a.position, b.position);
        exit.lane.BuildSmooth(points.data(), int32_t(points.size()), false);
        return;
    }
}

}  // namespace

void AddRoadNodes(const RwVec3* points, int32_t count, float maxAngle,
                  std::vector<RoadNode>* nodes) {
    if (count < 1) return;
    const int32_t last = count - 1;
    // The first and last points both look on to point 1: the spline closes
    // its loop by repeating its start.
    const int32_t second = std::min(1, last);
    for (int32_t i = 0; i < count; ++i) {
        const RwVec3& prev = points[i == 0 ? last : (i == last ? std::max(last - 1, 0) : i - 1)];
        const RwVec3& next = points[(i == 0 || i == last) ? second : i + 1];
        if (SameWholeUnits(prev, next)) continue;
        if (BendAngle(prev, points[i], next) > maxAngle) continue;
        RoadNode node;
        node.position = RwVec3{points[i].x, kRoadHeight, points[i].z};
        node.points.push_back(i);
        nodes->push_back(std::move(node));
    }
}

void MergeRoadNodes(std::vector<RoadNode>* nodes) {
    for (size_t i = 0; i < nodes->size(); ++i) {
        RoadNode& node = (*nodes)[i];
        node.index = int32_t(i);
        for (RoadExit& exit : node.exits) exit.target = -1;
        for (size_t j = i + 1; j < nodes->size();) {
            RoadNode& other = (*nodes)[j];
            if (DistanceSq(node.position, other.position) < kMergeDistanceSq) {
                node.points.insert(node.points.end(), other.points.begin(), other.points.end());
                nodes->erase(nodes->begin() + std::ptrdiff_t(j));
            } else {
                ++j;
            }
        }
    }
}

void LinkRoadNodes(std::vector<RoadNode>* nodes, int32_t pointCount) {
    for (RoadNode& a : *nodes)
        for (const int32_t f : a.points)
            for (const RoadNode& b : *nodes)
                // Points merged into one node (a crossing, a repeated point)
                // would give a lane of no length.
                if (&b != &a && HoldsNeighbour(b, f, pointCount)) Link(a, b);
}

std::vector<RoadNode> BuildRoadGraph(const RwVec3* points, int32_t count) {
    std::vector<RoadNode> nodes;
    AddRoadNodes(points, count, 180.0f, &nodes);
    MergeRoadNodes(&nodes);
    LinkRoadNodes(&nodes, count);
    for (RoadNode& node : nodes) {
        node.signalTimer = float(RpRandGen_Next() & 15);
        node.occupied = false;
        for (RoadExit& exit : node.exits) exit.crossing = false;
    }
    return nodes;
}

std::vector<RwVec3> BuildLanePoints(const RwVec3& a, const RwVec3& b) {
    const RwVec3 span = RwVec3_Sub(b, a);
    const float length = RwVec3_Length(&span);
    const RwVec3 u = RwVec3_Scale(span, 1.0f / length);
    const RwVec3 start = RwVec3_Add(a, RwVec3_Scale(u, kLaneStart));
    const int32_t count = std::max(int32_t(length * kLanePointsPerUnit), 1);
    std::vector<RwVec3> points(size_t(count), b);
    for (int32_t k = 0; k + 1 < count; ++k)
        points[size_t(k)] = RwVec3_Add(start, RwVec3_Scale(u, float(k) * kLaneSpacing));
    return points;
}

int32_t ExitTo(const RoadNode& node, int32_t target) {
    for (int32_t k = 0; k < RoadNode::kExits; ++k)
        if (node.exits[k].target == target) return k;
    return -1;
}

int32_t FirstExit(const RoadNode& node, int32_t start) {
    for (int32_t i = 0; i < RoadNode::kExits; ++i) {
        const int32_t k = (start + i) & 3;
        if (node.exits[k].target != -1) return k;
    }
    return -1;
}

int32_t NextExit(const RoadNode& node, int32_t start, int32_t cameFrom) {
    for (int32_t i = 0; i < RoadNode::kExits; ++i) {
        const int32_t k = (start + i) & 3;
        const int32_t target = node.exits[k].target;
        if (target != -1 && target != cameFrom) return k;
    }
    return FirstExit(node, start);
}

int32_t NodeWithExit(const std::vector<RoadNode>& nodes, int32_t start) {
    const int32_t count = int32_t(nodes.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = (start + i) % count;
        if (FirstExit(nodes[size_t(n)], 0) != -1) return n;
    }
    return -1;
}

int32_t SignalPhase(float signalTimer) { return TruncateRounded(signalTimer * 0.5f) & 3; }

void AdvanceSignals(std::vector<RoadNode>* nodes, float dt) {
    for (RoadNode& node : *nodes) {
        if (node.signalTimer > kSignalCycle)
            node.signalTimer = 0.0f;
        else
            node.signalTimer += dt;
    }
}
