// Fuzz target: movies, opened and played frame by frame with every picture copied.

#include <vector>

#include "harness.h"
#include "platform/movie/bink.h"

namespace {

// Enough frames to reach past a seed's data; each picture is copied as a
// tiled player copies its last tile.
constexpr uint32_t kMaxFrames = 12;

void readMovie(const uint8_t* data, size_t size) {
    const std::string path = fuzz::HostPath(fuzz::WriteInputFile(data, size, ".bik"));
    bink::HBINK movie = bink::BinkOpen(path.c_str(), 0);
    if (!movie) return;
    std::vector<uint8_t> tile(64 * 64 * 4);
    for (uint32_t frame = 0; frame < kMaxFrames; ++frame) {
        if (bink::BinkDoFrame(movie) == 0)
            bink::BinkCopyToBufferRect(movie, tile.data(), 64 * 4, 64, 0, 0, movie->Width / 2,
                                       movie->Height / 2, 64, 64, bink::BINKSURFACE565);
        if (movie->FrameNum >= movie->Frames) break;
        bink::BinkNextFrame(movie);
    }
    bink::BinkClose(movie);
}

}  // namespace

VELLORAN_FUZZ_TARGET(movie) { return fuzz::Run(data, size, readMovie); }
