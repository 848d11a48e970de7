/*
 * Builds and tears down the camera that menus render through, alone or with an empty world around
 * it. The rasters are borrowed from the video subsystem and are set only when it exists. A pair
 * comes back even if one half failed, so a caller tests both pointers before drawing.
 */
#include "framework/ui/menu_camera.h"

#include "engine/core/camera.h"
#include "engine/core/vector.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/camera_frame.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/scene_xforms.h"

RwCamera* CreateMenuCamera() {
    RwCamera* camera = CreateCameraOnFrame();
    if (!camera) return nullptr;
    const RwVec3 eye{0.0f, 0.0f, -1.0f};
    const RwVec3 target{0.0f, 0.0f, 0.0f};
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    XformLookAt(camera->object.xform, &eye, &target, &up);
    RwCamera_SetFarClip(camera, 30.0f);
    RwCamera_SetNearClip(camera, 0.1f);
    const MainFramework* app = GetApplication();
    if (app && app->video) {
        camera->frameBuffer = app->video->GetFrameRaster();
        camera->depthBuffer = app->video->GetDepthRaster();
    }
    return camera;
}

MenuWorldCamera CreateMenuWorldCamera(float reach) {
    const RwBounds3 box{{reach, reach, reach}, {-reach, -reach, -reach}};
    MenuWorldCamera view{RpWorld_Create(&box), CreateMenuCamera()};
    if (view.world && view.camera) RpWorld_AddCamera(view.world, view.camera);
    return view;
}

void DestroyMenuWorldCamera(MenuWorldCamera& view) {
    if (view.camera) {
        DestroyWindowCamera(view.camera);
    }
    if (view.world) RpWorld_Destroy(view.world);
    // With both pointers null, a second call on the same view does nothing.
    view = {};
}
