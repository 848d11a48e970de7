// The robbery's plates in flight, the shards and dropped bags flying about,
// and the blood splats the hits leave on the shop.

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/app/sound_interfaces.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/inches.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_model.h"
#include "framework/scene/scene_xforms.h"
#include "game/minigames/mini_game_random.h"
#include "game/minigames/robbery.h"
#include "game/minigames/swept_bounce.h"
#include "game/shop/blended_look.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr int32_t kPlateHandBone = 7;
constexpr float kOutOfHand = Inches(4);
constexpr float kAboveHand = Inches(1);
constexpr float kFullTurn = kTwoPi;
// Radians per second, twenty pi. It is the full width of the range: ThrowPlate takes half off the
// random unit first, so with a unit of 0..1 a plate spins at most five turns a second either way.
constexpr float kSpinRange = 62.831856f;
constexpr float kTiltRange = 0.9424779f;
constexpr float kPitchRange = -0.47123894f;
constexpr float kHandFall = Inches(196);
constexpr float kPlateGravity = 2.0f;
// Not zero on purpose: a breakDuration of 0 marks an intact plate, so a plate that breaks without
// an animation still needs a positive duration.
constexpr float kInstantBreak = 0.000001f;
constexpr float kShardLife = 0.5f;
constexpr float kDebrisGravity = kPi * 0.055555556f;
constexpr float kQuarterTurn = kHalfPi;
constexpr float kSplatRadius = Inches(2.5);
constexpr float kSplatRaise = Inches(1);
constexpr float kSplatReach = Inches(5);
constexpr float kSplatShare = 0.09f;
constexpr float kSplatOffset = 0.0254f;
constexpr float kNearlyVertical = 0.95f;
constexpr int kSplatTries = 4;
constexpr int32_t kSplatFlags = COLLIDE_SKIP_SKINNED;

RwVec3 PlateUnit(const RwVec3& v) {
    RwVec3 out{};
    RwVec3_Normalise(&out, &v);
    return out;
}

// Asks the clump itself for its world, so a null clump or one already out of the world is left
// alone and a second call does nothing.
void RemoveClump(RpClump* clump) {
    if (RpWorld* in = clump ? RpClump_GetWorld(clump) : nullptr) RpWorld_RemoveClump(in, clump);
}

void NoCollisions(RpDrawable* drawable) {
    drawable->object.flags = uint8_t(drawable->object.flags & ~RP_DRAWABLE_COLLIDE);
}

// The clamp comes before the cast, so a share slightly outside 0..1 cannot wrap round to the other
// end of the byte.
uint8_t Alpha(float share) { return uint8_t(std::clamp(share, 0.0f, 1.0f) * 255.0f); }

}  // namespace

// Throws at aimPoint_, the point the HUD draws its target on. With no plate left, or no template,
// girl or world, it only beeps and returns null. The returned pointer points into plates_, so it
// holds only until that vector next changes.
Robbery::FlyingPlate* Robbery::ThrowPlate() {
    if (platesLeft_ <= 0 || !plateTemplate_ || !Participant() || !Scene() || !Scene()->World()) {
        if (gSoundInterface) gSoundInterface->PlayOnce("Bleeps/more_beeps6");
        return nullptr;
    }
    if (gSoundInterface) gSoundInterface->PlayOnce("Druvo/Robbery/PlateThrow");
    SceneModel::PlayRequest throwing;
    throwing.name = "throwplate";
    throwing.loop = 1;
    throwing.fadeInTime = 0.5f;
    throwing.fadeOutTime = 0.5f;
    Participant()->PlayAnim(throwing);
    --platesLeft_;
    FlyingPlate plate;
    plate.spinRate = (MiniGames_RandomUnit() - 0.5f) * kSpinRange;
    const RwXformMatrix* bone = Participant()->GetBoneMatrix(kPlateHandBone);
    // Without the hand bone the plate starts from the girl's own position.
    const RwVec3 hand = bone ? bone->pos : Participant()->GetWorldMatrix().pos;
    const RwVec3 d = PlateUnit(RwVec3_Sub(aimPoint_, hand));
    const RwVec3 start = RwVec3_Add(hand, RwVec3_Scale(d, kOutOfHand));
    // Both look-at points are raised by the same inch, so the lift moves the plate but does not
    // turn it; the velocity still follows d.
    const RwVec3 from{start.x, start.y + kAboveHand, start.z};
    const RwVec3 to = RwVec3_Add(from, d);
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix m{};
    BuildLookAtMatrix(&m, &from, &to, &up);
    const RwVec3 zAxis{0.0f, 0.0f, 1.0f};
    const RwVec3 xAxis{1.0f, 0.0f, 0.0f};
    // Both turns are combined before the look-at matrix, so they tip the plate about its own axes
    // and leave its position alone. With a random unit of 0..1 the roll is up to 27 degrees either
    // way and the pitch 0 to 27 degrees one way.
    RwXformMatrix_Rotate(&m, &zAxis,
                         (MiniGames_RandomUnit() - 0.5f) * kTiltRange * kRadiansToDegrees,
                         RW_COMBINE_PRE);
    RwXformMatrix_Rotate(&m, &xAxis, MiniGames_RandomUnit() * kPitchRange * kRadiansToDegrees,
                         RW_COMBINE_PRE);
    // An uncharged throw flies at 15 inches a second and a full charge at 150. The charge has to
    // be read here, before it is reset for the next throw.
    plate.velocity = RwVec3_Scale(d, charge_ * kPlateSpeed + kPlateBaseSpeed);
    plate.model.reset(plateTemplate_->Clone());
    charge_ = 0.0f;
    if (!plate.model || !plate.model->clump || !plate.model->clump->xform) return nullptr;
    SetXformWorldMatrix(plate.model->clump->xform, &m, RW_COMBINE_REPLACE);
    RpWorld_AddClump(Scene()->World(), plate.model->clump);
    plate.model->speed = 1.0f;
    plates_.push_back(std::move(plate));
    return &plates_.back();
}

