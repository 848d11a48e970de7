/*
 * Makes cameras that draw into the window's own colour and depth rasters, and a separate raster of
 * the window's size. A camera only borrows the window's rasters, while the copy belongs to the
 * caller, so the first are detached and the second is destroyed. Both destroy functions null the
 * caller's pointer, which makes a second call harmless.
 */
#include "game/minigames/mini_game_camera.h"

#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "engine/world/world_membership.h"
#include "framework/app/camera_frame.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/services/frame_timer.h"
#include "framework/ui/ui_application.h"

namespace {

constexpr float kNearClip = 1.0f;
constexpr float kFarClip = 1000.0f;
constexpr float kHalfView = kQuarterPi;  // 45 degrees

}  // namespace

RwCamera* MiniGames_CreateCamera(const RwXformMatrix& matrix, RpWorld* world) {
    RwCamera* camera = CreateCameraOnFrame();
    if (!camera) return nullptr;
    if (MainFramework* app = GetApplication(); app && app->video) {
        camera->frameBuffer = app->video->GetFrameRaster();
        camera->depthBuffer = app->video->GetDepthRaster();
    }
    RwXform* frame = camera->object.xform;
    frame->modelling = matrix;
    // The matrix was written straight into the frame, so the frame has to be marked for its world
    // matrix to be worked out again.
    RwXform_MarkDirty(frame);
    RwCamera_SetNearClip(camera, kNearClip);
    RwCamera_SetFarClip(camera, kFarClip);
    const float width = float(Ui_ScreenWidth());
    const float height = float(Ui_ScreenHeight());
    const float aspect = height > 0.0f ? width / height : 1.0f;
    // The longer side gets 1, the tangent of 45 degrees; for the shorter one the angle is divided,
    // not the tangent. At 1024 by 768 the aspect is 1.333, the angle 33.75 degrees and the height
    // about 0.668.
    const RwVec2 window = aspect > 1.0f ? RwVec2{1.0f, std::tan(kHalfView / aspect)}
                                        : RwVec2{std::tan(kHalfView * aspect), 1.0f};
    RwCamera_SetViewWindow(camera, &window);
    if (world) RpWorld_AddCamera(world, camera);
    return camera;
}

void MiniGames_DestroyCamera(RwCamera*& camera) {
    if (!camera) return;
    if (RpWorld* world = RwCamera_GetWorld(camera)) RpWorld_RemoveCamera(world, camera);
    // The rasters belong to the video subsystem, so the camera lets go of them before it is
    // destroyed.
    camera->frameBuffer = nullptr;
    camera->depthBuffer = nullptr;
    DestroyCameraAndFrame(camera);
    camera = nullptr;
}

RwSurface* MiniGames_CreateScreenCopy() {
    MainFramework* app = GetApplication();
    RwSurface* frame = app && app->video ? app->video->GetFrameRaster() : nullptr;
    return frame ? RwSurface_Create(frame->width, frame->height, frame->depth,
                                    RW_SURFACE_CAMERA_TEXTURE)
                 : nullptr;
}

void MiniGames_DestroyScreenCopy(RwSurface*& copy) {
    if (copy) RwSurface_Destroy(copy);
    copy = nullptr;
}

void MiniGames_ReadFrameTimerOnce() {
    if (MainFramework* app = GetApplication(); app && app->frameTimer) app->frameTimer->Elapsed();
}
