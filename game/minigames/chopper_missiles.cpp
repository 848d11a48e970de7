#include "game/minigames/chopper_missiles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/xform.h"
#include "engine/plugins/key_anim.h"
#include "engine/plugins/key_player.h"
#include "engine/plugins/uv_anim.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_materials.h"
#include "framework/scene/scene_xforms.h"
#include "game/minigames/chopper_game.h"
#include "game/minigames/chopper_ufos.h"

namespace {

constexpr char kMissileClump[] = "obj_mini_missile";
constexpr char kShockwaveFile[] = "MiniGames/Models/obj_mini_shockwave.rws";
constexpr char kMissileSmokeTexture[] = "Shops/Textures/tx8_misc_smoke1";
constexpr char kExhaustTexture[] = "MiniGames/Textures/tex_mini_explosion";
constexpr char kLaunchSound[] = "helicopter/MissileLaunch";
constexpr char kExplosionSound[] = "helicopter/HelicopterExplode1";

constexpr float kRail = 0.7f;
constexpr float kLaunchDrop = -1.0f;
constexpr float kLaunchBack = -1.0f;
constexpr float kThrustShare = 0.2f;
constexpr float kThrust = ChopperMissiles::kTopAcceleration * kThrustShare;
constexpr float kThrustGrowth = 2.0f;
constexpr float kSinkRate = -3.0f;
constexpr float kAheadCosine = 0.5f;  // 60 degrees off the nose
constexpr float kMissileTinySquared = 0.000001f;
constexpr float kFar = 1e38f;
constexpr float kStraight = 0.999999f;
constexpr float kMissileRadius = 0.4f;
constexpr float kProbeRadius = 0.9f;
constexpr float kProbeReach = 10.0f;
constexpr float kProbeMargin = 1.5f;
constexpr int kSteerCandidates = 16;
constexpr float kSteerStep = 0.39269908f;  // 22.5 degrees
constexpr float kExhaustBehind = -0.7f;
constexpr float kFreshExplosion = 0.000001f;
constexpr float kOpaque = 255.0f;
constexpr RwVec3 kMissileUp{0.0f, 1.0f, 0.0f};

RwVec3 MissileUnit(const RwVec3& v) {
    RwVec3 out{};
    RwVec3_Normalise(&out, &v);
    return out;
}

RwVec3 Along(const RwXformMatrix& m, const RwVec3& local) {
    RwVec3 out{};
    RwVec3_TransformVector(&out, &local, &m);
    return out;
}

// A duplicate of the prototype at the position, playing once.
SoundInstance* PlayDuplicate(SoundInstance* prototype, const RwVec3& at) {
    SoundInstance* sound = prototype ? prototype->Duplicate() : nullptr;
    if (!sound) return nullptr;
    sound->SetPosition(&at);
    sound->Play();
    return sound;
}

SoundInstance* Load3DSound(const char* name, float volume, float maxDistance, float minDistance) {
    SoundInstance* sound = gSoundInterface ? gSoundInterface->LoadSound(name, true) : nullptr;
    if (!sound) return nullptr;
    sound->SetVolume(volume);
    sound->SetMaxDistance(maxDistance);
    sound->SetMinDistance(minDistance);
    return sound;
}

void SetColliding(RpClump* clump, bool on) {
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* drawable, void* data) -> RpDrawable* {
            const bool collide = *static_cast<const bool*>(data);
            drawable->object.flags =
                uint8_t(collide ? drawable->object.flags | RP_DRAWABLE_COLLIDE
                                : drawable->object.flags & ~RP_DRAWABLE_COLLIDE);
            return drawable;
        },
        &on);
}

RpSurfaceMat* SetAnimationTime(RpSurfaceMat* material, void* time) {
    RpMatUVAnim_SetTime(material, *static_cast<const float*>(time));
    return RpMatUVAnim_ApplyUpdate(material);
}

