/*
 * Pairs a camera with a frame of its own: creation yields both or nothing, and both teardown paths
 * end in DestroyCameraAndFrame, which unlinks the frame before destroying it.
 */
#include "framework/app/camera_frame.h"

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"

RwCamera* CreateCameraOnFrame() {
    RwCamera* camera = RwCamera_Create();
    if (!camera) return nullptr;
    RwXform* frame = RwXform_Create();
    if (!frame) {
        RwCamera_Destroy(camera);
        return nullptr;
    }
    RwAttachable_SetXform(&camera->object, frame);
    return camera;
}

void DestroyCameraAndFrame(RwCamera* camera) {
    if (!camera) return;
    // Read before the detach below, after which the camera no longer leads to its frame.
    RwXform* frame = camera->object.xform;
    RwAttachable_SetXform(&camera->object, nullptr);
    if (frame) RwXform_Destroy(frame);
    RwCamera_Destroy(camera);
}

void DestroyWindowCamera(RwCamera* camera) {
    if (!camera) return;
    // Leaving the world comes first, so the world keeps no pointer to a destroyed camera.
    if (RpWorld* world = RwCamera_GetWorld(camera)) RpWorld_RemoveCamera(world, camera);
    camera->frameBuffer = nullptr;
    camera->depthBuffer = nullptr;
    DestroyCameraAndFrame(camera);
}
