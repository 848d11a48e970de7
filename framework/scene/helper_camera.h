#pragma once
// A second camera that follows a named object of its world from a fixed
// distance and height, moving and turning smoothly over two seconds; and an
// orbiting search for a free view of a point.

#include <cstdint>
#include <string>

#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "engine/plugins/rot_quat.h"
#include "framework/scene/inches.h"

struct RpClump;
struct RwCamera;
struct RwSurface;
struct RwXform;

class HelperCamera {
public:
    static constexpr float kFollowDistance = Inches(10);
    static constexpr float kFollowHeight = Inches(15);

    // The camera draws into the two rasters when given (the video
    // subsystem's frame and depth rasters; the framework cannot reach the
    // subsystem itself).
    HelperCamera(RwSurface* frameRaster, RwSurface* depthRaster);
    ~HelperCamera();
    HelperCamera(const HelperCamera&) = delete;
    HelperCamera& operator=(const HelperCamera&) = delete;

    // Blend 0: the caller sets 1.0 to start a new approach at the next update.
    void SetName(const std::string& name);
    // Names compare exactly; each clump's frame first, then its frames depth
    // first.
    bool FindTarget(RpClump** outClump, RwXform** outFrame) const;
    // True while idle (no name); false when the target is not found.
    bool Update(float dt);
    bool Render();
    void Draw();
    // Turns the eye about the target point by step degrees until a sphere of
    // the camera's radius reaches the point unhindered (the eye then written
    // out); false when a step is 0 or less, when a turn meets an opaque
    // surface, or after the last step.
    bool OrbitAround(RwXformMatrix eye, const RwVec3* axis, const RwVec3* target,
                     RpClump* targetClump, float totalAngle, float stepAngle, RwVec3* outPosition,
                     float* outAngle) const;

    RwCamera* camera = nullptr;
    float radius = Inches(3);
    std::string targetName;
    float distanceSetting = kFollowDistance;
    float secondRadiusSetting = Inches(3);
    // The follow offset stands behind the target until an approach sets it.
    RwVec3 offset{0.0f, 0.0f, -kFollowDistance};
    RtRotQuatArc slerp{};
    RtRotQuat startRotation{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat endRotation{0.0f, 0.0f, 0.0f, 1.0f};
    float blend = 0.0f;
    float screenRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float borderWidth = 0.0f;
};

// An empty update of a camera: its depth cleared, depth writes on.
void ClearCameraDepthOnly(RwCamera* camera);
