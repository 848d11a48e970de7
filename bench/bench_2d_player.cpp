// The 2D player's costs beside their baselines: reading a 1 MB ".anm"
// player chunk against reading the same bytes from a memory stream, and a
// page's frame (dispatch, advance and apply over 30 tracks of 200 frames at
// 60 Hz, as simulated seconds per second) against applying the same change
// lists alone. Allocations per frame are counted: the frame makes none.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_2d_engine.h"
#include "engine/2d/player.h"
#include "engine/core/stream.h"
#include "tests/support/anm_data.h"

namespace {

using bench2d::engine;
using bench2d::gAllocations;

constexpr int32_t kTracks = 30;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// A root group holding one group per further track, each of two hotspots
// that its track moves and fades every frame; track 0 moves the groups.
test::PlayerData Page(int32_t frames) {
    std::vector<test::NodeData> groups;
    for (int32_t i = 1; i < kTracks; ++i)
        groups.push_back(
            test::Group({test::Hotspot(0, 0, 0.1f, 0.1f), test::Hotspot(0, 0, 0.2f, 0.1f)}));
    test::PlayerData data;
    data.scene = test::SceneData{test::Group(groups), {}};
    for (int32_t t = 0; t < kTracks; ++t) {
        test::TrackData track;
        if (t > 0) {
            track.parent = 0;
            track.child = t - 1;
        }
        for (int32_t f = 0; f < frames; ++f) {
            const float x = float(f % 20) * 0.01f;
            test::ChangeData fade;
            fade.kind = test::kChangeMultiplier;
            fade.object = 1;
            fade.multiplier = {1, 1, 1, float(f % 10) * 0.1f};
            track.frames.push_back({float(f) * kFrameSeconds,
                                    {test::MoveTo(0, x, x), fade, test::Show(1, true, f % 3)}});
        }
        data.tracks.push_back(track);
    }
    return data;
}

struct Module {
    Module() { ok = engine().ok && Rt2dPlayer_OpenModule(); }
    bool ok;
};

bool ready() {
    static Module module;
    return module.ok;
}

const std::vector<uint8_t>& anmBytes() {
    static const std::vector<uint8_t> bytes = test::PlayerBody(Page(240)).bytes();  // about 1 MB
    return bytes;
}

RwByteStream* openMemory(RwStreamMemory* memory) {
    const std::vector<uint8_t>& bytes = anmBytes();
    *memory = RwStreamMemory{const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())};
    return RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, memory);
}

void BM_ReadAnm(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("engine did not start");
    for (auto _ : state) {
        RwStreamMemory memory;
        RwByteStream* stream = openMemory(&memory);
        Rt2dPlayer* player = Rt2dPlayer_StreamRead(nullptr, stream);
        RwByteStream_Close(stream, nullptr);
        if (!player) return state.SkipWithError("the page did not read");
        Rt2dPlayer_Destroy(player);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(anmBytes().size()));
}

void BM_ReadBytes(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("engine did not start");
    std::vector<uint8_t> target(anmBytes().size());
    for (auto _ : state) {
        RwStreamMemory memory;
        RwByteStream* stream = openMemory(&memory);
        benchmark::DoNotOptimize(RwByteStream_Read(stream, target.data(), uint32_t(target.size())));
        RwByteStream_Close(stream, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(anmBytes().size()));
}

Rt2dPlayer* readPage() {
    const test::ByteBuilder body = test::PlayerBody(Page(200));
    RwStreamMemory memory{const_cast<uint8_t*>(body.data()), uint32_t(body.size())};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    Rt2dPlayer* player = Rt2dPlayer_StreamRead(nullptr, stream);
    RwByteStream_Close(stream, nullptr);
    return player;
}

void simulatedRate(benchmark::State& state, int64_t before) {
    state.counters["sim_s_per_s"] =
        benchmark::Counter(double(state.iterations()) * kFrameSeconds, benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(gAllocations - before) / double(state.iterations()));
}

void BM_PlayerFrame(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("engine did not start");
    Rt2dPlayer* player = readPage();
    if (!player) return state.SkipWithError("the page did not read");
    auto interpolate = [](Rt2dPlayer* p, Rt2dTimeline* t, Rt2dTargets*, void*) {
        Rt2dTimeline_SetInterpolate(t, t);
        return p;
    };
    Rt2dPlayer_ForAllAnims(player, interpolate, nullptr);
    const int64_t before = gAllocations;
    for (auto _ : state) {
        Rt2dPlayer_Dispatch(player);
        Rt2dPlayer_Advance(player, kFrameSeconds);
        Rt2dPlayer_Apply(player);
    }
    simulatedRate(state, before);
    Rt2dPlayer_Destroy(player);
}

void BM_ChangeListsAlone(benchmark::State& state) {
    if (!ready()) return state.SkipWithError("engine did not start");
    Rt2dPlayer* player = readPage();
    if (!player) return state.SkipWithError("the page did not read");
    const int64_t before = gAllocations;
    int32_t frame = 0;
    for (auto _ : state) {
        for (int32_t t = 0; t < kTracks; ++t) {
            Rt2dTrack* track = Rt2dPlayer_GetTrack(player, t);
            Rt2dChangeList_Apply(Rt2dTimeline_GetChangeList(&track->timeline, frame),
                                 &track->targets);
        }
        frame = (frame + 1) % Rt2dTimeline_GetFrameCount(&Rt2dPlayer_GetTrack(player, 0)->timeline);
    }
    simulatedRate(state, before);
    Rt2dPlayer_Destroy(player);
}

}  // namespace

BENCHMARK(BM_ReadAnm);
BENCHMARK(BM_ReadBytes);
BENCHMARK(BM_PlayerFrame);
BENCHMARK(BM_ChangeListsAlone);

BENCHMARK_MAIN();
