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
    t = 0.000001f;
}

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
    owner = holder;
    world = into;
    clump = GeezerDie_LoadClump();
    if (!clump) return false;
    PlaceInHand();
    if (world) RpWorld_AddClump(world, clump);
    state = State::kHeld;
    return true;
}

void GeezerDie::Release() { DestroyClumpInWorld(clump); }

void GeezerDie::PlaceInHand() {
    RwXformMatrix* m = ClumpMatrix(clump);
    const RwXformMatrix* hand = owner ? owner->GetBoneMatrix(kHandBone) : nullptr;
    if (!m || !hand) return;
    m->pos = {hand->pos.x, hand->pos.y + kAboveHand, hand->pos.z};
    RwXform_MarkDirty(clump->xform);
}

void GeezerDie::Spin(float dt) {
    if (clump && clump->xform)
        RwXform_Rotate(clump->xform, &spinAxis, dt * speed * kSpinDegreesPerSpeed, RW_COMBINE_PRE);
}

void GeezerDie::Move(float dt) {
    RwXformMatrix* m = ClumpMatrix(clump);
    if (!m) return;
    m->pos = RwVec3_Add(m->pos, RwVec3_Scale(direction, speed * dt));
    RwXform_MarkDirty(clump->xform);
}

bool GeezerDie::TestMove(float dt, RwVec3* normal) {
    RwSphere sphere{};
    if (!world || !GetClumpWorldSphere(clump, &sphere)) return false;
    RwLine line{sphere.centre, RwVec3_Add(sphere.centre, RwVec3_Scale(direction, speed * dt))};
    CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
    if (!WorldSweptSphereFirstHit(world, &line, sphere.radius, &hit, kSweepFlags)) return false;
    *normal = hit.normal;
    return true;
}

void GeezerDie::Bounce(const RwVec3& normal) {
    direction = RwVec3_Sub(direction, RwVec3_Scale(normal, 2.0f * RwVec3_Dot(direction, normal)));
    direction.y = 1.0f;
    speed *= 0.5f;
}

bool GeezerDie::ThrownLongAgo() const { return GeezerGamble_Clock() - throwTime > kLongestThrow; }

