#include "game/minigames/rat_siege_rats.h"

#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_bounds.h"
#include "framework/scene/scene_model.h"
#include "game/minigames/mini_game_random.h"
#include "game/shop/blended_look.h"
#include "game/shop/worker.h"

namespace {

constexpr float kHome = 2.0f;  // sheltered this near either pile
constexpr float kHopHeight = 10.0f;
constexpr float kDashArrival = 0.3f;
constexpr float kRatPauseSeconds = 2.0f;
constexpr float kFlightSpeedFactor = 10.0f;
constexpr float kFlightFloor = Inches(1);
constexpr float kFlightFall = 3.0f;
constexpr float kRatSpinDegreesPerSecond = 720.0f;
constexpr int32_t kMostBounces = 5;
constexpr int32_t kFadeStep = 5;
constexpr float kMeetFactor = 1.1f;
constexpr float kSidestepSideways = 0.5f;
constexpr int32_t kGirlRootBone = 0;
constexpr float kInFront = Inches(10);

const RwVec3 kRatUp{0.0f, 1.0f, 0.0f};

float RatDistance(const RwVec3& a, const RwVec3& b) {
    const RwVec3 d = RwVec3_Sub(a, b);
    return RwVec3_Length(&d);
}

bool Same(const RwVec3& a, const RwVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

float YawTowards(const RwVec3& from, const RwVec3& to) {
    return std::atan2(to.x - from.x, to.z - from.z);
}

// The pile file of each slot: slot 2 holds pile 3 at "ratSiegeD", slot 3
// pile 4 at "ratSiegeC".
constexpr const char* kPileFiles[RatPack::kPiles] = {
    "MiniGames/Models/obj_shop_trashpile1.rws", "MiniGames/Models/obj_shop_trashpile2.rws",
    "MiniGames/Models/obj_shop_trashpile3.rws", "MiniGames/Models/obj_shop_trashpile4.rws"};
constexpr float kPileScale = 2.0f;
constexpr float kPileAnimSpeed = 6.0f;
constexpr float kRustleRange = 1000.0f;

}  // namespace

RwSphere RatSphere(RpClump* clump) {
    RwBounds3 box{};
    if (!clump || !GetClumpWorldBox(clump, &box)) return {{0.0f, 0.0f, 0.0f}, 0.0f};
    const RwVec3 centre = RwVec3_Scale(RwVec3_Add(box.minimum, box.maximum), 0.5f);
    const RwVec3 half = RwVec3_Sub(box.maximum, centre);
    return {centre, RwVec3_Length(&half)};
}

float RatClock() {
    const MainFramework* app = GetApplication();
    return app ? app->totalTime : 0.0f;
}

SiegeRat::SiegeRat(RatPack* owner, int32_t ratId) : pack(owner), id(ratId) {}

SiegeRat::~SiegeRat() {
    LeaveWorld();
    if (model) model->Release();
}

bool SiegeRat::Load(RWSfile* file, const RwVec3& from, const RwVec3& to) {
    if (!file || file->clumps.empty()) return false;
    model = std::make_unique<SceneModel>();
    if (!model->Init(file->clumps.front()) || !model->AddAnims(file->animationMap)) {
        model.reset();
        return false;
    }
    const RwSphere sphere = RatSphere(model->clump);
    localCentre = sphere.centre;
    radius = sphere.radius;
    origin = from;
    destination = to;
    frame.pos = from;
    Face(to);
    Play("walk01", true);
    state = State::kInPile;
    return true;
}

void SiegeRat::EnterWorld(RpWorld* world) {
    if (model && model->clump && world && !RpClump_GetWorld(model->clump))
        RpWorld_AddClump(world, model->clump);
}

void SiegeRat::LeaveWorld() {
    if (!model || !model->clump) return;
    if (RpWorld* world = RpClump_GetWorld(model->clump)) RpWorld_RemoveClump(world, model->clump);
}

RwVec3 SiegeRat::Centre() const {
    RwVec3 centre{};
    RwVec3_TransformPoint(&centre, &localCentre, &frame);
    return centre;
}

void SiegeRat::Hit() {
    state = State::kHit;
    sheltered = true;
}

void SiegeRat::TurnBack() {
    Play("walk01", true);
    destination = origin;
    turnFrom = std::atan2(frame.at.x, frame.at.z);
    turnTo = YawTowards(frame.pos, destination);
    turnProgress = 0.0f;
    state = State::kTurning;
}

void SiegeRat::Pause() {
    Play("walk01", true);
    timerStart = RatClock();
    state = State::kPause;
}

void SiegeRat::SideStep(const SiegeRat& other) {
    Play("walk01", true);
    const RwVec3 d = RwVec3_Sub(other.Position(), frame.pos);
    const float distance = RwVec3_Length(&d);
    const float radii = Radius() + other.Radius();
    const float ahead = radii > 0.0f ? distance / (2.0f * radii) : 0.0f;
    sideStepTarget = RwVec3_Add(RwVec3_Add(frame.pos, RwVec3_Scale(d, ahead)),
                                RwVec3_Scale(RwVec3_Cross(d, kRatUp), kSidestepSideways));
    state = State::kSideStep;
}

bool SiegeRat::Update(float dt) {
    bool flew = false;
    switch (state) {
        case State::kEscaped:
        case State::kInPile:
            sheltered = true;
            break;
        case State::kHit:
            flew = hopped;
            UpdateHit();
            break;
        case State::kFlying:
            UpdateFlying(dt);
            break;
        case State::kDying:
            sheltered = true;
            if (!Playing("death01")) {
                if (model) model->Update(1.0f);
                state = State::kFading;
            }
            break;
        case State::kFading:
            sheltered = true;
            SetAlpha(alpha - kFadeStep);
            if (alpha <= kFadeStep) {
                state = State::kGone;
                alpha = 255;
            }
            break;
        case State::kRunning:
            UpdateRunning(dt);
            break;
        case State::kSideStep:
            sheltered = false;
            Face(sideStepTarget);
            MoveTowards(sideStepTarget, dt);
            break;
        case State::kDash:
            sheltered = true;
            Face(destination);
            MoveTowards(destination, dt);
            if (RatDistance(frame.pos, destination) <= kDashArrival) {
                frame.pos = destination;
                state = State::kEscaped;
            }
            break;
        case State::kTurning:
            sheltered = false;
            UpdateTurning(dt);
            break;
        case State::kHop:
            UpdateHop(dt);
            break;
        case State::kPause:
            sheltered = false;
            if (RatClock() - timerStart >= kRatPauseSeconds) state = State::kRunning;
            break;
        case State::kStun:
            sheltered = false;
            if (!Playing("stun01")) PlayOnce("stun01");
            state = State::kStunned;
            break;
        case State::kStunned:
            sheltered = false;
            if (!Playing("stun01")) state = State::kRunning;
            break;
        case State::kGone:
            break;
    }
    Place();
    if (model && state != State::kFading) model->Update(ModelStep(dt));
    return flew;
}

float SiegeRat::ModelStep(float dt) const {
    switch (state) {
        case State::kFlying:
        case State::kDying:
        case State::kStunned:
            return dt;
        case State::kHop:
        case State::kPause:
            return dt / 4.0f;
        case State::kEscaped:
        case State::kInPile:
        case State::kHit:
        case State::kFading:
        case State::kGone:
        case State::kRunning:
        case State::kSideStep:
        case State::kDash:
        case State::kTurning:
        case State::kStun:
            break;
    }
    return 4.0f * dt;
}

void SiegeRat::UpdateHit() {
    sheltered = true;
    PlayOnce("death01");
    if (!hopped) {
        state = State::kDying;
        return;
    }
    // Off towards the point in front of her, from her root bone.
    RwVec3 from = frame.pos;
    RwVec3 toward = frame.pos;
    if (Worker* girl = pack->participant) {
        if (const RwXformMatrix* bone = girl->GetBoneMatrix(kGirlRootBone)) from = bone->pos;
        const RwXformMatrix at = girl->GetWorldMatrix();
        toward = RwVec3_Add(at.pos, RwVec3_Scale(at.at, kInFront));
        toward.y = origin.y;
    }
    const RwVec3 d = RwVec3_Sub(toward, from);
    RwVec3_Normalise(&velocity, &d);
    speed *= kFlightSpeedFactor;
    state = State::kFlying;
}

void SiegeRat::UpdateFlying(float dt) {
    sheltered = true;
    const RwVec3 step = RwVec3_Scale(velocity, speed * dt);
    if (frame.pos.y - origin.y < kFlightFloor && pack->world) {
        const RwLine line{frame.pos, RwVec3_Add(frame.pos, step)};
        CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
        if (WorldSweptSphereFirstHit(pack->world, &line, Radius() / 2.0f, &hit, 0)) {
            const float along = RwVec3_Dot(velocity, hit.normal);
            velocity = RwVec3_Sub(velocity, RwVec3_Scale(hit.normal, 2.0f * along));
            speed /= 2.0f;
            ++bounces;
        }
    }
    frame.pos = RwVec3_Add(frame.pos, RwVec3_Scale(velocity, speed * dt));
    RwVec3 axis = RwVec3_Cross(velocity, kRatUp);
    if (RwVec3_Length(&axis) > 0.0f) {
        const RwVec3 at = frame.pos;
        frame.pos = {0.0f, 0.0f, 0.0f};
        RwXformMatrix_Rotate(&frame, &axis, kRatSpinDegreesPerSecond * dt, RW_COMBINE_POST);
        frame.pos = at;
    }
    velocity.y -= kFlightFall * dt;
    if (bounces >= kMostBounces) state = State::kDying;
}

void SiegeRat::UpdateRunning(float dt) {
    sheltered =
        RatDistance(frame.pos, destination) <= kHome || RatDistance(frame.pos, origin) <= kHome;
    if (!hopDecided) {
        hopDecided = true;
        if (MiniGames_Random() % 2 == 0) {
            PlayOnce("death01");
            if (gSoundInterface) gSoundInterface->PlayOnce("misc/wierd_squirt2");
            hopped = true;
            hopStart = RatClock();
            hopLength = RatDistance(frame.pos, destination);
            state = State::kHop;
            return;
        }
    }
    Face(destination);
    if (MoveTowards(destination, dt)) state = State::kEscaped;
}

void SiegeRat::UpdateTurning(float dt) {
    if (turnProgress >= 1.0f) {
        state = State::kRunning;
        return;
    }
    turnProgress = std::min(turnProgress + dt, 1.0f);
    float delta = turnTo - turnFrom;
    // The short way round.
    if (delta > kPi) delta -= 2.0f * kPi;
    if (delta < -kPi) delta += 2.0f * kPi;
    SetFacing(turnFrom + delta * std::sin(turnProgress * kPi / 2.0f));
}

void SiegeRat::UpdateHop(float dt) {
    sheltered = true;
    const float t = hopLength > 0.0f ? (RatClock() - hopStart) * speed / hopLength : 2.0f;
    if (t > 1.0f) {
        frame.pos = destination;
        state = State::kEscaped;
        return;
    }
    frame.pos.y = origin.y;
    MoveTowards(destination, dt);
    frame.pos.y = origin.y + kHopHeight * std::sin(kPi * t);
}

bool SiegeRat::MoveTowards(const RwVec3& target, float dt) {
    RwVec3 d = RwVec3_Sub(target, frame.pos);
    const float left = RwVec3_Length(&d);
    const float step = speed * dt;
    if (step >= left) {
        frame.pos = target;
        return true;
    }
    frame.pos = RwVec3_Add(frame.pos, RwVec3_Scale(d, step / left));
    return false;
}

void SiegeRat::Face(const RwVec3& target) {
    if (RatDistance(frame.pos, target) > 0.0f) SetFacing(YawTowards(frame.pos, target));
}

void SiegeRat::SetFacing(float yaw) {
    frame.at = {std::sin(yaw), 0.0f, std::cos(yaw)};
    frame.up = kRatUp;
    frame.right = RwVec3_Cross(kRatUp, frame.at);
}

void SiegeRat::Place() {
    if (!model || !model->clump) return;
    RwXform* xform = model->clump->xform;
    if (!xform) return;
    xform->modelling = frame;
    RwXform_MarkDirty(xform);
}

void SiegeRat::Play(const char* name, bool loop) {
    if (!model) return;
    SceneModel::PlayRequest request;
    request.name = name;
    request.loop = loop ? 1 : 0;
    model->PlayAnim(request);
}

void SiegeRat::PlayOnce(const char* name) { Play(name, false); }

bool SiegeRat::Playing(const char* name) const {
    return model && model->FindActiveAnim(name) != nullptr;
}

void SiegeRat::SetAlpha(int32_t value) {
    alpha = value;
    if (model && model->clump) SetBlendedLook(model->clump, uint8_t(std::max(alpha, 0)), false);
}

TrashPile::~TrashPile() { Release(); }

void TrashPile::Release() {
    SoundInstance_Release(rustle);
    if (model) {
        if (model->clump)
            if (RpWorld* world = RpClump_GetWorld(model->clump))
                RpWorld_RemoveClump(world, model->clump);
        model->Release();
        model.reset();
    }
    // After the model: its animations are the file's.
    if (file) file->Release();
    file = nullptr;
    state = State::kIdle;
    ratId = -1;
}

RatPack::~RatPack() {
    ReleaseRats();
    ReleasePiles();
}

void RatPack::BuildPiles(RpWorld* shopWorld, const RwXformMatrix* const locators[kPiles]) {
    world = shopWorld;
    for (int32_t slot = 0; slot < kPiles; ++slot) {
        TrashPile& pile = piles[slot];
        if (!locators[slot]) continue;
        RWSfile* file = RWSfile::Load(kPileFiles[slot], 0);
        auto model = std::make_unique<SceneModel>();
        const bool built = file && !file->clumps.empty() && model->Init(file->clumps.front()) &&
                           model->AddAnims(file->animationMap);
        if (!built) {
            if (file) file->Release();
            continue;
        }
        pile.file = file;
        model->speed = kPileAnimSpeed;
        for (const auto& [name, anim] : model->animations) {
            SceneModel::PlayRequest request;
            request.name = name;
            request.loop = 1;
            model->PlayAnim(request);
        }
        RwXform* xform = model->clump->xform;
        xform->modelling = *locators[slot];
        const RwVec3 scale{kPileScale, kPileScale, kPileScale};
        RwXformMatrix_Scale(&xform->modelling, &scale, RW_COMBINE_PRE);
        RwXform_MarkDirty(xform);
        if (world) RpWorld_AddClump(world, model->clump);
        pile.position = locators[slot]->pos;
        pile.model = std::move(model);
        if (gSoundInterface)
            pile.rustle = gSoundInterface->LoadSound("kitchen/rustle_bushes1", true);
        if (pile.rustle) {
            pile.rustle->SetMaxDistance(kRustleRange);
            pile.rustle->SetPosition(&pile.position);
        }
    }
}

void RatPack::ReleasePiles() {
    for (TrashPile& pile : piles) pile.Release();
}

void RatPack::ReleaseRats() { rats.clear(); }

void RatPack::SpawnRat() {
    const int32_t source = int32_t(MiniGames_Random() % kPiles);
    TrashPile& from = piles[source];
    if (!from.model || from.state != TrashPile::State::kIdle) return;
    const int32_t target = int32_t(MiniGames_Random() % kPiles);
    const TrashPile& to = piles[target];
    if (!to.model || Same(to.position, from.position) || (source - target) % 2 == 0) return;
    auto rat = std::make_unique<SiegeRat>(this, spawned);
    if (!rat->Load(ratFile, from.position, to.position)) return;
    from.state = TrashPile::State::kRestart;
    from.ratId = spawned;
    from.elapsed = 0.0f;
    ++spawned;
    rats.push_back(std::move(rat));
}

void RatPack::UpdatePiles(float dt) {
    for (TrashPile& pile : piles) {
        if (!pile.model) continue;
        if (pile.state == TrashPile::State::kRestart) {
            if (pile.rustle) pile.rustle->Play();
            pile.state = TrashPile::State::kRustling;
        } else if (pile.state == TrashPile::State::kRustling) {
            pile.elapsed += dt;
            for (const auto& [name, anim] : pile.model->animations)
                pile.model->SetAnimTime(name, pile.elapsed / pile.duration);
            if (pile.elapsed >= pile.duration) pile.state = TrashPile::State::kSent;
        }
        pile.model->Update(0.0f);
        if (pile.state != TrashPile::State::kSent) continue;
        pile.state = TrashPile::State::kIdle;
        for (auto& rat : rats) {
            if (rat->id != pile.ratId) continue;
            rat->EnterWorld(world);
            rat->state = SiegeRat::State::kRunning;
        }
        pile.ratId = -1;
    }
}

bool RatPack::UpdateRats(float dt, bool shockwave) {
    if (shockwave) {
        for (auto& rat : rats) {
            if (rat->sheltered) continue;
            rat->Stun();
            rat->Update(dt);
        }
        return false;
    }
    if (int32_t(rats.size()) < kRatsInPlay && ratsLeft > 0) SpawnRat();
    bool flew = false;
    for (auto it = rats.begin(); it != rats.end();) {
        SiegeRat& rat = **it;
        if (rat.state == SiegeRat::State::kHit && ratsLeft > 0) {
            --ratsLeft;
            SpawnRat();
        }
        if (rat.state == SiegeRat::State::kEscaped || rat.state == SiegeRat::State::kGone) {
            it = rats.erase(it);
            continue;
        }
        if (!rat.sheltered && rat.state != SiegeRat::State::kStunned)
            if (SiegeRat* other = FirstNear(rat)) Meet(rat, *other);
        flew = rat.Update(dt) || flew;
        ++it;
    }
    return flew;
}

SiegeRat* RatPack::FirstNear(SiegeRat& rat) {
    for (auto& other : rats) {
        if (other.get() == &rat || other->sheltered) continue;
        if (RatDistance(rat.Centre(), other->Centre()) <
            kMeetFactor * (rat.Radius() + other->Radius()))
            return other.get();
    }
    return nullptr;
}

void RatPack::Meet(SiegeRat& rat, SiegeRat& other) {
    const bool sameWay = Same(rat.origin, other.origin) && Same(rat.destination, other.destination);
    const bool headOn = Same(rat.destination, other.origin) && Same(other.destination, rat.origin);
    const float mine = RatDistance(rat.Position(), rat.destination);
    if (sameWay) {
        if (mine >= RatDistance(other.Position(), other.destination)) return;
        RwVec3 back = RwVec3_Sub(rat.origin, rat.destination);
        RwVec3_Normalise(&back, &back);
        rat.frame.pos = RwVec3_Add(rat.frame.pos, back);
        const bool wasPausing = rat.state == SiegeRat::State::kPause;
        if (MiniGames_Random() % 2 == 0 || wasPausing) {
            rat.TurnBack();
        } else {
            rat.Pause();
        }
        return;
    }
    if (!headOn) return;
    const bool otherFree = other.state != SiegeRat::State::kStunned;
    if (mine < RatDistance(other.Position(), rat.destination)) {
        rat.Dash();
        if (otherFree) other.Dash();
    } else if (MiniGames_Random() % 2 == 0) {
        rat.SideStep(other);
        if (otherFree) other.SideStep(rat);
    } else if (rat.state != SiegeRat::State::kSideStep &&
               other.state != SiegeRat::State::kSideStep) {
        rat.TurnBack();
        if (otherFree) other.Pause();
    }
}

SiegeRat* RatPack::RatNear(const RwVec3& point, float reach) {
    for (auto& rat : rats) {
        if (rat->state <= SiegeRat::State::kGone) continue;
        if (RatDistance(rat->Centre(), point) < rat->Radius() + reach) return rat.get();
    }
    return nullptr;
}
