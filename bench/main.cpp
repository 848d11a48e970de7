// The benchmark program: every benchmark side by side with its baseline,
// printed as one table. "--smoke" runs each once at its smallest size.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/pair.h"

namespace bench {
namespace {

// Both are set from the command line in main before any registration, because Register reads
// gSmoke to fix the iteration count.
bool gSmoke = false;
bool gDefaultHeap = false;

// The counters the table has columns (or the aside) for.
bool IsTableCounter(const std::string& name) {
    // These names must match the ones Report stores; a counter missing from this list is printed
    // at the end of its row as an extra count.
    for (const char* known :
         {"figure", "baseline", "ratio", "lowerIsBetter", "aside", "asideBaseline"})
        if (name == known) return true;
    return false;
}

// One line per benchmark: figure, unit, baseline figure, ratio.
class TableReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A failed run gets no row; it goes to stderr at once and makes the program exit with
            // 1.
            if (run.error_occurred) {
                failed_ = true;
                std::fprintf(stderr, "%s failed: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
                continue;
            }
            // Rows are held back until Finalize so that the table comes out in one piece.
            rows_.push_back(run);
        }
    }

    void Finalize() override {
        std::printf("%-34s %14s %-10s %14s %8s\n", "benchmark", "figure", "unit", "baseline",
                    "ratio");
        for (const Run& run : rows_) {
            // A counter the run never stored reads as 0, so a row without the optional ones needs
            // no special case.
            auto counter = [&](const char* name) {
                auto found = run.counters.find(name);
                return found == run.counters.end() ? 0.0 : double(found->second.value);
            };
            std::string name = run.benchmark_name();
            // The library appends its run settings to the name, so
            // transform_points/portable/iterations:1/manual_time prints as
            // transform_points/portable.
            for (const char* suffix : {"/iterations:", "/min_time:", "/manual_time"})
                if (const size_t cut = name.find(suffix); cut != std::string::npos) name.erase(cut);
            const bool lower = counter("lowerIsBetter") != 0.0;
            // A label "unit|aside unit" adds a second figure after the ratio.
            const std::string& label = run.report_label;
            const size_t bar = label.find('|');
            // A ratio far below 1 keeps its digits.
            const double ratio = counter("ratio");
            // Three decimals would show 0.0042 as 0.004, so it prints as 4.2e-03 instead; a ratio
            // of exactly 0, as for a zero baseline, keeps the plain form.
            const char* format = ratio != 0.0 && std::fabs(ratio) < 0.01
                                     ? "%-34s %14.4g %-10s %14.4g %7.1e%s"
                                     : "%-34s %14.4g %-10s %14.4g %7.3f%s";
            std::printf(format, name.c_str(), counter("figure"), label.substr(0, bar).c_str(),
                        counter("baseline"), ratio, lower ? "-" : "+");
            if (bar != std::string::npos)
                std::printf("   %.3f %s (baseline %.3f)", counter("aside"),
                            label.substr(bar + 1).c_str(), counter("asideBaseline"));
            // Any further counter is a count the row states beside its figures.
            for (const auto& [key, value] : run.counters)
                if (!IsTableCounter(key))
                    std::printf("   %s %.4g", key.c_str(), double(value.value));
            std::printf("\n");
        }
        std::printf("ratio = figure / baseline; + higher is better, - lower is better\n");
    }

    bool Failed() const { return failed_; }

private:
    std::vector<Run> rows_;
    bool failed_ = false;
};

}  // namespace

bool Smoke() { return gSmoke; }
bool DefaultHeap() { return gDefaultHeap; }

// Hands the figures to TableReporter as named counters and the unit as the label. A zero baseline
// gives ratio 0 instead of a division by zero.
void Report(benchmark::State& state, double figure, double baseline, const char* unit,
            Better better) {
    state.counters["figure"] = figure;
    state.counters["baseline"] = baseline;
    state.counters["ratio"] = baseline != 0.0 ? figure / baseline : 0.0;
    state.counters["lowerIsBetter"] = better == Better::lower ? 1.0 : 0.0;
    state.SetLabel(unit);
}

