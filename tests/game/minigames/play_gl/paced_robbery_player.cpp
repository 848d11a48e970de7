/*
 * Plays a throw as three steps held in holding_: press to wind up, point, let go, each in its own
 * call to Act with a hand pause between them. The sight records the camera's place and the heads
 * of robbers still up; Aim compares two delayed sights for velocity and leads the target by the
 * reaction delay, the rest of the wind-up and the plate's flight.
 */
#include "tests/game/minigames/play_gl/paced_robbery_player.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "game/minigames/robbery.h"
#include "tests/support/players/player_input.h"
#include "tests/support/projected_pixel.h"

namespace play_gl_test {

namespace {

// What she has learnt of a throw by watching it: how long the power bar
// takes to fill, how fast a full throw flies, and how far it falls away,
// this much times the cube of its flight.
constexpr float kFullWind = Robbery::kMostCharge / Robbery::kChargeRate;
constexpr float kFullThrowSpeed =
    Robbery::kMostCharge * Robbery::kPlateSpeed + Robbery::kPlateBaseSpeed;
constexpr float kPlateFall = 166.0f;
// Motion is judged over this much of what she saw.
constexpr float kRobberGlance = 0.1f;
// Her guesses at a plate's flight, each from the last.
constexpr int kGuesses = 4;
constexpr int kRobberHead = 0;

// The id is an address that is only compared, never followed, so matching two frames does not
// depend on the robber still existing.
const RobberySight::Robber* FindRobber(const RobberySight& sight, const void* id) {
    for (const RobberySight::Robber& robber : sight.robbers)
        if (robber.id == id) return &robber;
    return nullptr;
}

}  // namespace

RobberySight RobberySight::Of(Robbery& game) {
    RobberySight sight;
    if (RwCamera* camera = game.Camera(); camera && camera->object.xform)
        sight.eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    for (const auto& robber : game.Robbers()) {
        if (robber->IsDown() || !robber->GetWorld()) continue;
        const RwXformMatrix* head = robber->GetBoneMatrix(kRobberHead);
        sight.robbers.push_back({robber.get(), head ? head->pos : robber->Position()});
    }
    return sight;
}

void PacedRobberyPlayer::Act(float now) {
    sights_.Show(now, RobberySight::Of(game_));
    if (!hands_.Ready(now)) return;
    switch (holding_) {
        case Hands::kFree: {
            const auto* seen = sights_.Seen(now);
            if (!seen || seen->sight.robbers.empty() || game_.PlatesLeft() == 0) return;
            input_.Button(SDL_BUTTON_LEFT, true);
            pressedAt_ = now;
            holding_ = Hands::kWinding;
            break;
        }
        case Hands::kWinding: {
            test::FramePixel pixel;
            // With no target to aim at the button stays down and Aim is tried again on the next
            // call; hands_ is not marked, so the waiting costs no pause.
            if (!Aim(now, &pixel)) return;
            input_.PointTo(pixel.x, pixel.y);
            holding_ = Hands::kAimed;
            break;
        }
        case Hands::kAimed:
            if (now < pressedAt_ + kFullWind) return;
            input_.Button(SDL_BUTTON_LEFT, false);
            ++throws_;
            holding_ = Hands::kFree;
            break;
    }
    hands_.Changed(now);
}

bool PacedRobberyPlayer::Aim(float now, test::FramePixel* pixel) {
    const auto* seen = sights_.Seen(now);
    const auto* before = sights_.SeenBefore(now, kRobberGlance);
    if (!seen || !before || seen == before) return false;
    const float glance = seen->time - before->time;
    // Letting go needs both a hand change after this pointer move and a full wind-up, so the later
    // of the two counts. Measuring lead from seen->time adds the reaction delay back in.
    const float letGo = std::max(now + minigames_test::kKeyChangeSeconds, pressedAt_ + kFullWind);
    const float lead = letGo - seen->time;
    const RwVec3 eye = seen->sight.eye;
    float soonest = 0.0f;
    bool found = false;
    for (const RobberySight::Robber& robber : seen->sight.robbers) {
        const RobberySight::Robber* was = FindRobber(before->sight, robber.id);
        if (!was) continue;
        const RwVec3 velocity{(robber.head.x - was->head.x) / glance, 0.0f,
                              (robber.head.z - was->head.z) / glance};
        float flight = 0.0f;
        RwVec3 at = robber.head;
        // The flight time depends on where he will be, and that on the flight time, so each pass
        // refines the last, starting from a flight of 0.
        for (int guess = 0; guess < kGuesses; ++guess) {
            at = RwVec3_Add(robber.head, RwVec3_Scale(velocity, lead + flight));
            const RwVec3 way = RwVec3_Sub(at, eye);
            flight = RwVec3_Length(&way) / kFullThrowSpeed;
        }
        // Aims above the head by the plate's fall: a flight of 0.5 s gives 166 x 0.125 = 20.75.
        at.y += kPlateFall * flight * flight * flight;
        const test::FramePixel shown = test::ProjectedPixel(game_.Camera(), at);
        if (!shown.Inside() || (found && flight >= soonest)) continue;
        found = true;
        soonest = flight;
        *pixel = shown;
    }
    return found;
}

}  // namespace play_gl_test
