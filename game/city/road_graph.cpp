#include "game/city/road_graph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/world/random.h"
#include "game/city/ambient_round.h"
#include "game/city/road_turns.h"

namespace {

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
    return std::acos(c) * kRadiansToDegrees;
}

bool Consecutive(int32_t f, int32_t g, int32_t count) {
    return g == f + 1 || g == f - 1 || (f == 0 && g == count - 1) || (f == count - 1 && g == 0);
}

// The nodes of the spline points next to point f, each once, in node
// order, without `self`; at most four (the ends are next to each other).
int32_t NeighbourNodes(const std::vector<int32_t>& holder, int32_t f, int32_t self,
                       int32_t out[4]) {
    const int32_t count = int32_t(holder.size());
    int32_t found = 0;
    for (const int32_t g : {f - 1, f + 1, 0, count - 1}) {
        if (g < 0 || g >= count || !Consecutive(f, g, count)) continue;
        const int32_t node = holder[size_t(g)];
        if (node == -1 || node == self || std::find(out, out + found, node) != out + found)
            continue;
        int32_t at = found++;
        for (; at > 0 && out[at - 1] > node; --at) out[at] = out[at - 1];
        out[at] = node;
    }
    return found;
}

// A's first free slot now leads to B (no lane yet); -1 when one already did
// or none was free.
int32_t Link(RoadNode& a, const RoadNode& b) {
    if (ExitTo(a, b.index) != -1) return -1;
    for (int32_t k = 0; k < RoadNode::kExits; ++k) {
        RoadExit& exit = a.exits[k];
        if (exit.target != -1) continue;
        exit.from = a.index;
        exit.target = b.index;
        return k;
    }
    return -1;
}

struct LaneSpacing {
    int32_t count;
    float step;
};

// 20 points per unit of the road's length (at least one); a road too long
// for kMaxLanePoints spreads that many evenly.
LaneSpacing SpacingOf(float length) {
    const float wanted = length * kLanePointsPerUnit;
    if (!(wanted >= 1.0f)) return {1, kLaneSpacing};
    if (wanted < float(kMaxLanePoints + 1)) return {int32_t(wanted), kLaneSpacing};
    return {kMaxLanePoints, (length - kLaneStart) / float(kMaxLanePoints - 1)};
}

float RoadLength(const RoadNode& a, const RoadNode& b) {
    const RwVec3 span = RwVec3_Sub(b.position, a.position);
    return RwVec3_Length(&span);
}

// The nodes by the unit square under them, sorted by square. Nodes less than
// 1.0 apart lie in the same or neighbouring squares, so the ones near a
// position are found in three runs of the list, a column of three squares
// each.
class NodeSquares {
public:
    explicit NodeSquares(const std::vector<RoadNode>& nodes) {
        entries_.reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            entries_.push_back({KeyOf(nodes[i].position, 0, 0), int32_t(i)});
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.key < b.key || (a.key == b.key && a.node < b.node);
        });
    }

    // visit(node) for every node in the 3 x 3 squares round the position.
    template <typename Visit>
    void ForNear(const RwVec3& position, Visit visit) const {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const uint64_t last = KeyOf(position, dx, 1);
            auto it =
                std::lower_bound(entries_.begin(), entries_.end(), KeyOf(position, dx, -1),
                                 [](const Entry& entry, uint64_t key) { return entry.key < key; });
            for (; it != entries_.end() && it->key <= last; ++it) visit(it->node);
        }
    }

private:
    struct Entry {
        uint64_t key;
        int32_t node;
    };

    // Positions beyond kRoadExtent (never built from a sound spline) share
    // the edge squares, so the keys stay in range whatever they are.
    static uint64_t SquareOf(float v, int32_t step) {
        constexpr float kEdge = kRoadExtent + 1.0f;
        const float clamped = v > -kEdge ? (v < kEdge ? std::floor(v) : kEdge) : -kEdge;
        return uint64_t(int64_t(clamped) + step + int64_t(kEdge) + 1);
    }
    static uint64_t KeyOf(const RwVec3& p, int32_t dx, int32_t dz) {
        return SquareOf(p.x, dx) << 32 | SquareOf(p.z, dz);
    }

    std::vector<Entry> entries_;
};

}  // namespace

