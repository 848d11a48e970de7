#pragma once
// What every fuzz target shares: the engine started once per process on the
// recording device with the world, user-tag, curve, bone, skin, delta-shape
// and keyframe plug-ins and the 2D toolkit open, memory that is counted and
// capped, and a check that one input leaves nothing behind.

#include <cstddef>
#include <cstdint>
#include <string>

struct RwByteStream;
struct RwCamera;

namespace fuzz {

// One engine allocation above this fails the input.
inline constexpr size_t kAllocationCap = size_t(256) << 20;

// Starts the engine on the first call; later calls do nothing.
void StartEngine();

// Reports the fault and aborts, so the fuzzer or the replay driver keeps the input.
[[noreturn]] void Fail(const char* what, long long detail = 0);

// Starts the engine, runs the read over the input and drops any fault it
// raised. A read that leaves engine allocations or device objects behind is
// run once more: caches fill once, so if the second run leaves more behind
// too, the input fails as a leak. Answers 0, as libFuzzer wants.
int Run(const uint8_t* data, size_t size, void (*read)(const uint8_t* data, size_t size));

// A read stream over the input, closed by its owner.
class InputStream {
public:
    InputStream(const uint8_t* data, size_t size);
    ~InputStream();
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    RwByteStream* get() const { return stream_; }

private:
    RwByteStream* stream_;
};

// Whether the stream's next chunk of this type is found (its length out).
bool FindChunk(RwByteStream* stream, uint32_t type, uint32_t* length = nullptr);

// Bytes written to a file of this process under that name (folders made).
void WriteFile(const std::string& name, const uint8_t* data, size_t size);

// The input written to a file of this process with the extension (".png"),
// for readers that take a name; the same name every time.
std::string WriteInputFile(const uint8_t* data, size_t size, const char* extension);

// A camera on a frame drawing into a 64 x 64 raster, made on the first call
// and kept for the run.
RwCamera* SceneCamera();

// Where a name WriteInputFile answered lies on the host.
std::string HostPath(const std::string& name);

}  // namespace fuzz

// Declares a target's entry; the body follows: VELLORAN_FUZZ_TARGET(png) { ... }.
// Under libFuzzer each target is a program of its own; the replay build links
// every target into one program that looks its entry up by name.
#if VELLORAN_LIBFUZZER
#define VELLORAN_FUZZ_TARGET(name) \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#else
namespace fuzz {
using Entry = int (*)(const uint8_t* data, size_t size);
// Enters a target in the replay program's table; answers true.
bool AddTarget(const char* name, Entry entry);
}  // namespace fuzz
#define VELLORAN_FUZZ_TARGET(name)                                  \
    static int FuzzTarget_##name(const uint8_t* data, size_t size); \
    [[maybe_unused]] static const bool kFuzzTargetAdded_##name =    \
        fuzz::AddTarget(#name, FuzzTarget_##name);                  \
    static int FuzzTarget_##name(const uint8_t* data, size_t size)
#endif
