/*
 * Puts cars on the lanes of a road graph and moves them step by step. A car drives along its lane
 * until it nears the end, where the next lane is chosen and a path across the node built; it then
 * waits or crosses and joins the new lane. Cars affect each other only through the nodes and lane
 * queues, which hold car indices, so the car vector must keep its order. During a crossing node
 * and exit already name the new lane, while the car still stands in the old one's queue. PlaceCars
 * has to run before UpdateCars, since it fills those queues.
 */
#include "game/city/car_traffic.h"

#include <algorithm>

#include "engine/world/random.h"
#include "game/city/road_turns.h"

namespace {

constexpr float kCarSpread = 0.00990099f;
// Just under 1: an overshooting car is held here, and a turn ends once t passes it.
constexpr float kLaneEnd = 0.999999f;
constexpr float kCarLaneStart = 0.000001f;
// Lanes shorter than this join two nodes of one crossing: no waiting there.
constexpr float kShortLaneSq = 144.0f;
constexpr float kStraightTurn = 3.0f;
// At equal speed a car gets through a turn's path in a third of the steps a lane takes.
constexpr float kTurnPace = 3.0f;
// A near-side turn gives way to walkers crossing the road it comes from.
constexpr float kNearSideTurn = -5.0f;
constexpr float kFollowDistanceSq = 36.0f;
constexpr float kRetryAfter = 0.5f;
constexpr RwVec3 kUp{0.0f, 1.0f, 0.0f};

RoadExit& ExitOf(std::vector<RoadNode>& nodes, int32_t node, int32_t exit) {
    return nodes[size_t(node)].exits[exit];
}

// Right s, up, at, and the position laneOffset to the near side of point.
void SetFrame(CityCar& car, const RwVec3& point, const RwVec3& at) {
    // This is up crossed with at: heading (0, 0, 1) gives right (1, 0, 0), and a laneOffset of 2
    // moves the car to x - 2. The heading should be level and of unit length, because up is fixed.
    const RwVec3 side{at.z, 0.0f, -at.x};
    car.matrix.right = side;
    car.matrix.up = kUp;
    car.matrix.at = at;
    car.matrix.pos = RwVec3_Sub(point, RwVec3_Scale(side, car.laneOffset));
    RwXformMatrix_MarkChanged(&car.matrix);
}

void FollowTurnPath(CityCar& car, float t) {
    RwVec3 point, tangent;
    car.turnPath.Evaluate(t, &point);
    car.turnPath.EvaluateTangent(t, &tangent);
    SetFrame(car, point, tangent);
}

// A nearly straight crossing needs only its two ends; a bend is also drawn towards the node's
// position. The array has kBezierTurnPoints places, so the straight count must not exceed that.
void BuildTurnPath(CityCar& car, const RoadNode& junction, const RwVec3& onNewLane) {
    RwVec3 points[kBezierTurnPoints];
    int32_t count = kStraightTurnPoints;
    if (std::abs(car.turnAngle) < kStraightTurn) {
        StraightTurnPoints(points, car.lanePoint, onNewLane);
    } else {
        BezierTurnPoints(points, car.lanePoint, junction.position, onNewLane);
        count = kBezierTurnPoints;
    }
    car.turnPath.BuildSmooth(points, count, false);
}

// Within 4 units of the lane's end: the next lane is chosen and the path
// across the node built; junctions hold the car for its signal.
void ArriveCar(CityCar& car, std::vector<RoadNode>& nodes, const RwVec3& heading) {
    // Taken before node and exit change below: lane must go on meaning the road the car came in
    // on.
    const RoadExit& lane = ExitOf(nodes, car.node, car.exit);
    RoadNode& b = nodes[size_t(lane.target)];
    const int32_t next = NextExit(b, int32_t(RpRandGen_Next() & 3), car.node);
    // With no way on, the car keeps its lane and tries again at the next update.
    if (next < 0) return;
    car.go = !IsJunction(b);
    car.arrivalExit = ExitTo(b, car.node);
    car.previousNode = lane.from;
    car.previousExit = car.exit;
    car.exit = next;
    car.node = b.index;
    if (DistanceSq(nodes[size_t(lane.from)].position, b.position) < kShortLaneSq) {
        car.go = true;
        b.occupied = true;
    }
    const RoadExit& onward = b.exits[next];
    const RwVec3 direction = UnitOrZero(
        RwVec3_Sub(nodes[size_t(onward.target)].position, nodes[size_t(onward.from)].position));
    car.turnAngle = SignedTurnAngle(heading, direction);
    RwVec3 start;
    onward.lane.Evaluate(kCarLaneStart, &start);
    BuildTurnPath(car, b, start);
    car.turning = true;
    // The same t measures progress along the lane and then along the turn, so it restarts here and
    // again in EndTurn.
    car.t = kCarLaneStart;
}

void DriveLane(CityCar& car, std::vector<RoadNode>& nodes, float dt) {
    const RoadExit& lane = ExitOf(nodes, car.node, car.exit);
    const RoadNode& a = nodes[size_t(lane.from)];
    const RoadNode& b = nodes[size_t(lane.target)];
    if (car.go) {
        car.t += dt * car.speed;
        // An overshoot from 0.98 to 1.03 is set back to the lane's end, which keeps the curve
        // parameter in range for the arrival test below.
        if (car.t > 1.0f) car.t = kLaneEnd;
    }
    const RwVec3 d = UnitOrZero(RwVec3_Sub(b.position, a.position));
    lane.lane.Evaluate(car.t, &car.lanePoint);
    SetFrame(car, car.lanePoint, d);
    // Tested for a stopped car too, so one held up close to the node still goes on to its
    // crossing.
    if (DistanceSq(car.lanePoint, b.position) < kArrivalDistanceSq) ArriveCar(car, nodes, d);
}

// Walkers crossing the road the car came in on hold a near-side turn.
bool GivesWay(const CityCar& car, const RoadNode& junction) {
    return car.turnAngle < kNearSideTurn && car.arrivalExit >= 0 &&
           junction.exits[car.arrivalExit].crossing;
}

// The car leaves its old queue only now, so cars behind it keep their distance from it during the
// whole crossing.
void EndTurn(CityCar& car, uint16_t index, std::vector<RoadNode>& nodes) {
    FollowTurnPath(car, kLaneEnd);
    car.turning = false;
    car.t = kCarLaneStart;
    std::vector<uint16_t>& from = ExitOf(nodes, car.previousNode, car.previousExit).queue;
    from.erase(std::remove(from.begin(), from.end(), index), from.end());
    ExitOf(nodes, car.node, car.exit).queue.push_back(index);
    // A flag, not a count: another car still crossing sets it again at its own update.
    nodes[size_t(car.node)].occupied = false;
}

void CrossNode(CityCar& car, uint16_t index, std::vector<RoadNode>& nodes, float dt) {
    RoadNode& junction = nodes[size_t(car.node)];
    if (car.go) {
        if (!GivesWay(car, junction)) car.t += dt * car.speed * kTurnPace;
        // Set even while the car gives way to walkers, so waiting cars stay out of the junction.
        junction.occupied = true;
    } else if (!junction.occupied &&
               (car.arrivalExit < 0 || SignalPhase(junction.signalTimer) == car.arrivalExit)) {
        // A node that had more than four neighbours may hold no lane back:
        // no phase of its own, only the free junction.
        car.go = true;
        car.t = kCarLaneStart;
        junction.occupied = true;
    }
    if (car.t > kLaneEnd)
        EndTurn(car, index, nodes);
    else if (car.go)
        FollowTurnPath(car, car.t);
}

// A car of the same lane within 6 units in front stops this one.
void KeepDistance(CityCar& car, const std::vector<CityCar>& cars, const RoadExit& lane) {
    const RwVec3 ahead = RwVec3_Add(car.matrix.pos, car.matrix.at);
    for (const uint16_t other : lane.queue) {
        const RwVec3& p = cars[other].matrix.pos;
        const float distanceSq = DistanceSq(p, car.matrix.pos);
        // The second half tells front from back with a point one unit ahead: a car 4 units in
        // front gives 16 > 9, one 4 units behind 16 > 25. The car's own queue entry has distance 0
        // and never stops it.
        if (distanceSq < kFollowDistanceSq && distanceSq > DistanceSq(p, ahead)) {
            car.go = false;
            car.stopTimer = 0.0f;
        }
    }
}

void UpdateCar(std::vector<CityCar>& cars, uint16_t index, std::vector<RoadNode>& nodes, float dt) {
    CityCar& car = cars[index];
    if (car.turning)
        CrossNode(car, index, nodes, dt);
    else
        DriveLane(car, nodes, dt);
    // The lane is looked up after the move, since a finished turn has just put the car on a new
    // one.
    if (!car.turning) KeepDistance(car, cars, ExitOf(nodes, car.node, car.exit));
    if (car.stopTimer <= kRetryAfter) car.stopTimer += dt;
    // A car waiting at a node is left out: only CrossNode may release it, by signal and free
    // junction. On a lane, KeepDistance restarts the timer while the way is blocked.
    if (car.stopTimer > kRetryAfter && !car.turning) car.go = true;
}

}  // namespace

