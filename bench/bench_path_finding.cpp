// A* routes on a 128 x 128 walk area (about a quarter of the cells blocked,
// walls with gaps), 1000 reachable start and goal pairs, unit costs, beside a
// plain breadth-first search over the same grid, pairs and neighbour order
// (its visited array and queue allocated once). The aside is the mean route
// length of each; the label also counts searches that ran out of nodes.

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/pair.h"
#include "framework/scene/path_finder.h"
#include "framework/scene/path_grid.h"

namespace bench {
namespace {

constexpr int32_t kSide = 128;
constexpr int kPairs = 1000;

struct WalkArea {
    PathGrid grid;

    WalkArea() {
        grid.Create(kSide, kSide);
        std::mt19937 random(20261214);
        for (int32_t y = 0; y < kSide; ++y)
            for (int32_t x = 0; x < kSide; ++x) grid.rows[y][x].blocked = random() % 5 == 0;
        // Walls every 32 cells across both axes, each with gaps every 16.
        for (int32_t wall = 32; wall < kSide; wall += 32) {
            for (int32_t along = 0; along < kSide; ++along) {
                const uint8_t gap = along % 16 == 8;
                grid.rows[along][wall].blocked = !gap;
                grid.rows[wall][along].blocked = !gap;
            }
        }
    }
    bool Open(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < kSide && y < kSide && grid.rows[y][x].blocked == 0;
    }
    static int32_t Valid(const PathNode*, const PathNode* to, void* area) {
        return static_cast<const WalkArea*>(area)->Open(to->x, to->y);
    }
};

// Cells on the shortest route, start and goal included; 0 when unreachable.
class BreadthFirst {
public:
    explicit BreadthFirst(const WalkArea& area)
        : area_(area), steps_(kSide * kSide), queue_(kSide * kSide) {}

    int32_t Search(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY) {
        std::fill(steps_.begin(), steps_.end(), -1);
        size_t head = 0, tail = 0;
        steps_[startY * kSide + startX] = 0;
        queue_[tail++] = startY * kSide + startX;
        while (head < tail) {
            const int32_t cell = queue_[head++];
            const int32_t x = cell % kSide, y = cell / kSide;
            if (x == goalX && y == goalY) return steps_[cell] + 1;
            for (int32_t dx = -1; dx <= 1; ++dx) {
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (!area_.Open(nx, ny) || steps_[ny * kSide + nx] >= 0) continue;
                    steps_[ny * kSide + nx] = steps_[cell] + 1;
                    queue_[tail++] = ny * kSide + nx;
                }
            }
        }
        return 0;
    }

private:
    const WalkArea& area_;
    std::vector<int32_t> steps_;
    std::vector<int32_t> queue_;
};

struct Pair {
    int32_t startX, startY, goalX, goalY;
};

std::vector<Pair> ReachablePairs(const WalkArea& area, BreadthFirst& search) {
    std::mt19937 random(7);
    std::vector<Pair> pairs;
    while (pairs.size() < kPairs) {
        const Pair pair{int32_t(random() % kSide), int32_t(random() % kSide),
                        int32_t(random() % kSide), int32_t(random() % kSide)};
        if (area.Open(pair.startX, pair.startY) &&
            search.Search(pair.startX, pair.startY, pair.goalX, pair.goalY) > 0)
            pairs.push_back(pair);
    }
    return pairs;
}

int32_t RouteCells(const PathNode* node) {
    int32_t cells = 0;
    for (; node != nullptr; node = node->parent) ++cells;
    return cells;
}

void PathFinding(benchmark::State& state, int64_t) {
    static const WalkArea area;
    BreadthFirst breadthFirst(area);
    static const std::vector<Pair> pairs = ReachablePairs(area, breadthFirst);
    const size_t count = Smoke() ? 10 : pairs.size();
    PathFinder finder;
    finder.validFn = WalkArea::Valid;
    finder.userData = const_cast<WalkArea*>(&area);
    finder.keyStride = kSide;
    double aStarCells = 0, breadthCells = 0;
    int exhausted = 0;
    PairClock clock;
    for (auto _ : state) {
        aStarCells = breadthCells = 0;
        exhausted = 0;
        state.SetIterationTime(clock.Engine([&] {
            for (size_t i = 0; i < count; ++i) {
                const Pair& p = pairs[i];
                if (finder.FindPath(p.startX, p.startY, p.goalX, p.goalY))
                    aStarCells += RouteCells(finder.result);
                else
                    ++exhausted;  // every pair is reachable
            }
        }));
        clock.Baseline([&] {
            for (size_t i = 0; i < count; ++i) {
                const Pair& p = pairs[i];
                breadthCells += breadthFirst.Search(p.startX, p.startY, p.goalX, p.goalY);
            }
        });
    }
    static std::string unit;
    unit = "queries/s|cells a route, " + std::to_string(exhausted) + " out of nodes";
    ReportRates(state, clock, double(count), unit.c_str());
    state.counters["aside"] = aStarCells / double(count - exhausted);
    state.counters["asideBaseline"] = breadthCells / double(count);
}

}  // namespace

void RegisterPathFindingBenchmarks() { Register("path_finding", PathFinding, kSide); }

}  // namespace bench
