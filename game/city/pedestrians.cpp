/*
 * Places walkers at random and moves them step by step, each step ending with the billboard's
 * matrix rewritten. A graph walker follows a lane at a sideways offset until it nears the target
 * node; there it picks the next lane, builds a short path of its own and stays in the crossing
 * state until that path, or a second one, ends on the new lane. At a junction it may first stand
 * until the signal phase fits. A free-path walker strolls and stands by a timer and turns back at
 * the path's ends.
 */
#include "game/city/pedestrians.h"

#include <cmath>

#include "engine/core/angles.h"
#include "engine/plugins/curve.h"
#include "engine/world/random.h"
#include "game/city/road_turns.h"

namespace {

// The scales spread a 16-bit draw: times 65535 this one gives up to 0.3, kSideScale up to 0.4 and
// kPauseScale up to 20 seconds.
constexpr float kAnimTimeScale = 4.577707e-6f;
constexpr float kSideScale = 6.103609e-6f;
constexpr float kSidewalk = -2.5f;
constexpr float kGraphPace = 0.0125f;
constexpr float kGraphPaceScale = 3.0518044e-10f;
constexpr float kFreeSpread = 20.0f;
constexpr float kFreePace = 0.0008f;
constexpr float kFreePaceScale = 9.155413e-9f;
constexpr float kPauseMin = 10.0f;
constexpr float kPauseScale = 0.00030518044f;
constexpr float kFeetHeight = -1.0f;
constexpr float kPathStart = 0.000001f;
constexpr float kPathEnd = 0.999999f;
// Crossing a street is quicker in parameter: the own paths are short.
constexpr float kCrossPace = 20.0f;
// Turn angles in degrees: below -30 the walker rounds the near corner, above 5 it crosses in two
// legs, and anything between is one straight crossing.
constexpr float kNearCorner = -30.0f;
constexpr float kFarTurn = 5.0f;
constexpr float kKerbClearance = 4.0f;
constexpr RwVec3 kPedestrianUp{0.0f, 1.0f, 0.0f};
constexpr int32_t kWalk = 1;
constexpr int32_t kStand = 0;

float Draw16() { return float(RpRandGen_Next() & 0xFFFF); }

// Level and at right angles to at: (0, 0, 1) gives (1, 0, 0), so the graph walkers' negative
// offsets lie towards -x there.
RwVec3 SideOf(const RwVec3& at) { return RwVec3{at.z, 0.0f, -at.x}; }

RwVec3 Along(const RwVec3& p, const RwVec3& axis, float distance) {
    return RwVec3_Add(p, RwVec3_Scale(axis, distance));
}

// Facing at, standing on position (sideways offset already applied).
void Place(Pedestrian& walker, const RwVec3& at, RwVec3 position) {
    RwXformMatrix& m = walker.billboard.placement;
    m.right = SideOf(at);
    m.up = kPedestrianUp;
    m.at = at;
    // The height of the followed line is dropped; walkers stand at one fixed level.
    position.y = kFeetHeight;
    m.pos = position;
    RwXformMatrix_MarkChanged(&m);
}

// Flag and animation index must change together: UpdateFreePathWalker reads the index to decide
// which state comes next.
void SetWalking(Pedestrian& walker, bool on) {
    walker.walking = on;
    walker.billboard.animIndex = on ? kWalk : kStand;
}

void LanePoint(const RoadExit& exit, float t, RwVec3* point, RwVec3* tangent) {
    exit.lane.Evaluate(t, point);
    if (tangent) exit.lane.EvaluateTangent(t, tangent);
}

// The distance past the kerb line a turn's crossing reaches.
float CrossingReach(const Pedestrian& walker, float angle) {
    // A 90 degree turn with an offset of -2.5 reaches tan 45 x 2.5 + 4 = 6.5.
    return std::tan(std::fabs(angle * 0.5f) * kDegreesToRadians) * std::fabs(walker.sideOffset) +
           kKerbClearance;
}

void BuildOwnPath(Pedestrian& walker, const RwVec3& from, const RwVec3& to) {
    RwVec3 points[kStraightTurnPoints];
    StraightTurnPoints(points, from, to);
    walker.ownPath.BuildSmooth(points, kStraightTurnPoints, false);
}

// At the lane's end: the next lane and the way across or round the node.
void ArriveWalker(Pedestrian& walker, std::vector<RoadNode>& nodes, const RwVec3& p,
                  const RwVec3& d) {
    const RoadNode& b = nodes[size_t(nodes[size_t(walker.node)].exits[walker.exit].target)];
    // The random slot is where the search starts; the way back is taken only when the node has no
    // other exit.
    const int32_t next = NextExit(b, int32_t(RpRandGen_Next() & 3), walker.node);
    if (next < 0) return;
    walker.crossing = true;
    if (IsJunction(b)) SetWalking(walker, false);
    // Looked up while walker.node is still the node being left. The slot number doubles as the
    // signal phase to wait for.
    walker.arrivalExit = ExitTo(b, walker.node);
    walker.previousNode = walker.node;
    walker.node = b.index;
    walker.exit = next;
    RwVec3 m, tangent;
    LanePoint(b.exits[next], kPathStart, &m, &tangent);
    const float angle = SignedTurnAngle(d, tangent);
    walker.timerOrAngle = angle;
    if (angle < kNearCorner) {
        // Round the near-side corner on the sidewalk: nothing to cross.
        const RwXformMatrix& now = walker.billboard.placement;
        const RwVec3 p0 = Along(p, now.right, walker.sideOffset);
        // The offset is negative, so -2.5 puts this point 1.5 ahead of p0.
        const RwVec3 p1 = Along(p0, now.at, walker.sideOffset + kKerbClearance);
        const RwVec3 onward = Along(m, SideOf(tangent), walker.sideOffset);
        RwVec3 points[kBezierTurnPoints];
        BezierTurnPoints(points, p0, p1, onward);
        walker.ownPath.BuildSmooth(points, kBezierTurnPoints, false);
        // Overrides the stop a junction has just imposed, so this turn never waits for a phase.
        SetWalking(walker, true);
    } else if (angle > kFarTurn) {
        // First leg only: straight on past the corner. EndOwnPath builds the second leg, which
        // ends at the new lane's start.
        BuildOwnPath(walker, p, Along(p, d, CrossingReach(walker, angle)));
    } else {
        BuildOwnPath(walker, p, m);
    }
    walker.t = kPathStart;
}

void WalkSidewalk(Pedestrian& walker, std::vector<RoadNode>& nodes, float dt) {
    const RoadExit& lane = nodes[size_t(walker.node)].exits[walker.exit];
    const RwVec3 d = UnitOrZero(
        RwVec3_Sub(nodes[size_t(lane.target)].position, nodes[size_t(lane.from)].position));
    walker.t += dt * walker.pace;
    RwVec3 p, tangent;
    LanePoint(lane, walker.t, &p, &tangent);
    // ArriveWalker changes node and exit, but lane still refers to the old lane, so this step is
    // finished there and the own path begins with the next one.
    if (DistanceSq(p, nodes[size_t(lane.target)].position) < kArrivalDistanceSq)
        ArriveWalker(walker, nodes, p, d);
    Place(walker, tangent, Along(p, SideOf(tangent), walker.sideOffset));
}

// The walker's phase is that of the node its new lane leads to.
void WaitForPhase(Pedestrian& walker, std::vector<RoadNode>& nodes) {
    RoadNode& junction = nodes[size_t(walker.node)];
    if (walker.arrivalExit < 0) {
        // A node that had more than four neighbours holds no lane back: no
        // phase to wait for and no road to flag.
        SetWalking(walker, true);
        return;
    }
    const RoadNode& ahead = nodes[size_t(junction.exits[walker.exit].target)];
    if (SignalPhase(ahead.signalTimer) != walker.arrivalExit) return;
    // Marks the road the walker came by as being crossed, until ClearCrossingFlag takes the mark
    // away.
    junction.exits[walker.arrivalExit].crossing = true;
    SetWalking(walker, true);
}

void ClearCrossingFlag(const Pedestrian& walker, std::vector<RoadNode>& nodes) {
    if (walker.arrivalExit >= 0)
        nodes[size_t(walker.node)].exits[walker.arrivalExit].crossing = false;
}

// The end of the own path: round the corner after a far-side crossing,
// else back on the sidewalk of the new lane.
RwVec3 EndOwnPath(Pedestrian& walker, std::vector<RoadNode>& nodes) {
    const RoadExit& lane = nodes[size_t(walker.node)].exits[walker.exit];
    RwVec3 m, tangent, position;
    // t is shared: it now runs along either the second leg or the new lane, and both begin here.
    walker.t = kPathStart;
    if (walker.timerOrAngle > kFarTurn) {
        LanePoint(lane, kPathStart, &m, &tangent);
        BuildOwnPath(walker, Along(m, tangent, -CrossingReach(walker, walker.timerOrAngle)), m);
        // Zero sends the next call to the other branch, which ends the crossing; the turn would
        // otherwise repeat its second leg.
        walker.timerOrAngle = 0.0f;
        walker.ownPath.Evaluate(walker.t, &position);
    } else {
        walker.crossing = false;
        LanePoint(lane, walker.t, &position, nullptr);
        // Cross adds no offset after a near-side corner, so the lane point is moved onto the
        // sidewalk here.
        if (walker.timerOrAngle < kNearCorner)
            position = Along(position, walker.billboard.placement.right, walker.sideOffset);
    }
    // Done after the first leg too, so the second leg of a far turn runs without the flag.
    ClearCrossingFlag(walker, nodes);
    return position;
}

void Cross(Pedestrian& walker, std::vector<RoadNode>& nodes, float dt) {
    RwVec3 position;
    if (!walker.walking) {
        WaitForPhase(walker, nodes);
        // t does not move while waiting; even when the phase has just come, the first movement is
        // in the next step.
        walker.ownPath.Evaluate(walker.t, &position);
    } else {
        // At a pace of 0.0125 this is 0.25 per second, so an own path takes about four seconds
        // whatever its length.
        walker.t += dt * walker.pace * kCrossPace;
        if (walker.t >= kPathEnd)
            position = EndOwnPath(walker, nodes);
        else
            walker.ownPath.Evaluate(walker.t, &position);
    }
    RwVec3 tangent;
    walker.ownPath.EvaluateTangent(walker.t, &tangent);
    // The near-side corner's path already runs on the sidewalk.
    if (walker.timerOrAngle > kNearCorner)
        position = Along(position, SideOf(tangent), walker.sideOffset);
    Place(walker, tangent, position);
}

}  // namespace

