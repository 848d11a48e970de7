#include "game/city/influence_image.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/core/angles.h"
#include "engine/core/image/bitmap.h"

namespace {

constexpr uint8_t kShopColour[4] = {0, 255, 0, 160};
constexpr uint8_t kRivalColour[4] = {255, 0, 0, 160};
// 1 / pi: the radius of a circle whose circumference is twice the box's
// width plus depth.
constexpr float kRadiusShare = 1.0f / kPi;

int64_t SquaredDistance(const InfluenceCircle& circle, int32_t column, int32_t row) {
    const int64_t dx = column - circle.column, dy = row - circle.row;
    return dx * dx + dy * dy;
}

int Clamp255(int64_t value) { return int(std::clamp<int64_t>(value, 0, 255)); }

uint8_t MapPixel(const RwBitmap* map, int32_t column, int32_t row) {
    return map->pixels[size_t(row) * uint32_t(map->stride) + size_t(column)];
}

// The colour a district pixel takes at squared distances dS and dR; left
// alone outside both circles.
void Reach(int64_t dS, int64_t dR, int64_t rS2, int64_t rR2, uint8_t out[4]) {
    const bool inShop = dS < rS2, inRival = dR < rR2;
    if (inShop && inRival) {
        const int64_t shopShare = 255 * dS / rS2, rivalShare = 255 * dR / rR2;
        BlendColours(out, kShopColour, kRivalColour, Clamp255(255 + rivalShare - shopShare),
                     Clamp255(255 + shopShare - rivalShare));
    } else if (inShop || inRival) {
        std::copy_n(inShop ? kShopColour : kRivalColour, 4, out);
    }
}

// Sums of three along one axis, clipped to the image: a pixel's sum and the
// number of pixels in it.
void SumThree(const uint32_t* in, uint32_t* out, int32_t count, int32_t step) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t sum = in[i * step];
        if (i > 0) sum += in[(i - 1) * step];
        if (i + 1 < count) sum += in[(i + 1) * step];
        out[i * step] = sum;
    }
}

int32_t Span(int32_t i, int32_t count) { return 1 + (i > 0) + (i + 1 < count); }

}  // namespace

void BlendColours(uint8_t pixel[4], const uint8_t a[4], const uint8_t b[4], int weightA,
                  int weightB) {
    for (int c = 0; c < 4; ++c)
        pixel[c] = uint8_t(std::min(255, weightA * a[c] / 255 + weightB * b[c] / 255));
}

int32_t InfluenceImage_MeasureRadius(const RwBitmap* map, uint8_t colour) {
    if (!map || map->depth != 8 || !map->pixels) return 0;
    int32_t left = map->width, right = -1, top = map->height, bottom = -1;
    for (int32_t row = 0; row < map->height; ++row)
        for (int32_t column = 0; column < map->width; ++column) {
            if (MapPixel(map, column, row) != colour) continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    if (right < 0) return 0;
    return int32_t(float(bottom - top + right - left) * kRadiusShare);
}

void InfluenceImage_Paint(RwBitmap* image, const RwBitmap* map, uint8_t colour,
                          const InfluenceCircle& shop, const InfluenceCircle& rival) {
    const int64_t rS2 = int64_t(shop.radius) * shop.radius;
    const int64_t rR2 = int64_t(rival.radius) * rival.radius;
    if (rS2 == 0 && rR2 == 0) return;
    const int32_t width = std::min(image->width, map->width);
    const int32_t height = std::min(image->height, map->height);
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* line = image->pixels + size_t(row) * uint32_t(image->stride);
        for (int32_t column = 0; column < width; ++column) {
            if (MapPixel(map, column, row) != colour) continue;
            Reach(SquaredDistance(shop, column, row), SquaredDistance(rival, column, row), rS2, rR2,
                  line + 4 * column);
        }
    }
}

bool InfluenceImage_Blur(RwBitmap* image) {
    const int32_t w = image->width, h = image->height;
    std::vector<uint32_t> channel, across;
    try {
        channel.resize(size_t(w) * size_t(h));
        across.resize(channel.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int c = 0; c < 4; ++c) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                channel[size_t(y) * w + x] = image->pixels[size_t(y) * image->stride + 4 * x + c];
        for (int32_t y = 0; y < h; ++y)
            SumThree(&channel[size_t(y) * w], &across[size_t(y) * w], w, 1);
        for (int32_t x = 0; x < w; ++x) SumThree(&across[size_t(x)], &channel[size_t(x)], h, w);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t count = uint32_t(Span(x, w) * Span(y, h));
                image->pixels[size_t(y) * image->stride + 4 * x + c] =
                    uint8_t(std::min<uint32_t>(255, channel[size_t(y) * w + x] / count));
            }
    }
    return true;
}

bool InfluenceImage_IsEdge(const RwBitmap* map, int32_t column, int32_t row, uint8_t colour) {
    if (MapPixel(map, column, row) != colour) return false;
    const int32_t neighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& [dx, dy] : neighbours) {
        const int32_t x = column + dx, y = row + dy;
        if (x < 0 || y < 0 || x >= map->width || y >= map->height) return true;
        if (MapPixel(map, x, y) != colour) return true;
    }
    return false;
}
