/*
 * Runs the rats from pile to pile, from the draw that creates one to its escape or its fade after
 * a kill. SpawnRat loads a rat and hands its id to the source pile; the pile rustles for duration_
 * and UpdatePiles then sets that rat running. UpdateRats counts fresh hits, erases finished rats,
 * settles meetings and steps each remaining rat's state machine. The sheltered_ flag is what the
 * passes share: it exempts a rat from meetings and from the shockwave. UseRats and BuildPiles must
 * come before the first spawn, since a draw without a rat file or piles yields nothing.
 */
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
#include "framework/scene/geometry_helpers.h"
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
// Applied once to the running speed when a hopping rat is struck: 15 units a second become 150.
constexpr float kFlightSpeedFactor = 10.0f;
constexpr float kFlightFloor = Inches(1);
constexpr float kFlightFall = 3.0f;
constexpr float kFlightLost = Inches(10);  // this far under the floor it is out of sight
constexpr float kRatSpinDegreesPerSecond = 720.0f;
// Each bounce halves the speed, so a flight begun at 150 is down to about 4.7 at the fifth bounce,
// which ends it.
constexpr int32_t kMostBounces = 5;
// Taken off per update, not per second: from 255 a rat needs 50 updates to come down to 5 and be
// gone, whatever the frame rate.
constexpr int32_t kFadeStep = 5;
constexpr float kMeetFactor = 1.1f;
constexpr float kSidestepSideways = 0.5f;
constexpr int32_t kGirlRootBone = 0;
constexpr float kInFront = Inches(10);

const RwVec3 kRatUp{0.0f, 1.0f, 0.0f};

