#pragma once
// Engine tests that draw for real: the engine started on the OpenGL device
// (SDL's offscreen video driver, Mesa's software renderer) with a square
// camera whose frame and depth buffers the test reads back.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/colour.h"
#include "platform/win32/fake_window.h"

struct RwCamera;

namespace test {

class GlEngine {
public:
    explicit GlEngine(int32_t size) : GlEngine(size, size) {}
    // A camera of a window's shape.
    GlEngine(int32_t width, int32_t height)
        : width_(width), height_(height), window_(width, height) {}
    GlEngine(const GlEngine&) = delete;
    GlEngine& operator=(const GlEngine&) = delete;

    // Init (with the world plug-in, then the plug-ins attachPlugins attaches
    // when given), open, start and the camera on a frame of its own; false at
    // the first step that fails (SDL's error says why).
    bool Start(bool (*attachPlugins)() = nullptr);
    // The camera, then stop, close and term, whatever state the engine is in.
    void Stop();

    // The camera raster's pixels as 0xRRGGBB, top row first; empty when it
    // cannot be read.
    std::vector<uint32_t> ReadFrame() const;

    RwCamera* camera = nullptr;

private:
    int32_t width_;
    int32_t height_;
    win32::FakeWindow window_;
    bool initialised_ = false;
};

// The frame most drawing tests use: its side, its clear colour (also as
// 0xRRGGBB), and how many pixels either side of an edge are not compared.
inline constexpr int32_t kFrameSize = 64;
inline constexpr RwColour32 kFrameClear = {0x20, 0x30, 0x40, 255};
inline constexpr uint32_t kFrameClearRgb = 0x203040;
inline constexpr float kFrameMargin = 1.5f;

// An expected pixel that is not compared (one on an edge).
inline constexpr uint32_t kAnyPixel = 0xFFFFFFFF;

// Compares a size x size frame with expected(x, y) within the tolerance per
// channel, reporting the first misses as test failures; the miss count.
int CompareFrame(const std::vector<uint32_t>& frame, int32_t size,
                 const std::function<uint32_t(int32_t x, int32_t y)>& expected, int tolerance);

}  // namespace test
