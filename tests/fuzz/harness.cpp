/*
 * Runs a reader over one input in an engine kept for the whole process, and aborts when the reader
 * keeps leaving memory or device objects behind. The engine's memory goes through four functions
 * that count live blocks and refuse large ones, while the recording device counts its own objects.
 * Run compares both counts before and after the reader, which works inside a private temporary
 * folder. Input files are written to that folder too, so StartEngine must have run before one is
 * written or its host path asked for.
 */
#include "harness.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/2d/kit.h"
#include "engine/core/camera.h"
#include "engine/core/chunk.h"
#include "engine/core/fault.h"
#include "engine/core/file_system.h"
#include "engine/core/image/image_modules.h"
#include "engine/core/image/surface.h"
#include "engine/core/kernel.h"
#include "engine/core/stream.h"
#include "engine/core/win32_file_system.h"
#include "engine/core/xform.h"
#include "engine/d3d9/driver_entry.h"
#include "engine/plugins/bone_skin.h"
#include "engine/plugins/bone_tree.h"
#include "engine/plugins/curve.h"
#include "engine/plugins/delta_shape.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/user_tag.h"
#include "engine/world/hit_tree.h"
#include "engine/world/shape_morph.h"
#include "engine/world/world_module.h"
#include "platform/win32/fake_window.h"
#include "tests/support/recording_backend.h"

