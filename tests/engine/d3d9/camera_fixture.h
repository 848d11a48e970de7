// A started engine with a camera on a frame, drawing into a raster of the
// main window (or a camera texture) with a window-sized z raster.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "driver_fixture.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "engine/d3d9/device_reset.h"

namespace d3d9_driver_test {

class CameraTest : public DriverTest {
protected:
    // The frame raster of the given type and size; a z raster of that size
    // unless withDepth is false. The log starts empty.
    bool StartCamera(uint32_t frameType = RW_SURFACE_CAMERA, int32_t width = 640,
                     int32_t height = 480, bool withDepth = true) {
        if (!Start()) return false;
        camera = RwCamera_Create();
        frame = RwXform_Create();
        if (!camera || !frame) return false;
        RwAttachable_SetXform(&camera->object, frame);
        camera->frameBuffer = RwSurface_Create(width, height, 0, frameType);
        if (withDepth) camera->depthBuffer = RwSurface_Create(width, height, 0, RW_SURFACE_DEPTH);
        ClearLog();
        return camera->frameBuffer && (!withDepth || camera->depthBuffer);
    }

    void TearDown() override {
        RwDxDevice_SetResetHook(nullptr);
        if (camera) {
            for (RwSurface* raster : {camera->frameBuffer, camera->depthBuffer})
                if (raster) RwSurface_Destroy(raster);
            RwAttachable_DetachXform(&camera->object);
            RwCamera_Destroy(camera);
        }
        if (frame) RwXform_Destroy(frame);
        camera = nullptr;
        frame = nullptr;
        DriverTest::TearDown();
    }

    // The index of the first logged line of call that starts with prefix, or -1.
    static int LineOf(const std::string& prefix) {
        const std::vector<std::string> lines = Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
        return -1;
    }

    RwCamera* camera = nullptr;
    RwXform* frame = nullptr;
};

}  // namespace d3d9_driver_test
