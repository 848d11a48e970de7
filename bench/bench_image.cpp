// png_read: a 1024 x 1024 RGBA PNG through the engine's image reader, against
// libpng's simplified API reading the same file into memory.

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/engine_session.h"
#include "bench/pair.h"
#include "bench/scene.h"
#include "engine/core/file_system.h"
#include "engine/core/image/bitmap.h"
#include "engine/core/image/png_reader.h"
#include "engine/core/win32_file_system.h"

namespace bench {
namespace {

// A gradient with noise, written to a fresh file under the temporary folder.
std::string WritePng(uint32_t side) {
    // A writable array, because mkdtemp replaces the X's in place with the name it chose.
    char folder[] = "/tmp/velloran-bench-XXXXXX";
    if (!mkdtemp(folder)) return "";
    const std::string name = std::string(folder) + "/picture.png";
    std::vector<uint8_t> pixels(size_t(side) * side * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Four bytes make a pixel: with a side of 1024, byte 4100 is pixel 1025, at x 1 and y 1.
        const size_t x = (i / 4) % side, y = (i / 4) / side;
        pixels[i] = uint8_t(x * 255 / side);
        pixels[i + 1] = uint8_t(y * 255 / side);
        pixels[i + 2] = uint8_t(Scene_Random(0, 64));
        pixels[i + 3] = uint8_t(192 + Scene_Random(0, 63));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    // The row stride of 0 tells libpng that the rows are packed without gaps. An empty name
    // reports failure to the caller.
    return png_image_write_to_file(&image, name.c_str(), 0, pixels.data(), 0, nullptr) ? name : "";
}

// The format is set after the header is read, since that step fills it in from the file, and
// before the size is computed, which depends on it. Later calls with the same vector find it
// already large enough.
bool ReadPlain(const std::string& name, std::vector<uint8_t>* pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, name.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    pixels->resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr) != 0;
}

bool SamePixels(const RwBitmap* bitmap, const std::vector<uint8_t>& plain, uint32_t side) {
    if (!bitmap || bitmap->depth != 32 || uint32_t(bitmap->width) != side) return false;
    // Compared row by row because the bitmap's rows are stride bytes apart, which may be more than
    // the side * 4 bytes of the packed copy.
    for (uint32_t y = 0; y < side; ++y)
        if (std::memcmp(bitmap->pixels + size_t(y) * bitmap->stride, plain.data() + y * side * 4,
                        side * 4) != 0)
            return false;
    return true;
}

void RemoveFile(const std::string& name) {
    std::remove(name.c_str());
    // rmdir removes only an empty folder, so the file has to go first.
    rmdir(name.substr(0, name.rfind('/')).c_str());
}

// The engine reads files through its file system, mounted on the folder.
bool Mount(const std::string& folder) {
    if (!RwFileSys_OpenManager(-1)) return false;
    RwFileSys* fileSys = RwFileSys_CreateWin32(4, (folder + "/").c_str(), "c");
    if (!fileSys || !RwFileSys_Register(fileSys)) return false;
    // As the default, this file system lets the reader be given the bare name "picture.png".
    RwFileSys_SetDefault(fileSys);
    return true;
}

void PngRead(benchmark::State& state, int64_t) {
    EngineSession session(Device::recording);
    if (!session.Started()) return state.SkipWithError("engine did not start");
    const uint32_t side = Smoke() ? 16 : 1024;
    const std::string name = WritePng(side);
    if (name.empty()) return state.SkipWithError("the picture was not written");
    const bool mounted = Mount(name.substr(0, name.rfind('/')));
    const char* const engineName = "picture.png";
    std::vector<uint8_t> plain;
    RwBitmap* bitmap = mounted ? RwBitmap_ReadPng(engineName) : nullptr;
    // SamePixels refuses a null bitmap, so a failed mount or read ends in the same cleanup as
    // differing pixels. This also gives the plain buffer its size before timing starts.
    const bool same = ReadPlain(name, &plain) && SamePixels(bitmap, plain, side);
    if (bitmap) RwBitmap_Destroy(bitmap);
    if (!same) {
        RwFileSys_CloseManager();
        RemoveFile(name);
        return state.SkipWithError("the engine's pixels differ from libpng's");
    }
    PairClock clock;
    for (auto _ : state) {
        state.SetIterationTime(clock.Engine([&] { bitmap = RwBitmap_ReadPng(engineName); }));
        benchmark::DoNotOptimize(bitmap->pixels);
        // Freed outside the timed call, so the engine's figure covers the reading alone.
        RwBitmap_Destroy(bitmap);
        clock.Baseline([&] { ReadPlain(name, &plain); });
        benchmark::DoNotOptimize(plain.data());
    }
    RwFileSys_CloseManager();
    RemoveFile(name);
    // One picture of side 1024 counts as 1.048576 million pixels.
    ReportRates(state, clock, double(side) * side / 1e6, "Mpixels/s");
}

}  // namespace

void RegisterImageBenchmarks() { Register("png_read", PngRead, 0); }

}  // namespace bench