// Exact comparison is enough because the origins and destinations compared here are plain copies
// of pile positions, with no arithmetic done on them.
bool Same(const RwVec3& a, const RwVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Angle about the vertical, 0 along +z and growing towards +x. SetFacing and TurnBack use the same
// convention, so the three must change together.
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

// The radius is half the box's diagonal, so the sphere reaches its corners: a box from (-1,0,-2)
// to (1,2,2) gives centre (0,1,0) and radius about 2.45. A missing clump or box gives a zero
// sphere.
RwSphere RatSphere(RpClump* clump) {
    RwBounds3 box{};
    if (!clump || !GetClumpWorldBox(clump, &box)) return {{0.0f, 0.0f, 0.0f}, 0.0f};
    const RwVec3 centre = RwVec3_Scale(RwVec3_Add(box.minimum, box.maximum), 0.5f);
    const RwVec3 half = RwVec3_Sub(box.maximum, centre);
    return {centre, RwVec3_Length(&half)};
}

// Without an application this stays at 0, so pauses and hops measured with it do not advance.
float RatClock() {
    const MainFramework* app = GetApplication();
    return app ? app->totalTime : 0.0f;
}

SiegeRat::SiegeRat(RatPack* owner, int32_t ratId) : pack_(owner), id_(ratId) {}

// The clump has to be out of the world before its model is released, or the world would keep a
// clump that is gone.
SiegeRat::~SiegeRat() {
    LeaveWorld();
    if (model_) model_->Release();
}

// Leaves the rat waiting in its pile and outside the world; RunFromPile puts it in later.
bool SiegeRat::Load(RWSfile* file, const RwVec3& from, const RwVec3& to) {
    if (!file || file->clumps.empty()) return false;
    model_ = std::make_unique<SceneModel>();
    if (!model_->Init(file->clumps.front()) || !model_->AddAnims(file->animationMap)) {
        model_.reset();
        return false;
    }
    // Measured while the clump still stands at its own origin, which makes the centre local to the
    // model. Centre() carries it through frame_ afterwards, so measuring a placed clump would
    // count the position twice.
    const RwSphere sphere = RatSphere(model_->clump);
    localCentre_ = sphere.centre;
    radius_ = sphere.radius;
    origin_ = from;
    destination_ = to;
    frame_.pos = from;
    Face(to);
    Play("walk01", true);
    state_ = State::kInPile;
    return true;
}

// Does nothing for a clump that already has a world, so a second call cannot add it twice.
void SiegeRat::EnterWorld(RpWorld* world) {
    if (model_ && model_->clump && world && !RpClump_GetWorld(model_->clump))
        RpWorld_AddClump(world, model_->clump);
}

void SiegeRat::LeaveWorld() {
    if (!model_ || !model_->clump) return;
    if (RpWorld* world = RpClump_GetWorld(model_->clump)) RpWorld_RemoveClump(world, model_->clump);
}

RwVec3 SiegeRat::Centre() const {
    RwVec3 centre{};
    RwVec3_TransformPoint(&centre, &localCentre_, &frame_);
    return centre;
}

// Only marks the rat. The pack has to see kHit on its next pass to count the kill; the Update that
// follows moves the rat on to kFlying or kDying, so one blow counts once.
void SiegeRat::Hit() {
    state_ = State::kHit;
    sheltered_ = true;
}

// The origin becomes the destination while origin_ stays, so both are now the same pile and
// arriving there counts as an escape like any other.
void SiegeRat::TurnBack() {
    Play("walk01", true);
    destination_ = origin_;
    // The current yaw is read back from the facing vector, the inverse of the sine and cosine in
    // SetFacing.
    turnFrom_ = std::atan2(frame_.at.x, frame_.at.z);
    turnTo_ = YawTowards(frame_.pos, destination_);
    turnProgress_ = 0.0f;
    state_ = State::kTurning;
}

void SiegeRat::Pause() {
    Play("walk01", true);
    timerStart_ = RatClock();
    state_ = State::kPause;
}

// The target lies partly along the line to the other rat and half that distance to the side. With
// radii adding up to 4 and the other rat 4 units ahead, it is 2 ahead and 2 across. When both step
// aside, their d vectors are opposite, so they move to opposite sides.
void SiegeRat::SideStep(const SiegeRat& other) {
    Play("walk01", true);
    const RwVec3 d = RwVec3_Sub(other.Position(), frame_.pos);
    const float distance = RwVec3_Length(&d);
    const float radii = Radius() + other.Radius();
    const float ahead = radii > 0.0f ? distance / (2.0f * radii) : 0.0f;
    sideStepTarget_ = RwVec3_Add(RwVec3_Add(frame_.pos, RwVec3_Scale(d, ahead)),
                                 RwVec3_Scale(RwVec3_Cross(d, kRatUp), kSidestepSideways));
    state_ = State::kSideStep;
}

bool SiegeRat::Update(float dt) {
    bool flew = false;
    switch (state_) {
        case State::kEscaped:
        case State::kInPile:
            sheltered_ = true;
            break;
        case State::kHit:
            // Read before UpdateHit changes the state: only a rat struck in its hop is reported,
            // and only in this one update.
            flew = hopped_;
            UpdateHit();
            break;
        case State::kFlying:
            UpdateFlying(dt);
            break;
        case State::kDying:
            sheltered_ = true;
            // The death animation has to run out first; for a rat that flew it started at the blow
            // and may already be over on landing.
            if (!Playing("death01")) {
                if (model_) model_->Update(1.0f);
                state_ = State::kFading;
            }
            break;
        case State::kFading:
            sheltered_ = true;
            SetAlpha(alpha_ - kFadeStep);
            if (alpha_ <= kFadeStep) {
                state_ = State::kGone;
                // Only the field goes back to 255; the model keeps its faded look until the pack
                // erases the rat.
                alpha_ = 255;
            }
            break;
        case State::kRunning:
            UpdateRunning(dt);
            break;
        case State::kSideStep:
            sheltered_ = false;
            Face(sideStepTarget_);
            MoveTowards(sideStepTarget_, dt);
            break;
        case State::kDash:
            // Sheltered for the whole dash, so neither another meeting nor a shockwave can
            // interrupt it.
            sheltered_ = true;
            Face(destination_);
            MoveTowards(destination_, dt);
            if (PointDistance(frame_.pos, destination_) <= kDashArrival) {
                frame_.pos = destination_;
                state_ = State::kEscaped;
            }
            break;
        case State::kTurning:
            sheltered_ = false;
            UpdateTurning(dt);
            break;
        case State::kHop:
            UpdateHop(dt);
            break;
        case State::kPause:
            sheltered_ = false;
            if (RatClock() - timerStart_ >= kRatPauseSeconds) state_ = State::kRunning;
            break;
        case State::kStun:
            sheltered_ = false;
            // A second shockwave during a stun finds the animation still active and does not
            // restart it, so the stun is not prolonged.
            if (!Playing("stun01")) PlayOnce("stun01");
            state_ = State::kStunned;
            break;
        case State::kStunned:
            sheltered_ = false;
            if (!Playing("stun01")) state_ = State::kRunning;
            break;
        case State::kGone:
            break;
    }
    Place();
    // ModelStep looks at the state after the switch, so a rat that has just changed state is
    // already animated at its new pace. A fading rat keeps its last pose.
    if (model_ && state_ != State::kFading) model_->Update(ModelStep(dt));
    return flew;
}

// Hops and pauses play at a quarter of real time, flight, death and stun at real time, and the
// remaining states at four times real time.
float SiegeRat::ModelStep(float dt) const {
    switch (state_) {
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
    sheltered_ = true;
    PlayOnce("death01");
    // A rat on the ground dies where it stands; only one struck in the air is thrown.
    if (!hopped_) {
        state_ = State::kDying;
        return;
    }
    // Off towards the point in front of her, from her root bone.
    RwVec3 from = frame_.pos;
    RwVec3 toward = frame_.pos;
    if (Worker* girl = pack_->Participant()) {
        if (const RwXformMatrix* bone = girl->GetBoneMatrix(kGirlRootBone)) from = bone->pos;
        const RwXformMatrix at = girl->GetWorldMatrix();
        toward = RwVec3_Add(at.pos, RwVec3_Scale(at.at, kInFront));
        // Aiming at the rat's floor level, from the height of her bone, gives the flight its
        // vertical part.
        toward.y = origin_.y;
    }
    const RwVec3 d = RwVec3_Sub(toward, from);
    RwVec3_Normalise(&velocity_, &d);
    speed_ *= kFlightSpeedFactor;
    state_ = State::kFlying;
}

void SiegeRat::UpdateFlying(float dt) {
    sheltered_ = true;
    const RwVec3 step = RwVec3_Scale(velocity_, speed_ * dt);
    // The sweep is made only within an inch of the floor or below it. Higher up the rat passes
    // through whatever is in its way.
    if (frame_.pos.y - origin_.y < kFlightFloor && pack_->World()) {
        const RwLine line{frame_.pos, RwVec3_Add(frame_.pos, step)};
        CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
        if (WorldSweptSphereFirstHit(pack_->World(), &line, Radius() / 2.0f, &hit, 0)) {
            const float along = RwVec3_Dot(velocity_, hit.normal);
            // Mirrors the direction about the surface: (0.6, -0.8, 0) against a floor normal of
            // (0, 1, 0) becomes (0.6, 0.8, 0).
            velocity_ = RwVec3_Sub(velocity_, RwVec3_Scale(hit.normal, 2.0f * along));
            speed_ /= 2.0f;
            ++bounces_;
        }
    }
    // The step is worked out again because a bounce has just changed both direction and speed; the
    // earlier one served only as the probe.
    frame_.pos = RwVec3_Add(frame_.pos, RwVec3_Scale(velocity_, speed_ * dt));
    // A level axis across the flight, so the rat tumbles head over heels. It has no length when
    // the flight is straight up or down, and the spin is then skipped.
    RwVec3 axis = RwVec3_Cross(velocity_, kRatUp);
    if (RwVec3_Length(&axis) > 0.0f) {
        const RwVec3 at = frame_.pos;
        // A rotation combined after the matrix turns its position too, so the rat would swing
        // round the world's origin if the position were not set aside first.
        frame_.pos = {0.0f, 0.0f, 0.0f};
        RwXformMatrix_Rotate(&frame_, &axis, kRatSpinDegreesPerSecond * dt, RW_COMBINE_POST);
        frame_.pos = at;
    }
    // velocity_ is a direction that is later multiplied by speed_, so this pull weakens as bounces
    // slow the rat.
    velocity_.y -= kFlightFall * dt;
    // Bounces are looked for only near the floor, so a rat whose frame
    // carried it through the floor, or that flew out over the shop's walls,
    // would fall for ever and keep its place in play.
    const bool lost = frame_.pos.y - origin_.y < -kFlightLost;
    if (bounces_ >= kMostBounces || lost) state_ = State::kDying;
}

void SiegeRat::UpdateRunning(float dt) {
    // Within 2 units of either end the rat counts as sheltered, which keeps rats leaving or
    // entering a pile from meeting each other there.
    sheltered_ = PointDistance(frame_.pos, destination_) <= kHome ||
                 PointDistance(frame_.pos, origin_) <= kHome;
    // Decided once, in the first running update, when the rat is still at its pile. About half of
    // the rats hop the whole way and the others run.
    if (!hopDecided_) {
        hopDecided_ = true;
        if (MiniGames_Random() % 2 == 0) {
            PlayOnce("death01");
            if (gSoundInterface) gSoundInterface->PlayOnce("misc/wierd_squirt2");
            hopped_ = true;
            hopStart_ = RatClock();
            hopLength_ = PointDistance(frame_.pos, destination_);
            state_ = State::kHop;
            return;
        }
    }
    Face(destination_);
    if (MoveTowards(destination_, dt)) state_ = State::kEscaped;
}

void SiegeRat::UpdateTurning(float dt) {
    if (turnProgress_ >= 1.0f) {
        state_ = State::kRunning;
        return;
    }
    // A turn takes one second; the sine makes it quick at first and slow at the end, with about
    // 71% of the angle covered at half time.
    turnProgress_ = std::min(turnProgress_ + dt, 1.0f);
    // Both angles come from atan2, so the difference is within two half-turns either way and one
    // correction suffices: from 3.0 to -3.0 gives -6.0, which becomes about 0.28.
    float delta = turnTo_ - turnFrom_;
    // The short way round.
    if (delta > kPi) delta -= 2.0f * kPi;
    if (delta < -kPi) delta += 2.0f * kPi;
    SetFacing(turnFrom_ + delta * std::sin(turnProgress_ * kPi / 2.0f));
}

void SiegeRat::UpdateHop(float dt) {
    sheltered_ = true;
    // The share of the hop done, by the clock: 60 units at speed 15 take 4 seconds, so t is 0.5
    // after 2. A hop of no length gets 2 and ends at once.
    const float t = hopLength_ > 0.0f ? (RatClock() - hopStart_) * speed_ / hopLength_ : 2.0f;
    if (t > 1.0f) {
        frame_.pos = destination_;
        state_ = State::kEscaped;
        return;
    }
    // The height of the last frame is taken off before the move, otherwise part of the step would
    // be spent on coming down and the rat would lag behind its arc.
    frame_.pos.y = origin_.y;
    MoveTowards(destination_, dt);
    frame_.pos.y = origin_.y + kHopHeight * std::sin(kPi * t);
}

bool SiegeRat::MoveTowards(const RwVec3& target, float dt) {
    RwVec3 d = RwVec3_Sub(target, frame_.pos);
    const float left = RwVec3_Length(&d);
    const float step = speed_ * dt;
    // Landing exactly on the target prevents overshooting, and also avoids dividing by zero when
    // the rat is already there.
    if (step >= left) {
        frame_.pos = target;
        return true;
    }
    frame_.pos = RwVec3_Add(frame_.pos, RwVec3_Scale(d, step / left));
    return false;
}

void SiegeRat::Face(const RwVec3& target) {
    // There is no direction to a point the rat stands on, so it keeps the facing it has.
    if (PointDistance(frame_.pos, target) > 0.0f) SetFacing(YawTowards(frame_.pos, target));
}

// Rebuilds all three axes, so any tilt is lost and the rat stands level.
void SiegeRat::SetFacing(float yaw) {
    frame_.at = {std::sin(yaw), 0.0f, std::cos(yaw)};
    frame_.up = kRatUp;
    frame_.right = RwVec3_Cross(kRatUp, frame_.at);
}

void SiegeRat::Place() {
    if (!model_ || !model_->clump) return;
    RwXform* xform = model_->clump->xform;
    if (!xform) return;
    xform->modelling = frame_;
    // frame_ starts as the identity and is then written field by field: its
    // flags would still claim the identity, and the frames below would be
    // placed as if the rat stood at the origin.
    RwXformMatrix_MarkChanged(&xform->modelling);
    RwXform_MarkDirty(xform);
}

void SiegeRat::Play(const char* name, bool loop) {
    if (!model_) return;
    SceneModel::PlayRequest request;
    request.name = name;
    request.loop = loop ? 1 : 0;
    model_->PlayAnim(request);
}

void SiegeRat::PlayOnce(const char* name) { Play(name, false); }

bool SiegeRat::Playing(const char* name) const {
    return model_ && model_->FindActiveAnim(name) != nullptr;
}

void SiegeRat::SetAlpha(int32_t value) {
    alpha_ = value;
    // Clamped before narrowing, since a negative alpha would wrap round to a nearly opaque one.
    if (model_ && model_->clump) SetBlendedLook(model_->clump, uint8_t(std::max(alpha_, 0)), false);
}

void SiegeRat::FallBack() {
    RwVec3 back = RwVec3_Sub(origin_, destination_);
    RwVec3_Normalise(&back, &back);
    frame_.pos = RwVec3_Add(frame_.pos, back);
}

void SiegeRat::RunFromPile(RpWorld* world) {
    EnterWorld(world);
    state_ = State::kRunning;
}

TrashPile::~TrashPile() { Release(); }

// The members are filled only once the file, model and animations are all there. On failure model_
// stays null, and SpawnRat passes over such a pile.
bool TrashPile::Build(int32_t slot, const RwXformMatrix& locator, RpWorld* world) {
    RWSfile* loaded = RWSfile::Load(kPileFiles[slot], 0);
    auto built = std::make_unique<SceneModel>();
    const bool ok = loaded && !loaded->clumps.empty() && built->Init(loaded->clumps.front()) &&
                    built->AddAnims(loaded->animationMap);
    if (!ok) {
        if (loaded) loaded->Release();
        return false;
    }
    file_ = loaded;
    built->speed = kPileAnimSpeed;
    for (const auto& [name, anim] : built->animations) {
        SceneModel::PlayRequest request;
        request.name = name;
        request.loop = 1;
        built->PlayAnim(request);
    }
    RwXform* xform = built->clump->xform;
    xform->modelling = locator;
    const RwVec3 scale{kPileScale, kPileScale, kPileScale};
    // Scaling before the locator's matrix enlarges the pile about its own origin; applied after
    // it, the scale would also double the distance from the world's origin.
    RwXformMatrix_Scale(&xform->modelling, &scale, RW_COMBINE_PRE);
    RwXform_MarkDirty(xform);
    if (world) RpWorld_AddClump(world, built->clump);
    position_ = locator.pos;
    model_ = std::move(built);
    if (gSoundInterface) rustle_ = gSoundInterface->LoadSound("kitchen/rustle_bushes1", true);
    if (rustle_) {
        rustle_->SetMaxDistance(kRustleRange);
        rustle_->SetPosition(&position_);
    }
    return true;
}

void TrashPile::Release() {
    SoundInstance_Release(rustle_);
    if (model_) {
        if (model_->clump)
            if (RpWorld* world = RpClump_GetWorld(model_->clump))
                RpWorld_RemoveClump(world, model_->clump);
        model_->Release();
        model_.reset();
    }
    // After the model: its animations are the file's.
    if (file_) file_->Release();
    file_ = nullptr;
    state_ = State::kIdle;
    ratId_ = -1;
}

void TrashPile::SendRat(int32_t ratId) {
    state_ = State::kRestart;
    ratId_ = ratId;
    elapsed_ = 0.0f;
}

// The first update after SendRat starts the sound without counting its time, and the following
// ones count up to duration_. kSent does not outlast the call that reaches it: the id is handed
// out and the pile is idle again, free for another rat.
int32_t TrashPile::Update(float dt) {
    if (!model_) return -1;
    if (state_ == State::kRestart) {
        if (rustle_) rustle_->Play();
        state_ = State::kRustling;
    } else if (state_ == State::kRustling) {
        elapsed_ += dt;
        for (const auto& [name, anim] : model_->animations)
            model_->SetAnimTime(name, elapsed_ / duration_);
        if (elapsed_ >= duration_) state_ = State::kSent;
    }
    // No time is passed, so the pose follows SetAnimTime alone and an idle pile stands still.
    model_->Update(0.0f);
    if (state_ != State::kSent) return -1;
    state_ = State::kIdle;
    const int32_t sent = ratId_;
    ratId_ = -1;
    return sent;
}

RatPack::~RatPack() {
    ReleaseRats();
    ReleasePiles();
}

void RatPack::UseRats(RWSfile* ratFile, Worker* participant) {
    ratFile_ = ratFile;
    participant_ = participant;
}

// The world is kept for more than the piles: rats enter it when they are sent out and sweep
// against it in flight. A null locator leaves its slot empty.
void RatPack::BuildPiles(RpWorld* shopWorld, const RwXformMatrix* const locators[kPiles]) {
    world_ = shopWorld;
    for (int32_t slot = 0; slot < kPiles; ++slot)
        if (locators[slot]) piles_[slot].Build(slot, *locators[slot], world_);
}

void RatPack::ReleasePiles() {
    for (TrashPile& pile : piles_) pile.Release();
}

void RatPack::ReleaseRats() { rats_.clear(); }

void RatPack::SpawnRat() {
    const int32_t source = int32_t(MiniGames_Random() % kPiles);
    TrashPile& from = piles_[source];
    // A pile busy with one rat cannot be a source, because SendRat would overwrite the id it is
    // holding.
    if (!from.Model() || from.CurrentState() != TrashPile::State::kIdle) return;
    const int32_t target = int32_t(MiniGames_Random() % kPiles);
    const TrashPile& to = piles_[target];
    // Only slots of different parity are joined, so 0 to 3 is accepted while 0 to 2, or a pile to
    // itself, is refused. The position test also rules out two piles on the same spot.
    if (!to.Model() || Same(to.Position(), from.Position()) || (source - target) % 2 == 0) return;
    auto rat = std::make_unique<SiegeRat>(this, spawned_);
    // Loaded before the pile is told, so a failed load leaves the pile idle and the id unused.
    if (!rat->Load(ratFile_, from.Position(), to.Position())) return;
    from.SendRat(spawned_);
    ++spawned_;
    rats_.push_back(std::move(rat));
}

void RatPack::UpdatePiles(float dt) {
    for (TrashPile& pile : piles_) {
        const int32_t sent = pile.Update(dt);
        if (sent < 0) continue;
        // An id whose rat has since been released matches nothing, and the pile has simply
        // rustled.
        for (auto& rat : rats_)
            if (rat->Id() == sent) rat->RunFromPile(world_);
    }
}

bool RatPack::UpdateRats(float dt, bool shockwave) {
    // In a shockwave frame only the rats in the open are stepped, just enough to start their stun;
    // spawning, counting and erasing wait for the next frame.
    if (shockwave) {
        for (auto& rat : rats_) {
            if (rat->Sheltered()) continue;
            rat->Stun();
            rat->Update(dt);
        }
        return false;
    }
    // Dying and fading rats still count towards the size. One draw is made per frame, and a
    // refused one is made good in a later frame.
    if (int32_t(rats_.size()) < kRatsInPlay && ratsLeft_ > 0) SpawnRat();
    bool flew = false;
    for (auto it = rats_.begin(); it != rats_.end();) {
        SiegeRat& rat = **it;
        // Tested before Update, which takes the rat out of kHit. The replacement is asked for at
        // once, so the list can exceed kRatsInPlay while the dead rat fades. Appending to a list
        // leaves the iterator valid.
        if (rat.CurrentState() == SiegeRat::State::kHit && ratsLeft_ > 0) {
            --ratsLeft_;
            SpawnRat();
        }
        if (rat.CurrentState() == SiegeRat::State::kEscaped ||
            rat.CurrentState() == SiegeRat::State::kGone) {
            it = rats_.erase(it);
            continue;
        }
        if (!rat.Sheltered() && rat.CurrentState() != SiegeRat::State::kStunned)
            if (SiegeRat* other = FirstNear(rat)) Meet(rat, *other);
        // Update stands on the left of the || so that it still runs once flew is true; swapped,
        // the rats after the first flyer would freeze for that frame.
        flew = rat.Update(dt) || flew;
        ++it;
    }
    return flew;
}

// Stunned rats do count as obstacles here, though they look for none themselves. With radii of 2
// and 2 the rats meet when their centres are closer than 4.4.
SiegeRat* RatPack::FirstNear(SiegeRat& rat) {
    for (auto& other : rats_) {
        if (other.get() == &rat || other->Sheltered()) continue;
        if (PointDistance(rat.Centre(), other->Centre()) <
            kMeetFactor * (rat.Radius() + other->Radius()))
            return other.get();
    }
    return nullptr;
}

// A rat that has turned back has the same pile at both ends, so against one still on its way it
// matches neither case and they pass through each other.
void RatPack::Meet(SiegeRat& rat, SiegeRat& other) {
    const bool sameWay =
        Same(rat.Origin(), other.Origin()) && Same(rat.Destination(), other.Destination());
    const bool headOn =
        Same(rat.Destination(), other.Origin()) && Same(other.Destination(), rat.Origin());
    const float mine = PointDistance(rat.Position(), rat.Destination());
    if (sameWay) {
        // Only the rat nearer the destination reacts; the one behind keeps its course.
        if (mine >= PointDistance(other.Position(), other.Destination())) return;
        rat.FallBack();
        // A rat already pausing has to turn back, since pausing again would restart its timer and
        // could hold it there.
        const bool wasPausing = rat.CurrentState() == SiegeRat::State::kPause;
        if (MiniGames_Random() % 2 == 0 || wasPausing) {
            rat.TurnBack();
        } else {
            rat.Pause();
        }
        return;
    }
    if (!headOn) return;
    const bool otherFree = other.CurrentState() != SiegeRat::State::kStunned;
    // Nearer to its goal than the oncoming rat is to that same point means they have already
    // passed. With piles at 0 and 40, a rat at 22 bound for 40 has 18 left and the other, at 20,
    // is 20 away: both dash on.
    if (mine < PointDistance(other.Position(), rat.Destination())) {
        rat.Dash();
        if (otherFree) other.Dash();
    } else if (MiniGames_Random() % 2 == 0) {
        rat.SideStep(other);
        if (otherFree) other.SideStep(rat);
    } else if (rat.CurrentState() != SiegeRat::State::kSideStep &&
               other.CurrentState() != SiegeRat::State::kSideStep) {
        rat.TurnBack();
        if (otherFree) other.Pause();
    }
}

SiegeRat* RatPack::RatNear(const RwVec3& point, float reach) {
    for (auto& rat : rats_) {
        // Relies on the numeric order of State: the values above kGone are the rats that can still
        // be struck. Shelter is ignored, so hopping and dashing rats can be hit, while one already
        // struck is not found again.
        if (rat->CurrentState() <= SiegeRat::State::kGone) continue;
        if (PointDistance(rat->Centre(), point) < rat->Radius() + reach) return rat.get();
    }
    return nullptr;
}
