#pragma once
// A boat of the city file: one of the city view's scene models sailing its
// own spline, swaying sideways, with a foaming wake of the places it passed.

#include <cstdint>

#include "engine/core/vector.h"

struct RpClump;
struct RpCurve;
struct RwInstantVertex;

struct WakePoint {
    RwVec3 position;
    RwVec3 side;  // the boat's right vector when recorded
    float v;      // texture coordinate along the ribbon
};

// The newest wake points first, at most kCapacity; a new point past that
// drops the oldest. Fixed storage, so recording never allocates.
class WakeTrail {
public:
    static constexpr int32_t kCapacity = 20;

    void Push(const WakePoint& point);
    void Clear() { count_ = 0; }
    int32_t Count() const { return count_; }
    // k = 0 the newest .. Count() - 1 the oldest.
    const WakePoint& At(int32_t k) const;

private:
    WakePoint points_[kCapacity] = {};
    int32_t newest_ = 0;
    int32_t count_ = 0;
};

struct Boat {
    float speed = 0.0f;        // spline parameter per scaled second, 0.005 .. 0.01
    RpClump* clump = nullptr;  // a city view scene model's (not owned)
    float t = 0.0f;
    RpCurve* path = nullptr;
    RwVec3 position{};
    RwVec3 motion{};
    float sway = 0.0f;      // sideways offset along the path's right vector
    float swayRate = 0.0f;  // units per scaled second; the sign gives the direction
    float swayLimit = 0.0f;
    WakeTrail wake;
};

// One step of scaled time: along the path with the sway applied to the
// model's frame; then the sway moves on, and at +-swayLimit the step is
// undone and the direction reversed. A recording step puts a wake point
// in front whose v is |motion| - fmod(runningTime, 1000).
void Boat_Step(Boat& boat, float scaledDt, bool recordWake, float runningTime);

// The wake as one indexed triangle strip: three vertices a point (left,
// centre, right, 0.1 above the water), 7n - 8 indices. Nothing (false)
// below two points. The arrays hold WakeStrip_Vertices(n) and
// WakeStrip_Indices(n).
inline int32_t WakeStrip_Vertices(int32_t points) { return 3 * points; }
inline int32_t WakeStrip_Indices(int32_t points) { return 7 * points - 8; }
bool WakeStrip_Build(const WakeTrail& wake, RwInstantVertex* vertices, uint16_t* indices);
