/*
 * Opens a camera with a raster of the given size, then the 2D toolkit over it, then the player
 * module; the destructor takes them down in reverse order.
 */
#include "bench/toolkit_2d.h"

#include "engine/2d/kit.h"
#include "engine/2d/player.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "framework/app/camera_frame.h"

namespace bench {

bool Toolkit2D::Open(int32_t width, int32_t height) {
    camera_ = CreateCameraOnFrame();
    if (!camera_) return false;
    camera_->frameBuffer = RwSurface_Create(width, height, 0, RW_SURFACE_CAMERA);
    playerOpen_ =
        camera_->frameBuffer && Rt2dKit_Open(camera_) == 1 && Rt2dPlayer_OpenModule() == 1;
    return playerOpen_;
}

Toolkit2D::~Toolkit2D() {
    if (playerOpen_) Rt2dPlayer_CloseModule();
    if (!camera_) return;
    Rt2dKit_Close();
    if (camera_->frameBuffer) RwSurface_Destroy(camera_->frameBuffer);
    // Cleared so the camera is not destroyed while still pointing at a raster that is gone.
    camera_->frameBuffer = nullptr;
    DestroyCameraAndFrame(camera_);
}

}  // namespace bench
