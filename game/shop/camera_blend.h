#pragma once
// The shop view's glide from one camera pose to the next over one real
// second: eased along a smooth path between the two positions, turning
// between the two orientations and widening or narrowing the view window,
// and the pose the blended camera gets back when the glide ends.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/plugins/rot_quat.h"
#include "framework/scene/cubic_spline.h"

struct RwCamera;

// The camera's world pose; null without a camera or its frame.
RwXformMatrix* CameraPose(RwCamera* camera);

class CameraBlend {
public:
    // From the start of a blend until it ends, or the view loads a level.
    bool Running() const { return running_ != 0; }
    // 0 without a blend; (0, 1) blending; 1 after one real second.
    float Progress() const { return progress_; }
    // What the blended camera gets back when the blend ends.
    const RwXformMatrix& SavedPose() const { return savedPose_; }

    // Counts as running either way; false, with nothing to blend, when
    // either camera has no pose. The camera back from the follow camera
    // keeps the target's pose, any other its own.
    bool Start(RwCamera* from, RwCamera* to, bool fromFollow);
    // dt on along the blend, the camera placed there.
    void Advance(RwCamera* camera, float dt);
    // The blend's second is up: nothing runs; true when it returned from
    // the follow camera, false when the scene steps to the next view.
    bool Finish();
    // A new blend takes over: the one under way stops where it is.
    void Cut() { progress_ = 0.0f; }
    // The blended camera gets back its window and saved pose.
    void PutBack(RwCamera* camera) const;
    // A camera switch ends with a step to the next view unless it says
    // otherwise.
    void DropFollowReturn() { fromFollow_ = 0; }
    // The level goes: no blend, none from the follow camera.
    void Stop();
    // A loaded level starts with none running.
    void ForgetRunning() { running_ = 0; }

private:
    float progress_ = 0.0f;
    RwXformMatrix savedPose_{};
    CubicSpline path_;
    RtRotQuat from_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat to_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuatArc arc_{};
    RwVec2 windowFrom_{};
    RwVec2 windowTo_{};
    uint8_t running_ = 0;
    uint8_t fromFollow_ = 0;
};
