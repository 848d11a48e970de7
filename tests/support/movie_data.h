#pragma once
// Small movies for the tests: each frame one solid colour from a short cycle,
// written with the project's movie writer.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/movie/bink.h"
#include "platform/movie/movie_writer.h"

namespace test {

// Colours far apart, so that a lossy picture still tells them apart.
inline constexpr uint32_t kMovieColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};

inline uint32_t MovieColour(uint32_t frame) {
    return kMovieColours[frame % (sizeof(kMovieColours) / sizeof(kMovieColours[0]))];
}

inline void PaintSolidFrame(uint32_t index, const MovieSpec& spec, uint32_t* pixels, void*) {
    const uint32_t colour = MovieColour(index);
    for (size_t i = 0; i < static_cast<size_t>(spec.width) * spec.height; ++i) pixels[i] = colour;
}

inline bool WriteSolidMovie(const std::string& path, const MovieSpec& spec) {
    return MovieFile_Write(path.c_str(), spec, PaintSolidFrame, nullptr);
}

// Whether two 0xAARRGGBB colours agree on each colour channel within what
// the lossy pictures change.
inline bool NearColour(uint32_t a, uint32_t b) {
    constexpr int tolerance = 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// The movies' clock, moved only by the test while it lives: frames fall due
// exactly when the test says, however loaded the machine.
class ManualMovieClock {
public:
    ManualMovieClock() {
        now_ = 0;
        bink::BinkSetClockForTest([] { return now_.load(); });
    }
    ~ManualMovieClock() { bink::BinkSetClockForTest(nullptr); }
    ManualMovieClock(const ManualMovieClock&) = delete;
    ManualMovieClock& operator=(const ManualMovieClock&) = delete;
    void Advance(int64_t milliseconds) const { now_ += milliseconds * 1000000; }

private:
    static inline std::atomic<int64_t> now_{0};
};

}  // namespace test