// The length of the texture animation in slot 0 of the clump's first
// material; 0 without one.
float FirstMaterialAnimDuration(RpClump* clump) {
    float duration = -1.0f;
    ForAllClumpMaterials(
        clump,
        [](RpSurfaceMat* material, void* found) -> RpSurfaceMat* {
            auto* d = static_cast<float*>(found);
            if (*d >= 0.0f) return nullptr;
            const RtKeyPlayer* player = RpMatUVAnim_GetSlotPlayer(material, 0);
            *d = player && player->anim ? player->anim->duration : 0.0f;
            return nullptr;
        },
        &duration);
    return std::max(duration, 0.0f);
}

bool LoadFirstClump(SceneModel* model, RWSfile* file) {
    return file && !file->clumps.empty() && model->Init(file->clumps.front());
}

int32_t MissileFrameSeed() {
    const MainFramework* app = GetApplication();
    return app ? app->frameNumber : 0;
}

// Smoke puffing from the missile's tail.
void SetUpSmokeTrail(ParticleEmitter& smoke, RwXform* frame) {
    const RwColourF start{1.0f, 1.0f, 1.0f, 80.0f / kOpaque};
    const RwColourF end{1.0f, 1.0f, 1.0f, 0.0f};
    const RwVec3 direction{0.0f, 0.0f, 1.0f};
    smoke.SetStartColour(&start, nullptr);
    smoke.SetEndColour(&end, nullptr);
    smoke.SetStartSize(0.65f, 0.65f, 0.0f, 0.0f);
    smoke.SetEndSize(0.65f, 0.65f, 0.0f, 0.0f);
    smoke.SetSeed(MissileFrameSeed());
    smoke.SetEmission(30, 0.0001f, 512, 0, 0.0f);
    smoke.SetEmitterSize(0.2f, 0.2f, 0.2f);
    smoke.SetAngleParam(1.5f);
    smoke.SetLife(0.06f, 0.5f);
    smoke.AttachToXform(frame);
    smoke.SetTexture(kMissileSmokeTexture, nullptr, nullptr);
    smoke.SetBlend(5, 2);
    smoke.SetDirection(&direction, 2.0f, nullptr, 0.0f);
    smoke.SetEmitterOffset({0.0f, 0.0f, 2.0f});
    smoke.SetEnabled(true);
}

// The flame behind the motor. The play never advances it, so it shows
// nothing; it is made for its place in the world all the same.
void SetUpExhaust(ParticleEmitter& exhaust, const RwXformMatrix& at) {
    const RwColourF start{1.0f, 1.0f, 1.0f, 80.0f / kOpaque};
    const RwColourF end{1.0f, 1.0f, 1.0f, 0.0f};
    const RwVec3 velocity{0.0f, 0.0f, 1.0f};
    exhaust.SetStartColour(&start, nullptr);
    exhaust.SetEndColour(&end, nullptr);
    exhaust.SetStartSize(0.2f, 0.2f, 0.0f, 0.0f);
    exhaust.SetEndSize(0.1f, 0.1f, 0.0f, 0.0f);
    exhaust.SetEmission(30, 0.0f, 1024, 0, 0.0f);
    exhaust.SetEmitterSize(0.02f, 0.02f, 0.4f);
    exhaust.SetAngleParam(1.5f);
    exhaust.SetLife(0.0015f, 0.0f);
    exhaust.SetMatrix(&at);
    exhaust.SetTexture(kExhaustTexture, nullptr, nullptr);
    exhaust.SetBlend(6, 2);
    exhaust.SetVelocity(&velocity, nullptr);
    exhaust.SetEmitterOffset({0.0f, 0.0f, 10.0f});
    exhaust.SetEnabled(true);
}

RwXformMatrix Behind(const RwXformMatrix& m) {
    RwXformMatrix out = m;
    out.pos = RwVec3_Add(m.pos, RwVec3_Scale(m.at, kExhaustBehind));
    RwXformMatrix_MarkChanged(&out);
    return out;
}

void RemoveEmitter(ParticleEmitter& emitter) {
    RpDrawable* atomic = emitter.GetAtomic();
    if (RpWorld* world = atomic ? RpDrawable_GetWorld(atomic) : nullptr)
        RpWorld_RemoveDrawable(world, atomic);
    emitter.Destroy();
}

bool FreeLine(RpWorld* world, const RwVec3& from, const RwVec3& to) {
    const RwLine line{from, to};
    return !WorldSweptSphereHitsAny(world, &line, kProbeRadius, 0);
}

