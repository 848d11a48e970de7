/*
 * Runs one dice throw from the shaking hand to a judged bet. DiceThrower turns the mouse button
 * into the girl's shake, throw and pick-up and drives the GeezerDie she owns, which follows her
 * hand bone, flies, bounces, rolls and settles through its own states. Each frame the girl's state
 * is stepped first, then the die, then a fresh result is compared with the bet. Both time
 * themselves by the application clock, so SetUp has to succeed before Update does anything useful.
 * DieTurn supplies the eased rotation used for settling.
 */
#include "game/minigames/dice_gamble_die.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/mouse_device.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "game/minigames/mini_game.h"
#include "game/minigames/mini_game_random.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/serve_point.h"

namespace {

// Also the length of the axis table in StartSettle, so results and axis indices both run from 0 to
// 5.
constexpr int32_t kFaces = 6;
constexpr const char* kHoldIdle = "diceholdidle";
constexpr const char* kShake = "diceshake";
constexpr const char* kThrow = "dicethrow";
constexpr const char* kThrowIdle = "dicethrowidle";
constexpr const char* kPickUp = "dicepickup";
constexpr float kHoldBlend = 0.25f;
constexpr float kShakeBlend = 0.3f;
constexpr float kThrowBlend = 0.1f;
constexpr float kSettleBlend = 0.5f;

void PlayDiceAnimation(Actor* actor, const char* name, float blend, bool loop) {
    SceneModel::PlayRequest request;
    request.name = name;
    request.loop = loop ? 1 : 0;
    request.fadeInTime = blend;
    request.fadeOutTime = blend;
    actor->PlayAnim(request);
}

bool Playing(Actor* actor, const char* name) { return actor->FindActiveAnim(name) != nullptr; }

RwXformMatrix* ClumpMatrix(RpClump* clump) {
    return clump && clump->xform ? &clump->xform->modelling : nullptr;
}

RwVec3 Flat(RwVec3 v) {
    v.y = 0.0f;
    RwVec3 unit{};
    RwVec3_Normalise(&unit, &v);
    return unit;
}

}  // namespace

float GeezerGamble_Clock() {
    const MainFramework* app = GetApplication();
    return app ? app->totalTime : 0.0f;
}

// The first clump is copied because the file is released before returning; the caller owns the
// copy. Null when the file does not load or holds no clump.
RpClump* GeezerDie_LoadClump() {
    RWSfile* file = RWSfile::Load(kGeezerDieFile, 0);
    RpClump* clump = file && !file->clumps.empty() ? CloneClumpDeep(file->clumps.front()) : nullptr;
    if (file) file->Release();
    return clump;
}

void DieTurn::Start(const RwXformMatrix& current, const RwXformMatrix& target) {
    RtRotQuat_FromMatrix(&from, &current);
    RtRotQuat_FromMatrix(&to, &target);
    RtRotQuat_PrepareSlerp(&from, &to, &arc);
    // A hair above zero, since zero is the value Advance leaves behind when a turn has ended.
    t = 0.000001f;
}

// A turn lasts one second whatever its angle, and the sine makes it start fast and end gently: at
// t = 0.5 it is already sin(45°), about 71% of the way. Only the rotation is replaced, the frame
// keeps its position. Returns true just once, on the call that completes the turn; a null frame
// still lets the time run out.
bool DieTurn::Advance(RwXform* frame, float dt) {
    if (!Running()) return false;
    t = std::min(t + dt, 1.0f);
    if (frame) {
        const RtRotQuat q = Slerp(arc, from, to, std::sin(t * kHalfPi));
        frame->modelling = QuatMatrix(q, frame->modelling.pos);
        RwXform_MarkDirty(frame);
    }
    if (t < 1.0f) return false;
    t = 0.0f;
    return true;
}

bool GeezerDie::Create(Actor* holder, RpWorld* into) {
    Release();
    owner_ = holder;
    world_ = into;
    clump_ = GeezerDie_LoadClump();
    if (!clump_) return false;
    PlaceInHand();
    if (world_) RpWorld_AddClump(world_, clump_);
    state_ = State::kHeld;
    return true;
}

