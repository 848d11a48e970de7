// title_probe WINDOW: whether an X window shows the title's main page, read
// off the screen as a player would see it. Each item's colour, as mkdata
// draws it, is looked for inside that item, the 800 x 600 page centred in
// the window as the title places it, just inside its left edge, clear of
// its caption and of the cursor. Exit 0 when every item shows, 1 when one
// does not (yet), 2 when the display or the window cannot be read.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tools/mkdata/title_items.h"

namespace {

struct Point {
    int x, y;
};

constexpr int kMainPage = 0;

// How far inside its left edge an item is probed: clear of its centred
// caption.
constexpr int kProbeInset = 8;

// The probed point of the item in a window of that size.
Point ProbePoint(const MkdataTitleItemBox& item, int width, int height) {
    return {(width - 800) / 2 + item.x + kProbeInset,
            (height - 600) / 2 + item.y + item.height / 2};
}

// The 8 bits of a channel under its mask.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask >> shift & 1)) ++shift;
    const unsigned long bits = mask >> shift;
    return uint32_t((pixel >> shift & bits) * 255 / bits);
}

// The pixel as 0xRRGGBB; false when it cannot be read.
bool ReadPixel(Display* display, Window window, Point at, uint32_t* rgb) {
    XImage* image = XGetImage(display, window, at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    *rgb = Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
           Channel(pixel, image->blue_mask);
    XDestroyImage(image);
    return true;
}

// A request on a window that went away reports here instead of exiting.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

// 0 when the item shows its colour, 1 when not, 2 when it cannot be read.
int ProbeItem(Display* display, Window window, const XWindowAttributes& attributes, int item) {
    const Point at =
        ProbePoint(Mkdata_TitleItemBox(kMainPage, item), attributes.width, attributes.height);
    if (at.x < 0 || at.y < 0 || at.x >= attributes.width || at.y >= attributes.height) return 2;
    uint32_t shown = 0;
    if (!ReadPixel(display, window, at, &shown)) return 2;
    const uint32_t expected = Mkdata_TitleItemColour(kMainPage, item);
    std::printf("item %d at (%d, %d): 0x%06X, its colour 0x%06X\n", item, at.x, at.y,
                unsigned(shown), unsigned(expected));
    // The page's fade ends at full strength, and a flat colour on a 24-bit
    // server reads back to the bit: a reading off by a step is a page still
    // fading, or one frozen part-way (a program that lost the keyboard to
    // another window stops its frames).
    return shown == expected ? 0 : 1;
}

int Probe(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return 2;
    std::printf("%d x %d\n", attributes.width, attributes.height);
    int result = 0;
    for (int item = 0; Mkdata_TitleItemBox(kMainPage, item).width > 0; ++item) {
        const int shown = ProbeItem(display, window, attributes, item);
        if (shown > result) result = shown;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: title_probe WINDOW-ID\n");
        return 2;
    }
    char* end = nullptr;
    const Window window = std::strtoul(argv[1], &end, 0);
    if (!end || *end || window == 0) {
        std::fprintf(stderr, "title_probe: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "title_probe: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreError);
    const int result = Probe(display, window);
    XCloseDisplay(display);
    return result;
}
