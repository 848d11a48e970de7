// A* routes on square walk areas of four sides (a fifth of the cells blocked,
// walls with gaps), unit costs, beside a plain breadth-first search over the
// same grid, pairs and neighbour order (its visited array and queue allocated
// once), both on the thread's processor time. path_finding/SIDE takes 1000
// reachable start and goal pairs; path_finding/walled/SIDE 100 pairs whose
// goal is walled in, so that each search closes all it can reach. The aside
// is the mean count of cells each closes a query; beside it, the searches
// that ran out of nodes and the A* time per query over n log2 n of its closed
// cells, which stays level across the sides when the search grows as n log n.

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/pair.h"
#include "framework/scene/path_finder.h"
#include "framework/scene/path_grid.h"

namespace bench {
namespace {

enum class Goals { reachable, walledIn };

struct WalkArea {
    PathGrid grid;
    int32_t side;
    std::vector<std::pair<int32_t, int32_t>> walledIn;  // open cells with no open neighbour

    WalkArea(int32_t areaSide, Goals goals) : side(areaSide) {
        grid.Create(side, side);
        std::mt19937 random(20261214);
        for (int32_t y = 0; y < side; ++y)
            for (int32_t x = 0; x < side; ++x) grid.rows[y][x].blocked = random() % 5 == 0;
        // Walls every 32 cells across both axes, each with gaps every 16.
        for (int32_t wall = 32; wall < side; wall += 32) {
            for (int32_t along = 0; along < side; ++along) {
                const uint8_t gap = along % 16 == 8;
                grid.rows[along][wall].blocked = !gap;
                grid.rows[wall][along].blocked = !gap;
            }
        }
        if (goals == Goals::walledIn) WallInGoals(random);
    }
    void WallInGoals(std::mt19937& random) {
        for (int goal = 0; goal < 16; ++goal) {
            const int32_t x = 1 + int32_t(random() % uint32_t(side - 2));
            const int32_t y = 1 + int32_t(random() % uint32_t(side - 2));
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) grid.rows[y + dy][x + dx].blocked = 1;
            grid.rows[y][x].blocked = 0;
            walledIn.emplace_back(x, y);
        }
    }
    bool Open(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < side && y < side && grid.rows[y][x].blocked == 0;
    }
    static int32_t Valid(const PathNode*, const PathNode* to, void* area) {
        return static_cast<const WalkArea*>(area)->Open(to->x, to->y);
    }
};

// Cells on the shortest route, start and goal included, and the cells taken
// from the queue on the way; 0 when unreachable.
class BreadthFirst {
public:
    explicit BreadthFirst(const WalkArea& area)
        : area_(area), steps_(area.side * area.side), queue_(area.side * area.side) {}

    int32_t Search(int32_t startX, int32_t startY, int32_t goalX, int32_t goalY) {
        std::fill(steps_.begin(), steps_.end(), -1);
        size_t head = 0, tail = 0;
        const int32_t side = area_.side;
        steps_[startY * side + startX] = 0;
        queue_[tail++] = startY * side + startX;
        while (head < tail) {
            const int32_t cell = queue_[head++];
            ++taken_;
            const int32_t x = cell % side, y = cell / side;
            if (x == goalX && y == goalY) return steps_[cell] + 1;
            for (int32_t dx = -1; dx <= 1; ++dx) {
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (!area_.Open(nx, ny) || steps_[ny * side + nx] >= 0) continue;
                    steps_[ny * side + nx] = steps_[cell] + 1;
                    queue_[tail++] = ny * side + nx;
                }
            }
        }
        return 0;
    }
    // Cells taken from the queue since the last call.
    int64_t TakeCount() { return std::exchange(taken_, 0); }

private:
    const WalkArea& area_;
    int64_t taken_ = 0;
    std::vector<int32_t> steps_;
    std::vector<int32_t> queue_;
};

struct Pair {
    int32_t startX, startY, goalX, goalY;
};

// Reachable pairs, or pairs from an open start to a walled-in goal.
std::vector<Pair> MakePairs(const WalkArea& area, BreadthFirst& search, Goals goals) {
    std::mt19937 random(7);
    std::vector<Pair> pairs;
    const uint32_t side = uint32_t(area.side);
    const size_t count = goals == Goals::reachable ? 1000 : 100;
    while (pairs.size() < count) {
        Pair pair{int32_t(random() % side), int32_t(random() % side), int32_t(random() % side),
                  int32_t(random() % side)};
        if (!area.Open(pair.startX, pair.startY)) continue;
        if (goals == Goals::walledIn) {
            std::tie(pair.goalX, pair.goalY) = area.walledIn[random() % area.walledIn.size()];
            pairs.push_back(pair);
        } else if (search.Search(pair.startX, pair.startY, pair.goalX, pair.goalY) > 0) {
            pairs.push_back(pair);
        }
    }
    return pairs;
}

int64_t ClosedCells(const PathFinder& finder) {
    int64_t cells = 0;
    for (const PathNode* node = finder.closed; node != nullptr; node = node->listLink) ++cells;
    return cells;
}

void PathFinding(benchmark::State& state, int64_t side, Goals goals) {
    const WalkArea area{int32_t(side), goals};
    BreadthFirst breadthFirst(area);
    const std::vector<Pair> pairs = MakePairs(area, breadthFirst, goals);
    breadthFirst.TakeCount();
    const size_t count = Smoke() ? 10 : pairs.size();
    PathFinder finder;
    finder.validFn = WalkArea::Valid;
    finder.userData = const_cast<WalkArea*>(&area);
    finder.keyStride = area.side;
    // Closed cells are counted between the timed searches.
    std::vector<int64_t> closedPerQuery(count);
    int exhausted = 0;
    PairClock clock(Timing::threadCpu);
    for (auto _ : state) {
        exhausted = 0;
        double seconds = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const Pair& p = pairs[i];
            seconds += clock.Engine(
                [&] { exhausted += !finder.FindPath(p.startX, p.startY, p.goalX, p.goalY); });
            closedPerQuery[i] = ClosedCells(finder);
        }
        state.SetIterationTime(seconds);
        clock.Baseline([&] {
            for (size_t i = 0; i < count; ++i) {
                const Pair& p = pairs[i];
                breadthFirst.Search(p.startX, p.startY, p.goalX, p.goalY);
            }
        });
    }
    double closed = 0.0, nLogN = 0.0;
    for (const int64_t cells : closedPerQuery) {
        closed += double(cells);
        nLogN += double(cells) * std::log2(double(std::max<int64_t>(cells, 2)));
    }
    const double iterations = double(state.iterations());
    ReportRates(state, clock, double(count), "queries/s|cells closed a query");
    state.counters["aside"] = closed / double(count);
    state.counters["asideBaseline"] =
        double(breadthFirst.TakeCount()) / (double(count) * iterations);
    state.counters["outOfNodes"] = exhausted;
    state.counters["nsPerNLog2N"] = clock.EngineSeconds() * 1e9 / (nLogN * iterations);
}

void ReachableGoals(benchmark::State& state, int64_t side) {
    PathFinding(state, side, Goals::reachable);
}

void WalledInGoals(benchmark::State& state, int64_t side) {
    PathFinding(state, side, Goals::walledIn);
}

}  // namespace

void RegisterPathFindingBenchmarks() {
    for (const int64_t side : {32, 64, 128, 256}) {
        Register("path_finding/" + std::to_string(side), ReachableGoals, side);
        Register("path_finding/walled/" + std::to_string(side), WalledInGoals, side);
    }
}

}  // namespace bench
