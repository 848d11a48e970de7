#pragma once
// Where a world point shows on a camera's frame, through the camera's matrix
// and view window: drawing tests look there for what the scene put at it.

#include <cmath>
#include <cstdint>

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "framework/scene/scene_projection.h"

namespace test {

struct FramePixel {
    int32_t x = -1;
    int32_t y = -1;
    bool Inside() const { return x >= 0 && y >= 0; }
};

// The pixel the point falls in; (-1, -1) when it lies behind the camera or
// off its frame.
inline FramePixel ProjectedPixel(RwCamera* camera, const RwVec3& point) {
    const RwSurface* frame = camera ? camera->frameBuffer : nullptr;
    if (!frame) return {};
    RwVec3 raster{};
    ProjectToRaster(&raster, &point, 1, camera, nullptr);
    const auto x = int32_t(std::floor(raster.x));
    const auto y = int32_t(std::floor(raster.y));
    if (raster.z <= 0.0f || x < 0 || y < 0 || x >= frame->width || y >= frame->height) return {};
    return {x, y};
}

}  // namespace test