bool RoadPointsSound(const RwVec3* points, int32_t count) {
    const auto within = [](float v) { return std::fabs(v) <= kRoadExtent; };  // NaN is not
    for (int32_t i = 0; i < count; ++i)
        if (!within(points[i].x) || !within(points[i].y) || !within(points[i].z)) return false;
    return true;
}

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

// Every node not merged into an earlier one takes in the later ones near
// it, in their order; the nodes it took leave the list.
void MergeRoadNodes(std::vector<RoadNode>* nodes) {
    std::vector<RoadNode>& all = *nodes;
    const NodeSquares squares(all);
    std::vector<uint8_t> taken(all.size(), 0);
    std::vector<RoadNode> kept;
    std::vector<int32_t> near;
    for (size_t i = 0; i < all.size(); ++i) {
        if (taken[i]) continue;
        RoadNode& node = all[i];
        near.clear();
        squares.ForNear(node.position, [&](int32_t j) {
            if (size_t(j) > i && !taken[size_t(j)] &&
                DistanceSq(node.position, all[size_t(j)].position) < kMergeDistanceSq)
                near.push_back(j);
        });
        std::sort(near.begin(), near.end());
        for (const int32_t j : near) {
            taken[size_t(j)] = 1;
            const std::vector<int32_t>& points = all[size_t(j)].points;
            node.points.insert(node.points.end(), points.begin(), points.end());
        }
        node.index = int32_t(kept.size());
        for (RoadExit& exit : node.exits) exit.target = -1;
        kept.push_back(std::move(node));
    }
    all = std::move(kept);
}

bool LinkRoadNodes(std::vector<RoadNode>* nodes, int32_t pointCount) {
    std::vector<RoadNode>& all = *nodes;
    // The node holding each spline point; points merged into one node (a
    // crossing, a repeated point) never link it to itself, which would give
    // a lane of no length.
    std::vector<int32_t> holder(size_t(std::max(pointCount, 0)), -1);
    for (size_t b = 0; b < all.size(); ++b)
        for (const int32_t g : all[b].points)
            if (g >= 0 && g < pointCount && holder[size_t(g)] == -1) holder[size_t(g)] = int32_t(b);
    struct Made {
        size_t node;
        int32_t slot;
        int32_t target;
    };
    std::vector<Made> made;
    int64_t lanePoints = 0;
    for (size_t a = 0; a < all.size(); ++a) {
        for (const int32_t f : all[a].points) {
            int32_t neighbours[4];
            const int32_t count = NeighbourNodes(holder, f, int32_t(a), neighbours);
            for (int32_t k = 0; k < count; ++k) {
                const RoadNode& b = all[size_t(neighbours[k])];
                const int32_t slot = Link(all[a], b);
                if (slot == -1) continue;
                made.push_back({a, slot, neighbours[k]});
                lanePoints += SpacingOf(RoadLength(all[a], b)).count;
            }
        }
    }
    if (lanePoints > kMaxGraphLanePoints) {
        for (const Made& m : made) all[m.node].exits[m.slot].target = -1;
        return false;
    }
    for (const Made& m : made) {
        const std::vector<RwVec3> points =
            BuildLanePoints(all[m.node].position, all[size_t(m.target)].position);
        all[m.node].exits[m.slot].lane.BuildSmooth(points.data(), int32_t(points.size()), false);
    }
    return true;
}

std::vector<RoadNode> BuildRoadGraph(const RwVec3* points, int32_t count) {
    std::vector<RoadNode> nodes;
    if (!RoadPointsSound(points, count)) return nodes;
    AddRoadNodes(points, count, 180.0f, &nodes);
    MergeRoadNodes(&nodes);
    if (!LinkRoadNodes(&nodes, count)) return {};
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
    const LaneSpacing spacing = SpacingOf(length);
    std::vector<RwVec3> points(size_t(spacing.count), b);
    if (spacing.count == 1) return points;
    const RwVec3 u = RwVec3_Scale(span, 1.0f / length);
    const RwVec3 start = RwVec3_Add(a, RwVec3_Scale(u, kLaneStart));
    for (int32_t k = 0; k + 1 < spacing.count; ++k)
        points[size_t(k)] = RwVec3_Add(start, RwVec3_Scale(u, float(k) * spacing.step));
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
