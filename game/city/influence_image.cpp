#include "game/city/influence_image.h"

#include <algorithm>
#include <memory>
#include <new>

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

// A pixel's four channels in the four 16-bit lanes of a word: nine pixels
// sum to at most 2295 a channel, so a word adds up a pixel's sums at once.
uint64_t Widen(const uint8_t* pixel) {
    return uint64_t(pixel[0]) | uint64_t(pixel[1]) << 16 | uint64_t(pixel[2]) << 32 |
           uint64_t(pixel[3]) << 48;
}

uint8_t Lane(uint64_t sums, int lane, uint32_t count) {
    return uint8_t((sums >> (16 * lane) & 0xFFFF) / count);
}

// Each pixel of the row plus its neighbours left and right inside it.
void SumAcross(const uint8_t* in, uint64_t* out, int32_t width) {
    for (int32_t x = 0; x < width; ++x) out[x] = Widen(in + 4 * x);
    uint64_t left = 0;
    for (int32_t x = 0; x + 1 < width; ++x) {
        const uint64_t own = out[x];
        out[x] += left + out[x + 1];
        left = own;
    }
    out[width - 1] += left;
}

uint8_t* Row(RwBitmap* image, int32_t y) { return image->pixels + size_t(y) * image->stride; }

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

// The sums of three across each row, then of three rows, each divided by the
// pixels it took. The row sums live in three rows turned round as the rows
// are written, a row summed before it is written over; the loops test
// nothing per pixel but their ends.
bool InfluenceImage_Blur(RwBitmap* image) {
    const int32_t w = image->width, h = image->height;
    if (w <= 0 || h <= 0) return true;
    const size_t width = size_t(w);
    // The fourth row is beyond the edges: nothing to add.
    const std::unique_ptr<uint64_t[]> sums(new (std::nothrow) uint64_t[4 * width]());
    const std::unique_ptr<uint8_t[]> columnSpans(new (std::nothrow) uint8_t[width]);
    if (!sums || !columnSpans) return false;
    for (int32_t x = 0; x < w; ++x) columnSpans[size_t(x)] = uint8_t(Span(x, w));
    const auto across = [&](int32_t y) { return &sums[size_t(y % 3) * width]; };
    const uint64_t* outside = &sums[3 * width];
    SumAcross(Row(image, 0), across(0), w);
    for (int32_t y = 0; y < h; ++y) {
        if (y + 1 < h) SumAcross(Row(image, y + 1), across(y + 1), w);
        const uint64_t* above = y > 0 ? across(y - 1) : outside;
        const uint64_t* middle = across(y);
        const uint64_t* below = y + 1 < h ? across(y + 1) : outside;
        const uint32_t rowSpan = uint32_t(Span(y, h));
        uint8_t* pixel = Row(image, y);
        for (size_t x = 0; x < width; ++x, pixel += 4) {
            const uint64_t nine = above[x] + middle[x] + below[x];
            const uint32_t count = columnSpans[x] * rowSpan;
            pixel[0] = Lane(nine, 0, count);
            pixel[1] = Lane(nine, 1, count);
            pixel[2] = Lane(nine, 2, count);
            pixel[3] = Lane(nine, 3, count);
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