void Robbery::UpdatePlates(float dt) {
    // Out of the world meanwhile, so that plates never hit each other.
    for (FlyingPlate& plate : plates_) RemoveClump(plate.model->clump);
    // After an erase the next plate slides into slot i, so i moves on only when the plate stays.
    // An erased plate's clump is already out of the world when its model is destroyed.
    for (size_t i = 0; i < plates_.size();) {
        if (FlyPlate(plates_[i], dt)) {
            ++i;
            continue;
        }
        plates_.erase(plates_.begin() + long(i));
    }
    if (!Scene() || !Scene()->World()) return;
    for (FlyingPlate& plate : plates_) RpWorld_AddClump(Scene()->World(), plate.model->clump);
}

// Moves one plate by one frame and returns false once its break has run out, which tells
// UpdatePlates to erase it. The plate is a reference into plates_, so nothing called from here,
// the robber's hit included, may add to or remove from that vector.
bool Robbery::FlyPlate(FlyingPlate& plate, float dt) {
    SceneModel& model = *plate.model;
    model.Update(dt);
    plate.age += dt;
    if (plate.breakDuration > 0.0f) {
        plate.breakElapsed += dt;
        if (plate.breakElapsed >= plate.breakDuration) return false;
        // Fades the breaking plate in a straight line: a quarter of the way through its break the
        // alpha is 0.75 * 255, cut to 191.
        SetBlendedLook(model.clump, Alpha(1.0f - plate.breakElapsed / plate.breakDuration), false);
    }
    RwXform* frame = model.clump->xform;
    const RwVec3 before = RwXform_GetWorldMatrix(frame)->pos;
    bool brokeNow = false;
    // The first ten inches are flown without a collision test, so what stands close round the
    // throwing hand cannot break the plate.
    if (plate.distance <= kFreeFlight) {
        // The fall grows with the square of the age and applies to this step only; the stored
        // velocity stays as thrown. At an age of 0.1 it adds 1.96 inches a second downwards.
        const RwVec3 step{dt * plate.velocity.x,
                          dt * (plate.velocity.y - kHandFall * plate.age * plate.age),
                          dt * plate.velocity.z};
        RwXform_Translate(frame, &step, RW_COMBINE_POST);
    } else {
        CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
        // Kept from before the sweep, which gets a pointer to the velocity, so that the blood
        // flies on the way the plate was going when it struck.
        const RwVec3 flying = plate.velocity;
        const float radius = model.sphere.radius > 0.0f ? model.sphere.radius : 1.0f;
        if (SweptMoveWithBounce(Scene() ? Scene()->World() : nullptr, frame, dt, &plate.age, radius,
                                kPlateGravity, &plate.velocity, &hit)) {
            Robber* robber = FindRobberByDrawable(hit.object);
            // A robber already down does not break the plate, and a plate already breaking cannot
            // break or score again. Any other hit, robber or not, starts the break.
            if (!(robber && robber->IsDown()) && plate.breakDuration == 0.0f) {
                plate.breakDuration = kInstantBreak;
                if (!model.animations.empty()) {
                    SceneModel::PlayRequest shatter;
                    shatter.name = model.animations.begin()->first;
                    shatter.loop = 1;
                    model.PlayAnim(shatter);
                    // The lower bound keeps the duration above zero even if the animation reports
                    // no length; at 0 the plate would count as intact again.
                    plate.breakDuration =
                        std::max(model.GetAnimDuration(shatter.name), kInstantBreak);
                }
                plate.spinRate = 0.0f;
                brokeNow = true;
                if (robber) {
                    robber->OnPlateHit(*this, hit.point, hit.normal);
                    ProjectBloodSplat(hit.point, flying);
                }
            }
        }
    }
    const RwVec3 moved = RwVec3_Sub(RwXform_GetWorldMatrix(frame)->pos, before);
    plate.distance += RwVec3_Length(&moved);
    RwXform_Rotate(frame, &plate.spinAxis, dt * plate.spinRate * kRadiansToDegrees, RW_COMBINE_PRE);
    // Comes after the move and the turn, so the shards start from the plate's final place this
    // frame, with the velocity the sweep left it.
    if (brokeNow) BreakPlate(*RwXform_GetWorldMatrix(frame), plate.velocity);
    return true;
}

