// The 2D player's costs beside their baselines: reading a 1 MB ".anm"
// player chunk against reading the same bytes from a memory stream, and a
// page's frame (dispatch, advance and apply over 30 tracks of 200 frames at
// 60 Hz, as simulated seconds per second) against applying the same change
// lists alone. Allocations per frame are counted: the frame makes none.

#include <vector>

#include "bench/bench_2d_engine.h"
#include "bench/pair.h"
#include "engine/2d/player.h"
#include "engine/core/stream.h"
#include "tests/support/anm_data.h"

namespace bench {
namespace {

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

// The 2D engine with the player module open for one benchmark.
class PlayerSession {
public:
    PlayerSession() { ok = engine_.ok && Rt2dPlayer_OpenModule(); }
    ~PlayerSession() {
        if (ok) Rt2dPlayer_CloseModule();
    }
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    bool ok = false;

private:
    bench2d::Engine engine_;
};

const std::vector<uint8_t>& anmBytes() {
    static const std::vector<uint8_t> bytes = test::PlayerBody(Page(240)).bytes();  // about 1 MB
    return bytes;
}

RwByteStream* openMemory(RwStreamMemory* memory) {
    const std::vector<uint8_t>& bytes = anmBytes();
    *memory = RwStreamMemory{const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size())};
    return RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, memory);
}

// The page read through the player, false if it did not read.
bool ReadAnm() {
    RwStreamMemory memory;
    RwByteStream* stream = openMemory(&memory);
    Rt2dPlayer* player = Rt2dPlayer_StreamRead(nullptr, stream);
    RwByteStream_Close(stream, nullptr);
    if (!player) return false;
    Rt2dPlayer_Destroy(player);
    return true;
}

void ReadBytes(std::vector<uint8_t>& target) {
    RwStreamMemory memory;
    RwByteStream* stream = openMemory(&memory);
    benchmark::DoNotOptimize(RwByteStream_Read(stream, target.data(), uint32_t(target.size())));
    RwByteStream_Close(stream, nullptr);
    benchmark::ClobberMemory();
}

void AnmParse(benchmark::State& state, int64_t) {
    PlayerSession session;
    if (!session.ok) return state.SkipWithError("engine did not start");
    std::vector<uint8_t> target(anmBytes().size());
    PairClock clock;
    for (auto _ : state) {
        bool read = false;
        state.SetIterationTime(clock.Engine([&] { read = ReadAnm(); }));
        if (!read) return state.SkipWithError("the page did not read");
        clock.Baseline([&] { ReadBytes(target); });
    }
    ReportRates(state, clock, double(anmBytes().size()) / 1e6, "MB/s");
}

Rt2dPlayer* readPage() {
    const test::ByteBuilder body = test::PlayerBody(Page(200));
    RwStreamMemory memory{const_cast<uint8_t*>(body.data()), uint32_t(body.size())};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    Rt2dPlayer* player = Rt2dPlayer_StreamRead(nullptr, stream);
    RwByteStream_Close(stream, nullptr);
    return player;
}

void ApplyChangeLists(Rt2dPlayer* player, int32_t& frame) {
    for (int32_t t = 0; t < kTracks; ++t) {
        Rt2dTrack* track = Rt2dPlayer_GetTrack(player, t);
        Rt2dChangeList_Apply(Rt2dTimeline_GetChangeList(&track->timeline, frame), &track->targets);
    }
    frame = (frame + 1) % Rt2dTimeline_GetFrameCount(&Rt2dPlayer_GetTrack(player, 0)->timeline);
}

// Frames as simulated seconds per second; allocations per frame on each side.
void PlayerFrames(benchmark::State& state, int64_t) {
    PlayerSession session;
    if (!session.ok) return state.SkipWithError("engine did not start");
    Rt2dPlayer* player = readPage();
    Rt2dPlayer* alone = readPage();
    if (!player || !alone) {
        if (player) Rt2dPlayer_Destroy(player);
        if (alone) Rt2dPlayer_Destroy(alone);
        return state.SkipWithError("the page did not read");
    }
    auto interpolate = [](Rt2dPlayer* p, Rt2dTimeline* t, Rt2dTargets*, void*) {
        Rt2dTimeline_SetInterpolate(t, t);
        return p;
    };
    Rt2dPlayer_ForAllAnims(player, interpolate, nullptr);
    int64_t frameAllocations = 0, aloneAllocations = 0;
    int32_t frame = 0;
    PairClock clock;
    for (auto _ : state) {
        int64_t before = gAllocations;
        state.SetIterationTime(clock.Engine([&] {
            Rt2dPlayer_Dispatch(player);
            Rt2dPlayer_Advance(player, kFrameSeconds);
            Rt2dPlayer_Apply(player);
        }));
        frameAllocations += gAllocations - before;
        before = gAllocations;
        clock.Baseline([&] { ApplyChangeLists(alone, frame); });
        aloneAllocations += gAllocations - before;
    }
    Rt2dPlayer_Destroy(player);
    Rt2dPlayer_Destroy(alone);
    ReportRates(state, clock, kFrameSeconds, "sim s/s");
    const auto frames = double(state.iterations());
    state.counters["aside"] = double(frameAllocations) / frames;
    state.counters["asideBaseline"] = double(aloneAllocations) / frames;
    state.SetLabel("sim s/s|allocs/frame");
}

}  // namespace

void Register2dPlayerBenchmarks() {
    Register("anm_parse", AnmParse, 0);
    Register("2d_player_frames", PlayerFrames, 0);
}

}  // namespace bench