namespace fuzz {

namespace {

// A small window, so that the back buffer a camera lock copies is small too.
constexpr int32_t kWindowSide = 64;

long long gLive = 0;
std::string gFolder;  // where readers that take a name find the input

// Registered with atexit as soon as the folder exists. Errors are swallowed because an exception
// leaving an exit handler would end the process abnormally. Fail aborts, which skips exit
// handlers, so after a failure the folder stays on disk.
void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

void mountFolder() {
    // Memory-backed when the machine has it: every input is written there.
    const std::filesystem::path shared = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shared) ? shared : std::filesystem::temp_directory_path();
    // mkdtemp replaces the six X's in place, so afterwards the pattern holds the real folder name.
    std::string pattern = (base / "velloran-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("no temporary folder");
    gFolder = pattern;
    std::atexit(removeFolder);
    RwFileSys* fileSys = RwFileSys_OpenManager(-1)
                             ? RwFileSys_CreateWin32(4, (gFolder + "/").c_str(), "c")
                             : nullptr;
    if (!fileSys || !RwFileSys_Register(fileSys)) Fail("no file system");
    RwFileSys_SetDefault(fileSys);
}

void checkSize(size_t size) {
    if (size > kAllocationCap) Fail("engine allocation over the cap", static_cast<long long>(size));
}

void* allocate(size_t size, uint32_t) {
    checkSize(size);
    void* block = std::malloc(size);
    if (block) ++gLive;
    return block;
}

void release(void* block) {
    if (block) --gLive;
    std::free(block);
}

void* reallocate(void* block, size_t size, uint32_t) {
    checkSize(size);
    void* moved = std::realloc(block, size);
    // Only a null block that gains memory adds to the count: a moved block is still one block, and
    // when growing fails the old one lives on.
    if (moved && !block) ++gLive;
    return moved;
}

void* allocateZeroed(size_t count, size_t size, uint32_t) {
    // Dividing the cap avoids a product that could wrap, and a zero count is tested first to avoid
    // dividing by zero. Three items of 100 MiB fail, since 256 MiB / 3 is about 85 MiB, though
    // each item alone would pass.
    if (count && size > kAllocationCap / count)
        Fail("engine allocation over the cap", static_cast<long long>(count * size));
    void* block = std::calloc(count, size);
    if (block) ++gLive;
    return block;
}

bool clientSize(d3d9::HWND window, uint32_t* width, uint32_t* height) {
    if (!window) return false;
    *width = kWindowSide;
    *height = kWindowSide;
    return true;
}

}  // namespace

void Fail(const char* what, long long detail) {
    std::fprintf(stderr, "fuzz: %s (%lld)\n", what, detail);
    std::abort();
}

void StartEngine() {
    static bool started = false;
    if (started) return;
    // Set before the work is done: a failed step below aborts the process, so no later call can
    // find a half-started engine.
    started = true;
    test::RecordingBackend_Use().script.clientSizeQuery = clientSize;
    RwImage_InstallModules();
    RwDxDriver_Install();
    static const RwMemoryFuncs memory{allocate, release, reallocate, allocateZeroed};
    constexpr uint32_t kDirectPoolEntries = 1;  // pools hold nothing back, so counts stay exact
    // Static, like the memory table and the handle, so that they outlive this call and stay valid
    // for the engine.
    static win32::FakeWindow window{kWindowSide, kWindowSide};
    static win32::HWND handle = &window;
    // The chain runs strictly left to right: memory first, then the plug-ins, and only then the
    // device opened and started. The first step to answer false skips the rest.
    if (!RwKernel_Init(&memory, kDirectPoolEntries, 0x400000) || !RpWorld_AttachPlugin() ||
        !RpShapeMorph_AttachPlugin() || !RpHitTree_AttachPlugin() || !RpUserTag_Attach() ||
        !RpCurve_Attach() || !RpBoneTree_PluginAttach() || !RpBoneSkin_PluginAttach() ||
        !RpDeltaShape_AttachPlugin() || !RtKeyAnim_PluginAttach() || !RwKernel_Open(&handle) ||
        !RwKernel_Start())
        Fail("engine did not start");
    // The 2D readers need the toolkit's modules, not a camera: opening with
    // none answers 0 for the camera alone.
    Rt2dKit_Open(nullptr);
    mountFolder();
    RwFault fault{};
    RwFault_Take(&fault);
}

namespace {

struct Counts {
    long long allocations;
    uint32_t deviceObjects;
    bool operator==(const Counts&) const = default;
};

Counts countsNow() { return {gLive, d3d9::Recording().liveObjects}; }

// Runs the call with the files' folder as the current folder, then goes
// back: readers that take a path find the input there, and libFuzzer names
// its corpus relative to where it started.
void InFilesFolder(const std::function<void()>& call) {
    std::error_code error;
    const std::filesystem::path previous = std::filesystem::current_path(error);
    std::filesystem::current_path(gFolder, error);
    if (error) Fail("the files' folder cannot be entered");
    call();
    std::filesystem::current_path(previous, error);
    if (error) Fail("the starting folder cannot be entered again");
}

// The fault is taken after each run so that none is still pending when the next read begins.
Counts runOnce(const uint8_t* data, size_t size, void (*read)(const uint8_t*, size_t)) {
    InFilesFolder([&] { read(data, size); });
    RwFault fault{};
    RwFault_Take(&fault);
    return countsNow();
}

}  // namespace

// The read may be called twice on the same bytes, so it must behave the same each time. With 100
// blocks before, 103 after and 103 again, the three are a cache filled once and the input passes;
// with 106 again it fails, reporting 3.
int Run(const uint8_t* data, size_t size, void (*read)(const uint8_t* data, size_t size)) {
    StartEngine();
    const Counts before = countsNow();
    const Counts after = runOnce(data, size, read);
    if (after == before) return 0;
    const Counts again = runOnce(data, size, read);
    if (again.allocations != after.allocations)
        Fail("engine allocations left behind", again.allocations - after.allocations);
    // Widened before subtracting, so that a drop from 7 objects to 5 reports -2 and not a huge
    // unsigned number.
    if (again.deviceObjects != after.deviceObjects)
        Fail("device objects left behind",
             static_cast<long long>(again.deviceObjects) - after.deviceObjects);
    return 0;
}

InputStream::InputStream(const uint8_t* data, size_t size) {
    RwStreamMemory memory{const_cast<uint8_t*>(data), static_cast<uint32_t>(size)};
    stream_ = RwByteStream_Open(RW_STREAM_MEMORY, RW_STREAM_READ, &memory);
    if (!stream_) Fail("no stream");
}

InputStream::~InputStream() { RwByteStream_Close(stream_, nullptr); }

bool FindChunk(RwByteStream* stream, uint32_t type, uint32_t* length) {
    return RwByteStream_FindChunk(stream, type, length, nullptr) != 0;
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = std::filesystem::path(gFolder) / name;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // Opening with "wb" empties an earlier file, so a shorter input keeps no tail of the last one.
    // An empty input skips fwrite and leaves an empty file. The close is checked because buffered
    // bytes may only reach the file then.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (size && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        Fail("input file not written");
}

std::string WriteInputFile(const uint8_t* data, size_t size, const char* extension) {
    const std::string name = std::string("input") + extension;
    WriteFile(name, data, size);
    return name;
}

std::string HostPath(const std::string& name) { return gFolder + "/" + name; }

// When a read makes the first call, the camera and its rasters raise the counts in that run only;
// the repeat finds them made, so Run doesn't take them for a leak.
RwCamera* SceneCamera() {
    static RwCamera* camera = [] {
        RwCamera* made = RwCamera_Create();
        RwAttachable_SetXform(&made->object, RwXform_Create());
        RwCamera_SetFarClip(made, 100.0f);
        made->frameBuffer = RwSurface_Create(64, 64, 0, RW_SURFACE_CAMERA);
        made->depthBuffer = RwSurface_Create(64, 64, 0, RW_SURFACE_DEPTH);
        if (!made->frameBuffer || !made->depthBuffer) Fail("no camera rasters");
        return made;
    }();
    return camera;
}

}  // namespace fuzz
