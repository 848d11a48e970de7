/*
 * Creates cameras that draw into a rectangle of the application's own frame and depth surfaces,
 * and worlds for previews. A camera made here has two window surfaces that share their parents'
 * pixels, so it must go through DestroyRasterCamera, which frees the windows as well.
 */
#include "framework/ui/raster_camera.h"

#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/world/world.h"
#include "framework/app/camera_frame.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"

namespace {

constexpr float kPreviewReach = 150.0f;

// A surface without pixels of its own over rect of parent.
RwSurface* WindowOnto(RwSurface* parent, const RwRect& rect, uint32_t type) {
    if (!parent) return nullptr;
    RwSurface* window = RwSurface_Create(0, 0, 0, type | RW_SURFACE_DONT_ALLOCATE);
    if (window && !RwSurface_MakeSubSurface(window, parent, &rect)) {
        // A window that could not be attached is destroyed here, so the caller gets a working one
        // or null.
        RwSurface_Destroy(window);
        return nullptr;
    }
    return window;
}

}  // namespace

RpWorld* CreatePreviewWorld() {
    const RwBounds3 box{{kPreviewReach, kPreviewReach, kPreviewReach},
                        {-kPreviewReach, -kPreviewReach, -kPreviewReach}};
    return RpWorld_Create(&box);
}

RwCamera* CreateRasterCamera(const RwRect& rect, float viewHeight) {
    const MainFramework* app = GetApplication();
    VideoSubsystem* video = app ? app->video : nullptr;
    // A height of zero would divide by zero in the view window below.
    if (!video || rect.height <= 0) return nullptr;
    RwCamera* camera = CreateCameraOnFrame();
    if (!camera) return nullptr;
    camera->frameBuffer = WindowOnto(video->GetFrameRaster(), rect, RW_SURFACE_CAMERA);
    camera->depthBuffer = WindowOnto(video->GetDepthRaster(), rect, RW_SURFACE_DEPTH);
    if (!camera->frameBuffer || !camera->depthBuffer) {
        // Copes with just one of the two windows having been made.
        DestroyRasterCamera(camera);
        return nullptr;
    }
    RwCamera_SetFarClip(camera, 100.0f);
    RwCamera_SetNearClip(camera, 0.1f);
    // Keeps the rectangle's proportions: 200 by 100 pixels with viewHeight 2 gives a view 4 wide
    // and 2 high.
    const RwVec2 window{
        static_cast<float>(rect.width) * viewHeight / static_cast<float>(rect.height), viewHeight};
    RwCamera_SetViewWindow(camera, &window);
    RwCamera_SetProjection(camera, RW_PROJECTION_PARALLEL);
    return camera;
}

void DestroyRasterCamera(RwCamera* camera) {
    if (!camera) return;
    RwSurface* frameWindow = camera->frameBuffer;
    RwSurface* depthWindow = camera->depthBuffer;
    // Detaches both windows first, so the camera no longer refers to them when they are destroyed.
    camera->frameBuffer = nullptr;
    camera->depthBuffer = nullptr;
    if (depthWindow) RwSurface_Destroy(depthWindow);
    if (frameWindow) RwSurface_Destroy(frameWindow);
    DestroyCameraAndFrame(camera);
}
