/*
 * Turns mouse and key input into a velocity in the helicopter's own axes, and that velocity into
 * its next matrix. UpdateInput changes the speeds and the heading; Move then rebuilds the matrix
 * from the heading and reflects the velocity at the ceiling or the city's edge before applying it.
 * The lean stays out of that matrix: ApplyTilt adds it to a frame, so it never steers the flight.
 */
#include "game/minigames/chopper_flight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/scene/scene_xforms.h"
#include "game/city/city_view.h"

namespace {

constexpr float kYawPerPixel = 0.00025f;
constexpr float kClimbPerPixel = 0.05f;
constexpr float kTurnDegrees = 180.0f;
constexpr float kBankDegrees = -15.0f;
constexpr float kPitchDegrees = 15.0f;
constexpr float kCeilingKeep = 0.25f;
constexpr float kBounceKeep = 0.5f;
constexpr float kTinyPushSquared = 0.000001f;
constexpr float kCameraAbove = 10.0f;
constexpr float kCameraBehind = 15.0f;
constexpr RwVec3 kFlightUp{0.0f, 1.0f, 0.0f};
constexpr RwVec3 kRight{1.0f, 0.0f, 0.0f};
constexpr RwVec3 kFlightAhead{0.0f, 0.0f, 1.0f};

// A world direction in the matrix's own axes.
RwVec3 IntoAxes(const RwVec3& v, const RwXformMatrix& m) {
    // Three dot products undo the matrix's rotation. This holds only for unit axes at right
    // angles, such as HeadingMatrix gives.
    return RwVec3{RwVec3_Dot(v, m.right), RwVec3_Dot(v, m.up), RwVec3_Dot(v, m.at)};
}

}  // namespace

float ApproachZero(float v, float step) {
    // The sign of the step is dropped, and 0.05 with a step of 0.1 stops at 0 instead of reaching
    // -0.05.
    const float by = std::fabs(step);
    return v > 0.0f ? std::max(v - by, 0.0f) : std::min(v + by, 0.0f);
}

float AddClamped(float v, float d, float limit) { return std::clamp(v + d, -limit, limit); }

void HeliFlight::UpdateInput(float dt, int dx, int dy, const Keys& keys) {
    // Mouse movement counts per pixel, not per second: a dx of -40 adds 0.01. Without it the rate
    // decays by dt, so a full rate of 1 takes a second to die away.
    yawRate_ = dx != 0 ? AddClamped(yawRate_, float(-dx) * kYawPerPixel, 1.0f)
                       : ApproachZero(yawRate_, dt);
    heading_ += dt * yawRate_ * kTurnDegrees;

    float& sideways = velocity_[0];
    if (keys.left) {
        // Left wins when both keys are held, as forward does over backward below.
        sideways = AddClamped(sideways, dt, 1.0f);
    } else if (keys.right) {
        sideways = AddClamped(sideways, -dt, 1.0f);
    } else {
        sideways = ApproachZero(sideways, dt);
    }
    bank_ = sideways * kBankDegrees;

    // No decay: the helicopter keeps climbing or sinking at the rate the
    // mouse last set.
    if (dt > 0.0f && dy != 0)
        velocity_[1] = AddClamped(velocity_[1], dt * float(-dy) * kClimbPerPixel, 1.0f);

    float& forward = velocity_[2];
    if (keys.forward) {
        forward = AddClamped(forward, dt, 1.0f);
    } else if (keys.backward) {
        forward = AddClamped(forward, -dt, 1.0f);
    } else {
        forward = ApproachZero(forward, dt);
    }
    if (dt <= 0.0f) SetVelocity(RwVec3{0.0f, 0.0f, 0.0f});
    pitch_ = velocity_[2] * kPitchDegrees;
}

void HeliFlight::Bounce(const RwVec3& worldNormal) {
    Reflect(IntoAxes(worldNormal, HeadingMatrix(RwVec3{})), kBounceKeep);
}

