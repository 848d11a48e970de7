// The city's road graph built from a long traffic spline: a walk over the
// corners of a 100 x 100 grid of streets 5 apart, each point shaken by up to
// 0.45 on both axes, so that it crosses itself, turns back (spurs) and
// passes points close enough to merge with some neighbours and not others.
// The baseline is a floor: the same graph's lanes built one by one from its
// node pairs, which any build must make. A level ratio across sizes shows
// finding the nodes and links growing no faster than the lanes.

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "game/city/road_graph.h"

namespace bench {
namespace {

constexpr int32_t kStreets = 100;
constexpr float kBlock = 5.0f;

std::vector<RwVec3> Walk(int32_t count) {
    std::mt19937 random(31337);
    std::uniform_real_distribution<float> shake(-0.45f, 0.45f);
    std::vector<RwVec3> points;
    int32_t x = kStreets / 2, z = kStreets / 2;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t step = int32_t(random() % 4);
        x = std::clamp(x + (step == 0) - (step == 1), 0, kStreets - 1);
        z = std::clamp(z + (step == 2) - (step == 3), 0, kStreets - 1);
        points.push_back(
            {float(x) * kBlock + shake(random), 0.0f, float(z) * kBlock + shake(random)});
    }
    return points;
}

// Each exit's two ends.
std::vector<std::pair<RwVec3, RwVec3>> Lanes(const std::vector<RoadNode>& nodes) {
    std::vector<std::pair<RwVec3, RwVec3>> lanes;
    for (const RoadNode& node : nodes)
        for (const RoadExit& exit : node.exits)
            if (exit.target != -1)
                lanes.push_back({node.position, nodes[size_t(exit.target)].position});
    return lanes;
}

void RoadGraph(benchmark::State& state, int64_t count) {
    const EngineSession engine(Device::recording, 64, 64);  // the signal timers' generator
    if (!engine.Started()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    const std::vector<RwVec3> points = Walk(int32_t(count));
    const std::vector<std::pair<RwVec3, RwVec3>> lanes =
        Lanes(BuildRoadGraph(points.data(), int32_t(count)));
    if (lanes.empty()) {
        state.SkipWithError("no roads");
        return;
    }
    size_t nodes = 0;
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            const std::vector<RoadNode> graph = BuildRoadGraph(points.data(), int32_t(count));
            nodes = graph.size();
            benchmark::DoNotOptimize(graph.data());
        }));
        clock.Baseline([&] {
            std::vector<CubicSpline> built(lanes.size());
            for (size_t i = 0; i < lanes.size(); ++i) {
                const std::vector<RwVec3> lane = BuildLanePoints(lanes[i].first, lanes[i].second);
                built[i].BuildSmooth(lane.data(), int32_t(lane.size()), false);
            }
            benchmark::DoNotOptimize(built.data());
        });
    }
    ReportRates(state, clock, double(count), "points/s");
    state.counters["nodes"] = double(nodes);
    state.counters["lanes"] = double(lanes.size());
}

}  // namespace

void RegisterRoadGraphBenchmarks() {
    for (const int64_t count : {2000, 20000}) {
        Register("road_graph/" + std::to_string(count), RoadGraph, count);
        if (Smoke()) break;
    }
}

}  // namespace bench
