/*
 * Judges frames read back from the screen by counting pixels, so that a test can tell what a
 * picture shows without a stored image to compare with. Clearing, drawing and then taking a frame
 * gives a shot; the counting functions work on shots alone and keep no state between calls. The
 * expectations at the end build on those counts and report failures through the test framework.
 * The button's box and its middle are worked out from the same layout, so the word looked for and
 * the click land on one place.
 */
#include "tests/game/minigames/play_gl/play_gl_fixture.h"

#include <algorithm>
#include <map>

#include "game/minigames/how_to_layout.h"
#include "tests/support/gl/gl_window.h"
#include "tests/support/rgb_near.h"
#include "tests/support/surface_pixels.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/palette.h"

namespace play_gl_test {

namespace {

constexpr int kTolerance = 8;
constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// The box must lie inside the frame, since the pixels are read without a bounds check. With no
// colours given every pixel counts as other.
int32_t PixelsOtherThan(const Shot& shot, int32_t x, int32_t y, int32_t width, int32_t height,
                        const std::vector<uint32_t>& colours) {
    int32_t other = 0;
    for (int32_t row = y; row < y + height; ++row)
        for (int32_t column = x; column < x + width; ++column) {
            bool known = false;
            for (uint32_t colour : colours)
                known = known || test::RgbWithin(shot.At(column, row), colour, kTolerance);
            other += known ? 0 : 1;
        }
    return other;
}

int32_t PixelsOf(const Shot& shot, int32_t x, int32_t y, int32_t width, int32_t height,
                 uint32_t colour) {
    int32_t count = 0;
    for (int32_t row = y; row < y + height; ++row)
        for (int32_t column = x; column < x + width; ++column)
            count += test::RgbWithin(shot.At(column, row), colour, kTolerance) ? 1 : 0;
    return count;
}

// A third serves as both the box's corner and its size: at 1024 x 768 it is 341 x 256 pixels from
// (341, 256). Subtracting the others counts a pixel once even when it is near two of the colours.
int32_t PixelsInTheMiddle(const Shot& shot, const std::vector<uint32_t>& colours) {
    const int32_t width = shot.width / 3;
    const int32_t height = shot.height / 3;
    return width * height - PixelsOtherThan(shot, width, height, width, height, colours);
}

int32_t TopRowOf(const Shot& shot, const std::vector<uint32_t>& colours) {
    for (int32_t row = 0; row < shot.height; ++row)
        if (PixelsOtherThan(shot, 0, row, shot.width, 1, colours) < shot.width) return row;
    return -1;
}

// A flood fill from each matching pixel not yet taken, in row order. Pixels that touch only at a
// corner fall into separate patches.
std::vector<Patch> PatchesOf(const Shot& shot, uint32_t colour) {
    std::vector<bool> taken(shot.pixels.size(), false);
    std::vector<Patch> patches;
    for (size_t start = 0; start < shot.pixels.size(); ++start) {
        if (taken[start] || !test::RgbWithin(shot.pixels[start], colour, kTolerance)) continue;
        const auto x0 = int32_t(start % size_t(shot.width));
        const auto y0 = int32_t(start / size_t(shot.width));
        Patch patch{x0, y0, x0, y0, 0};
        std::vector<size_t> open{start};
        // Marked when put on the stack, not when popped, so that no pixel is stacked twice and
        // counted again.
        taken[start] = true;
        while (!open.empty()) {
            const size_t at = open.back();
            open.pop_back();
            const auto x = int32_t(at % size_t(shot.width));
            const auto y = int32_t(at / size_t(shot.width));
            patch = {std::min(patch.left, x), std::min(patch.top, y), std::max(patch.right, x),
                     std::max(patch.bottom, y), patch.pixels + 1};
            const int32_t next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& [nx, ny] : next) {
                // Checked before the index is made: column -1 would otherwise become the last
                // pixel of the row above.
                if (nx < 0 || ny < 0 || nx >= shot.width || ny >= shot.height) continue;
                const size_t n = size_t(ny) * size_t(shot.width) + size_t(nx);
                if (taken[n] || !test::RgbWithin(shot.pixels[n], colour, kTolerance)) continue;
                taken[n] = true;
                open.push_back(n);
            }
        }
        patches.push_back(patch);
    }
    return patches;
}

std::vector<uint32_t> CustomerBodies() {
    std::vector<uint32_t> bodies = {mkdata::palette::kCustomerHead,
                                    mkdata::palette::kCustomerFists};
    for (int type = 0; type < kMkdataCustomerCount; ++type)
        bodies.push_back(mkdata::palette::CustomerBody(type));
    return bodies;
}

// The depth goes too, so that what was drawn before cannot hide the next step's picture.
void ClearFrame(RwCamera* camera) {
    ASSERT_NE(camera, nullptr);
    const RwColour32 clear{0x10, 0x20, 0x30, 0xFF};
    ASSERT_TRUE(RwCamera_BeginUpdate(camera));
    RwCamera_Clear(camera, &clear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH);
    RwCamera_EndUpdate(camera);
}

Shot TakeFrame(VideoSubsystem& video, const std::filesystem::path& png) {
    Shot shot{test::ReadSurfaceRgb(video.GetFrameRaster()), video.GetWidth(), video.GetHeight()};
    EXPECT_EQ(shot.pixels.size(), size_t(shot.width) * size_t(shot.height)) << png;
    EXPECT_TRUE(test::WriteFramePng(png.string(), shot.pixels, shot.width, shot.height)) << png;
    return shot;
}

int32_t ContinueWordPixels(const Shot& shot) {
    const HowToBox& b = kHowToContinue;
    return PixelsOf(shot, (shot.width - kHowToPanelSize) / 2 + b.x,
                    (shot.height - kHowToPanelSize) / 2 + b.y, b.width, b.height, kWhite);
}

// Shades are counted exactly but compared with the tolerance, so near shades of the commonest one
// are background too. On a tie the lowest colour value wins.
int32_t PixelsOffTheBackground(const Shot& shot) {
    std::map<uint32_t, int32_t> counts;
    for (uint32_t rgb : shot.pixels) ++counts[rgb];
    int32_t most = 0;
    uint32_t background = 0;
    for (const auto& [rgb, count] : counts)
        if (count > most) {
            most = count;
            background = rgb;
        }
    return PixelsOtherThan(shot, 0, 0, shot.width, shot.height, {background});
}

int32_t PixelsChanged(const Shot& before, const Shot& after) {
    int32_t changed = 0;
    for (size_t i = 0; i < before.pixels.size() && i < after.pixels.size(); ++i)
        changed += test::RgbWithin(before.pixels[i], after.pixels[i], kTolerance) ? 0 : 1;
    return changed;
}

void ExpectAFullPicture(const Shot& shot) {
    EXPECT_GT(PixelsOffTheBackground(shot), shot.width * shot.height / 10);
}

// The change while left alone is the yardstick for the change after the input. With 50 pixels
// changed alone, four times is 200 and the glance of 400 decides; with 1000, more than 4000 must
// change.
void ExpectAnAnswer(const Answered& frames) {
    // Fewer changed pixels than a square of 20 are no answer a player sees.
    constexpr int32_t kGlance = 20 * 20;
    const int32_t still = PixelsChanged(frames.first, frames.held);
    const int32_t answered = PixelsChanged(frames.held, frames.answered);
    EXPECT_LT(still, frames.first.width * frames.first.height / 10);
    EXPECT_GT(answered, 4 * still) << "left alone " << still;
    EXPECT_GT(answered, kGlance);
}

int32_t ContinueX(int32_t windowWidth) {
    return (windowWidth - kHowToPanelSize) / 2 + kHowToContinue.x + kHowToContinue.width / 2;
}

int32_t ContinueY(int32_t windowHeight) {
    return (windowHeight - kHowToPanelSize) / 2 + kHowToContinue.y + kHowToContinue.height / 2;
}

}  // namespace play_gl_test
