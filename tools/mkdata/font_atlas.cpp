/*
 * Turns a table of pen strokes into a font atlas, with coverage as its alpha, and the text of its
 * metrics. FontGridOf scales the grid to a style, DrawGlyph samples one character's strokes into a
 * cell of that size, and DrawFont lays the cells out row by row and records their texture
 * coordinates. The grid passed to DrawGlyph has to come from the same style, since cell size and
 * inset depend on the pen width. No state is kept between calls.
 */
#include "tools/mkdata/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// These two bounds fix the table's index, the number of cells and the codes in the metrics, so a
// wider range needs strokes for each new character, in code order.
constexpr char kFirst = 0x20;
constexpr char kLast = 0x7E;
constexpr int32_t kGridRows = 8;  // 0 top of capitals, 6 baseline, 8 descender
constexpr int32_t kGridColumns = 4;
constexpr int32_t kBorder = 1;   // clear pixels round every cell
constexpr int32_t kSamples = 4;  // per pixel side

// Polylines of grid points "xy", "." lifting the pen; index c - 0x20.
constexpr const char* kStrokes[] = {
    "",                                    // space
    "20 24 . 25 26",                       // !
    "10 11 . 30 31",                       // "
    "10 16 . 30 36 . 02 42 . 04 44",       // #
    "41 01 03 43 45 05 . 20 26",           // $
    "06 40 . 00 11 . 35 46",               // %
    "46 01 10 21 12 05 06 36 43",          // &
    "20 21",                               // '
    "30 12 14 36",                         // (
    "10 32 34 16",                         // )
    "12 32 . 21 23 . 11 33 . 31 13",       // *
    "03 43 . 21 25",                       // +
    "25 17",                               // ,
    "03 43",                               // -
    "25 26",                               // .
    "06 40",                               // /
    "00 40 46 06 00 . 06 40",              // 0
    "11 20 26 . 16 36",                    // 1
    "00 40 43 03 06 46",                   // 2
    "00 40 46 06 . 03 43",                 // 3
    "00 03 43 . 30 36",                    // 4
    "40 00 03 43 46 06",                   // 5
    "40 00 06 46 43 03",                   // 6
    "00 40 16",                            // 7
    "00 40 46 06 00 . 03 43",              // 8
    "43 03 00 40 46 06",                   // 9
    "22 23 . 25 26",                       // :
    "22 23 . 25 17",                       // ;
    "41 03 45",                            // <
    "02 42 . 04 44",                       // =
    "01 43 05",                            // >
    "01 10 30 41 42 23 24 . 25 26",        // ?
    "44 24 22 42 46 06 00 40 43",          // @
    "06 20 46 . 14 34",                    // A
    "06 00 30 41 32 02 . 32 43 45 36 06",  // B
    "40 00 06 46",                         // C
    "00 30 42 44 36 06 00",                // D
    "40 00 06 46 . 03 33",                 // E
    "40 00 06 . 03 33",                    // F
    "40 00 06 46 43 23",                   // G
    "00 06 . 40 46 . 03 43",               // H
    "10 30 . 20 26 . 16 36",               // I
    "40 45 36 16 05",                      // J
    "00 06 . 40 03 46",                    // K
    "00 06 46",                            // L
    "06 00 23 40 46",                      // M
    "06 00 46 40",                         // N
    "00 40 46 06 00",                      // O
    "06 00 40 43 03",                      // P
    "00 40 46 06 00 . 34 47",              // Q
    "06 00 40 43 03 46",                   // R
    "40 00 03 43 46 06",                   // S
    "00 40 . 20 26",                       // T
    "00 06 46 40",                         // U
    "00 26 40",                            // V
    "00 16 23 36 40",                      // W
    "00 46 . 40 06",                       // X
    "00 23 40 . 23 26",                    // Y
    "00 40 06 46",                         // Z
    "30 10 16 36",                         // [
    "00 46",                               // backslash
    "10 30 36 16",                         // ]
    "12 20 32",                            // ^
    "07 47",                               // _
    "10 21",                               // `
    "02 42 46 06 04 44",                   // a
    "00 06 46 42 02",                      // b
    "42 02 06 46",                         // c
    "40 46 06 02 42",                      // d
    "04 44 42 02 06 46",                   // e
    "41 30 21 26 . 12 32",                 // f
    "42 02 05 45 . 42 48 08",              // g
    "00 06 . 02 42 46",                    // h
    "20 21 . 22 26",                       // i
    "30 31 . 32 37 18 08",                 // j
    "00 06 . 32 04 46",                    // k
    "10 20 25 36",                         // l
    "06 02 42 46 . 22 26",                 // m
    "06 02 42 46",                         // n
    "02 42 46 06 02",                      // o
    "08 02 42 45 05",                      // p
    "48 42 02 05 45",                      // q
    "06 02 . 03 32 42",                    // r
    "42 02 04 44 46 06",                   // s
    "20 25 36 46 . 02 42",                 // t
    "02 06 46 42",                         // u
    "02 26 42",                            // v
    "02 16 24 36 42",                      // w
    "02 46 . 42 06",                       // x
    "02 05 45 . 42 48 08",                 // y
    "02 42 06 46",                         // z
    "30 21 22 13 24 25 36",                // {
    "20 27",                               // |
    "10 21 22 33 24 25 16",                // }
    "04 13 23 32",                         // ~
};
// Holds the table to 95 entries; a missing line would otherwise shift the later characters onto
// their neighbours' strokes.
static_assert(sizeof kStrokes / sizeof kStrokes[0] == kLast - kFirst + 1);

