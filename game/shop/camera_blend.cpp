/*
 * Carries a camera from one pose to another: Start captures both ends, Advance places the camera a
 * step further, and Finish or Stop clears the progress. Position and turning share one eased
 * value, while the view window follows the raw progress. PutBack reads just the saved pose and the
 * first window, neither of which Finish touches, so it also works after Finish.
 */
#include "game/shop/camera_blend.h"

#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/scene/rotation_blend.h"

namespace {

// A start just above 0 marks the blend under way before its first update.
constexpr float kBlendStart = 0.000001f;

void PlaceCamera(RwCamera* camera, const RwXformMatrix& matrix, const RwVec2& window) {
    if (!camera) return;
    RwCamera_SetViewWindow(camera, &window);
    if (camera->object.xform) RwXform_Transform(camera->object.xform, &matrix, RW_COMBINE_REPLACE);
}

}  // namespace

RwXformMatrix* CameraPose(RwCamera* camera) {
    return camera && camera->object.xform ? RwXform_GetWorldMatrix(camera->object.xform) : nullptr;
}

bool CameraBlend::Start(RwCamera* from, RwCamera* to, bool fromFollow) {
    running_ = 1;
    fromFollow_ = fromFollow ? 1 : 0;
    // When a pose is missing, the return below leaves the progress, the saved pose and the path as
    // they were.
    const RwXformMatrix* start = CameraPose(from);
    const RwXformMatrix* end = CameraPose(to);
    if (!start || !end) return false;
    RtRotQuat_FromMatrix(&from_, start);
    RtRotQuat_FromMatrix(&to_, end);
    RtRotQuat_PrepareSlerp(&from_, &to_, &arc_);
    progress_ = kBlendStart;
    windowFrom_ = from->viewWindow;
    windowTo_ = to->viewWindow;
    savedPose_ = fromFollow_ ? *end : *start;
    const RwVec3 points[2] = {start->pos, end->pos};
    path_.BuildSmooth(points, 2, false);
    return true;
}

void CameraBlend::Advance(RwCamera* camera, float dt) {
    progress_ = std::fmin(progress_ + dt, 1.0f);
    // A quarter sine starts fast and settles gently: at progress 0.5 it gives about 0.71, while
    // the window is exactly halfway.
    const float t = std::sin(progress_ * kHalfPi);
    RwVec3 position{};
    path_.Evaluate(t, &position);
    const RwXformMatrix pose = QuatMatrix(Slerp(arc_, from_, to_, t), position);
    const RwVec2 window{windowFrom_.x + (windowTo_.x - windowFrom_.x) * progress_,
                        windowFrom_.y + (windowTo_.y - windowFrom_.y) * progress_};
    PlaceCamera(camera, pose, window);
}

bool CameraBlend::Finish() {
    // Read before the flag is cleared below, or the answer would be lost.
    const bool returned = fromFollow_ != 0;
    progress_ = 0.0f;
    fromFollow_ = 0;
    running_ = 0;
    return returned;
}

void CameraBlend::PutBack(RwCamera* camera) const { PlaceCamera(camera, savedPose_, windowFrom_); }

// Leaves running_ as it is; ForgetRunning clears that separately.
void CameraBlend::Stop() {
    progress_ = 0.0f;
    fromFollow_ = 0;
}
