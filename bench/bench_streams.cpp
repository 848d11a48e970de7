// stream_read and stream_write: a terrain world with collision trees and a
// set of clumps through a memory stream, against memcpy of the same bytes.

#include <cstring>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "bench/scene.h"
#include "engine/core/chunk.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/world/clump.h"
#include "engine/world/clump_stream.h"
#include "engine/world/world.h"
#include "engine/world/world_stream.h"

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;

struct Scene {
    RpWorld* world = nullptr;
    std::vector<RpClump*> clumps;

    void Destroy() {
        for (RpClump* clump : clumps) RpClump_Destroy(clump);
        clumps.clear();
        if (world) RpWorld_Destroy(world);
        world = nullptr;
    }
};

struct SceneSize {
    TerrainSize terrain;
    int32_t clumps;
    int32_t clumpSide;  // vertices along each side of a clump's grid
};

// About 120k vertices and 200k triangles in 256 sectors, plus 50 clumps of 5k vertices.
constexpr SceneSize kFull{{16, 22, 21}, 50, 71};
constexpr SceneSize kSmoke{{2, 4, 4}, 2, 4};

Scene MakeScene(const SceneSize& size) {
    Scene scene;
    scene.world = Scene_Terrain(size.terrain);
    for (int32_t c = 0; c < size.clumps; ++c)
        scene.clumps.push_back(Scene_GridClump(size.clumpSide, size.clumpSide, 1 + c % 3));
    return scene;
}

bool WriteScene(const Scene& scene, RwByteStream* stream) {
    if (!RpWorld_StreamWrite(scene.world, stream)) return false;
    for (RpClump* clump : scene.clumps)
        if (!RpClump_StreamWrite(clump, stream)) return false;
    return true;
}

// The scene's bytes; empty when a write fails.
Bytes Written(const Scene& scene) {
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    const bool ok = stream && WriteScene(scene, stream);
    RwStreamMemory memory{};
    if (stream) RwByteStream_Close(stream, &memory);
    Bytes bytes = ok ? Bytes(memory.buffer, memory.buffer + memory.size) : Bytes();
    RwKernel_Free(memory.buffer);
    return bytes;
}

// The world and `clumps` clumps read back; a part that fails stays null.
Scene Read(Bytes& bytes, size_t clumps) {
    Scene scene;
    RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    if (RwByteStream_FindChunk(stream, RW_CHUNK_WORLD, nullptr, nullptr))
        scene.world = RpWorld_StreamRead(stream);
    for (size_t c = 0; c < clumps; ++c)
        scene.clumps.push_back(RwByteStream_FindChunk(stream, RW_CHUNK_CLUMP, nullptr, nullptr)
                                   ? RpClump_StreamRead(stream)
                                   : nullptr);
    RwByteStream_Close(stream, nullptr);
    return scene;
}

bool Complete(const Scene& scene) {
    if (!scene.world) return false;
    for (RpClump* clump : scene.clumps)
        if (!clump) return false;
    return true;
}

const SceneSize& SizeOfRun() { return Smoke() ? kSmoke : kFull; }

// The scene of this run's size written to bytes and read back, in `read`;
// false unless what is read writes back to the same bytes (checked once).
bool WriteAndReadBack(Bytes* bytes, Scene* read) {
    Scene made = MakeScene(SizeOfRun());
    *bytes = Written(made);
    const size_t clumps = made.clumps.size();
    made.Destroy();
    *read = Read(*bytes, clumps);
    return Complete(*read) && Written(*read) == *bytes;
}

void StreamRead(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    Bytes bytes;
    Scene checked;
    const bool same = WriteAndReadBack(&bytes, &checked);
    const size_t clumps = checked.clumps.size();
    checked.Destroy();
    if (!same) return state.SkipWithError("the scene read back writes other bytes");
    Bytes copy(bytes.size());
    PairClock clock;
    for (auto _ : state) {
        Scene read;
        state.SetIterationTime(clock.Engine([&] { read = Read(bytes, clumps); }));
        benchmark::DoNotOptimize(read.world);
        read.Destroy();
        clock.Baseline([&] { std::memcpy(copy.data(), bytes.data(), bytes.size()); });
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    ReportRates(state, clock, double(bytes.size()) / 1e6, "MB/s");
}

void StreamWrite(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    // The objects written are read from a stream, as a program's are: the
    // world is then one block, not the builder's separate records.
    Bytes bytes;
    Scene scene;
    if (!WriteAndReadBack(&bytes, &scene)) {
        scene.Destroy();
        return state.SkipWithError("the scene read back writes other bytes");
    }
    Bytes copy(bytes.size());
    PairClock clock;
    for (auto _ : state) {
        RwStreamMemory memory{};
        bool ok = false;
        state.SetIterationTime(clock.Engine([&] {
            RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
            ok = WriteScene(scene, stream);
            RwByteStream_Close(stream, &memory);
        }));
        RwKernel_Free(memory.buffer);
        if (!ok || memory.size != bytes.size()) {
            state.SkipWithError("a write failed");
            break;
        }
        clock.Baseline([&] { std::memcpy(copy.data(), bytes.data(), bytes.size()); });
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    scene.Destroy();
    ReportRates(state, clock, double(bytes.size()) / 1e6, "MB/s");
}

}  // namespace

void RegisterStreamBenchmarks() {
    Register("stream_read", StreamRead, 0);
    Register("stream_write", StreamWrite, 0);
}

}  // namespace bench
