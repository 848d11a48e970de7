#include "tools/mkdata/caption_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/mkdata/font_atlas.h"

namespace {

// Largest first; the smallest is the tahoma8 atlas's size.
constexpr int32_t kCaptionSizes[] = {22, 18, 15, 12, 10, 8};
// A caption's pixel size is at most this part of its box's height.
constexpr float kMostOfHeight = 0.5f;
constexpr uint8_t kShadowStrength = 180;  // of 255, at full coverage

FontStyle CaptionStyle(int32_t size) {
    return {"caption", size, std::max(1.0f, float(size) * 0.13f), 0.7f};
}

// Pixels between two glyphs' ink.
int32_t Gap(int32_t size) { return std::max(1, size / 8); }

int32_t LineWidth(const FontGrid& grid, int32_t size, std::string_view text) {
    const int32_t n = int32_t(text.size());
    return n == 0 ? 0 : n * (grid.inkWidth + Gap(size)) - Gap(size);
}

// Blends the pixel toward the colour by the coverage, raising its alpha to
// the coverage at least.
void Blend(Picture& picture, int32_t x, int32_t y, uint8_t grey, uint32_t coverage) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height || coverage == 0) return;
    const size_t channels = size_t(picture.channels);
    uint8_t* p = &picture.pixels[(size_t(y) * size_t(picture.width) + size_t(x)) * channels];
    for (size_t c = 0; c < 3; ++c)
        p[c] = uint8_t((p[c] * (255 - coverage) + grey * coverage) / 255);
    if (channels == 4) p[3] = std::max<uint8_t>(p[3], uint8_t(coverage));
}

// Each glyph's coverage put at (left, top) plus the offset, in the grey,
// scaled by strength / 255.
void PutLine(Picture& picture, const std::vector<std::vector<uint8_t>>& glyphs,
             const FontGrid& grid, int32_t advance, int32_t left, int32_t top, uint8_t grey,
             uint32_t strength) {
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (int32_t y = 0; y < grid.cellHeight; ++y)
            for (int32_t x = 0; x < grid.cellWidth; ++x) {
                const uint32_t c = glyphs[i][size_t(y) * size_t(grid.cellWidth) + size_t(x)];
                Blend(picture, left + int32_t(i) * advance + x, top + y, grey, c * strength / 255);
            }
}

}  // namespace

bool Mkdata_DrawCaption(Picture& picture, const CaptionBox& box, std::string_view caption) {
    const int32_t margin = std::max(3, box.height / 8);
    for (int32_t size : kCaptionSizes) {
        if (float(size) > float(box.height) * kMostOfHeight) continue;
        const FontStyle style = CaptionStyle(size);
        const FontGrid grid = FontGridOf(style);
        const int32_t width = LineWidth(grid, size, caption);
        if (width > box.width - 2 * margin) continue;
        std::vector<std::vector<uint8_t>> glyphs;
        for (char c : caption) glyphs.push_back(DrawGlyph(style, grid, c));
        // From the capitals' top to the baseline is centred; the ink starts
        // half a stroke before the inset, across and down.
        const float inkEdge = grid.inset - style.stroke * 0.5f;
        const float capitals = 6.0f * grid.unitY + style.stroke;
        const auto top =
            int32_t(std::lround(float(box.y) + (float(box.height) - capitals) / 2.0f - inkEdge));
        const int32_t left = box.x + (box.width - width) / 2 - int32_t(std::lround(inkEdge));
        const int32_t advance = grid.inkWidth + Gap(size);
        const int32_t shadow = std::max(1, size / 11);
        PutLine(picture, glyphs, grid, advance, left + shadow, top + shadow, 0, kShadowStrength);
        PutLine(picture, glyphs, grid, advance, left, top, 255, 255);
        return true;
    }
    return false;
}

Picture Mkdata_SolidPicture(int32_t width, int32_t height, uint32_t rgba) {
    Picture picture{width, height, 4, {}};
    picture.pixels.reserve(size_t(width) * size_t(height) * 4);
    for (int32_t i = 0; i < width * height; ++i)
        for (int c = 0; c < 4; ++c) picture.pixels.push_back(uint8_t(rgba >> (24 - 8 * c)));
    return picture;
}
