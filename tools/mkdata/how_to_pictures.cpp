/*
 * Paints a square panel in one colour, lays the lighter button box over it, writes the caption on
 * that box and saves the result as a PNG. The steps must keep this order, since each one paints
 * over the pixels of the one before.
 */
#include "tools/mkdata/how_to_pictures.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "game/minigames/how_to_layout.h"
#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"

namespace {

constexpr int32_t kChannels = 4;
// The button's ground, a step lighter than the picture, so it reads as one.
constexpr int kButtonLift = 48;

// The box is not clipped, so it must lie within a four-channel picture. The lift is capped at 255:
// a channel of 240 lifted by 48 becomes 255, where a plain byte would wrap to 32. Alpha is never
// lifted.
void Fill(Picture& picture, const HowToBox& box, uint32_t rgba, int lift) {
    for (int32_t y = box.y; y < box.y + box.height; ++y)
        for (int32_t x = box.x; x < box.x + box.width; ++x) {
            uint8_t* p =
                &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * kChannels];
            for (int c = 0; c < kChannels; ++c) {
                const int channel = int(rgba >> (24 - 8 * c) & 0xFF);
                p[c] = uint8_t(c < 3 ? std::min(channel + lift, 255) : channel);
            }
        }
}

}  // namespace

bool Mkdata_WriteHowToPicture(const std::string& folder, const std::string& name, uint32_t rgba) {
    Picture picture{kHowToPanelSize, kHowToPanelSize, kChannels,
                    std::vector<uint8_t>(size_t(kHowToPanelSize * kHowToPanelSize * kChannels))};
    Fill(picture, {0, 0, kHowToPanelSize, kHowToPanelSize}, rgba, 0);
    Fill(picture, kHowToContinue, rgba, kButtonLift);
    const HowToBox& b = kHowToContinue;
    return Mkdata_DrawCaption(picture, {b.x, b.y, b.width, b.height}, "Continue") &&
           Mkdata_WritePng((std::filesystem::path(folder) / (name + ".png")).string(), picture);
}
