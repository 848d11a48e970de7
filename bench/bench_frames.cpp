// frame_gl: the same scene on the OpenGL device at 1024 x 768, against the
// same vertices and indices drawn by a minimal raw OpenGL program.
// frame_recording/calls: one camera update of 500 drawables on the recording
// device, against handing the same number of calls to a device that only
// counts them; frame_recording/states: the state sets of a second identical
// frame against those of them that change a value; im2d_quads: 10k textured
// quads a frame through immediate 2D, against writing the same vertex bytes.

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/engine_session.h"
#include "bench/frame_scene.h"
#include "bench/pair.h"
#include "bench/raw_gl.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/d3d9/im2d.h"
#include "engine/d3d9/render_states.h"
#include "platform/d3d9/recording/recording.h"

namespace bench {
namespace {

// Draws and state sets are both subsets of the calls, and the redundant sets a subset of the state
// sets. The tallies are doubles so that the ratios reported from them divide without truncating.
struct FrameCounts {
    double calls = 0;
    double draws = 0;
    double stateSets = 0;
    double redundant = 0;  // sets of a state to the value it already had
};

// Words after the call's name that name the state it sets.
size_t KeyWords(std::string_view call) {
    // Stage and sampler states are told apart by an index and a state, so two words join the name
    // in the key.
    if (call == "SetTextureStageState" || call == "SetSamplerState") return 2;
    static constexpr std::string_view kIndexed[] = {
        "SetRenderState", "SetTexture",  "SetStreamSource",          "SetTransform",
        "SetLight",       "LightEnable", "SetVertexShaderConstantF", "SetPixelShaderConstantF"};
    for (std::string_view indexed : kIndexed)
        if (call == indexed) return 1;
    // With no key words the name alone is the key, and everything after it is the value.
    return 0;
}

// Counts the log's lines; `last` carries each state's value across frames.
FrameCounts Count(const std::vector<std::string>& lines, std::map<std::string, std::string>* last) {
    FrameCounts counts;
    for (const std::string& line : lines) {
        ++counts.calls;
        // A line without a space makes find return npos, and substr then takes the whole line as
        // the name.
        const std::string_view call = std::string_view(line).substr(0, line.find(' '));
        if (call.rfind("Draw", 0) == 0) ++counts.draws;
        // LightEnable sets a state too, though its name lacks the prefix.
        if (call.rfind("Set", 0) != 0 && call != "LightEnable") continue;
        ++counts.stateSets;
        size_t keyEnd = call.size();
        // Each pass moves keyEnd to the space that closes the next word. For a line
        // "SetRenderState 7 1" it goes from 14 to 16, giving the key "SetRenderState 7" and the
        // value " 1".
        for (size_t w = KeyWords(call); w > 0 && keyEnd != std::string::npos; --w)
            keyEnd = line.find(' ', keyEnd + 1);
        const std::string key = line.substr(0, keyEnd);
        // When the line runs out of words the whole of it is the key and the value is empty, so an
        // exact repeat still counts as redundant.
        const std::string value = keyEnd == std::string::npos ? "" : line.substr(keyEnd);
        // try_emplace leaves an existing value in place for the comparison. A key met for the
        // first time is never redundant, since nothing is known of its earlier value.
        auto [entry, added] = last->try_emplace(key, value);
        if (!added && entry->second == value) ++counts.redundant;
        entry->second = value;
    }
    return counts;
}

// A device that only counts the calls it is handed.
class CountingDevice {
public:
    virtual ~CountingDevice() = default;
    // Virtual, so that the baseline pays for an indirect call each time, as a call through a
    // device interface does.
    virtual void Call() { ++calls_; }
    int64_t Calls() const { return calls_; }

private:
    int64_t calls_ = 0;
};

// Serves both rows: each runs the same timed loop, and statesRow only chooses whether the state
// counts or the times are reported.
void FrameRecording(benchmark::State& state, int64_t statesRow) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    const double drawables = Smoke() ? 4 : 500;
    FrameScene scene(640, 480, int32_t(drawables));
    if (!scene.Made()) return state.SkipWithError("the scene was not made");
    d3d9::RecordingLog& log = d3d9::Recording().log;
    // Shared by both counts, so the second frame is judged against the state the first one left
    // behind.
    std::map<std::string, std::string> last;
    log.Clear();
    if (!scene.Draw()) return state.SkipWithError("the first frame failed");
    const FrameCounts first = Count(log.Lines(), &last);
    log.Clear();
    if (!scene.Draw()) return state.SkipWithError("the second frame failed");
    const FrameCounts second = Count(log.Lines(), &last);
    // The report divides by the number of draws, so it must not be zero, and equal counts are the
    // check that the second frame repeats the first.
    if (first.draws == 0 || second.draws != first.draws)
        return state.SkipWithError("the frames draw differently");
    CountingDevice counting;
    CountingDevice* device = &counting;
    benchmark::DoNotOptimize(device);
    const auto calls = int64_t(second.calls);
    PairClock clock;
    for (auto _ : state) {
        log.Clear();
        state.SetIterationTime(clock.Engine([&] { scene.Draw(); }));
        clock.Baseline([&] {
            for (int64_t i = 0; i < calls; ++i) {
                // Makes the compiler treat the pointer as possibly changed, so it can neither
                // resolve the virtual call in advance nor fold the loop into one addition.
                benchmark::DoNotOptimize(device);
                device->Call();
            }
        });
    }
    benchmark::DoNotOptimize(device->Calls());
    log.Clear();
    if (statesRow) {
        // With 10 sets a draw of which 2 are redundant, the row reads 10 against 8, with 2 as the
        // aside.
        Report(state, second.stateSets / second.draws,
               (second.stateSets - second.redundant) / second.draws, "sets/draw|redundant/draw",
               Better::lower);
        state.counters["aside"] = second.redundant / second.draws;
        state.counters["asideBaseline"] = 0.0;
    } else {
        const auto iterations = double(state.iterations());
        Report(state, 1e3 * clock.EngineSeconds() / iterations,
               1e3 * clock.BaselineSeconds() / iterations, "ms/frame|calls/drawable",
               Better::lower);
        // The baseline makes exactly the second frame's number of calls, so both sides show the
        // same figure.
        state.counters["aside"] = second.calls / drawables;
        state.counters["asideBaseline"] = second.calls / drawables;
    }
}

// Pixels of the camera raster that are not the clear colour.
uint32_t CoveredPixels(RwCamera* camera) {
    RwSurface* raster = camera->frameBuffer;
    const uint8_t* pixels = RwSurface_Lock(raster, 0, RW_SURFACE_LOCK_READ);
    // A failed lock reads as no coverage, which the caller reports as a frame that drew nothing.
    if (!pixels) return 0;
    uint32_t covered = 0;
    for (int32_t y = 0; y < raster->height; ++y)
        for (int32_t x = 0; x < raster->width; ++x) {
            const uint8_t* p = pixels + y * raster->stride + x * 4;  // B, G, R, A
            // Alpha is ignored, and a pixel drawn in exactly 32, 48, 64 counts as uncovered. These
            // values must stay equal to the scene's clear colour.
            covered += p[2] != 32 || p[1] != 48 || p[0] != 64;
        }
    RwSurface_Unlock(raster);
    return covered;
}

// Quads of a 100-column wall, four vertices and six indices each.
std::vector<RwDxIm2DVertex> QuadVertices(int32_t quads) {
    std::vector<RwDxIm2DVertex> vertices;
    for (int32_t q = 0; q < quads; ++q) {
        // Quad 250 lands at x 300, y 12. Rows wrap after 80, so quad 8000 starts again at the top
        // and the wall stays within 640 x 480.
        const float x = float(q % 100) * 6.0f, y = float(q / 100 % 80) * 6.0f;
        // The product wraps at 32 bits and is shifted before the OR, so it fills only the low 24
        // bits under a top byte of FF. Quad 1 gets FF9E3779.
        const uint32_t colour = 0xFF000000u | uint32_t(q) * 2654435761u >> 8;
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of the corner picks right and bit 1 picks bottom, so the order is top left,
            // top right, bottom left, bottom right.
            const float u = float(corner & 1), v = float(corner >> 1);
            vertices.push_back({x + 5 * u, y + 5 * v, 0.5f, 1.0f, colour, u, v});
        }
    }
    return vertices;
}