bool PlaceGraphWalker(Pedestrian* walker, const std::vector<RoadNode>& nodes) {
    if (NodeWithExit(nodes, 0) < 0) return false;
    walker->ownPath.Reserve(kBezierTurnPoints);
    walker->billboard.animTime = Draw16() * kAnimTimeScale;
    walker->sideOffset = kSidewalk - Draw16() * kSideScale;
    walker->t = Draw16() / 65535.0f;
    SetWalking(*walker, true);
    walker->crossing = false;
    walker->pace = kGraphPace + Draw16() * kGraphPaceScale;
    // The check at the top also rules out an empty list, which would make this a division by zero.
    const uint32_t start = RpRandGen_Next() % uint32_t(nodes.size());
    walker->node = NodeWithExit(nodes, int32_t(start));
    // The node has an exit, so this is not -1. arrivalExit is only a starting value; ArriveWalker
    // replaces it.
    walker->exit = walker->arrivalExit =
        FirstExit(nodes[size_t(walker->node)], int32_t(RpRandGen_Next() & 3));
    return true;
}

void PlaceFreePathWalker(Pedestrian* walker, int32_t pathCount) {
    walker->billboard.animTime = Draw16() * kAnimTimeScale;
    // Between -10 and 10, so these walkers spread over both sides of their path.
    walker->sideOffset = (Draw16() / 65535.0f - 0.5f) * kFreeSpread;
    walker->t = Draw16() / 65535.0f;
    SetWalking(*walker, true);
    walker->crossing = false;
    walker->previousNode = walker->node = walker->arrivalExit = 0;
    walker->pace = kFreePace + Draw16() * kFreePaceScale;
    walker->timerOrAngle = kPauseMin + Draw16() * kPauseScale;
    // pathCount must be at least 1. With three paths a draw of 7 picks path 1, stored as -2; the
    // negative value is what OnFreePath tests.
    walker->exit = -1 - int32_t(RpRandGen_Next() % uint32_t(pathCount));
}

