/*
 * Answers questions about the screen, the window frame and the work area, from SDL or from fixed
 * test values. Real frame sizes come from the registered window's borders, and AdjustWindowRect
 * takes them through GetSystemMetrics, so it follows the fake values too. Screen and work area
 * queries hold a use of SDL's video just while they ask. A fake work area has its own switch and
 * is answered before anything else.
 */
#include "platform/win32/system_metrics.h"

#include "platform/win32/sdl_video.h"
#include "platform/win32/sdl_window.h"

#include <SDL.h>

namespace win32 {

namespace {

bool gFake = false;
bool gFakeAreaSet = false;
RECT gFakeArea{};
// Borrowed, not owned: WindowBorders looks into it at each real frame query, so it has to be
// replaced or set to null before the window is destroyed.
Window* gMetricsWindow = nullptr;

struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// No window, a window that is not an SdlWindow, or a driver that cannot tell its borders all give
// zeros.
Borders WindowBorders() {
    Borders borders;
    auto* sdl = dynamic_cast<SdlWindow*>(gMetricsWindow);
    if (!sdl || SDL_GetWindowBordersSize(sdl->Native(), &borders.top, &borders.left,
                                         &borders.bottom, &borders.right) != 0)
        return {};
    return borders;
}

int FakeMetric(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return 1600;
        case SM_CYSCREEN:
            return 1200;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 8;
        case SM_CYCAPTION:
            return 23;
        case SM_CYMENU:
            return 20;
        default:
            return 0;
    }
}

bool DisplayWorkArea(RECT* area) {
    // Asked before the first window too, when SDL's video is not up yet.
    if (!StartSdlVideo()) return false;
    SDL_Rect usable{};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    // Ends the use begun above whether or not the query worked; usable is a local copy and stays
    // valid.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL gives a position and a size, RECT holds edges: 1920 x 1040 at 0, 40 becomes 0, 40, 1920,
    // 1080. When the area is unknown, the caller's RECT is left alone.
    if (known) *area = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    return known;
}

}  // namespace

int GetSystemMetrics(int index) {
    if (gFake) return FakeMetric(index);
    if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
        // Asked before the first window too, when SDL's video is not up yet.
        if (!StartSdlVideo()) return 0;
        SDL_DisplayMode mode{};
        const bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return known ? (index == SM_CXSCREEN ? mode.w : mode.h) : 0;
    }
    const Borders borders = WindowBorders();
    switch (index) {
        case SM_CXFRAME:
            return borders.left;
        case SM_CYFRAME:
            return borders.bottom;
        case SM_CYCAPTION:
            // SDL's top border holds the caption and the upper frame edge together, and the bottom
            // border stands in for that edge: 31 on top and 8 below leave a caption of 23. The
            // test keeps the result from going negative.
            return borders.top > borders.bottom ? borders.top - borders.bottom : 0;
        default:
            return 0;
    }
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    if (!rect) return FALSE;
    // Without a caption nothing is added, and the call still succeeds with the rectangle
    // unchanged.
    if (!(style & WS_CAPTION)) return TRUE;
    const int fx = GetSystemMetrics(SM_CXFRAME);
    const int fy = GetSystemMetrics(SM_CYFRAME);
    rect->left -= fx;
    rect->right += fx;
    // With the fake metrics and a menu, 0, 0, 800, 600 grows to -8, -51, 808, 608, the top taking
    // 8 + 23 + 20.
    rect->top -= fy + GetSystemMetrics(SM_CYCAPTION) + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
    rect->bottom += fy;
    return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT, void* data, UINT) {
    if (action != SPI_GETWORKAREA || !data) return FALSE;
    RECT* area = static_cast<RECT*>(data);
    if (gFakeAreaSet) {
        *area = gFakeArea;
        return TRUE;
    }
    if (gFake) {
        *area = {0, 0, FakeMetric(SM_CXSCREEN), FakeMetric(SM_CYSCREEN)};
        return TRUE;
    }
    return DisplayWorkArea(area) ? TRUE : FALSE;
}

void SetFakeSystemMetrics(bool fake) { gFake = fake; }

void SetFakeWorkArea(const RECT* area) {
    gFakeAreaSet = area != nullptr;
    gFakeArea = area ? *area : RECT{};
}

void SetMetricsWindow(Window* window) { gMetricsWindow = window; }

}  // namespace win32