void Im2DQuads(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    const int32_t quads = Smoke() ? 10 : 10000;
    // As many quads as the immediate index limit allows per draw.
    constexpr int32_t kQuadsPerDraw = int32_t(RW_DX_IM2D_INDICES / 6);
    const std::vector<RwDxIm2DVertex> vertices = QuadVertices(quads);
    // One batch of indices serves every draw, because each draw passes a pointer to its own first
    // vertex and the indices count from there. The highest, 4 * kQuadsPerDraw - 1, has to fit 16
    // bits.
    std::vector<uint16_t> indices;
    for (int32_t q = 0; q < kQuadsPerDraw; ++q)
        for (int corner : {0, 1, 2, 2, 1, 3}) indices.push_back(uint16_t(4 * q + corner));
    FrameScene scene(640, 480, 0);
    RwSurface* texture = RwSurface_Create(64, 64, 0, 0x0500 | RW_SURFACE_TEXTURE);
    if (!scene.Made() || !texture) return state.SkipWithError("the scene was not made");
    auto frame = [&] {
        bool ok = RwCamera_BeginUpdate(scene.Camera()) &&
                  RwDxStates_SetEngineState(RW_STATE_TEXTURE_RASTER, texture);
        for (int32_t first = 0; ok && first < quads; first += kQuadsPerDraw) {
            const int32_t n = std::min(kQuadsPerDraw, quads - first);
            ok = RwDxIm2D_IndexedPrimitive(3, &vertices[size_t(4 * first)], 4 * n, indices.data(),
                                           6 * n) == 1;
        }
        // EndUpdate stands before ok so that it runs even after a failed draw and the camera
        // update is closed.
        return RwCamera_EndUpdate(scene.Camera()) && ok;
    };
    d3d9::RecordingLog& log = d3d9::Recording().log;
    log.Clear();
    // Rounds up: 10 quads at 4 a draw would need 3 draws. The check below accepts more draws than
    // this, but not fewer.
    const size_t draws = size_t((quads + kQuadsPerDraw - 1) / kQuadsPerDraw);
    if (!frame() || log.Count("DrawIndexedPrimitive") + log.Count("DrawPrimitive") < draws) {
        RwSurface_Destroy(texture);
        return state.SkipWithError("the quads were not drawn");
    }
    // Sized before the loop, so the baseline times the copy and not an allocation.
    std::vector<RwDxIm2DVertex> plain(vertices.size());
    PairClock clock;
    for (auto _ : state) {
        log.Clear();
        state.SetIterationTime(clock.Engine(frame));
        clock.Baseline([&] {
            std::memcpy(plain.data(), vertices.data(), vertices.size() * sizeof(RwDxIm2DVertex));
        });
        // Together with the clobber this keeps the copy from being dropped, as nothing else reads
        // its result.
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
    }
    log.Clear();
    // Unset before the texture is destroyed, so the state does not go on naming a raster that is
    // gone.
    RwDxStates_SetEngineState(RW_STATE_TEXTURE_RASTER, nullptr);
    RwSurface_Destroy(texture);
    ReportRates(state, clock, quads, "quads/s");
}

