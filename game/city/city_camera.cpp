/*
 * Owns the city view's camera and the state that steers it: zoom, gathered panning and a timed
 * blend between two poses. Create must succeed before SetViewWindow or a running blend touches the
 * camera. Pans and the panned and turned flags are held until a Take call reads and clears them.
 */
#include "game/city/city_camera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/image/texture.h"
#include "engine/core/xform.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"
#include "framework/app/camera_frame.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/scene_xforms.h"

namespace {

constexpr float kNearClip = 1.0f;
constexpr float kFarClip = 1200.0f;
constexpr float kHalfAngle = 0.43633232f;
// Not zero, because a blend_ of 0 means that no blend is running.
constexpr float kBlendStart = 0.000001f;

}  // namespace

bool CityCamera::Create(RpWorld* world) {
    camera_.reset(CreateCameraOnFrame());
    RwCamera* camera = camera_.get();
    if (!camera) return false;
    RwCamera_SetFarClip(camera, kFarClip);
    RwCamera_SetNearClip(camera, kNearClip);
    RpWorld_AddCamera(world, camera);
    MainFramework* app = GetApplication();
    if (VideoSubsystem* video = app ? app->video : nullptr) {
        camera->frameBuffer = video->GetFrameRaster();
        camera->depthBuffer = video->GetDepthRaster();
    }
    return true;
}

void CityCamera::ZoomBy(float step) { zoom_ = std::clamp(zoom_ + step, kZoomMin, kZoomMax); }

void CityCamera::SetViewWindow(float aspect) const {
    // The wider side gets the full angle. At zoom 1 and aspect 2 the window is tan(0.436) = 0.47
    // by tan(0.218) = 0.22.
    const float a = zoom_ * kHalfAngle;
    const float r = aspect;
    const RwVec2 window =
        r > 1.0f ? RwVec2{std::tan(a), std::tan(a / r)} : RwVec2{std::tan(a * r), std::tan(a)};
    RwCamera_SetViewWindow(camera_.get(), &window);
}

void CityCamera::Pan(const RwVec3& offset) {
    // Offsets add up until TakePan, so several pans between two reads are not lost.
    pan_ = RwVec3_Add(pan_, offset);
    panned_ = true;
}

RwVec3 CityCamera::TakePan() {
    const RwVec3 pan = pan_;
    pan_ = RwVec3{};
    return pan;
}

bool CityCamera::TakePanned() { return std::exchange(panned_, false); }

bool CityCamera::TakeTurned() { return std::exchange(turned_, false); }

void CityCamera::StartBlend(const RwXformMatrix& from, const RwXformMatrix& to) {
    blend_ = kBlendStart;
    RtRotQuat_FromMatrix(&blendFrom_, &from);
    RtRotQuat_FromMatrix(&blendTo_, &to);
    // The cache belongs to this pair of rotations, so it must be prepared after both are set.
    RtRotQuat_PrepareSlerp(&blendFrom_, &blendTo_, &blendCache_);
    blendFromPos_ = from.pos;
    blendToPos_ = to.pos;
}

void CityCamera::StepBlend(float dt) {
    if (blend_ == 0.0f) return;
    blend_ = std::min(blend_ + dt, 1.0f);
    // The sine starts fast and eases out: halfway through, at 0.5, the camera has covered 71% of
    // the way.
    const float s = std::sin(blend_ * kHalfPi);
    const RwVec3 position =
        RwVec3_Add(blendFromPos_, RwVec3_Scale(RwVec3_Sub(blendToPos_, blendFromPos_), s));
    const RwXformMatrix pose = QuatMatrix(Slerp(blendCache_, blendFrom_, blendTo_, s), position);
    SetXformWorldMatrix(camera_->object.xform, &pose, RW_COMBINE_REPLACE);
    // The min above makes the end exactly 1, so this test is met, and it comes after the final
    // pose has been set.
    if (blend_ == 1.0f) blend_ = 0.0f;
}