struct Segment {
    float x0, y0, x1, y1;
};

// Walks the string once, joining each point to the one before it while the pen is down. "20 24 .
// 25 26" gives two segments in column 2: a bar from row 0 to row 4 and a short one from row 5 to
// row 6.
std::vector<Segment> SegmentsOf(const char* strokes, float unitX, float unitY, float inset) {
    std::vector<Segment> segments;
    bool penDown = false;
    float lastX = 0.0f, lastY = 0.0f;
    for (const char* p = strokes; *p;) {
        if (*p == ' ') {
            ++p;
        } else if (*p == '.') {
            penDown = false;
            ++p;
        } else {
            // A point is exactly two digits, column then row. The step of two below counts on
            // that; a single digit at the end would carry it past the terminator.
            const float x = inset + static_cast<float>(p[0] - '0') * unitX;
            const float y = inset + static_cast<float>(p[1] - '0') * unitY;
            if (penDown) segments.push_back({lastX, lastY, x, y});
            lastX = x;
            lastY = y;
            penDown = true;
            p += 2;
        }
    }
    // A lone point is a dot.
    if (segments.empty() && penDown) segments.push_back({lastX, lastY, lastX, lastY});
    return segments;
}

float DistanceToSegment(float px, float py, const Segment& s) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float lengthSquared = dx * dx + dy * dy;
    // t tells where the sample projects onto the segment, 0 at its start and 1 at its end. A dot
    // has no length, so it takes 0 and avoids the division.
    float t = lengthSquared > 0.0f ? ((px - s.x0) * dx + (py - s.y0) * dy) / lengthSquared : 0.0f;
    // Clamping measures samples beyond an end from the end point itself, which gives the strokes
    // round caps.
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = s.x0 + t * dx - px, ey = s.y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

int32_t PowerOfTwoAtLeast(int32_t n) {
    int32_t side = 1;
    while (side < n) side *= 2;
    return side;
}