void GeezerDie::Update(float dt) {
    RwVec3 normal{};
    switch (state) {
        case State::kInHand:
            spinAxis = RandomUnitVector();
            PlaceInHand();
            Spin(dt);
            break;
        case State::kFlying:
            if (ThrownLongAgo()) {
                state = State::kSettling;
            } else if (speed < kRollSpeed) {
                direction.y = 1.0f;
                state = State::kRolling;
            } else {
                if (TestMove(dt, &normal)) {
                    if (gSoundInterface) gSoundInterface->PlayOnce(kBounceSound);
                    Bounce(normal);
                }
                Move(dt);
                direction.y -= dt * kFall;
                Spin(dt);
            }
            break;
        case State::kRolling:
            if (ThrownLongAgo()) {
                state = State::kSettling;
            } else if (TestMove(dt, &normal)) {
                StartSettle();
                state = State::kSettling;
            } else {
                direction.y -= dt * kFall;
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
    settle.Advance(clump ? clump->xform : nullptr, dt);
    if (settle.Running()) return;
    result = static_cast<int32_t>(MiniGames_Random() % kFaces);
    state = State::kAtRest;
}

void GeezerDie::Throw(const RwVec3& along) {
    direction = along;
    spinAxis = RandomUnitVector();
    throwTime = GeezerGamble_Clock();
    state = State::kFlying;
}

void GeezerDie::ReturnToHand() {
    speed = kHandSpeed;
    spinAxis = RwVec3_Scale(spinAxis, -1.0f);
    state = State::kHeld;
}

void GeezerDie::StartSettle() {
    const RwXformMatrix* m = ClumpMatrix(clump);
    if (!m) return;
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
    settle.Start(*m, straight);
}

bool DiceThrower::SetUp(Zinnet* staff, RpWorld* world) {
    thrower = staff;
    if (!thrower) return false;
    RwVec3 stand = thrower->position;
    RwVec3 look = stand;
    if (const ServePoint* point = thrower->servePoint) {
        const RwVec3 forward = point->serveLocator ? point->serveLocator->at : point->frame.at;
        stand = RwVec3_Add(point->servePos, RwVec3_Scale(forward, kStandAhead));
        look = point->servePos;
    }
    thrower->ResetStates();
    thrower->StopMainAnim(0.0f);
    PlayDiceAnimation(thrower, kHoldIdle, kHoldBlend, true);
    thrower->SceneModel::Update(1.0f);
    die = std::make_unique<GeezerDie>();
    if (!die->Create(thrower, world)) {
        die.reset();
        return false;
    }
    thrower->TeleportTo(&stand, &look);
    state = State::kReady;
    return true;
}

void DiceThrower::OnMouse(MouseDevice* mouse, int released) {
    if (!mouse) return;
    if (mouse->IsLeftDown()) {
        if (throwTime == 0.0f) state = State::kShaking;
    } else if (released != 0 && state == State::kShaking) {
        throwTime = GeezerGamble_Clock();
        if (const RwXformMatrix* bone = thrower ? thrower->GetBoneMatrix(kThrowBone) : nullptr)
            handPoint = bone->pos;
        if (thrower) PlayDiceAnimation(thrower, kThrow, kThrowBlend, false);
        state = State::kThrowing;
    }
    mouse->Flush();
}

void DiceThrower::Update(float dt) {
    if (!thrower) return;
    const float now = GeezerGamble_Clock();
    switch (state) {
        case State::kReady:
            if (throwTime != 0.0f && now - throwTime > kPickUpAfter) {
                PlayDiceAnimation(thrower, kPickUp, kSettleBlend, false);
                pickupTime = now;
                state = State::kPickingUp;
            }
            break;
        case State::kShaking:
            if (!Playing(thrower, kShake)) PlayDiceAnimation(thrower, kShake, kShakeBlend, false);
            if (die) die->state = GeezerDie::State::kInHand;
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
    if (!die) return;
    die->Update(dt);
    TakeResult();
}

void DiceThrower::ThrowWhenHalfPlayed() {
    if (GeezerGamble_Clock() - throwTime <= thrower->GetAnimLength(kThrow) * 0.5f) return;
    PlayDiceAnimation(thrower, kThrowIdle, kSettleBlend, false);
    const RwXformMatrix m = thrower->GetWorldMatrix();
    throwTarget = RwVec3_Add(m.pos, RwVec3_Scale(m.at, kThrowReach));
    RwVec3 along{};
    const RwVec3 towards = RwVec3_Sub(throwTarget, handPoint);
    RwVec3_Normalise(&along, &towards);
    if (die) die->Throw(along);
    ++throwCount;
    state = State::kThrown;
}

void DiceThrower::PickUp() {
    const float picked = GeezerGamble_Clock() - pickupTime;
    if (thrower->RecordId() == kQuickPicker && picked > kQuickPickUp) {
        if (die) die->ReturnToHand();
        thrower->ClearAnims();
        PlayDiceAnimation(thrower, kHoldIdle, 0.0f, true);
        throwTime = pickupTime = 0.0f;
        state = State::kReady;
        return;
    }
    if (die && die->state != GeezerDie::State::kHeld &&
        picked >= thrower->GetAnimLength(kPickUp) * 0.5f)
        die->ReturnToHand();
    if (!Playing(thrower, kPickUp)) {
        throwTime = pickupTime = 0.0f;
        state = State::kReady;
    }
}

void DiceThrower::TakeResult() {
    if (die->state != GeezerDie::State::kAtRest || die->result == -1) return;
    face = die->result;
    const bool odd = face % 2 == 1;
    throwResult = (odd && choice == 1) || (!odd && choice == 0) ? Result::kWon : Result::kLost;
    die->result = -1;
}