std::vector<CityCar> PlaceCars(std::vector<RoadNode>* nodes, int32_t modelCount) {
    std::vector<CityCar> cars;
    // Rules out a remainder by zero below and guarantees that the later search for a node with an
    // exit finds one.
    if (modelCount <= 0 || NodeWithExit(*nodes, 0) < 0) return cars;
    // Queues never grow past every car: capacity kept, no allocation later.
    for (RoadNode& node : *nodes)
        for (RoadExit& exit : node.exits)
            if (exit.target != -1) exit.queue.reserve(kCarCount);
    cars.resize(kCarCount);
    float spread = 0.0f;
    for (int32_t i = 0; i < kCarCount; ++i) {
        CityCar& car = cars[size_t(i)];
        car.turnPath.Reserve(kBezierTurnPoints);
        car.model = int32_t(RpRandGen_Next() % uint32_t(modelCount));
        spread += kCarSpread;
        car.t = spread;
        const uint32_t start = RpRandGen_Next() % uint32_t(nodes->size());
        car.node = car.previousNode = NodeWithExit(*nodes, int32_t(start));
        car.exit = car.previousExit =
            FirstExit((*nodes)[size_t(car.node)], int32_t(RpRandGen_Next() & 3));
        RoadExit& lane = ExitOf(*nodes, car.node, car.exit);
        lane.queue.push_back(uint16_t(i));
        car.matrix = RwXformMatrix_Identity();
        // Only the position is set here; heading and lane offset follow at the car's first update.
        lane.lane.Evaluate(car.t, &car.matrix.pos);
    }
    return cars;
}

void UpdateCars(std::vector<CityCar>* cars, std::vector<RoadNode>* nodes, float dt) {
    for (size_t i = 0; i < cars->size(); ++i) UpdateCar(*cars, uint16_t(i), *nodes, dt);
    // Signals advance after the cars, so every car in a step sees the same phases.
    AdvanceSignals(nodes, dt);
}