uint32_t Bits(float value) {
    // The metrics hold floats as their bit pattern in hexadecimal: 0.5 prints as 3F000000 and 0.0
    // as plain 0.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

FontGrid FontGridOf(const FontStyle& style) {
    FontGrid grid;
    // Half a pen width sticks out beyond the outermost points, so the stroke comes off the size
    // before it is split into rows. Size 10 with stroke 1.7 gives 8.3 / 8 = 1.0375 pixels a row.
    grid.unitY =
        (static_cast<float>(style.pixelSize) - style.stroke) / static_cast<float>(kGridRows);
    grid.unitX = grid.unitY * style.widthFactor;
    // Half a pixel more keeps the anti-aliased edge off the border.
    grid.inset = static_cast<float>(kBorder) + style.stroke * 0.5f + 0.5f;
    // The added 1 is the inset's half pixel on both sides. With size 10, stroke 1.7 and factor 0.8
    // the columns take 3.32, the sum is 6.02, the ink is 7 wide and the cell 9.
    grid.inkWidth = static_cast<int32_t>(
        std::ceil(static_cast<float>(kGridColumns) * grid.unitX + style.stroke + 1.0f));
    grid.cellWidth = grid.inkWidth + 2 * kBorder;
    // The strokes fill pixelSize from top to descender; the extra 1 is again two half pixels, so
    // size 10 gives 13 rows.
    grid.cellHeight = style.pixelSize + 2 * kBorder + 1;
    return grid;
}

std::vector<uint8_t> DrawGlyph(const FontStyle& style, const FontGrid& grid, char c) {
    std::vector<uint8_t> coverage(size_t(grid.cellWidth) * size_t(grid.cellHeight), 0);
    // Also catches the negative values that a signed char takes above 0x7F; the table index below
    // is valid only after this test.
    if (c < kFirst || c > kLast) return coverage;
    const std::vector<Segment> segments =
        SegmentsOf(kStrokes[c - kFirst], grid.unitX, grid.unitY, grid.inset);
    for (int32_t y = 0; y < grid.cellHeight; ++y) {
        for (int32_t x = 0; x < grid.cellWidth; ++x) {
            int32_t covered = 0;
            for (int32_t sy = 0; sy < kSamples; ++sy) {
                for (int32_t sx = 0; sx < kSamples; ++sx) {
                    const float px = static_cast<float>(x) + (sx + 0.5f) / kSamples;
                    const float py = static_cast<float>(y) + (sy + 0.5f) / kSamples;
                    for (const Segment& s : segments) {
                        if (DistanceToSegment(px, py, s) <= style.stroke * 0.5f) {
                            ++covered;
                            // One hit is enough: counting a sample again where strokes cross would
                            // push the sum past 16 and overflow the byte.
                            break;
                        }
                    }
                }
            }
            // 8 of the 16 samples give 127, all 16 give 255.
            coverage[size_t(y) * size_t(grid.cellWidth) + size_t(x)] =
                static_cast<uint8_t>(covered * 255 / (kSamples * kSamples));
        }
    }
    return coverage;
}

FontFiles DrawFont(const FontStyle& style) {
    const FontGrid grid = FontGridOf(style);
    const int32_t cellWidth = grid.cellWidth;
    const int32_t cellHeight = grid.cellHeight;
    const int32_t count = kLast - kFirst + 1;
    const int32_t width = 256;
    const int32_t perRow = width / cellWidth;
    // Rounds the rows up so that the last, partly filled one fits. Cells 9 wide go 28 to a row, so
    // 95 characters take 4 rows; at 13 pixels each that is 52, which becomes 64.
    const int32_t height = PowerOfTwoAtLeast(((count + perRow - 1) / perRow) * cellHeight);

    FontFiles files;
    files.atlas = {width, height, 4, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
    char line[160];
    std::snprintf(line, sizeof line, "// %s %d (--) Spacing:1 Border:%d %dx%d\r\n%d\r\n",
                  style.name, style.pixelSize, kBorder, width, height, count);
    files.metrics = line;
    for (int32_t i = 0; i < count; ++i) {
        // With 28 cells to a row, "A" is cell 33 and lands in column 5 of row 1.
        const int32_t cellX = (i % perRow) * cellWidth;
        const int32_t cellY = (i / perRow) * cellHeight;
        const std::vector<uint8_t> coverage = DrawGlyph(style, grid, static_cast<char>(kFirst + i));
        for (int32_t y = 0; y < cellHeight; ++y) {
            for (int32_t x = 0; x < cellWidth; ++x) {
                uint8_t* pixel =
                    &files.atlas.pixels[(size_t(cellY + y) * width + size_t(cellX + x)) * 4];
                // White goes in even where coverage is 0, so that texture filtering fades the
                // alpha without darkening the glyph's edge.
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = coverage[size_t(y) * size_t(cellWidth) + size_t(x)];
            }
        }
        // Cells overlap by their border: the pen moves one pixel less.
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        // Left, top, right and bottom as fractions of the atlas, two zeros, then the character
        // code, the one value that is a plain integer and not a float's bits.
        std::snprintf(line, sizeof line, "%X,%X,%X,%X,%X,%X,%X\r\n",
                      Bits(static_cast<float>(cellX) / w), Bits(static_cast<float>(cellY) / h),
                      Bits(static_cast<float>(cellX + cellWidth) / w),
                      Bits(static_cast<float>(cellY + cellHeight) / h), Bits(0.0f), Bits(0.0f),
                      static_cast<unsigned>(kFirst + i));
        files.metrics += line;
    }
    return files;
}
