// idle_frame_cpu: the program's idle loop (clear, an empty camera update,
// present) on the OpenGL device for 5 s, paced to 60 frames a second as the
// program paces it, beside the same loop unpaced; in CPU seconds (every
// thread of the process) per second of wall time.

#include <time.h>

#include <chrono>

#include "bench/engine_session.h"
#include "bench/frame_scene.h"
#include "bench/pair.h"
#include "engine/core/camera.h"
#include "engine/d3d9/camera_frames.h"
#include "framework/app/frame_pacer.h"

namespace bench {
namespace {

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// CPU seconds per wall second of the loop run for `seconds`.
double IdleLoopCpu(FrameScene& scene, bool paced, double seconds) {
    FramePacer pacer;
    pacer.SetEnabled(paced);
    // As the program: presents wait for the retrace where they can, else the pacer sleeps.
    pacer.SetPresentsWait(RwDxDevice_SetRetraceWait(paced) != 0);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    double wall = 0.0;
    while (wall < seconds) {
        scene.Draw();
        RwCamera_ShowSurface(scene.Camera(), nullptr, 0);
        pacer.EndFrame();
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return (ProcessCpuSeconds() - cpuStart) / wall;
}

void IdleFrameCpu(benchmark::State& state, int64_t) {
    EngineSession session(Device::gl, 640, 480);
    if (!session.Started()) return state.SkipWithError("the OpenGL device did not start");
    FrameScene scene(640, 480, 0);
    if (!scene.Made()) return state.SkipWithError("the scene was not made");
    const double seconds = Smoke() ? 0.05 : 5.0;
    double paced = 0.0, unpaced = 0.0;
    for (auto _ : state) {
        paced += IdleLoopCpu(scene, true, seconds);
        unpaced += IdleLoopCpu(scene, false, seconds);
        state.SetIterationTime(seconds);
    }
    const auto iterations = double(state.iterations());
    Report(state, paced / iterations, unpaced / iterations, "cpu s/s", Better::lower);
}

}  // namespace

void RegisterIdleFrameBenchmarks() { Register("idle_frame_cpu", IdleFrameCpu, 0)->Iterations(1); }

}  // namespace bench
