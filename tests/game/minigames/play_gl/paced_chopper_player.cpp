#include "tests/game/minigames/play_gl/paced_chopper_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "game/minigames/chopper_game.h"
#include "platform/dinput/dinput.h"
#include "tests/platform/dinput/sdl_events.h"

namespace play_gl_test {

namespace {

// What she has learnt of the helicopter by watching it: a flick of the
// mouse sets it turning at a rate that dies out in a second per unit, the
// nose sweeping 90 degrees times the rate squared; the hardest flick sets
// the rate to 1.
constexpr float kFlickPerRate = 4000.0f;
constexpr float kDegreesPerRateSquared = 90.0f;
// She clicks with the UFO this near the nose (the missile looks twice as
// wide), and turns only for one further off.
constexpr float kAimedDegrees = 30.0f;

float HeadingOf(const RwVec3& v) { return std::atan2(v.x, v.z) * kRadiansToDegrees; }

float Wrapped(float degrees) { return std::remainder(degrees, 360.0f); }

}  // namespace

ChopperSight ChopperSight::Of(ChopperGame& game) {
    ChopperSight sight;
    if (RpClump* heli = game.Heli().clump; heli && heli->xform) {
        const RwXformMatrix* m = RwXform_GetWorldMatrix(heli->xform);
        sight.heli = m->pos;
        sight.nose = m->at;
    }
    sight.missileOut = !game.Missiles().Records().empty();
    for (const auto& ufo : game.Targets())
        if (!ufo->IsDying() && !ufo->IsDone()) sight.ufos.push_back(ufo->Position());
    return sight;
}

void PacedChopperPlayer::Act(float now) {
    sights_.Show(now, ChopperSight::Of(game_));
    if (!hands_.Ready(now)) return;
    if (pressed_) {
        dinput::DirectInput_Deliver(dinput_test::ButtonEvent(SDL_BUTTON_LEFT, false));
        pressed_ = false;
        hands_.Changed(now);
        return;
    }
    const auto* seen = sights_.Seen(now);
    if (!seen || seen->time < waitUntil_ || seen->sight.missileOut) return;
    const ChopperSight& sight = seen->sight;
    const RwVec3* nearest = nullptr;
    float best = 0.0f;
    for (const RwVec3& ufo : sight.ufos) {
        const RwVec3 d = RwVec3_Sub(ufo, sight.heli);
        const float distance = RwVec3_Length(&d);
        if (nearest && distance >= best) continue;
        nearest = &ufo;
        best = distance;
    }
    if (!nearest) return;
    const float off = Wrapped(HeadingOf(RwVec3_Sub(*nearest, sight.heli)) - HeadingOf(sight.nose));
    if (std::fabs(off) <= kAimedDegrees) {
        dinput::DirectInput_Deliver(dinput_test::ButtonEvent(SDL_BUTTON_LEFT, true));
        pressed_ = true;
        ++clicks_;
        waitUntil_ = now;
    } else {
        const float rate = std::min(std::sqrt(std::fabs(off) / kDegreesPerRateSquared), 1.0f);
        const float flick = std::copysign(rate * kFlickPerRate, -off);
        dinput::DirectInput_Deliver(dinput_test::MotionEvent(int(flick), 0));
        waitUntil_ = now + rate;
    }
    hands_.Changed(now);
}

}  // namespace play_gl_test
