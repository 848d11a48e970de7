// Seeds of the movie reader: small movies from the project's movie writer,
// with and without sound.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "harness.h"
#include "platform/movie/movie_writer.h"
#include "seeds.h"

namespace seeds {

namespace {

// Bits 16 to 23 grow with x and the picture's index, the low byte with y. At x 15 and index 3 the
// sum is 360, whose ninth bit lands on the already set top byte, leaving 104.
void paintBars(uint32_t index, const MovieSpec& spec, uint32_t* pixels, void*) {
    for (uint32_t y = 0; y < spec.height; ++y)
        for (uint32_t x = 0; x < spec.width; ++x)
            pixels[y * spec.width + x] = 0xFF000000u | (x * 16 + index * 40) << 16 | y * 16;
}

// The writer takes a path, so the movie passes through a host file, removed once read.
Bytes movie(const MovieSpec& spec) {
    const std::string path = fuzz::HostPath("seed.bik");
    if (!MovieFile_Write(path.c_str(), spec, paintBars, nullptr)) fuzz::Fail("no movie written");
    std::ifstream file(path, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove(path);
    return bytes;
}

}  // namespace

void WriteMovies() {
    Save("movie", "pictures", movie({16, 16, 4, 15, 0}));
    Save("movie", "with_tone", movie({16, 8, 2, 60, 440}));
}

}  // namespace seeds
