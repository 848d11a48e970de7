// stream_read and stream_write: a terrain world with collision trees and a
// set of clumps through a memory stream, against memcpy of the same bytes;
// stream_write_default_heap the same write in a process that leaves glibc's
// heap as it comes. scene_load_file: the same scene read through a file
// stream, against fread of the whole file into memory.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "bench/scene.h"
#include "engine/core/chunk.h"
#include "engine/core/file_system.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/win32_file_system.h"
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

// The world and `clumps` clumps read from the stream, which is closed; a
// part that fails stays null.
Scene ReadFrom(RwByteStream* stream, size_t clumps) {
    Scene scene;
    if (!stream) return scene;
    if (RwByteStream_FindChunk(stream, RW_CHUNK_WORLD, nullptr, nullptr))
        scene.world = RpWorld_StreamRead(stream);
    for (size_t c = 0; c < clumps; ++c)
        scene.clumps.push_back(RwByteStream_FindChunk(stream, RW_CHUNK_CLUMP, nullptr, nullptr)
                                   ? RpClump_StreamRead(stream)
                                   : nullptr);
    RwByteStream_Close(stream, nullptr);
    return scene;
}

Scene Read(Bytes& bytes, size_t clumps) {
    RwStreamMemory memory{bytes.data(), uint32_t(bytes.size())};
    return ReadFrom(RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory), clumps);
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

// The scene's bytes and its clump count; false unless what is read back
// writes the same bytes.
bool CheckedBytes(Bytes* bytes, size_t* clumps) {
    Scene checked;
    const bool same = WriteAndReadBack(bytes, &checked);
    *clumps = checked.clumps.size();
    checked.Destroy();
    return same;
}

void StreamRead(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    Bytes bytes;
    size_t clumps = 0;
    if (!CheckedBytes(&bytes, &clumps))
        return state.SkipWithError("the scene read back writes other bytes");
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
    PairClock clock(Timing::threadCpu);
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
        // The stream writes into a buffer it allocates: so does the copy,
        // fresh pages where the heap hands out fresh pages to both.
        clock.Baseline([&] {
            void* copy = std::malloc(bytes.size());
            std::memcpy(copy, bytes.data(), bytes.size());
            benchmark::DoNotOptimize(copy);
            benchmark::ClobberMemory();
            std::free(copy);
        });
    }
    scene.Destroy();
    ReportRates(state, clock, double(bytes.size()) / 1e6, "MB/s");
}

// A folder of its own holding one file, mounted as the default file system.
class FileFolder {
public:
    FileFolder() : root_(std::filesystem::temp_directory_path() / "velloran-bench-streams") {
        std::filesystem::create_directories(root_);
        RwFileSys* files = RwFileSys_OpenManager(-1)
                               ? RwFileSys_CreateWin32(4, (root_.string() + "/").c_str(), "c")
                               : nullptr;
        mounted_ = files && RwFileSys_Register(files);
        if (mounted_) RwFileSys_SetDefault(files);
    }
    ~FileFolder() {
        RwFileSys_CloseManager();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    FileFolder(const FileFolder&) = delete;
    FileFolder& operator=(const FileFolder&) = delete;

    bool Put(const char* name, const Bytes& bytes) const {
        std::ofstream out(root_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return mounted_ && out.good();
    }
    std::string Path(const char* name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
    bool mounted_ = false;
};

// The whole file in one fread into memory already there.
bool ReadWhole(const std::string& path, Bytes* into) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const size_t got = std::fread(into->data(), 1, into->size(), file);
    std::fclose(file);
    return got == into->size();
}

void SceneLoadFile(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    Bytes bytes;
    size_t clumps = 0;
    const bool same = CheckedBytes(&bytes, &clumps);
    FileFolder folder;
    if (!same || !folder.Put("scene.bin", bytes))
        return state.SkipWithError("the scene file was not made");
    auto load = [&] {
        return ReadFrom(RwByteStream_Open(RW_STREAM_FILENAME, RW_STREAM_READ, "scene.bin"), clumps);
    };
    Scene first = load();
    const bool complete = Complete(first);
    first.Destroy();
    if (!complete) return state.SkipWithError("the scene file did not read back");
    Bytes copy(bytes.size());
    PairClock clock;
    for (auto _ : state) {
        Scene read;
        state.SetIterationTime(clock.Engine([&] { read = load(); }));
        read.Destroy();
        clock.Baseline(
            [&] { benchmark::DoNotOptimize(ReadWhole(folder.Path("scene.bin"), &copy)); });
        benchmark::ClobberMemory();
    }
    ReportRates(state, clock, double(bytes.size()) / 1e6, "MB/s");
}

}  // namespace

void RegisterStreamBenchmarks() {
    Register("stream_read", StreamRead, 0);
    Register("stream_write", StreamWrite, 0);
    Register("scene_load_file", SceneLoadFile, 0);
}

void RegisterDefaultHeapBenchmarks() { Register("stream_write_default_heap", StreamWrite, 0); }

}  // namespace bench