void GeezerDie::Release() { DestroyClumpInWorld(clump_); }

// Writes the position alone, so the die keeps whatever orientation its spinning gave it.
void GeezerDie::PlaceInHand() {
    RwXformMatrix* m = ClumpMatrix(clump_);
    const RwXformMatrix* hand = owner_ ? owner_->GetBoneMatrix(kHandBone) : nullptr;
    if (!m || !hand) return;
    m->pos = {hand->pos.x, hand->pos.y + kAboveHand, hand->pos.z};
    RwXform_MarkDirty(clump_->xform);
}

void GeezerDie::Spin(float dt) {
    // Combining before the existing matrix turns the die about its own origin; applied after it,
    // the rotation would also swing its position around the world origin.
    if (clump_ && clump_->xform)
        RwXform_Rotate(clump_->xform, &spinAxis_, dt * speed_ * kSpinDegreesPerSpeed,
                       RW_COMBINE_PRE);
}

void GeezerDie::Move(float dt) {
    RwXformMatrix* m = ClumpMatrix(clump_);
    if (!m) return;
    m->pos = RwVec3_Add(m->pos, RwVec3_Scale(direction_, speed_ * dt));
    RwXform_MarkDirty(clump_->xform);
}

// Sweeps the die's bounding sphere along the path this frame would cover, without moving it. The
// normal is written only when something is hit.
bool GeezerDie::TestMove(float dt, RwVec3* normal) {
    RwSphere sphere{};
    if (!world_ || !GetClumpWorldSphere(clump_, &sphere)) return false;
    RwLine line{sphere.centre, RwVec3_Add(sphere.centre, RwVec3_Scale(direction_, speed_ * dt))};
    CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
    if (!WorldSweptSphereFirstHit(world_, &line, sphere.radius, &hit, kSweepFlags)) return false;
    *normal = hit.normal;
    return true;
}

// Mirrors the direction at the surface, then forces the upward part to 1 whatever was hit. Falling
// along (0.6, -0.8, 0) onto a floor with normal (0, 1, 0) mirrors to (0.6, 0.8, 0) and leaves as
// (0.6, 1, 0). Halving the speed each time is what finally brings it under kRollSpeed.
void GeezerDie::Bounce(const RwVec3& normal) {
    direction_ =
        RwVec3_Sub(direction_, RwVec3_Scale(normal, 2.0f * RwVec3_Dot(direction_, normal)));
    direction_.y = 1.0f;
    speed_ *= 0.5f;
}

bool GeezerDie::ThrownLongAgo() const { return GeezerGamble_Clock() - throwTime_ > kLongestThrow; }

void GeezerDie::Update(float dt) {
    RwVec3 normal{};
    switch (state_) {
        case State::kInHand:
            // A new axis every frame makes the die rattle in the hand instead of turning steadily.
            spinAxis_ = RandomUnitVector();
            PlaceInHand();
            Spin(dt);
            break;
        case State::kFlying:
            if (ThrownLongAgo()) {
                // No turn has been started here, so the next update finds none running and draws
                // the result at once. This time limit guarantees an outcome even for a die that
                // never touches anything again.
                state_ = State::kSettling;
            } else if (speed_ < kRollSpeed) {
                // Gives the die one last hop; in the rolling state the next contact settles it
                // instead of bouncing it.
                direction_.y = 1.0f;
                state_ = State::kRolling;
            } else {
                // The bounce comes before the move, so the die leaves along the new direction in
                // the same frame rather than passing into the surface.
                if (TestMove(dt, &normal)) {
                    if (gSoundInterface) gSoundInterface->PlayOnce(kBounceSound);
                    Bounce(normal);
                }
                Move(dt);
                direction_.y -= dt * kFall;
                Spin(dt);
            }
            break;
        case State::kRolling:
            if (ThrownLongAgo()) {
                state_ = State::kSettling;
            } else if (TestMove(dt, &normal)) {
                StartSettle();
                state_ = State::kSettling;
            } else {
                direction_.y -= dt * kFall;
                Move(dt);
                Spin(dt);
            }
            break;
        case State::kSettling:
            AnimateSettle(dt);
            break;
        case State::kHeld:
            PlaceInHand();
            break;
        case State::kAtRest:
            break;
    }
}