// Engine frames on the OpenGL device against the raw program, after a
// warm-up: llvmpipe's first frames in a process are several times slower.
void FrameGl(benchmark::State& state, int64_t) {
    const int32_t width = Smoke() ? 64 : 1024, height = Smoke() ? 48 : 768;
    EngineSession session(Device::gl, width, height);
    if (!session.Started()) return state.SkipWithError("the OpenGL device did not start");
    FrameScene scene(width, height, Smoke() ? 4 : 500);
    if (!scene.Made()) return state.SkipWithError("the scene was not made");
    RawGl raw(scene.Clumps(), scene.Camera(), width, height);
    if (!raw.Made()) return state.SkipWithError("the raw program was not made");
    const int warmUp = Smoke() ? 1 : 50;
    // A clock of its own keeps the slow first frames out of the measured ratio; they appear only
    // as the asides.
    PairClock cold;
    for (int i = 0; i < warmUp; ++i) {
        cold.Engine([&] {
            scene.Draw();
            // Waits for OpenGL to complete the frame, so the time covers the rendering and not
            // just the queuing of commands.
            glFinish();
        });
        cold.Baseline([&] { raw.Draw(); });
    }
    // Checked after the warm-up and before timing, so that neither side can be measured while
    // producing an empty picture.
    if (!scene.Draw() || CoveredPixels(scene.Camera()) == 0 || raw.CoveredPixels() == 0)
        return state.SkipWithError("a frame drew nothing");
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            scene.Draw();
            glFinish();
        }));
        clock.Baseline([&] { raw.Draw(); });
    }
    const auto iterations = double(state.iterations());
    Report(state, 1e3 * clock.EngineSeconds() / iterations,
           1e3 * clock.BaselineSeconds() / iterations, "ms/frame|ms first frames", Better::lower);
    state.counters["aside"] = 1e3 * cold.EngineSeconds() / warmUp;
    state.counters["asideBaseline"] = 1e3 * cold.BaselineSeconds() / warmUp;
}

}  // namespace

void RegisterFrameBenchmarks() {
    // The last argument reaches the function as its second parameter; only FrameRecording reads
    // it.
    Register("frame_recording/calls", FrameRecording, 0);
    Register("frame_recording/states", FrameRecording, 1);
    Register("im2d_quads", Im2DQuads, 0);
    Register("frame_gl", FrameGl, 0);
}

}  // namespace bench
