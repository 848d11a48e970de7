// Fuzz target: movies, opened and played frame by frame with every picture
// copied and the sound decoded ahead into a sink that takes anything, then
// the rest of the sound fed as after the last frame.

#include <vector>

#include "harness.h"
#include "platform/movie/bink.h"

namespace {

// Enough frames to reach past a seed's data; each picture is copied as a
// tiled player copies its last tile.
constexpr uint32_t kMaxFrames = 12;

const bink::BinkSoundSink kAnySink = {nullptr,
                                      [](void*, uint32_t, uint32_t) { return true; },
                                      [](void*, const int16_t*, uint32_t, int64_t) {},
                                      [](void*) { return 0u; },
                                      [](void*, bool) {},
                                      [](void*) {}};

void readMovie(const uint8_t* data, size_t size) {
    const std::string path = fuzz::HostPath(fuzz::WriteInputFile(data, size, ".bik"));
    bink::BinkSetSoundSystem(&kAnySink);
    bink::HBINK movie = bink::BinkOpen(path.c_str(), 0);
    bink::BinkSetSoundSystem(nullptr);
    if (!movie) return;
    std::vector<uint8_t> tile(64 * 64 * 4);
    for (uint32_t frame = 0; frame < kMaxFrames; ++frame) {
        if (bink::BinkDoFrame(movie) == 0)
            bink::BinkCopyToBufferRect(movie, tile.data(), 64 * 4, 64, 0, 0, movie->Width / 2,
                                       movie->Height / 2, 64, 64, bink::BINKSURFACE565);
        if (movie->FrameNum >= movie->Frames) break;
        bink::BinkNextFrame(movie);
    }
    bink::BinkSoundWaitMilliseconds(movie);
    bink::BinkClose(movie);
}

}  // namespace

VELLORAN_FUZZ_TARGET(movie) { return fuzz::Run(data, size, readMovie); }