void GeezerDie::AnimateSettle(float dt) {
    settle_.Advance(clump_ ? clump_->xform : nullptr, dt);
    if (settle_.Running()) return;
    // The result is drawn at random, 0 to 5, and does not depend on how the die came to lie.
    result_ = static_cast<int32_t>(MiniGames_Random() % kFaces);
    state_ = State::kAtRest;
}

void GeezerDie::Throw(const RwVec3& along) {
    direction_ = along;
    spinAxis_ = RandomUnitVector();
    throwTime_ = GeezerGamble_Clock();
    state_ = State::kFlying;
}

void GeezerDie::ReturnToHand() {
    // Bounces have halved the speed and Throw does not set it, so it is restored here; otherwise
    // the next throw would begin at the slow speed the last one ended with.
    speed_ = kHandSpeed;
    spinAxis_ = RwVec3_Scale(spinAxis_, -1.0f);
    state_ = State::kHeld;
}

// Only starts the turn; AnimateSettle carries it out. Without a clump matrix no turn starts and
// the result follows on the next update.
void GeezerDie::StartSettle() {
    const RwXformMatrix* m = ClumpMatrix(clump_);
    if (!m) return;
    // Ordered so that each axis lies three places from its opposite, which makes (i + 3) % 6 the
    // reverse of i.
    const RwVec3 axes[kFaces] = {m->right,
                                 m->up,
                                 m->at,
                                 RwVec3_Scale(m->right, -1.0f),
                                 RwVec3_Scale(m->up, -1.0f),
                                 RwVec3_Scale(m->at, -1.0f)};
    int a = 0;
    for (int i = 1; i < kFaces; ++i)
        if (axes[i].y > axes[a].y) a = i;
    RwXformMatrix target{};
    target.up = axes[(a + 3) % kFaces];
    target.right = Flat(axes[(a + 1) % kFaces]);
    target.at = Flat(axes[(a + 2) % kFaces]);
    target.pos = m->pos;
    RwXformMatrix straight{};
    RwXformMatrix_Orthonormalise(&straight, &target);
    settle_.Start(*m, straight);
}

bool DiceThrower::SetUp(Zinnet* staff, RpWorld* world) {
    thrower_ = staff;
    if (!thrower_) return false;
    RwVec3 stand = thrower_->Position();
    RwVec3 look = stand;
    if (const ServePoint* point = thrower_->AssignedServePoint()) {
        const RwVec3 forward =
            point->ServeLocator() ? point->ServeLocator()->at : point->Frame().at;
        stand = RwVec3_Add(point->ServePos(), RwVec3_Scale(forward, kStandAhead));
        look = point->ServePos();
    }
    thrower_->ResetStates();
    thrower_->StopMainAnim(0.0f);
    PlayDiceAnimation(thrower_, kHoldIdle, kHoldBlend, true);
    // Runs the animation on by a full second, well past the 0.25 hold blend, so the hand bone is
    // in its holding pose when Create reads it to place the die.
    thrower_->SceneModel::Update(1.0f);
    die_ = std::make_unique<GeezerDie>();
    if (!die_->Create(thrower_, world)) {
        die_.reset();
        return false;
    }
    // Done last, so a failed die leaves her standing where she was. The die was placed at her old
    // position and follows on its next update.
    thrower_->TeleportTo(&stand, &look);
    state_ = State::kReady;
    return true;
}

void DiceThrower::OnMouse(MouseDevice* mouse, int released) {
    if (!mouse) return;
    if (mouse->IsLeftDown()) {
        // throwTime_ stays set from letting go until the pick-up is over, which blocks a new shake
        // while the die is out.
        if (throwTime_ == 0.0f) state_ = State::kShaking;
    } else if (released != 0 && state_ == State::kShaking) {
        throwTime_ = GeezerGamble_Clock();
        if (const RwXformMatrix* bone = thrower_ ? thrower_->GetBoneMatrix(kThrowBone) : nullptr)
            handPoint_ = bone->pos;
        if (thrower_) PlayDiceAnimation(thrower_, kThrow, kThrowBlend, false);
        state_ = State::kThrowing;
    }
    mouse->Flush();
}

