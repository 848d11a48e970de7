#pragma once

// The program's window: an SDL window behind the window calls.

#include "platform/win32/window.h"

#include <climits>
#include <cstdint>
#include <memory>

struct SDL_Window;

namespace win32 {

class SdlWindow : public Window {
public:
    // A framed, resizable window whose client area is width x height; sdlFlags
    // adds SDL's window flags (SDL_WINDOW_OPENGL, SDL_WINDOW_HIDDEN ...), and
    // a client position other than kAnyPosition places it. Null when SDL's
    // video does not start or the window cannot be made.
    static constexpr int32_t kAnyPosition = INT32_MIN;
    static std::unique_ptr<SdlWindow> Create(const char* title, int32_t width, int32_t height,
                                             uint32_t sdlFlags, int32_t x = kAnyPosition,
                                             int32_t y = kAnyPosition);

    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // For the device that draws into the window and the message pump.
    SDL_Window* Native() const;

    void GetClientSize(int32_t& width, int32_t& height) const override;
    RECT GetFrameRect() const override;
    bool IsMinimized() const override;
    bool IsVisible() const override;
    void SetVisible(bool visible) override;
    void Restore() override;
    bool IsFramed() const override;
    void SetFramed(bool framed) override;
    bool SetClientSize(int32_t width, int32_t height) override;
    void GetClientOrigin(int32_t& x, int32_t& y) const override;
    void MoveClientTo(int32_t x, int32_t y) override;
    bool HasInputFocus() const override;
    bool SetMouseCaptured(bool captured) override;
    bool IsMouseCaptured() const override;

private:
    explicit SdlWindow(SDL_Window* window);

    SDL_Window* const window_;
    // Kept here: video drivers without window frames ignore SDL's bordered flag.
    bool framed_;
    bool captured_ = false;
};

}  // namespace win32
