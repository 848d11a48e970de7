#pragma once
// The city view's camera: the engine camera on its own frame, the zoom that
// scales its view angle, the pan collected from the mouse until the next
// update, whether the current drag panned or turned, and the fly-to blend
// between two poses.

#include "engine/core/camera.h"
#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "engine/plugins/rot_quat.h"
#include "framework/app/camera_frame.h"

struct RpWorld;

class CityCamera {
public:
    static constexpr float kZoomMin = 0.4f;
    static constexpr float kZoomMax = 1.0f;

    // On its frame in the world with the clip distances and the video's
    // buffers; false (no camera) when none could be made.
    bool Create(RpWorld* world);
    void Destroy() { camera_.reset(); }
    RwCamera* Get() const { return camera_.get(); }

    float Zoom() const { return zoom_; }
    // Held within [kZoomMin, kZoomMax].
    void ZoomBy(float step);
    // The view window for the screen's aspect ratio and the zoom.
    void SetViewWindow(float aspect) const;

    // Mouse pans add up until the update takes them.
    void Pan(const RwVec3& offset);
    const RwVec3& PendingPan() const { return pan_; }
    RwVec3 TakePan();
    void MarkTurned() { turned_ = true; }
    // Whether the drag panned (turned) since the last ask.
    bool TakePanned();
    bool TakeTurned();
    bool Panned() const { return panned_; }
    bool Turned() const { return turned_; }

    // From the camera's pose to the target's, eased over a second.
    void StartBlend(const RwXformMatrix& from, const RwXformMatrix& to);
    void StepBlend(float dt);
    bool Blending() const { return blend_ != 0.0f; }
    // 0 idle, else 1e-6 .. 1.
    float Blend() const { return blend_; }
    const RwVec3& BlendTarget() const { return blendToPos_; }

private:
    WindowCameraOwner camera_;
    float zoom_ = kZoomMax;
    RwVec3 pan_{};
    bool panned_ = false;
    bool turned_ = false;
    RtRotQuatArc blendCache_{};
    float blend_ = 0.0f;  // 0 idle, else 1e-6 .. 1
    RtRotQuat blendFrom_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat blendTo_{0.0f, 0.0f, 0.0f, 1.0f};
    RwVec3 blendFromPos_{};
    RwVec3 blendToPos_{};
};