// Clones each piece of the broken model as debris and leaves the model in the file untouched for
// the next plate. Each clone gets its own frame, and the debris entry owns both until RemoveDebris
// frees them.
void Robbery::BreakPlate(const RwXformMatrix& matrix, const RwVec3& velocity) {
    RpClump* broken = plateFile_ ? plateFile_->FindClump("obj_mini_platebroken") : nullptr;
    if (!broken || !Scene() || !Scene()->World()) return;
    for (RpDrawable* shard : CollectClumpAtomics(broken)) {
        const RwVec3 p = shard->object.xform ? shard->object.xform->modelling.pos : RwVec3{};
        RpDrawable* copy = RpDrawable_Clone(shard);
        RwXform* frame = copy ? RwXform_Create() : nullptr;
        if (!frame) {
            if (copy) RpDrawable_Destroy(copy);
            continue;
        }
        frame->modelling = matrix;
        // Combined before the plate's matrix, so the shard's offset within the model is turned
        // along with the plate.
        RwXform_Translate(frame, &p, RW_COMBINE_PRE);
        RpDrawable_SetXform(copy, frame);
        // Shards stay in the world while other things are swept through it, so their collision
        // flag is cleared to keep them from being hit.
        NoCollisions(copy);
        RpWorld_AddDrawable(Scene()->World(), copy);
        FlyingDebris piece;
        piece.drawable = copy;
        piece.lifetime = kShardLife + MiniGames_RandomUnit();
        piece.velocity = velocity;
        // The scatter grows with the shard's offset from the middle: a piece at offset 0 keeps the
        // plate's speed, while with a random unit of 0..1 one at 0.1 gains or loses at most a
        // tenth of it on that axis.
        piece.velocity.x += (MiniGames_RandomUnit() - 0.5f) * velocity.x * p.x * 2.0f;
        piece.velocity.y += (MiniGames_RandomUnit() - 0.5f) * velocity.y * p.y * 2.0f;
        piece.velocity.z += (MiniGames_RandomUnit() - 0.5f) * velocity.z * p.z * 2.0f;
        debris_.push_back(piece);
    }
}

void Robbery::UpdateDebris(float dt) {
    for (size_t i = 0; i < debris_.size();) {
        FlyingDebris& piece = debris_[i];
        piece.age += dt;
        if (piece.age > piece.lifetime) {
            // The reference piece is dead after this call, and the next entry now sits at i, so
            // the loop goes on without advancing.
            RemoveDebris(i);
            continue;
        }
        const float r = RpDrawable_GetWorldSphere(piece.drawable)->radius;
        // Gravity goes with the cube of the radius, so small shards drift while bigger pieces,
        // such as a dropped bag, drop faster: twice the radius gives eight times the pull.
        SweptMoveWithBounce(Scene() ? Scene()->World() : nullptr, piece.drawable->object.xform, dt,
                            &piece.age, r, r * r * r * kDebrisGravity, &piece.velocity, nullptr);
        // A quarter of a cosine: the piece stays nearly solid at first, has alpha 180 halfway
        // through its life and reaches 0 at the end.
        SetDrawableBlendedLook(piece.drawable,
                               Alpha(std::cos(piece.age / piece.lifetime * kQuarterTurn)), false);
        ++i;
    }
}

// The pointer is copied before the erase, as the entry owns nothing by itself. The drawable then
// leaves the world and lets go of its frame before either is destroyed. Later entries move down by
// one.
void Robbery::RemoveDebris(size_t index) {
    if (index >= debris_.size()) return;
    RpDrawable* drawable = debris_[index].drawable;
    debris_.erase(debris_.begin() + long(index));
    if (!drawable) return;
    if (RpWorld* in = RpDrawable_GetWorld(drawable)) RpWorld_RemoveDrawable(in, drawable);
    RwXform* frame = drawable->object.xform;
    RpDrawable_SetXform(drawable, nullptr);
    RpDrawable_Destroy(drawable);
    RwXform_Destroy(frame);
}