// Divides total work by total seconds: 2000000 units over 10 iterations in 0.5 s make 40000000 per
// second. A side with no measured time reports 0. Call it after the loop, when the iteration count
// and both sums are complete.
void ReportRates(benchmark::State& state, const PairClock& clock, double work, const char* unit) {
    const auto iterations = double(state.iterations());
    const double engine = clock.EngineSeconds(), baseline = clock.BaselineSeconds();
    Report(state, engine > 0 ? work * iterations / engine : 0.0,
           baseline > 0 ? work * iterations / baseline : 0.0, unit);
}

benchmark::internal::Benchmark* Register(const std::string& name,
                                         void (*run)(benchmark::State&, int64_t), int64_t size) {
    // The lambda copies run and size because the library keeps it and calls it later, from
    // RunSpecifiedBenchmarks.
    auto* registered = benchmark::RegisterBenchmark(
        name.c_str(), [run, size](benchmark::State& state) { run(state, size); });
    // With manual time the library goes by what each iteration passes to SetIterationTime, so the
    // baseline's share does not count towards the row's measured time.
    registered->UseManualTime()->Unit(benchmark::kMillisecond);
    if (gSmoke) registered->Iterations(1);
    return registered;
}

}  // namespace bench

int main(int argc, char** argv) {
    // The program's own switches are taken out here, since the library would report them as
    // unrecognised below. argv[0] stays in front, where Initialize expects the program name.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            bench::gSmoke = true;
        else if (std::strcmp(argv[i], "--default-heap") == 0)
            bench::gDefaultHeap = true;
        else
            args.push_back(argv[i]);
    }
    if (!bench::gDefaultHeap) {
        // Freed memory stays with the process. Otherwise every iteration faults
        // its fresh pages in again, and on a loaded virtual machine that alone
        // swamps the figures of rows that are not about the heap.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        // Free memory at the top of the heap goes back to the system only beyond 1 GiB.
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        // Each time the heap grows it takes 64 MiB more than asked, so growth is rare.
        mallopt(M_TOP_PAD, 64 << 20);
    }
    int count = int(args.size());
    // Initialize removes the flags it knows from args and lowers count, so whatever is left beyond
    // the program name is a mistake and ends the program with 2.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    if (bench::gDefaultHeap) {
        bench::RegisterDefaultHeapBenchmarks();
    } else {
        bench::RegisterBlockPoolBenchmarks();
        bench::RegisterStreamBenchmarks();
        bench::RegisterMeshBenchmarks();
        bench::RegisterHitBenchmarks();
        bench::RegisterTransformBenchmarks();
        bench::RegisterFrameBenchmarks();
        bench::RegisterIdleFrameBenchmarks();
        bench::RegisterImageBenchmarks();
        bench::RegisterInfluenceBenchmarks();
        bench::RegisterParticleBenchmarks();
        bench::RegisterXmlBenchmarks();
        bench::RegisterSoundBenchmarks();
        bench::RegisterSkinBlendBenchmarks();
        bench::RegisterPathFindingBenchmarks();
        bench::RegisterRoadGraphBenchmarks();
        bench::RegisterLayerBenchmarks();
        bench::RegisterTextBenchmarks();
        bench::RegisterMovieBenchmarks();
        bench::Register2dBenchmarks();
        bench::Register2dPlayerBenchmarks();
        bench::RegisterSceneLoadBenchmarks();
        bench::RegisterShopLoadBenchmarks();
        bench::RegisterShopTickBenchmarks();
        bench::RegisterShopSimulationBenchmarks();
        bench::RegisterSceneModelBenchmarks();
        bench::RegisterMaterialRegistryBenchmarks();
        bench::RegisterMenuBenchmarks();
        bench::RegisterCityAmbientBenchmarks();
        bench::RegisterChopperBenchmarks();
        bench::RegisterGameFrameBenchmarks();
        bench::RegisterLoadScreenBenchmarks();
    }
    bench::TableReporter table;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    // 3: the filter matched no row of this run (scripts/bench runs two).
    return table.Failed() ? 1 : ran == 0 ? 3 : 0;
}
