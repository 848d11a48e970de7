/*
 * Writes a short movie by handing the movie writer a callback that paints each frame, once the
 * folder it goes in is there.
 */
#include "tools/mkdata/logo_movie.h"

#include <filesystem>

#include "platform/movie/movie_writer.h"

namespace {

constexpr MovieSpec kLogo = {320, 240, 30, 15, 440};

// A bar sweeping across a dark ground, brightening as it goes.
void PaintLogo(uint32_t index, const MovieSpec& spec, uint32_t* pixels, void*) {
    // Dividing by frames - 1 puts the last bar flush with the right edge: frame 29 gives 29 * 256
    // / 29 = 256, and 256 + 64 = 320. A spec of one frame would divide by zero.
    const uint32_t barLeft = index * (spec.width - 64) / (spec.frames - 1);
    const uint32_t shade = 96 + index * 159 / (spec.frames - 1);
    for (uint32_t y = 0; y < spec.height; ++y)
        for (uint32_t x = 0; x < spec.width; ++x) {
            const bool bar = x >= barLeft && x < barLeft + 64 && y >= 96 && y < 144;
            pixels[y * spec.width + x] =
                bar ? 0xFF000000u | shade << 16 | shade << 8 | 64u : 0xFF101828u;
        }
}

}  // namespace

bool Mkdata_WriteLogoMovie(const std::string& dir) {
    const std::filesystem::path folder = std::filesystem::path(dir) / "CutScenes" / "Movies";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return !error &&
           MovieFile_Write((folder / "titlecut_logo.bik").c_str(), kLogo, PaintLogo, nullptr);
}
