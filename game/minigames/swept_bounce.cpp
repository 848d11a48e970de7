/*
 * Moves a thrown sphere by one frame's step and, on contact, leaves it against the surface with a
 * damped velocity; age is read or halved here, but advancing it is up to the caller.
 */
#include "game/minigames/swept_bounce.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/inches.h"

namespace {

constexpr float kBounceFall = Inches(98);
constexpr float kLateTouch = 0.01f;
constexpr float kPushOff = 0.1f;
constexpr float kKeep = 0.75f;
constexpr float kBounceTinySquared = 0.000001f;

}  // namespace

bool SweptMoveWithBounce(RpWorld* world, RwXform* frame, float dt, float* age, float radius,
                         float gravity, RwVec3* velocity, CollisionHit* hit) {
    if (!frame) return false;
    const RwVec3 start = RwXform_GetWorldMatrix(frame)->pos;
    RwVec3 step{dt * velocity->x, dt * (velocity->y - kBounceFall * gravity * *age * *age),
                dt * velocity->z};
    CollisionHit touch{nullptr, COLLIDE_FAR, {}, {}, 0};
    RwLine line{start, RwVec3_Add(start, step)};
    const bool touched = world && WorldSweptSphereFirstHit(world, &line, radius, &touch, 0);
    if (touched) {
        // The sphere's centre stops one radius off the contact point, along the normal.
        const RwVec3 centre = RwVec3_Add(touch.point, RwVec3_Scale(touch.normal, radius));
        step = RwVec3_Sub(centre, start);
        if (touch.t > kLateTouch) *age *= 0.5f;
        const float speed = RwVec3_Length(velocity);
        // This is the cosine between the step and the normal. Head-on it is -1, so the old
        // velocity drops out and a speed of 10 leaves at 1 along the normal; at a graze it is near
        // 0 and three quarters are kept. A step too short to have a direction counts as head-on.
        float along = -1.0f;
        if (RwVec3_Dot(step, step) > kBounceTinySquared) {
            RwVec3 d{};
            RwVec3_Normalise(&d, &step);
            along = RwVec3_Dot(d, touch.normal);
        }
        *velocity = RwVec3_Add(RwVec3_Scale(touch.normal, kPushOff * speed),
                               RwVec3_Scale(*velocity, kKeep * (1.0f + along)));
        if (hit) *hit = touch;
    }
    RwXform_Translate(frame, &step, RW_COMBINE_POST);
    return touched;
}
