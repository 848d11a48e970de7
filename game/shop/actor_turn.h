#pragma once
// An actor's smooth turn toward a heading: linear progress over its share of
// a half turn's time, only the slerp's parameter eased, so a turn takes the
// same time whatever the frame rate.

#include "engine/core/matrix.h"
#include "engine/plugins/rot_quat.h"

class ActorTurn {
public:
    // From the current orientation toward the look matrix's; a heading within
    // a small angle is taken as reached at once.
    void Begin(const RwXformMatrix& current, const RwXformMatrix& look);
    // No turn under way.
    void Cancel();
    // The next orientation of a turn under way; false when none is.
    bool Step(float dt, RtRotQuat* orientation);
    // Whether this frame counts as turning; refreshed from the progress.
    bool IsTurning() const { return turning_ != 0; }
    void RefreshTurning() { turning_ = InProgress() ? 1 : 0; }
    void StopTurning() { turning_ = 0; }
    void SetHalfTurnTime(float seconds) { halfTurnTime_ = seconds; }
    bool InProgress() const { return param_ > 0.0f && param_ <= 1.0f; }

private:
    // 0 when not turning, else the turn's linear progress in (0, 1].
    float param_ = 0.0f;
    RtRotQuat from_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat to_{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuatArc arc_{};
    float halfTurnTime_ = 0.0f;  // seconds for a half turn
    float fraction_ = 0.0f;      // of a half turn
    uint8_t turning_ = 0;
};
