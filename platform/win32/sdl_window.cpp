/*
 * Wraps one SDL window from creation to destruction and carries out size, position, visibility,
 * frame and capture requests on it. Create is the way in, and every object it returns holds one
 * use of SDL's video, which the destructor gives back. Size, position and visibility are asked of
 * SDL at each call, while the framed and captured states are remembered in the object.
 */
#include "platform/win32/sdl_window.h"

#include "platform/win32/sdl_video.h"

#include <SDL.h>

namespace win32 {

std::unique_ptr<SdlWindow> SdlWindow::Create(const char* title, int32_t width, int32_t height,
                                             uint32_t sdlFlags, int32_t x, int32_t y) {
    // The size is tested before the video is started, so a bad size returns with no use of it to
    // give back.
    if (width < 1 || height < 1 || !StartSdlVideo()) return nullptr;
    // Placed at creation: moving a window afterwards can lose what was drawn.
    const int left = x == kAnyPosition ? SDL_WINDOWPOS_UNDEFINED : x;
    const int top = y == kAnyPosition ? SDL_WINDOWPOS_UNDEFINED : y;
    // A borderless window has no edge to drag, so it is not made resizable unless the caller's own
    // flags say so.
    const uint32_t resizable = (sdlFlags & SDL_WINDOW_BORDERLESS) ? 0 : SDL_WINDOW_RESIZABLE;
    SDL_Window* window =
        SDL_CreateWindow(title ? title : "", left, top, width, height, resizable | sdlFlags);
    if (!window) {
        // No object exists yet whose destructor would end the use StartSdlVideo began, so it is
        // ended here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window));
}

SdlWindow::SdlWindow(SDL_Window* window)
    : window_(window), framed_(!(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS)) {}

SdlWindow::~SdlWindow() {
    // The window goes first, while the video it belongs to is still running.
    SDL_DestroyWindow(window_);
    // SDL counts the users of its video; the last one shuts it down.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* SdlWindow::Native() const { return window_; }

void SdlWindow::GetClientSize(int32_t& width, int32_t& height) const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    width = w;
    height = h;
}

// SDL's position and size cover the client area, so the borders are added outwards. A client area
// of 800 x 600 at 100, 120 with borders of 31 on top and 8 elsewhere gives 92, 89, 908, 728.
RECT SdlWindow::GetFrameRect() const {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // Video drivers that cannot tell the frame leave it at zero.
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    return {x - left, y - top, x + width + right, y + height + bottom};
}

bool SdlWindow::IsMinimized() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED; }

bool SdlWindow::IsVisible() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN; }

void SdlWindow::SetVisible(bool visible) {
    if (visible) {
        SDL_ShowWindow(window_);
    } else {
        SDL_HideWindow(window_);
    }
}

// Undoes hiding as well as minimizing or maximizing, so callers need not know which state the
// window is in.
void SdlWindow::Restore() {
    SDL_ShowWindow(window_);
    SDL_RestoreWindow(window_);
}

bool SdlWindow::IsFramed() const { return framed_; }

void SdlWindow::SetFramed(bool framed) {
    framed_ = framed;
    SDL_SetWindowBordered(window_, framed ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window_, framed ? SDL_TRUE : SDL_FALSE);
}

bool SdlWindow::SetClientSize(int32_t width, int32_t height) {
    if (width < 1 || height < 1) return false;
    // Leaves the maximized state first, so that the new size is meant for a normal window.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(window_);
    SDL_SetWindowSize(window_, width, height);
    return true;
}

void SdlWindow::GetClientOrigin(int32_t& x, int32_t& y) const {
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window_, &left, &top);
    x = left;
    y = top;
}

void SdlWindow::MoveClientTo(int32_t x, int32_t y) { SDL_SetWindowPosition(window_, x, y); }

bool SdlWindow::HasInputFocus() const {
    return SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS;
}

// SDL captures for the window with the input focus, which is this one
// whenever the player drags in it.
bool SdlWindow::SetMouseCaptured(bool captured) {
    const bool done = SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE) == 0;
    // A failed capture leaves the flag as it was, but a release clears it even when SDL reports
    // failure.
    if (done || !captured) captured_ = captured;
    return done;
}

bool SdlWindow::IsMouseCaptured() const { return captured_; }

}  // namespace win32
