#pragma once
// A piecewise cubic Bezier path through control points, evaluated by a
// parameter from 0 to 1: paths of cars, walkers and cameras, and the
// strength curves of morph tracks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/matrix.h"

class CubicSpline {
public:
    // The handles are absolute positions.
    struct ControlPoint {
        RwVec3 position;
        RwVec3 inHandle;
        RwVec3 outHandle;
    };

    // Handles a sixth of the neighbours' span from each interior point. One
    // point gives a constant path; none an empty one.
    void BuildSmooth(const RwVec3* points, int32_t count, bool looping);
    // Handles on the points: every segment eases in and out.
    void BuildEased(const RwVec3* points, int32_t count, bool looping);

    // Room for that many control points, so paths rebuilt often (turns at
    // road nodes) allocate only once.
    void Reserve(int32_t count) { controlPoints_.reserve(static_cast<std::size_t>(count)); }

    // An empty path leaves out at the origin.
    void Evaluate(float t, RwVec3* out) const;
    // Unit derivative; the origin on an empty path.
    void EvaluateTangent(float t, RwVec3* out) const;
    // Position and orientation with the tangent as the at axis.
    void GetFrame(float t, RwXformMatrix* out) const;

    const std::vector<ControlPoint>& GetControlPoints() const { return controlPoints_; }
    bool IsLooping() const { return looping_ != 0; }

private:
    struct Segment {
        const ControlPoint* from;
        const ControlPoint* to;
        float u;
    };
    // Null ends on an empty path.
    Segment Locate(float t) const;

    std::vector<ControlPoint> controlPoints_;
    uint8_t looping_ = 0;
};
