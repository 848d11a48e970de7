#pragma once
// The city's road graph: nodes where the traffic spline bends or crosses
// itself, each with up to four exits whose lanes run to a neighbouring node.
// Every road between two nodes is a lane each way. Cars drive the lanes and
// walkers the sidewalks beside them; both obey each node's signal.

#include <cstdint>
#include <vector>

#include "engine/core/vector.h"
#include "framework/scene/cubic_spline.h"

struct RoadExit {
    int32_t from = -1;
    int32_t target = -1;  // -1: a free slot
    CubicSpline lane;
    std::vector<uint16_t> queue;  // cars on the lane in arrival order
    bool crossing = false;        // walkers are crossing this road at the node
};

struct RoadNode {
    static constexpr int kExits = 4;

    RwVec3 position{};  // y is always the road's height
    float signalTimer = 0.0f;
    int32_t index = 0;
    std::vector<int32_t> points;  // control points merged into the node
    RoadExit exits[kExits];
    bool occupied = false;  // a car is crossing the node
};

inline constexpr float kRoadHeight = -1.5f;
// Cars and walkers arrive at a node within 4 units of it.
inline constexpr float kArrivalDistanceSq = 16.0f;

// Road splines lie within this many units of the origin on every axis.
inline constexpr float kRoadExtent = 100000.0f;
// One lane holds at most this many points (a road of 3276.8 units), all the
// lanes of a graph together at most kMaxGraphLanePoints.
inline constexpr int32_t kMaxLanePoints = 65536;
inline constexpr int64_t kMaxGraphLanePoints = int64_t{1} << 23;

// True when every point is finite and within kRoadExtent; a spline with
// another point gives no roads.
bool RoadPointsSound(const RwVec3* points, int32_t count);
// A node for every control point whose neighbours turn it by no more than
// maxAngle degrees, none at the tip of an out-and-back spur.
void AddRoadNodes(const RwVec3* points, int32_t count, float maxAngle,
                  std::vector<RoadNode>* nodes);
// Nodes less than 1.0 apart become one, its points those of both.
void MergeRoadNodes(std::vector<RoadNode>* nodes);
// Links nodes holding consecutive control points (across the ends too), a
// lane each way; never a node to itself, at most four exits per node. False,
// with no lane built and the slots it took free again, when the lanes would
// hold more than kMaxGraphLanePoints points.
bool LinkRoadNodes(std::vector<RoadNode>* nodes, int32_t pointCount);
// The three steps; signal timers random whole seconds 0..15. No nodes for
// a spline that is not sound or whose lanes would be too many points.
std::vector<RoadNode> BuildRoadGraph(const RwVec3* points, int32_t count);
// The lane's control points from a towards b: 20 per unit after a's
// junction gap, the last one on b; past kMaxLanePoints, that many evenly.
std::vector<RwVec3> BuildLanePoints(const RwVec3& a, const RwVec3& b);

// A junction has a third exit; plain bends have two.
inline bool IsJunction(const RoadNode& node) { return node.exits[2].target != -1; }
// The slot of node whose lane leads to target; -1 when there is none (a
// node that had more than four neighbours).
int32_t ExitTo(const RoadNode& node, int32_t target);
// The first used slot from start on (wrapping); -1 for a node without exits.
int32_t FirstExit(const RoadNode& node, int32_t start);
// The next lane on after arriving from cameFrom: the first used slot from
// start (wrapping) that does not lead back; after the four slots the way
// back, when it is the only one.
int32_t NextExit(const RoadNode& node, int32_t start, int32_t cameFrom);
// Node start or the next one (wrapping) that has an exit; -1 when none has.
int32_t NodeWithExit(const std::vector<RoadNode>& nodes, int32_t start);
// The signal phase 0..3 the timer shows; each lasts two scaled seconds.
int32_t SignalPhase(float signalTimer);
// After the movers: timers past 8 restart, the others grow by dt.
void AdvanceSignals(std::vector<RoadNode>* nodes, float dt);
