#pragma once
// What every benchmark reports: the engine's figure and its baseline's,
// both measured in the same run (iterations alternate between the two), and
// their ratio. Absolute times wander on shared machines; ratios much less.

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace bench {

// True for the smoke run: smallest sizes, one iteration, no figures judged.
bool Smoke();
// True for the run of the rows about glibc's heap left as it comes: the
// program then tunes nothing and registers only those rows.
bool DefaultHeap();

// What a side's seconds count: time on the wall, or the processor time of
// the calling thread alone, which other processes on a busy machine leave
// untouched (its page faults and system calls still count).
enum class Timing { wall, threadCpu };

// Seconds spent in each side, summed over the iterations.
class PairClock {
public:
    explicit PairClock(Timing timing = Timing::wall) : timing_(timing) {}

    // Each answers the seconds this call took.
    template <typename Work>
    double Engine(Work work) {
        const double seconds = Time(work);
        engine_ += seconds;
        return seconds;
    }
    template <typename Work>
    double Baseline(Work work) {
        const double seconds = Time(work);
        baseline_ += seconds;
        return seconds;
    }
    double EngineSeconds() const { return engine_; }
    double BaselineSeconds() const { return baseline_; }

private:
    template <typename Work>
    double Time(Work work) const {
        const double start = Now();
        work();
        return Now() - start;
    }
    double Now() const {
        if (timing_ == Timing::wall)
            return std::chrono::duration<double>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
    Timing timing_;
    double engine_ = 0.0;
    double baseline_ = 0.0;
};

enum class Better { higher, lower };

// Stores figure, baseline and ratio (figure / baseline) under the unit;
// `better` says which way the ratio improves, for the reader of the table.
void Report(benchmark::State& state, double figure, double baseline, const char* unit,
            Better better = Better::higher);

// Rates of `work` units per iteration over each side's seconds.
void ReportRates(benchmark::State& state, const PairClock& clock, double work, const char* unit);

// Registers run(state, size) under the name, with one iteration in the smoke
// run; each iteration sets its own time (the engine side's).
benchmark::internal::Benchmark* Register(const std::string& name,
                                         void (*run)(benchmark::State&, int64_t), int64_t size);

void RegisterBlockPoolBenchmarks();
void RegisterStreamBenchmarks();
void RegisterDefaultHeapBenchmarks();
void RegisterMeshBenchmarks();
void RegisterHitBenchmarks();
void RegisterTransformBenchmarks();
void RegisterFrameBenchmarks();
void RegisterIdleFrameBenchmarks();
void RegisterImageBenchmarks();
void RegisterInfluenceBenchmarks();
void Register2dBenchmarks();
void Register2dPlayerBenchmarks();
void RegisterSceneLoadBenchmarks();
void RegisterShopLoadBenchmarks();
void RegisterShopTickBenchmarks();
void RegisterShopSimulationBenchmarks();
void RegisterParticleBenchmarks();
void RegisterXmlBenchmarks();
void RegisterSkinBlendBenchmarks();
void RegisterPathFindingBenchmarks();
void RegisterRoadGraphBenchmarks();
void RegisterLayerBenchmarks();
void RegisterSoundBenchmarks();
void RegisterTextBenchmarks();
void RegisterMovieBenchmarks();
void RegisterSceneModelBenchmarks();
void RegisterMaterialRegistryBenchmarks();
void RegisterMenuBenchmarks();
void RegisterCityAmbientBenchmarks();
void RegisterChopperBenchmarks();
void RegisterGameFrameBenchmarks();
void RegisterLoadScreenBenchmarks();

}  // namespace bench