void HeliFlight::Move(RwXformMatrix* heli, const RwVec3& remembered, const SKCity* city) {
    *heli = HeadingMatrix(remembered);
    // Tests where the move would end: from y 117.5 a climb of 1 reaches 118.5, so the velocity is
    // reflected and quartered to -0.25. The city's edge is not tested in such a frame.
    if (remembered.y + velocity_[1] > kCeiling) {
        Reflect(RwVec3{0.0f, -1.0f, 0.0f}, kCeilingKeep);
    } else if (city) {
        // The probe is where this frame's move ends; the push back onto the
        // circle is a world direction, turned into the helicopter's axes.
        const RwVec3 probe = RwVec3_Add(remembered, WorldVelocity());
        RwVec3 onCircle = probe;
        float radius = 0.0f;
        if (city->ClampToCityRadius(&onCircle, &radius)) {
            const RwVec3 push = RwVec3_Sub(probe, onCircle);
            // A push this short gives no dependable direction to reflect about, so the helicopter
            // is stopped instead.
            if (RwVec3_Dot(push, push) > kTinyPushSquared) {
                RwVec3 outward{};
                RwVec3_Normalise(&outward, &push);
                Reflect(IntoAxes(outward, *heli), kBounceKeep);
            } else {
                SetVelocity(RwVec3{0.0f, 0.0f, 0.0f});
            }
        }
    }
    const RwVec3 step = LocalVelocity();
    // PRE applies the step in the helicopter's own axes, so the local velocity goes in unturned.
    RwXformMatrix_Translate(heli, &step, RW_COMBINE_PRE);
}

void HeliFlight::ApplyTilt(RwXform* frame) const {
    if (!frame) return;
    // Pitch comes first, so the bank then turns about the already pitched forward axis.
    RwXform_Rotate(frame, &kRight, pitch_, RW_COMBINE_PRE);
    RwXform_Rotate(frame, &kFlightAhead, bank_, RW_COMBINE_PRE);
}

void HeliFlight::PlaceChaseCamera(RwCamera* camera, const RwXformMatrix& heli) {
    if (!camera || !camera->object.xform) return;
    const RwVec3 eye = RwVec3_Sub(RwVec3_Add(heli.pos, RwVec3_Scale(heli.up, kCameraAbove)),
                                  RwVec3_Scale(heli.at, kCameraBehind));
    XformLookAt(camera->object.xform, &eye, &heli.pos, &kFlightUp);
}

RwVec3 HeliFlight::WorldVelocity() const {
    RwVec3 world{};
    const RwVec3 local = LocalVelocity();
    const RwXformMatrix turn = HeadingMatrix(RwVec3{});
    RwVec3_TransformVector(&world, &local, &turn);
    return world;
}

RwXformMatrix HeliFlight::HeadingMatrix(const RwVec3& position) const {
    RwXformMatrix m = RwXformMatrix_Identity();
    // REPLACE overwrites the whole matrix, position included, so the position is filled in
    // afterwards and the matrix marked as changed.
    RwXformMatrix_Rotate(&m, &kFlightUp, heading_, RW_COMBINE_REPLACE);
    m.pos = position;
    RwXformMatrix_MarkChanged(&m);
    return m;
}

void HeliFlight::SetVelocity(const RwVec3& v) {
    velocity_[0] = v.x;
    velocity_[1] = v.y;
    velocity_[2] = v.z;
}

void HeliFlight::Reflect(const RwVec3& n, float scale) {
    const RwVec3 v = LocalVelocity();
    // The normal appears twice, so its sign does not matter, but it must have unit length. A
    // forward speed of 1 against (0, 0, 1) at scale 0.5 becomes -0.5.
    const RwVec3 reflected = RwVec3_Sub(v, RwVec3_Scale(n, 2.0f * RwVec3_Dot(v, n)));
    SetVelocity(RwVec3_Scale(reflected, scale));
}