void DiceThrower::Update(float dt) {
    if (!thrower_) return;
    const float now = GeezerGamble_Clock();
    switch (state_) {
        case State::kReady:
            // Nothing in this switch leaves kThrown. The pick-up begins only once the state is
            // back at kReady with throwTime_ still set and old enough.
            if (throwTime_ != 0.0f && now - throwTime_ > kPickUpAfter) {
                PlayDiceAnimation(thrower_, kPickUp, kSettleBlend, false);
                pickupTime_ = now;
                state_ = State::kPickingUp;
            }
            break;
        case State::kShaking:
            // The shake does not loop, so it is started again whenever it has run out while the
            // button is held.
            if (!Playing(thrower_, kShake)) PlayDiceAnimation(thrower_, kShake, kShakeBlend, false);
            if (die_) die_->Shake();
            break;
        case State::kThrowing:
            ThrowWhenHalfPlayed();
            break;
        case State::kPickingUp:
            PickUp();
            break;
        case State::kThrown:
            break;
    }
    if (!die_) return;
    die_->Update(dt);
    // Called after the die's update, so a die that comes to rest is judged in the same frame.
    TakeResult();
}

// The die leaves the hand once more than half the throw animation has passed: with a 1.2 second
// animation, after 0.6 seconds. It is aimed from where the bone was when the button was released
// to a point kThrowReach ahead of her, at the height of her own origin.
void DiceThrower::ThrowWhenHalfPlayed() {
    if (GeezerGamble_Clock() - throwTime_ <= thrower_->GetAnimLength(kThrow) * 0.5f) return;
    PlayDiceAnimation(thrower_, kThrowIdle, kSettleBlend, false);
    const RwXformMatrix m = thrower_->GetWorldMatrix();
    throwTarget_ = RwVec3_Add(m.pos, RwVec3_Scale(m.at, kThrowReach));
    RwVec3 along{};
    const RwVec3 towards = RwVec3_Sub(throwTarget_, handPoint_);
    RwVec3_Normalise(&along, &towards);
    if (die_) die_->Throw(along);
    ++throwCount_;
    state_ = State::kThrown;
}

void DiceThrower::PickUp() {
    const float picked = GeezerGamble_Clock() - pickupTime_;
    // For this one girl the pick-up is cut off after kQuickPickUp seconds and she snaps to the
    // holding pose without a blend.
    if (thrower_->RecordId() == kQuickPicker && picked > kQuickPickUp) {
        if (die_) die_->ReturnToHand();
        thrower_->ClearAnims();
        PlayDiceAnimation(thrower_, kHoldIdle, 0.0f, true);
        throwTime_ = pickupTime_ = 0.0f;
        state_ = State::kReady;
        return;
    }
    // The die jumps to the hand halfway through the animation. The kHeld test makes this happen
    // once per pick-up, not on every remaining frame.
    if (die_ && die_->CurrentState() != GeezerDie::State::kHeld &&
        picked >= thrower_->GetAnimLength(kPickUp) * 0.5f)
        die_->ReturnToHand();
    if (!Playing(thrower_, kPickUp)) {
        // Both times must be cleared along with the state: a throwTime_ left set would start
        // another pick-up from kReady and keep the player from shaking.
        throwTime_ = pickupTime_ = 0.0f;
        state_ = State::kReady;
    }
}

void DiceThrower::TakeResult() {
    if (die_->CurrentState() != GeezerDie::State::kAtRest || die_->Result() == -1) return;
    face_ = die_->Result();
    const bool odd = face_ % 2 == 1;
    // Parity is taken from the face index, so 0 counts as even. Face 3 wins with choice 1 and
    // loses with choice 0; any choice other than 0 or 1 loses.
    throwResult_ = (odd && choice_ == 1) || (!odd && choice_ == 0) ? Result::kWon : Result::kLost;
    // The die stays at rest until it is picked up, so the result is dropped to keep one throw from
    // being judged every frame.
    die_->ForgetResult();
}
