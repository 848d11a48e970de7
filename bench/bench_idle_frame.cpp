// idle_frame_cpu/BACKEND: the whole program (program_run.h) idling on its
// title screen on the real clock, on the recording device and on OpenGL:
// the program's own frame loop for 5 s, paced as the program paces it,
// beside the same loop for 5 s with the pacer's sleep replaced by none; in
// CPU seconds (every thread of the process) per second of wall time. Each
// side's frames a second are printed beside the row.

#include <chrono>
#include <cstdint>

#include "bench/pair.h"
#include "bench/program_run.h"
#include "framework/app/frame_pacer.h"

namespace bench {
namespace {

// Frames to the title, on the loading screen's real time.
constexpr int32_t kLoad = 300;
// The title's first frames make what it draws.
constexpr int32_t kSettleFrames = 30;
// Never reached: the measured steps end by the wall clock.
constexpr int32_t kMostFrames = INT32_MAX;

void NoSleep(uint32_t) {}

struct IdleSide {
    double cpu = 0.0;  // CPU seconds per wall second
    double framesPerSecond = 0.0;
    double seconds = 0.0;
};

// The loop's time from one frame pump to a later one, whole frames between.
class IdleMeter {
public:
    explicit IdleMeter(const test::ScriptPlayer& player) : player_(player) {}

    void Start() {
        wallStart_ = std::chrono::steady_clock::now();
        cpuStart_ = ProcessCpuSeconds();
        frameStart_ = player_.Frames();
    }
    bool Lapsed(double seconds) const { return Wall() >= seconds; }
    IdleSide Stop() const {
        const double wall = Wall();
        return {(ProcessCpuSeconds() - cpuStart_) / wall, (player_.Frames() - frameStart_) / wall,
                wall};
    }

private:
    double Wall() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    }

    const test::ScriptPlayer& player_;
    std::chrono::steady_clock::time_point wallStart_;
    double cpuStart_ = 0.0;
    int32_t frameStart_ = 0;
};

void IdleFrameCpu(benchmark::State& state, int64_t backend) {
    ProgramRun run("velloran-bench-idle-", test::ShellBackend(backend), ProgramClock::real);
    const double seconds = Smoke() ? 0.05 : 5.0;
    const int32_t settle = Smoke() ? 1 : kSettleFrames;
    int32_t settled = 0;
    IdleMeter meter(run.Player());
    IdleSide paced, unpaced;
    bool stayed = false;
    // The seams put the pacer's sleep back when the run ends.
    run.Player()
        .Step("the title", OnTheTitle, kLoad)
        .Step(
            "the title settled", [&] { return ++settled >= settle; }, settle)
        .Then([&] { meter.Start(); })
        .Step(
            "the title paced", [&] { return meter.Lapsed(seconds); }, kMostFrames)
        .Then([&] {
            paced = meter.Stop();
            stayed = OnTheTitle();
            FramePacer::SetSleep(NoSleep);
            meter.Start();
        })
        .Step(
            "the title unpaced", [&] { return meter.Lapsed(seconds); }, kMostFrames)
        .Then([&] {
            unpaced = meter.Stop();
            stayed = stayed && OnTheTitle();
        });
    std::string failure;
    for (auto _ : state) {
        failure = run.Play();
        state.SetIterationTime(paced.seconds);
    }
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    if (!stayed) return state.SkipWithError("the title was left");
    Report(state, paced.cpu, unpaced.cpu, "cpu s/s", Better::lower);
    state.counters["pacedFps"] = paced.framesPerSecond;
    state.counters["unpacedFps"] = unpaced.framesPerSecond;
}

}  // namespace

void RegisterIdleFrameBenchmarks() {
    Register("idle_frame_cpu/recording", IdleFrameCpu, int64_t(test::ShellBackend::Recording))
        ->Iterations(1);
    Register("idle_frame_cpu/gl", IdleFrameCpu, int64_t(test::ShellBackend::OpenGl))->Iterations(1);
}

}  // namespace bench