// Turned about the world's up axis.
RwVec3 TurnAboutUp(const RwVec3& v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return RwVec3{v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

}  // namespace

void SetEffectVisible(RpClump* clump, bool visible) {
    if (!clump) return;
    RpClump_ForAllDrawables(
        clump,
        [](RpDrawable* drawable, void* data) -> RpDrawable* {
            drawable->object.flags = *static_cast<const bool*>(data) ? RP_DRAWABLE_RENDER : 0;
            return drawable;
        },
        &visible);
}

// Missile ------------------------------------------------------------------

Missile::~Missile() {
    RemoveEmitter(smokeTrail_);
    RemoveEmitter(exhaust_);
    DestroyClumpInWorld(clump_);
    for (std::unique_ptr<SceneModel>* effect : {&glow_, &explosion_, &shockwave_}) {
        if (*effect) RemoveClumpFromWorld((*effect)->clump);
        effect->reset();
    }
    SoundInstance_Release(launchSound_);
    SoundInstance_Release(explosionSound_);
}

RwXformMatrix& Missile::Matrix() { return clump_->xform->modelling; }

void Missile::PlaceEffects(const RwXformMatrix& m) {
    for (const std::unique_ptr<SceneModel>* effect : {&glow_, &explosion_, &shockwave_}) {
        if (*effect && (*effect)->clump)
            RwXform_Transform((*effect)->clump->xform, &m, RW_COMBINE_REPLACE);
    }
}

// ChopperMissiles ----------------------------------------------------------

ChopperMissiles::~ChopperMissiles() { Release(); }

void ChopperMissiles::LoadSounds() {
    SoundInstance_Release(explosionSound_);
    SoundInstance_Release(launchSound_);
    explosionSound_ = Load3DSound(kExplosionSound, 1.0f, 500.0f, 100.0f);
    launchSound_ = Load3DSound(kLaunchSound, 1.0f, 800.0f, 150.0f);
}

bool ChopperMissiles::LoadEffects(RWSfile* explosionFile, RWSfile* glowFile, RpWorld* world) {
    if (!LoadFirstClump(&explosion_, explosionFile) || !LoadFirstClump(&glow_, glowFile))
        return false;
    RWSfile* shockwaveFile = RWSfile::Load(kShockwaveFile, 0);
    const bool made = LoadFirstClump(&shockwave_, shockwaveFile);
    if (shockwaveFile) shockwaveFile->Release();
    if (!made) return false;
    shockwaveDuration_ = FirstMaterialAnimDuration(shockwave_.clump);
    for (SceneModel* effect : {&glow_, &explosion_}) {
        SetEffectVisible(effect->clump, false);
        if (world) RpWorld_AddClump(world, effect->clump);
    }
    return true;
}

bool ChopperMissiles::LoadMissile(RWSfile* heliFile) {
    RpClump* source = heliFile ? heliFile->FindClump(kMissileClump) : nullptr;
    DestroyClumpInWorld(prototype_);
    prototype_ = source ? CloneClumpDeep(source) : nullptr;
    if (!prototype_) return false;
    GetClumpLocalSphere(prototype_, &sphere_);
    return true;
}

TargetUfo* ChopperMissiles::FindTarget(const RwXformMatrix& heli, const TargetUfos& targets) {
    TargetUfo* nearest = nullptr;
    float best = kFar;
    for (const std::unique_ptr<TargetUfo>& ufo : targets) {
        if (ufo->IsDying() || ufo->IsDone()) continue;
        const RwVec3 d = RwVec3_Sub(ufo->Position(), heli.pos);
        const float squared = RwVec3_Dot(d, d);
        if (squared <= kMissileTinySquared) continue;
        if (RwVec3_Dot(MissileUnit(d), heli.at) <= kAheadCosine || squared >= best) continue;
        best = squared;
        nearest = ufo.get();
    }
    return nearest;
}

Missile* ChopperMissiles::Fire(const RwXformMatrix& heli, const RwVec3& heliVelocityWorld,
                               TargetUfo* target, RpWorld* world) {
    if (inFlight_ || !prototype_) return nullptr;
    const RwVec3 rail{launchSide_ ? -kRail : kRail, kLaunchDrop, kLaunchBack};
    launchSide_ ^= 1;
    if (!target) return nullptr;

    auto missile = std::make_unique<Missile>();
    missile->clump_ = CloneClumpDeep(prototype_);
    if (!missile->clump_) return nullptr;
    // The missile's own queries start inside it, and nothing else flies into
    // it: it is drawn only.
    SetColliding(missile->clump_, false);
    RwXformMatrix launch = heli;
    RwXformMatrix_Translate(&launch, &rail, RW_COMBINE_PRE);
    RwXform_Transform(missile->clump_->xform, &launch, RW_COMBINE_REPLACE);
    missile->velocity_ = heliVelocityWorld;
    missile->acceleration_ = RwVec3_Scale(launch.at, kThrust);
    missile->target_ = target;

    inFlight_ = missile.get();
    if (world) RpWorld_AddClump(world, missile->clump_);
    StartTrail(*missile, world);
    missile->launchSound_ = PlayDuplicate(launchSound_, launch.pos);
    missiles_.push_back(std::move(missile));
    return inFlight_;
}

void ChopperMissiles::StartTrail(Missile& missile, RpWorld* world) {
    if (missile.exhaust_.Create()) {
        SetUpExhaust(missile.exhaust_, Behind(missile.Matrix()));
        if (world) RpWorld_AddDrawable(world, missile.exhaust_.GetAtomic());
    }
    if (missile.smokeTrail_.Create()) {
        SetUpSmokeTrail(missile.smokeTrail_, missile.clump_->xform);
        if (world) RpWorld_AddDrawable(world, missile.smokeTrail_.GetAtomic());
    }
}

void ChopperMissiles::Update(float dt, RpWorld* world, Hooks& hooks) {
    for (auto it = missiles_.begin(); it != missiles_.end();) {
        if (UpdateOne(**it, dt, world, hooks)) {
            ++it;
            continue;
        }
        if (inFlight_ == it->get()) inFlight_ = nullptr;
        it = missiles_.erase(it);
    }
}

bool ChopperMissiles::UpdateOne(Missile& missile, float dt, RpWorld* world, Hooks& hooks) {
    if (missile.glow_ && missile.explosion_ && missile.shockwave_) {
        for (const std::unique_ptr<SceneModel>* effect :
             {&missile.glow_, &missile.explosion_, &missile.shockwave_})
            (*effect)->Update(dt);
    }
    if (missile.done_) {
        missile.target_ = nullptr;
        return false;
    }
    if (missile.exploding_) {
        UpdateExplosion(missile, dt, hooks);
        Sink(missile, dt);
    } else {
        Fly(missile, dt, world, hooks);
    }
    return true;
}

void ChopperMissiles::UpdateExplosion(Missile& missile, float dt, Hooks& hooks) {
    missile.explosionTime_ += dt;
    if (missile.explosionTime_ >= kExplosionLife) {
        missile.done_ = 1;
        return;
    }
    if (missile.explosionTime_ >= kBubbleDelay && missile.target_ && !missile.bubbleSpawned_) {
        hooks.SpawnCashBubble(missile.Matrix());
        missile.bubbleSpawned_ = 1;
    }
    UpdateShockwave(missile, dt);
}

void ChopperMissiles::UpdateShockwave(Missile& missile, float dt) {
    RpClump* wave = missile.shockwave_ ? missile.shockwave_->clump : nullptr;
    RpWorld* world = wave ? RpClump_GetWorld(wave) : nullptr;
    if (!world) return;
    missile.shockwaveTime_ += dt;
    if (missile.shockwaveTime_ > shockwaveDuration_) {
        RpWorld_RemoveClump(world, wave);
        SetEffectVisible(missile.glow_ ? missile.glow_->clump : nullptr, false);
        SetEffectVisible(missile.explosion_ ? missile.explosion_->clump : nullptr, false);
        return;
    }
    ForAllClumpMaterials(wave, SetAnimationTime, &missile.shockwaveTime_);
}

void ChopperMissiles::Sink(Missile& missile, float dt) {
    if (missile.dropTimer_ == 0.0f) return;
    missile.dropTimer_ = std::max(missile.dropTimer_ - dt, 0.0f);
    if (missile.dropTimer_ <= 0.0f) return;
    const RwVec3 drop{0.0f, dt * missile.dropTimer_ * kSinkRate, 0.0f};
    RwXformMatrix& m = missile.Matrix();
    m.pos = RwVec3_Add(m.pos, drop);
    RwXform_MarkDirty(missile.clump_->xform);
}

void ChopperMissiles::Fly(Missile& missile, float dt, RpWorld* world, Hooks& hooks) {
    missile.age_ += dt;
    if (missile.age_ >= kLife) {
        missile.done_ = 1;
        missile.target_ = nullptr;
        return;
    }
    Sink(missile, dt);
    if (RwVec3_Length(&missile.acceleration_) < kTopAcceleration) {
        missile.acceleration_ = RwVec3_Scale(missile.acceleration_, 1.0f + kThrustGrowth * dt);
        missile.velocity_ = RwVec3_Add(missile.velocity_, RwVec3_Scale(missile.acceleration_, dt));
    }
    RwVec3 displacement = RwVec3_Scale(missile.velocity_, dt);
    if (missile.target_) TurnTowardsTarget(missile, dt, world, &displacement);

    RwXformMatrix& m = missile.Matrix();
    const RwVec3 before = m.pos;
    const RwVec3 start = RwVec3_Add(m.pos, Along(m, sphere_.centre));
    const RwLine line{start, RwVec3_Add(start, RwVec3_Scale(m.at, RwVec3_Length(&displacement)))};
    CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
    if (world && WorldSweptSphereFirstHit(world, &line, kMissileRadius, &hit, 0)) {
        Explode(missile, hit, world, hooks);
    } else {
        m.pos = RwVec3_Add(m.pos, displacement);
    }
    RwXformMatrix_MarkChanged(&m);
    RwXform_MarkDirty(missile.clump_->xform);
    if (missile.exhaust_.GetAtomic()) {
        const RwXformMatrix behind = Behind(m);
        missile.exhaust_.SetMatrix(&behind);
    }
    missile.smokeTrail_.Update(dt);
    if (missile.launchSound_) {
        const RwVec3 moved = RwVec3_Sub(m.pos, before);
        missile.launchSound_->SetPosition(&m.pos);
        missile.launchSound_->SetVelocity(&moved);
    }
}

void ChopperMissiles::TurnTowardsTarget(Missile& missile, float dt, RpWorld* world,
                                        RwVec3* displacement) {
    RpClump* target = missile.target_->clump;
    if (!target || !world) return;
    RwXformMatrix& m = missile.Matrix();
    // The probe is for what stands between, not the target itself.
    SetColliding(target, false);
    const RwVec3 dir =
        ChopperGame::SteerAroundObstacles(world, m.pos, target->xform, RwVec3_Length(displacement));
    SetColliding(target, true);
    const float dot = RwVec3_Dot(dir, m.at);
    if (dot >= kStraight || RwVec3_Dot(dir, dir) <= kMissileTinySquared) return;

    const RwVec3 position = m.pos;
    const RwVec3 ahead = RwVec3_Add(position, dir);
    RwXformMatrix look{};
    BuildLookAtMatrix(&look, &position, &ahead, &kMissileUp);
    RtRotQuat_FromMatrix(&missile.desiredRotation_, &look);
    RtRotQuat_FromMatrix(&missile.currentRotation_, &m);
    const float f = dt / ((1.0f - dot) * 0.5f * missile.turnFactor_);
    RtRotQuat turned = missile.currentRotation_;
    if (f >= 1.0f) {
        turned = missile.desiredRotation_;
    } else if (f > 0.0f) {
        RtRotQuat_PrepareSlerp(&missile.currentRotation_, &missile.desiredRotation_,
                               &missile.turnCache_);
        turned = Slerp(missile.turnCache_, missile.currentRotation_, missile.desiredRotation_, f);
    }
    m = QuatMatrix(turned, position);
    missile.acceleration_ = RwVec3_Scale(m.at, kThrust);
    missile.velocity_ = RwVec3_Scale(m.at, RwVec3_Length(&missile.velocity_));
    *displacement = RwVec3_Scale(missile.velocity_, dt);
}

void ChopperMissiles::Explode(Missile& missile, const CollisionHit& hit, RpWorld* world,
                              Hooks& hooks) {
    missile.exploding_ = 1;
    missile.glow_.reset(glow_.clump ? glow_.Clone() : nullptr);
    missile.explosion_.reset(explosion_.clump ? explosion_.Clone() : nullptr);
    missile.shockwave_.reset(shockwave_.clump ? shockwave_.Clone() : nullptr);
    const RwXformMatrix& m = missile.Matrix();
    missile.explosionSound_ = PlayDuplicate(explosionSound_, m.pos);
    if (missile.shockwave_ && missile.shockwave_->clump) {
        float start = 0.0f;
        ForAllClumpMaterials(missile.shockwave_->clump, SetAnimationTime, &start);
        // Drawn only: the helicopter flies through it.
        SetEffectVisible(missile.shockwave_->clump, true);
        if (!RpClump_GetWorld(missile.shockwave_->clump))
            RpWorld_AddClump(world, missile.shockwave_->clump);
    }
    if (missile.glow_) SetEffectVisible(missile.glow_->clump, false);
    if (missile.explosion_) SetEffectVisible(missile.explosion_->clump, true);
    // Where the missile's sphere touched, its centre back in the missile's
    // axes.
    RwXformMatrix at = m;
    at.pos = RwVec3_Sub(RwVec3_Add(hit.point, RwVec3_Scale(hit.normal, sphere_.radius)),
                        Along(m, sphere_.centre));
    RwXformMatrix_MarkChanged(&at);
    missile.PlaceEffects(at);
    missile.explosionTime_ = kFreshExplosion;
    missile.shockwaveTime_ = 0.0f;
    missile.smokeTrail_.SetEnabled(false);
    missile.exhaust_.SetEnabled(false);

    missile.target_ = nullptr;
    TargetUfo* ufo = hit.object ? hooks.UfoOfClump(hit.object->clump) : nullptr;
    // Kept as the target so that its bubble comes a second later.
    if (ufo && !ufo->IsDying() && hooks.DestroyUfo(ufo, &missile)) missile.target_ = ufo;
}

RwVec3 ChopperGame::SteerAroundObstacles(RpWorld* world, const RwVec3& position, RwXform* target,
                                         float step) {
    const RwVec3 goal = RwXform_GetWorldMatrix(target)->pos;
    const RwVec3 to = RwVec3_Sub(goal, position);
    float length = RwVec3_Length(&to);
    if (length <= 0.0f) return RwVec3{0.0f, 0.0f, 0.0f};
    const RwVec3 dir = RwVec3_Scale(to, 1.0f / length);
    const float reach = std::max(kProbeReach, step + kProbeMargin);
    RwVec3 end = goal;
    if (length > reach) {
        end = RwVec3_Add(position, RwVec3_Scale(dir, reach));
        length = reach;
    }
    if (!world || FreeLine(world, position, end)) return dir;

    RwVec3 best = dir;
    float bestDistance = kFar;
    RwVec3 candidate = dir;
    for (int k = 0; k < kSteerCandidates; ++k) {
        candidate = MissileUnit(TurnAboutUp(candidate, kSteerStep));
        const RwVec3 candidateEnd = RwVec3_Add(position, RwVec3_Scale(candidate, length));
        const RwVec3 left = RwVec3_Sub(candidateEnd, goal);
        const float distance = RwVec3_Dot(left, left);
        if (distance < bestDistance && FreeLine(world, position, candidateEnd)) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return MissileUnit(best);
}

void ChopperMissiles::Release() {
    missiles_.clear();
    inFlight_ = nullptr;
    DestroyClumpInWorld(prototype_);
    for (SceneModel* effect : {&glow_, &explosion_, &shockwave_}) {
        RemoveClumpFromWorld(effect->clump);
        effect->Release();
    }
    SoundInstance_Release(launchSound_);
    SoundInstance_Release(explosionSound_);
}