// Sweeps a small sphere from the hit along the plate's flight and projects a decal on the first
// surface met. The direction is a velocity used as a distance, so the search reaches as far as the
// plate would fly in one second. The start is taken by value because failed tries raise it.
void Robbery::ProjectBloodSplat(RwVec3 start, const RwVec3& direction) {
    RpWorld* world = Scene() ? Scene()->World() : nullptr;
    if (!world) return;
    // Never on a plate or a robber: they leave the world for the query.
    std::vector<RpClump*> out;
    // Only clumps now in the world are noted, so putting them back cannot add one that was out
    // before. When UpdatePlates is running, its plates are already out and are not listed here.
    for (FlyingPlate& plate : plates_)
        if (RpClump_GetWorld(plate.model->clump)) out.push_back(plate.model->clump);
    for (const std::unique_ptr<Robber>& robber : robbers_) {
        if (robber->Blinking()) continue;
        if (robber->clump && RpClump_GetWorld(robber->clump)) out.push_back(robber->clump);
        if (robber->CashBag() && RpClump_GetWorld(robber->CashBag()))
            out.push_back(robber->CashBag());
    }
    // From here on every way out must pass the loop at the end that puts these clumps back, which
    // is why the tries below use break and not return.
    for (RpClump* clump : out) RpWorld_RemoveClump(world, clump);
    const RwVec3 along = PlateUnit(direction);
    // Each miss lifts the start by an inch, so the four tries run from 0, 1, 2 and 3 inches above
    // the hit.
    for (int attempt = 0; attempt < kSplatTries; ++attempt) {
        CollisionHit hit{nullptr, COLLIDE_FAR, {}, {}, 0};
        const RwLine line{start, RwVec3_Add(start, direction)};
        if (!WorldSweptSphereFirstHit(world, &line, kSplatRadius, &hit, kSplatFlags)) {
            start.y += kSplatRaise;
            continue;
        }
        const RwVec3 reach = RwVec3_Add(direction, RwVec3_Scale(along, kSplatReach));
        const RwLine longer{start, RwVec3_Add(start, reach)};
        CollisionHit surface{nullptr, COLLIDE_FAR, {}, {}, 0};
        if (!WorldSweptSphereFirstHit(world, &longer, kSplatRadius, &surface, kSplatFlags)) break;
        const float distance = std::max(RwVec3_Length(&reach) * surface.t, 0.0f);
        // The splat widens with distance but has a least size: 20 inches away gives 1.8, raised to
        // 2.5, while 100 inches away gives 9.
        const float size = std::max(kSplatShare * distance, kSplatRadius);
        const bool vertical = std::fabs(along.y) > kNearlyVertical;
        // The up vector must not run along the projection. Within about 18 degrees of straight up
        // or down the y axis nearly would, so the x axis is used there.
        const RwVec3 plain = vertical ? RwVec3{1.0f, 0.0f, 0.0f} : RwVec3{0.0f, 1.0f, 0.0f};
        RwXformMatrix turn = RwXformMatrix_Identity();
        // A random turn about the line of flight, so that splats from the same texture do not all
        // lie the same way.
        RwXformMatrix_Rotate(&turn, &along, MiniGames_RandomUnit() * kFullTurn * kRadiansToDegrees,
                             RW_COMBINE_REPLACE);
        RwVec3 up{};
        RwVec3_TransformVector(&up, &plain, &turn);
        auto decal = std::make_unique<DecalProjector>();
        if (decal->Project(world, &start, &along, &up, distance + 4.0f * size, size, kSplatOffset,
                           kSplatFlags, true))
            bloodDecals_.push_back(std::move(decal));
        break;
    }
    for (RpClump* clump : out) RpWorld_AddClump(world, clump);
}

// Takes the blood off a robber and his bag. Patches are looked up by frame, so this has to run
// while both clumps still exist.
void Robbery::DropDecalsOn(Robber* robber) {
    std::vector<RwXform*> frames;
    for (RpClump* clump : {robber->clump, robber->CashBag()}) {
        if (!clump) continue;
        for (RpDrawable* drawable : CollectClumpAtomics(clump))
            frames.push_back(drawable->object.xform);
    }
    for (const std::unique_ptr<DecalProjector>& decal : bloodDecals_) {
        // One decal may have several patches on the same frame, so it is searched again until none
        // is found; a null frame ends the search at once.
        for (RwXform* frame : frames)
            while (DecalPatch* patch = frame ? decal->FindPatch(frame) : nullptr)
                decal->RemovePatch(patch);
    }
}

void Robbery::ReleasePlates() {
    // The clumps leave the world first, since clearing the vector destroys the models that hold
    // them.
    for (FlyingPlate& plate : plates_) RemoveClump(plate.model->clump);
    plates_.clear();
}
