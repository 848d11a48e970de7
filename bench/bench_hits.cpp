// line_hits: random line segments against a 100k-triangle terrain through
// its sector tree and collision trees, against every triangle tested in turn.

#include <algorithm>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "bench/scene.h"
#include "engine/core/camera.h"
#include "engine/world/geometry.h"
#include "engine/world/hit_tree.h"
#include "engine/world/hit_walk.h"
#include "engine/world/intersect.h"
#include "engine/world/line_split_internal.h"
#include "engine/world/world.h"

namespace bench {
namespace {

// How many triangles a line hits, and the nearest hit's parameter.
struct Hits {
    uint32_t count = 0;
    // Starts beyond the 0 to 1 span that the walk covers, so a line without hits keeps 2 and two
    // misses compare equal.
    float nearest = 2.0f;
    // The float is compared exactly. That holds because both searches run the same TestTriangle on
    // an equal Query, and neither a count nor a minimum depends on the order of the triangles. A
    // triangle tested twice would show up as a higher count.
    bool operator==(const Hits&) const = default;
};

// What the tests need of a line, worked out once per line and not per node or triangle. The delta
// is not normalised, so parameters are fractions of the segment.
struct Query {
    RwLine line;
    RwVec3 delta;
    RwVec3 recip;
    RwVec3 tolerance;
};

Query MakeQuery(const RwLine& line) {
    const RwVec3 d = RwVec3_Sub(line.end, line.start);
    // An axis the line does not move along gets 0 instead of an infinity. A delta of (0, -4, 2)
    // gives (0, -0.25, 0.5).
    auto inverse = [](float v) { return v != 0.0f ? 1.0f / v : 0.0f; };
    return Query{line, d, RwVec3{inverse(d.x), inverse(d.y), inverse(d.z)},
                 RpLine_DefaultTolerance(line.start, line.end)};
}

// Shared by both searches, so a difference between them can only come from which triangles each
// one reaches.
void TestTriangle(const Query& q, const RpWorldSector* sector, uint32_t t, Hits* hits) {
    const RpTriFace& tri = sector->triangles[t];
    const RwVec3* p = sector->positions;
    float parameter = 0.0f;
    if (RpHitTest_LineTriangle(&q.line.start, &q.delta, &p[tri.vertex[0]], &p[tri.vertex[1]],
                               &p[tri.vertex[2]], &parameter)) {
        ++hits->count;
        hits->nearest = std::min(hits->nearest, parameter);
    }
}

void TreeSector(const Query& q, const RpWorldSector* sector, Hits* hits) {
    const RpHitTree* tree = RpHitTree_OfSector(sector);
    RpHitLineWalk walk;
    // The walk is handed pointers into the query, which the caller keeps alive until the loop is
    // done.
    RpHitTree_BeginLineWalk(&walk, tree, &q.line, &q.tolerance);
    int32_t first = 0, count = 0;
    // A leaf is a run of positions in the tree's order, and remap turns a position into a triangle
    // index. With first 8 and count 3 the triangles are remap[8] to remap[10], or 8 to 10
    // themselves when the tree has no remap.
    while (RpHitTree_NextLineLeaf(&walk, &first, &count))
        for (int32_t i = first; i < first + count; ++i)
            TestTriangle(q, sector, tree->remap ? tree->remap[i] : uint32_t(i), hits);
}

// The sectors the line reaches, near ones first, as the engine's walks divide.
void TreeNode(const Query& q, RpSectorNode* node, float entry, float exit, Hits* hits) {
    if (RpSectorNode_IsSector(node)) return TreeSector(q, RpSectorNode_Sector(node), hits);
    const RpSectorSplit* split = RpSectorNode_Split(node);
    // A split node's type is its axis, used here to pick the matching component of each vector.
    const int32_t axis = split->node.type;
    const RpLineDivision division =
        RpLine_DivideAtSplit(RpSplitAxis_Of(q.line.start, axis), RpSplitAxis_Of(q.delta, axis),
                             RpSplitAxis_Of(q.recip, axis), RpSplitAxis_Of(q.tolerance, axis),
                             entry, exit, split->leftExtent, split->rightExtent);
    RpSectorNode* nearNode = division.nearIsLeft ? split->left : split->right;
    RpSectorNode* farNode = division.nearIsLeft ? split->right : split->left;
    // Each side is visited on its own flag with its own part of the span, so a line may enter
    // both, one or neither. A hit on the near side does not end the search, because every hit is
    // counted.
    if (division.near.visit) TreeNode(q, nearNode, division.near.entry, division.near.exit, hits);
    if (division.far.visit) TreeNode(q, farNode, division.far.entry, division.far.exit, hits);
}

Hits ThroughTrees(RpWorld* world, const RwLine& line) {
    Hits hits;
    TreeNode(MakeQuery(line), world->root, 0.0f, 1.0f, &hits);
    return hits;
}

Hits BruteForce(RpWorld* world, const RwLine& line) {
    struct Walk {
        Query q;
        Hits hits;
    } walk{MakeQuery(line), {}};
    RpWorld_ForAllSectors(
        world,
        [](RpWorldSector* sector, void* data) {
            auto* w = static_cast<Walk*>(data);
            for (uint32_t t = 0; t < sector->numTriangles; ++t)
                TestTriangle(w->q, sector, t, &w->hits);
            return sector;
        },
        &walk);
    return walk.hits;
}

// Segments from above the terrain down through it, up to 8 units aside.
std::vector<RwLine> RandomLines(size_t count, float span) {
    std::vector<RwLine> lines(count);
    for (RwLine& line : lines) {
        // Heights start at 2.5 or more and end at 1.5 or less, so each segment falls by at least 1
        // and its y delta is not zero.
        line.start = RwVec3{Scene_Random(0, span), Scene_Random(2.5f, 5.0f), Scene_Random(0, span)};
        line.end = RwVec3{line.start.x + Scene_Random(-8, 8), Scene_Random(-1.0f, 1.5f),
                          line.start.z + Scene_Random(-8, 8)};
    }
    return lines;
}

void LineHits(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    const TerrainSize size = Smoke() ? TerrainSize{2, 4, 4} : TerrainSize{16, 15, 15};
    RpWorld* world = Scene_Terrain(size);
    if (!world) return state.SkipWithError("the world was not made");
    const std::vector<RwLine> lines =
        RandomLines(Smoke() ? 100 : 1000000, float(size.sectorsPerSide) * kSectorSpan);
    // Brute force tests every triangle for each line, so it gets far fewer lines. The report
    // divides each side by its own number.
    const size_t bruteLines = Smoke() ? 10 : 100;
    size_t found = 0;
    // Checked before timing and on at most 1000 lines, since each one costs a full brute force
    // pass.
    for (size_t i = 0; i < std::min<size_t>(lines.size(), 1000); ++i) {
        const Hits tree = ThroughTrees(world, lines[i]);
        if (!(tree == BruteForce(world, lines[i]))) {
            RpWorld_Destroy(world);
            return state.SkipWithError("the trees find other hits than brute force");
        }
        found += tree.count;
    }
    // The comparison above also passes when both sides find nothing, so a full run must hit at
    // least once.
    if (!Smoke() && found == 0) state.SkipWithError("no line hits the terrain");
    PairClock clock;
    uint32_t total = 0;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            for (const RwLine& line : lines) total += ThroughTrees(world, line).count;
        }));
        clock.Baseline([&] {
            for (size_t i = 0; i < bruteLines; ++i) total += BruteForce(world, lines[i]).count;
        });
    }
    benchmark::DoNotOptimize(total);
    RpWorld_Destroy(world);
    const auto iterations = double(state.iterations());
    // Lines per second for each side: 10 iterations of 1000000 lines in 5 engine seconds give
    // 2000000.
    Report(state, double(lines.size()) * iterations / clock.EngineSeconds(),
           double(bruteLines) * iterations / clock.BaselineSeconds(), "queries/s");
}

}  // namespace

void RegisterHitBenchmarks() { Register("line_hits", LineHits, 0); }

}  // namespace bench
