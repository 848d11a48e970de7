// The OpenGL 3.3 core context of a device: made for the program's SDL window, or for a
// hidden window of its own when the device draws off-screen. The context stays current
// on the main thread for the device's life; presenting blits the back buffer into the
// window and swaps.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace d3d9 {

class GlContext {
public:
    // Null when no context can be had. `window` must have been made with
    // SDL_WINDOW_OPENGL; null draws off-screen.
    static std::unique_ptr<GlContext> Create(SDL_Window* window);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // The window presented into; null off-screen.
    SDL_Window* PresentWindow() const { return offScreen_ ? nullptr : window_; }
    bool HasS3tc() const { return s3tc_; }
    bool HasAnisotropy() const { return anisotropy_; }

    // Swaps wait for the retrace (adaptively where the driver can) or not. Answers
    // whether they now wait: false off-screen and where the driver cannot (Xvfb).
    bool SetSwapInterval(bool vsync);
    // Shows `width` x `height` of the colour texture `texture`, whose row 0 is the top
    // row, scaled over the whole window; nothing off-screen.
    void Present(uint32_t texture, uint32_t width, uint32_t height);

private:
    GlContext(SDL_Window* window, bool offScreen, void* context);

    SDL_Window* window_;
    bool offScreen_;
    void* context_;
    uint32_t readFramebuffer_ = 0;
    bool s3tc_ = false;
    bool anisotropy_ = false;
};

}  // namespace d3d9
