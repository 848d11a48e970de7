/*
 * Draws the popup boxes' frame pieces, round buttons, bevels and slider thumb, and writes them as
 * PNG files. Every picture is a function from a pixel to an Rgba that Draw evaluates over the
 * whole area. Frame pieces differ only in which sides face outward, and buttons only in base
 * colour, mark and roll-over lift, so two tables drive most of the output. Writing stops at the
 * first file that fails.
 */
#include "tools/mkdata/message_box_pictures.h"

#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

constexpr Rgba kFrame{40, 70, 120, 255};
constexpr Rgba kEdge{150, 190, 240, 255};
constexpr Rgba kFill{20, 30, 60, 230};
constexpr Rgba kClear{0, 0, 0, 0};

Picture Draw(int32_t width, int32_t height, const std::function<Rgba(int32_t, int32_t)>& at) {
    Picture picture{width, height, 4, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const Rgba c = at(x, y);
            // Rows follow each other without padding, so pixel (x, y) starts at byte (y * width +
            // x) * 4.
            uint8_t* p = &picture.pixels[(size_t(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return picture;
}

// A frame piece 16 x 16: a light line 2 pixels in from the outer sides the
// piece faces (left, top, right, bottom), the frame colour outside it, the
// fill inside.
Picture FramePiece(bool left, bool top, bool right, bool bottom) {
    // d is the distance to the nearest outward side; 99 puts the other sides out of reach. For the
    // top left piece, (1, 10) gives 1 and the frame colour, (5, 3) gives 3 and the light line, (9,
    // 9) the fill. A piece with no outward side is all fill. Taking the minimum joins the two
    // lines at a corner.
    return Draw(16, 16, [=](int32_t x, int32_t y) {
        const int32_t d =
            std::min({left ? x : 99, top ? y : 99, right ? 15 - x : 99, bottom ? 15 - y : 99});
        return d < 2 ? kFrame : d < 4 ? kEdge : kFill;
    });
}

// A round 30 x 30 button with its mark drawn by mark(x, y).
Picture ButtonPicture(Rgba base, bool rollover, const std::function<bool(int32_t, int32_t)>& mark) {
    return Draw(30, 30, [=](int32_t x, int32_t y) {
        const int32_t dx = x - 15, dy = y - 15;
        // Tested before the mark, so a mark can never spill outside the disc.
        if (dx * dx + dy * dy > 14 * 14) return kClear;
        if (mark(x, y)) return Rgba{255, 255, 255, 255};
        // Roll-over brightens the disc alone and leaves the mark white: a red of 170 becomes 230.
        // The clamp keeps a bright base from wrapping round in uint8_t.
        const int lift = rollover ? 60 : 0;
        return Rgba{uint8_t(std::min(255, base.r + lift)), uint8_t(std::min(255, base.g + lift)),
                    uint8_t(std::min(255, base.b + lift)), 255};
    });
}

// Two strokes three pixels thick meet at (13, 21): the short one comes down from (8, 16), the long
// one rises to (22, 12).
bool Tick(int32_t x, int32_t y) {
    return (x >= 8 && x <= 13 && std::abs(y - (x + 8)) <= 1) ||
           (x >= 13 && x <= 22 && std::abs(y - (34 - x)) <= 1);
}

// The diagonals y = x and y = 30 - x cross at (15, 15), the button's centre.
bool Cross(int32_t x, int32_t y) {
    return x >= 9 && x <= 21 && (std::abs(x - y) <= 1 || std::abs(x + y - 30) <= 1);
}

// One pixel wide at row 9, widening by one on each side per row to 23 pixels at row 20.
bool UpArrow(int32_t x, int32_t y) { return y >= 9 && y <= 20 && std::abs(x - 15) <= (y - 9); }
// Flipping with 29 maps rows 9 to 20 onto themselves in reverse, so both arrows fill the same
// rows.
bool DownArrow(int32_t x, int32_t y) { return UpArrow(x, 29 - y); }

}  // namespace

bool Mkdata_WriteMessageBox(const std::string& dir) {
    const std::string box = dir + "/Menus/MessageBox/";
    // The flags name the sides that face out of the box, in FramePiece's argument order.
    const struct {
        const char* name;
        bool left, top, right, bottom;
    } pieces[] = {{"tx8_top_left", true, true, false, false},
                  {"tx8_top_right", false, true, true, false},
                  {"tx8_bottom_left", true, false, false, true},
                  {"tx8_bottom_right", false, false, true, true},
                  {"tx8_left_border", true, false, false, false},
                  {"tx8_right_border", false, false, true, false},
                  {"tx8_top_border", false, true, false, false},
                  {"tx8_bottom_border", false, false, false, true},
                  {"tx8_mid_span_mid", false, false, false, false}};
    for (const auto& p : pieces)
        if (!Mkdata_WritePng(box + p.name + ".png", FramePiece(p.left, p.top, p.right, p.bottom)))
            return false;
    const struct {
        const char* name;
        Rgba base;
        bool (*mark)(int32_t, int32_t);
    } buttons[] = {{"tex_menu_tick", {30, 140, 60, 255}, Tick},
                   {"tex_menu_cross", {170, 40, 40, 255}, Cross},
                   {"tex_menu_upArrow", {60, 90, 150, 255}, UpArrow},
                   {"tex_menu_downArrow", {60, 90, 150, 255}, DownArrow}};
    for (const auto& b : buttons)
        if (!Mkdata_WritePng(box + b.name + ".png", ButtonPicture(b.base, false, b.mark)) ||
            !Mkdata_WritePng(box + b.name + "_rollover.png", ButtonPicture(b.base, true, b.mark)))
            return false;
    const Picture bevelTop = Draw(16, 1, [](int32_t, int32_t) { return kEdge; });
    // Row 0 takes the fill and row 1 the frame colour.
    const Picture bevelBottom = Draw(16, 2, [](int32_t, int32_t y) { return y ? kFrame : kFill; });
    const Picture thumb = Draw(16, 32, [](int32_t x, int32_t y) {
        return x == 0 || y == 0 || x == 15 || y == 31 ? kFrame : kEdge;
    });
    return Mkdata_WritePng(box + "bvl_top.png", bevelTop) &&
           Mkdata_WritePng(box + "bvl_bottom.png", bevelBottom) &&
           Mkdata_WritePng(dir + "/Misc/Textures/tex_misc_slider.png", thumb);
}