void ShadeWalker(Pedestrian* walker, uint8_t grey) {
    // 255 becomes 254 and 128 becomes 127. The result fits one byte, so the multiplication below
    // copies it into three channels without a carry.
    const uint32_t c = (uint32_t(grey) * 255u) >> 8;
    for (RwInstantVertex& corner : walker->billboard.quad)
        corner.colour = 0xFF000000u + c * 0x010101u;
}

void UpdateFreePathWalker(Pedestrian* walker, const RpCurve* path, float dt) {
    walker->timerOrAngle -= dt;
    if (walker->timerOrAngle <= 0.0f) {
        walker->timerOrAngle = kPauseMin + Draw16() * kPauseScale;
        SetWalking(*walker, walker->billboard.animIndex != kWalk);
    }
    if (walker->walking) {
        const float before = walker->t;
        walker->t += dt * walker->pace;
        if (walker->t < 0.0f || walker->t > 1.0f) {
            // The overshooting move is undone, which keeps t within 0 to 1: from 0.9995 a step of
            // 0.001 leaves t unchanged and only reverses the pace.
            walker->pace = -walker->pace;
            walker->t = before;
        }
    }
    RwVec3 point, tangent;
    RpCurve_Evaluate(path, RP_CURVE_LINEAR, walker->t, &point, &tangent);
    RwVec3 at = UnitOrZero(tangent);
    // The side vector is taken from the reversed direction, so the same offset puts a returning
    // walker on the other side of the path.
    if (walker->pace < 0.0f) at = RwVec3_Scale(at, -1.0f);
    Place(*walker, at, Along(point, SideOf(at), walker->sideOffset));
}

void UpdateGraphWalker(Pedestrian* walker, std::vector<RoadNode>* nodes, float dt) {
    if (walker->crossing)
        Cross(*walker, *nodes, dt);
    else
        WalkSidewalk(*walker, *nodes, dt);
}
