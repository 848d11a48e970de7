/*
 * Builds a terrain world with a wall of clumps in front of a camera, draws it one frame at a time,
 * and takes it apart again. Construction stops early when the world or a clump cannot be made, and
 * since camera_ is stored last, Made tells whether it got through to the end. Draw needs a made
 * scene, while the destructor also copes with a partial one.
 */
#include "bench/frame_scene.h"

#include "bench/scene.h"
#include "engine/core/camera.h"
#include "engine/core/image/surface.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"

namespace bench {
namespace {

constexpr int32_t kWallColumns = 25;
constexpr int32_t kGridSide = 8;  // vertices along each side of a drawable's grid

}  // namespace

FrameScene::FrameScene(int32_t width, int32_t height, int32_t drawables) {
    world_ = Scene_Terrain(TerrainSize{2, 4, 4});
    if (!world_) return;
    // The wall stands 40 units ahead, centred on the camera's line of sight.
    const float span = 2.0f * kSectorSpan;
    for (int32_t d = 0; d < drawables; ++d) {
        RpClump* clump = Scene_GridClump(kGridSide, kGridSide, 1 + d % 2);
        if (!clump) return;
        const RwVec3 across{1, 0, 0};
        // With 25 columns two units apart, drawable 26 falls in column 1 of row 1, at x = span / 2
        // - 23 and y = -18.
        const RwVec3 at{span / 2 - 25.0f + 2.0f * float(d % kWallColumns),
                        -20.0f + 2.0f * float(d / kWallColumns), 40.0f};
        RwXform_Rotate(clump->xform, &across, -90.0f, RW_COMBINE_REPLACE);
        // Post-combining moves the clump after it has been turned, so the turn happens about its
        // own origin and the offsets stay in world axes.
        RwXform_Translate(clump->xform, &at, RW_COMBINE_POST);
        RpWorld_AddClump(world_, clump);
        clumps_.push_back(clump);
    }
    RwCamera* camera = RwCamera_Create();
    RwXform* frame = RwXform_Create();
    const RwVec3 eye{span / 2, 0.0f, 0.0f};
    RwXform_Translate(frame, &eye, RW_COMBINE_REPLACE);
    RwAttachable_SetXform(&camera->object, frame);
    RwCamera_SetFarClip(camera, 200.0f);
    camera->frameBuffer = RwSurface_Create(width, height, 0, RW_SURFACE_CAMERA);
    camera->depthBuffer = RwSurface_Create(width, height, 0, RW_SURFACE_DEPTH);
    RpWorld_AddCamera(world_, camera);
    camera_ = camera;
}

FrameScene::~FrameScene() {
    for (RpClump* clump : clumps_) {
        RpWorld_RemoveClump(world_, clump);
        RpClump_Destroy(clump);
    }
    if (camera_) {
        RpWorld_RemoveCamera(world_, camera_);
        RwSurface_Destroy(camera_->frameBuffer);
        RwSurface_Destroy(camera_->depthBuffer);
        RwXform* frame = camera_->object.xform;
        RwAttachable_DetachXform(&camera_->object);
        RwCamera_Destroy(camera_);
        RwXform_Destroy(frame);
    }
    if (world_) RpWorld_Destroy(world_);
}

bool FrameScene::Draw() {
    static constexpr RwColour32 kClear{32, 48, 64, 255};
    if (!RwCamera_BeginUpdate(camera_)) return false;
    const bool drawn = RwCamera_Clear(camera_, &kClear, RW_CLEAR_FRAME_BUFFER | RW_CLEAR_DEPTH) &&
                       RpWorld_Render(world_);
    // EndUpdate stands first so that it runs even when clearing or rendering failed, closing the
    // update that began.
    return RwCamera_EndUpdate(camera_) && drawn;
}

}  // namespace bench
