#pragma once
// The window an OpenGL menu test draws into: the GL engine's camera rasters
// as the application's video (as far as pages read it), and the frame it
// read back kept as an RGB PNG beside the test's output.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "framework/app/video_subsystem.h"

namespace test {

class GlWindowVideo : public VideoSubsystem {
public:
    GlWindowVideo(RwCamera* camera, int width, int height)
        : camera_(camera), width_(width), height_(height) {}
    RwSurface* GetFrameRaster() override { return camera_->frameBuffer; }
    RwSurface* GetDepthRaster() override { return camera_->depthBuffer; }
    int GetWidth() override { return width_; }
    int GetHeight() override { return height_; }

private:
    RwCamera* camera_;
    int width_, height_;
};

// Pixels as 0xRRGGBB, rows from the top.
inline bool WriteFramePng(const std::string& path, const std::vector<uint32_t>& frame,
                          int32_t width, int32_t height) {
    std::vector<uint8_t> rgb;
    for (uint32_t p : frame)
        for (int shift : {16, 8, 0}) rgb.push_back(uint8_t(p >> shift));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return written;
}

}  // namespace test
