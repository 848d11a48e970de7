/*
 * Moves a boat along its curve and turns the places it passed into a fading ribbon of triangles.
 * Boat_Step poses the model and may push a wake point into a fixed ring; WakeStrip_Build later
 * reads that ring from newest to oldest and fills the caller's arrays.
 */
#include "game/city/city_boat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/im3d.h"
#include "engine/core/matrix.h"
#include "engine/core/xform.h"
#include "engine/plugins/curve.h"
#include "engine/world/clump.h"
#include "game/city/ambient_round.h"
#include "game/city/path_mover.h"

namespace {

constexpr float kWakeWidth = 1.5f;
constexpr float kWakeWidening = 0.7f;
constexpr float kWakeLift = 0.1f;
constexpr float kWakeU[3] = {0.0f, 0.125f, 0.25f};
constexpr uint32_t kWakeWhite = 0x00FFFFFFu;
constexpr float kRunningWrap = 1000.0f;
constexpr int32_t kStripOrder[6] = {0, 3, 1, 4, 2, 5};

}  // namespace

void WakeTrail::Push(const WakePoint& point) {
    // The ring is filled backwards, so from slot 0 the next point goes to 19. When full, that slot
    // holds the oldest point, which is overwritten.
    newest_ = (newest_ + kCapacity - 1) % kCapacity;
    points_[newest_] = point;
    if (count_ < kCapacity) ++count_;
}

// With newest_ at 18, k = 3 reads slot 21 % 20 = 1. k must stay below Count().
const WakePoint& WakeTrail::At(int32_t k) const { return points_[(newest_ + k) % kCapacity]; }

void Boat_Step(Boat& boat, float scaledDt, bool recordWake, float runningTime) {
    boat.t = PathMover_Advance(boat.t, boat.speed, scaledDt);
    RwXformMatrix m{};
    if (boat.path) {
        const RwVec3 up{0.0f, 1.0f, 0.0f};
        RpCurve_GetPathMatrix(boat.path, RP_CURVE_LINEAR, boat.t, &up, &m);
        m.pos = RwVec3_Add(m.pos, RwVec3_Scale(m.right, boat.sway));
        if (boat.clump && boat.clump->xform)
            RwXform_Transform(boat.clump->xform, &m, RW_COMBINE_REPLACE);
        // Taken before position is overwritten, so it is the distance covered in this step, sway
        // included.
        boat.motion = RwVec3_Sub(m.pos, boat.position);
        boat.position = m.pos;
    }
    const float swayed = boat.sway + scaledDt * boat.swayRate;
    if (swayed > boat.swayLimit || swayed < -boat.swayLimit)
        boat.swayRate = -boat.swayRate;
    else
        boat.sway = swayed;
    if (!recordWake) return;
    const float speed = std::sqrt(RwVec3_Dot(boat.motion, boat.motion));
    // With a speed of 0.5 at time 1234 this gives 0.5 - 234 = -233.5.
    boat.wake.Push({boat.position, m.right, speed - std::fmod(runningTime, kRunningWrap)});
}

bool WakeStrip_Build(const WakeTrail& wake, RwInstantVertex* vertices, uint16_t* indices) {
    const int32_t n = wake.Count();
    if (n < 2) return false;
    for (int32_t k = 0; k < n; ++k) {
        const WakePoint& point = wake.At(k);
        const float width = kWakeWidth + kWakeWidening * float(k);
        // Of three points the alphas are 255, 180 and 0. The division needs the two points checked
        // above, and max stops a rounding error below zero from reaching the unsigned conversion.
        const float fade = std::max(std::cos(float(k) * kHalfPi / float(n - 1)), 0.0f);
        const uint32_t alpha = uint32_t(TruncateRounded(255.0f * fade));
        const RwVec3 across = RwVec3_Scale(point.side, width);
        const RwVec3 places[3] = {RwVec3_Sub(point.position, across), point.position,
                                  RwVec3_Add(point.position, across)};
        for (int32_t i = 0; i < 3; ++i) {
            RwInstantVertex& v = vertices[3 * k + i];
            v.position = places[i];
            v.position.y += kWakeLift;
            v.normal = RwVec3{};
            // Only the centre vertex carries alpha, so the ribbon fades out towards both edges.
            v.colour = i == 1 ? (alpha << 24) + kWakeWhite : kWakeWhite;
            v.u = kWakeU[i];
            v.v = point.v;
        }
    }
    uint16_t* out = indices;
    for (int32_t k = 0; k + 1 < n; ++k) {
        const int32_t base = 3 * k;
        for (int32_t offset : kStripOrder) *out++ = uint16_t(base + offset);
        // The last pair adds no seventh index, so three points give 6 + 1 + 6 = 13.
        if (k + 2 < n) *out++ = uint16_t(base + 5);
    }
    return true;
}
