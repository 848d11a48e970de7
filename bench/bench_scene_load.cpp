// Loading and releasing a generated scene file (thousands of named clumps in
// groups and a texture list) on the recording device, in MB/s, beside
// reading the same file with plain fread calls of 64 KB.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "engine/core/file_system.h"
#include "engine/core/group_name.h"
#include "engine/core/image/texture_set.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/win32_file_system.h"
#include "framework/scene/rws_file.h"
#include "tools/mkdata/scene_writers.h"

namespace bench {
namespace {

constexpr size_t kBlock = 64 << 10;

// The engine with the scene plug-ins, its files rooted at a temporary folder.
class SceneSession {
public:
    // The member engine_ is declared first, so it is already up when this body runs. Each step
    // needs the one before: engine, file manager, file system, registration. A failure at any of
    // them leaves started_ false and no default file system set.
    SceneSession() : folder_(std::filesystem::temp_directory_path() / "velloran-bench-scene") {
        std::filesystem::create_directories(folder_);
        RwFileSys* files = engine_.Started() && RwFileSys_OpenManager(-1)
                               ? RwFileSys_CreateWin32(8, (folder_.string() + "/").c_str(), "c")
                               : nullptr;
        started_ = files && RwFileSys_Register(files);
        if (started_) RwFileSys_SetDefault(files);
    }
    // The body runs before engine_ is destroyed, so the cache and the file manager close while the
    // engine still exists. The folder goes last, and the error code keeps a failed removal from
    // throwing out of the destructor.
    ~SceneSession() {
        RWSfile::ShutdownCache();
        RwFileSys_CloseManager();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    SceneSession(const SceneSession&) = delete;
    SceneSession& operator=(const SceneSession&) = delete;

    bool Started() const { return started_; }
    std::filesystem::path Path(const std::string& name) const { return folder_ / name; }

private:
    EngineSession engine_{Device::recording, 64, 64, mkdata::AttachScenePlugins};
    std::filesystem::path folder_;
    bool started_ = false;
};

// The clump sits between its group name and the group's end mark, and the first failed write stops
// the rest. Serial 7 gives group and clump prop7 with the entries prop7_a and prop7_b, the second
// also naming the first.
bool WriteGroupedClump(int serial, RwByteStream* s) {
    const std::string name = "prop" + std::to_string(serial);
    return RwGroupName_StreamWrite(name.c_str(), s) &&
           mkdata::WriteClump(
               {name, {{name + "_a", 1, 0, 0, ""}, {name + "_b", 0, 1, 0, name + "_a"}}, {}, {}},
               s) &&
           RwGroupName_StreamWriteEnd(s);
}

bool WriteTextures(RwByteStream* s) {
    std::vector<mkdata::TextureSpec> textures;
    for (uint32_t i = 0; i < 8; ++i)
        textures.push_back({"tx1_texture" + std::to_string(i), 0x406080FFu + i});
    // The set belongs to this function, so it is destroyed whether or not the write succeeded.
    RwTexSet* set = mkdata::BuildTextureSet(textures, 32);
    const bool written = mkdata::WriteTextureList(set, s);
    RwTexSet_Destroy(set);
    return written;
}

// A scene of about `bytes` bytes; its size.
size_t WriteScene(const std::filesystem::path& path, size_t bytes) {
    RwByteStream* stream = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_WRITE, nullptr);
    bool written = stream && WriteTextures(stream);
    // The size is tested before each clump, so the scene runs past `bytes` by at most part of the
    // last clump.
    for (int serial = 0; written && stream->state.memory.position < bytes; ++serial)
        written = WriteGroupedClump(serial, stream);
    RwStreamMemory memory{};
    // Closing hands the stream's buffer over in `memory`, which must be freed here once the file
    // is written. Without a stream it stays zeroed.
    if (stream) RwByteStream_Close(stream, &memory);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(memory.buffer), std::streamsize(memory.size));
    // Zero tells the caller that writing failed, even though a file may have been created.
    const size_t size = written ? memory.size : 0;
    RwKernel_Free(memory.buffer);
    return size;
}

size_t ReadPlain(const std::filesystem::path& path) {
    std::vector<char> block(kBlock);
    FILE* file = std::fopen(path.c_str(), "rb");
    size_t total = 0;
    // A file that did not open ends the loop at once, giving a total of 0.
    for (size_t n; file && (n = std::fread(block.data(), 1, kBlock, file)) > 0;) total += n;
    if (file) std::fclose(file);
    return total;
}

void SceneLoad(benchmark::State& state, int64_t bytes) {
    SceneSession session;
    const size_t size =
        session.Started() ? WriteScene(session.Path("scene_&.rws"), size_t(bytes)) : 0;
    // This untimed trial proves the scene loads with its clumps and single texture list, because
    // the timed loop uses its result unchecked.
    RWSfile* check = size ? RWSfile::Load("scene.rws", 1) : nullptr;
    const bool loaded = check && check->clumps.size() > 10 && check->textureSets.size() == 1;
    if (check) check->Release();
    if (!loaded) {
        state.SkipWithError("the scene did not load");
        return;
    }
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] {
            RWSfile* file = RWSfile::Load("scene.rws", 1);
            benchmark::DoNotOptimize(file);
            file->Release();
        }));
        clock.Baseline([&] { benchmark::DoNotOptimize(ReadPlain(session.Path("scene_&.rws"))); });
    }
    // The rate uses the size actually written, in decimal megabytes: 8 << 20 bytes count as about
    // 8.39.
    ReportRates(state, clock, double(size) / 1e6, "MB/s");
}

}  // namespace

void RegisterSceneLoadBenchmarks() {
    Register("scene_load", SceneLoad, Smoke() ? 64 << 10 : 8 << 20);
}

}  // namespace bench
