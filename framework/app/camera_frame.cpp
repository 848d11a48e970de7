#include "framework/app/camera_frame.h"

#include "engine/core/camera.h"
#include "engine/core/xform.h"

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
    RwXform* frame = camera->object.xform;
    RwAttachable_SetXform(&camera->object, nullptr);
    if (frame) RwXform_Destroy(frame);
    RwCamera_Destroy(camera);
}
