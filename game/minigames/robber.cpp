/*
 * Runs one robber from his entrance to his fall or escape. UpdateBehaviour is the step for each
 * frame: during the hold-up it does nothing but advance the cut-scene, and after that it ages the
 * blood sprays, counts down a fall and sends him along the game's route. Nearing the exit he takes
 * a copy of the cash bag, and the next choice of a stop then marks him as escaped. OnPlateHit
 * comes in from outside this loop to score a hit, start the fall and throw the bag. A fall timer
 * other than zero keeps him from choosing another stop.
 */
#include "game/minigames/robber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/xform.h"
#include "engine/plugins/bone_tree.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/text_table.h"
#include "framework/scene/collision_queries.h"
#include "framework/scene/geometry_helpers.h"
#include "framework/scene/inches.h"
#include "framework/scene/particle_emitter.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_names.h"
#include "framework/scene/scene_projection.h"
#include "game/minigames/mini_game_random.h"
#include "game/minigames/robbery.h"
#include "game/shop/franchise_girl.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kRobberRetryStart = 0.000001f;
constexpr float kTurnTime = 0.5f;
constexpr float kDrawShare = 0.8f;
constexpr float kHoldSeconds = 3.0f;
constexpr float kAimSeconds = 3.0f;
constexpr float kLineRadius = Inches(1);
constexpr int32_t kLineFlags = COLLIDE_ONLY_EXCLUDED | COLLIDE_SKIP_SKINNED;
constexpr int32_t kRobberHeadBone = 0;
constexpr int32_t kRobberHandBone = 10;
constexpr float kBagOffset = -Inches(1);
constexpr float kSprayQuiet = 1.3f;
constexpr float kSplatDrop = -Inches(10);
constexpr float kBodyPoints = Inches(120);
constexpr int32_t kMostBodyPoints = 50;
constexpr float kSoundNear = Inches(30);
constexpr float kSoundFar = Inches(200);
constexpr float kHeadshotLife = 2.0f;
constexpr float kHeadshotIcon = 64.0f;
constexpr float kStopFade = 0.2f;
constexpr float kSlipShare = 0.6f;
constexpr float kBlinkShare = 0.8f;
constexpr float kBagLife = 3.0f;
constexpr float kBagPush = -Inches(10);
constexpr float kNoBone = 1e38f;

void PlaySoundAt(const char* format, const RwVec3& at) {
    if (!gSoundInterface) return;
    char name[64];
    // The format must hold one %d, which receives 1 to 4, so each sound needs four numbered
    // variants.
    std::snprintf(name, sizeof name, format, int(MiniGames_Random() & 3) + 1);
    const float position[3] = {at.x, at.y, at.z};
    gSoundInterface->PlayWith(name, position, kSoundNear, kSoundFar);
}

RwVec3 BonePosition(SceneModel& model, int32_t bone, const RwVec3& fallback) {
    const RwXformMatrix* matrix = model.GetBoneMatrix(bone);
    return matrix ? matrix->pos : fallback;
}

// Nearer hits score more. A distance that is no number or none at all (a
// broken bone matrix) scores the least, as a hit from far away does.
int32_t BodyHitPoints(float distance) {
    if (!std::isfinite(distance) || distance <= 0.0f) return 1;
    // A hit Inches(12) away gives 120 / 12 = 10 points; one at Inches(2) would give 60 and is held
    // to 50. The clamp comes before the cast, so even a tiny distance can't overflow the integer.
    return int32_t(std::clamp(kBodyPoints / distance, 1.0f, float(kMostBodyPoints)));
}

}  // namespace

Robber::Robber() = default;

Robber::~Robber() {
    if (Scene()) Scene()->ForgetActor(this);
    for (BloodSpray& spray : sprays_) {
        // The emitter is attached to the frame, so it goes first.
        spray.emitter.reset();
        if (spray.frame) RwXform_Detach(spray.frame);
        RwXform_Destroy(spray.frame);
    }
    DestroyBag(cashBag_);
}

void DestroyBag(RpClump*& bag) {
    if (bag && bag->xform) RwXform_Detach(bag->xform);
    DestroyClumpInWorld(bag);
}

bool Robber::Init(ShopScene* shopScene, Zinnet* girl) {
    ResetWalk();
    if (!shopScene) return false;
    // He joins the scene before his model is loaded, so a failed load leaves him attached. The
    // destructor tells the scene to forget him.
    shopScene->AttachActor(this, false);
    targetPending_ = false;
    if (!LoadModel(kModelFile)) return false;
    SetWalkAnimation("run");
    // Unlike the shop's people, a robber stops plates.
    SetClumpRenderFlags(clump, true);
    if (shopScene->World()) RpWorld_AddClump(shopScene->World(), clump);
    UpdateIdle(0.0f, nullptr);
    SetHalfTurnTime(kTurnTime);
    Actor::Update(0.0f);
    participant_ = girl;
    return true;
}

// Also false without a scene. Most callers ignore the result and put a fallback into the spot
// beforehand, so a new caller has to do the same or check the result.
bool Robber::FreeSpotNear(const RwVec3& near, RwVec3* spot) {
    return Scene() && Scene()->FindFreeSpotNear(this, &near, spot, false, &Scene()->Grids().Floor(),
                                                0, nullptr, false);
}

void Robber::GiveWalkOrder(const RwVec3& to) {
    if (!Scene()) return;
    WalkTo(&to, nullptr, Scene()->World());
    BeginBlockedWait(kRobberRetryStart);
}

void Robber::Play(const std::string& name, float blendIn, float blendOut) {
    SceneModel::PlayRequest request;
    request.name = name;
    request.loop = 1;
    request.fadeInTime = blendIn;
    request.fadeOutTime = blendOut;
    PlayAnim(request);
    SetPlayingAnimationName(name);
}

void Robber::WalkIn(Robbery&, const RwVec3& at) {
    RwVec3 spot = at;
    FreeSpotNear(at, &spot);
    GiveWalkOrder(spot);
    sequence_ = Sequence::kWalkingIn;
}

bool Robber::UpdateBehaviour(float dt, Robbery& game) {
    if (!Actor::Update(dt)) return false;
    // The range test relies on the order of the Sequence values. The finished state is still
    // inside it, so he stands there, with no route and no spray updates, until the sequence is
    // changed elsewhere.
    if (sequence_ >= Sequence::kWalkingIn && sequence_ <= Sequence::kHoldUpDone) {
        RunHoldUp(dt);
        return true;
    }
    UpdateSprays(dt, game);
    UpdateFall(dt);
    if (!targetPending_) {
        // A new stop is chosen only once he has settled and no fall is running.
        if (!IsSettled() || fallTimer_ != 0.0f) return true;
        ChooseNextStop(game);
        // No target after the choice means that he has escaped or that the route is empty.
        if (!targetPending_) return true;
    }
    // Choosing a stop also starts a turn towards it, so the walk is ordered only when he is
    // settled again, which can be some frames later.
    if (IsSettled()) {
        GiveWalkOrder(target_);
        targetPending_ = false;
    }
    return true;
}

void Robber::RunHoldUp(float dt) {
    switch (sequence_) {
        case Sequence::kWalkingIn:
            if (!IsSettled()) break;
            Play("pullgun", 0.1f, 0.1f);
            // The next step comes at 80 percent of the draw, so a two-second animation blends into
            // the aiming pose after 1.6 seconds instead of running out.
            drawTimer_ = kDrawShare * GetAnimDuration("pullgun");
            sequence_ = Sequence::kDrawing;
            break;
        case Sequence::kDrawing:
            drawTimer_ -= dt;
            if (drawTimer_ > 0.0f) break;
            Play("idlegun", 0.1f, 0.1f);
            holdStart_ = MiniGames_Now();
            sequence_ = Sequence::kHoldingUp;
            break;
        case Sequence::kHoldingUp: {
            if (MiniGames_Now() - holdStart_ <= kHoldSeconds) break;
            ServePoint* point = participant_ ? participant_->AssignedServePoint() : nullptr;
            RwVec3 spot{};
            // If there is no serving point or no free spot he simply stays put, and the next step
            // accepts a robber who is standing still.
            if (point && FreeSpotNear(point->QueueHead(), &spot)) GiveWalkOrder(spot);
            sequence_ = Sequence::kClosingIn;
            break;
        }
        case Sequence::kClosingIn: {
            ServePoint* point = participant_ ? participant_->AssignedServePoint() : nullptr;
            const RwVec3 head = BonePosition(*this, kRobberHeadBone, Position());
            // Without a serving point the line shrinks to his own head.
            RwVec3 serving = point ? point->CounterSpot() : head;
            // The far end is raised to his head's height, so the sight line runs level whatever
            // the height of the counter spot.
            serving.y = head.y;
            const RwLine line{head, serving};
            RpWorld* world = Scene() ? Scene()->World() : nullptr;
            // A walk that ended short of a clear line would hold the
            // cut-scene for ever: he aims from where he stands.
            const bool blocked =
                world && WorldSweptSphereHitsAny(world, &line, kLineRadius, kLineFlags);
            if (blocked && !(IsSettled() && Movement() == MoveMode::Standing)) break;
            // The line was tested to the counter spot, but he turns to the girl herself.
            const RwVec3 her = participant_ ? participant_->GetWorldMatrix().pos : Position();
            StopWalkingFacing(&her);
            aimStart_ = MiniGames_Now();
            sequence_ = Sequence::kAiming;
            break;
        }
        case Sequence::kAiming:
            // The pose is started again whenever he has settled without it, for instance after
            // turning to her.
            if (IsSettled() && !FindActiveAnim("idlegun")) Play("idlegun", 0.25f, 0.25f);
            if (MiniGames_Now() - aimStart_ > kAimSeconds) sequence_ = Sequence::kHoldUpDone;
            break;
        case Sequence::kRunning:
        case Sequence::kHoldUpDone:
        case Sequence::kJoined:
            break;
    }
}

void Robber::UpdateSprays(float dt, Robbery& game) {
    for (size_t i = 0; i < sprays_.size();) {
        BloodSpray& spray = sprays_[i];
        spray.age += dt;
        spray.emitter->Update(dt);
        // True only in the frame in which the age passes the delay, so each spray throws one splat
        // on the floor without needing a flag.
        if (spray.age - dt <= kSplatDelay && spray.age > kSplatDelay && spray.frame)
            game.ProjectBloodSplat(RwXform_GetWorldMatrix(spray.frame)->pos,
                                   RwVec3{0.0f, kSplatDrop, 0.0f});
        // New particles stop here, but the spray is removed only when the last one has died;
        // otherwise the blood in the air would vanish at once.
        if (spray.age > kSprayQuiet) {
            spray.emitter->SetEmission(0, 100.0f, 0, 0, 0.0f);
            if (spray.emitter->GetParticleCount() == 0) {
                spray.emitter.reset();
                if (spray.frame) RwXform_Detach(spray.frame);
                RwXform_Destroy(spray.frame);
                sprays_.erase(sprays_.begin() + long(i));
                // Erasing moves the next spray to this index, so the index stays.
                continue;
            }
        }
        ++i;
    }
}

void Robber::UpdateFall(float dt) {
    // Exactly zero means that no fall is running. The comparison is reliable because the end of a
    // fall stores a plain zero.
    if (fallTimer_ == 0.0f) return;
    fallTimer_ -= dt;
    if (down_ && fallTimer_ < blinkThreshold_)
        if (RpWorld* in = clump ? RpClump_GetWorld(clump) : nullptr) RpWorld_RemoveClump(in, clump);
    if (fallTimer_ > 0.0f) return;
    fallTimer_ = 0.0f;
    // Fall gave up his reserved cells, so someone else may stand there by now; he is put on the
    // nearest free spot, or where he is if none is found.
    RwVec3 spot = Position();
    FreeSpotNear(Position(), &spot);
    TeleportTo(&spot, nullptr);
}

void Robber::ChooseNextStop(Robbery& game) {
    // The bag is taken when he sets off for the exit, so having it at the next choice means that
    // he has got there.
    if (cashBag_) {
        escaped_ = true;
        return;
    }
    const RobberyRoute& stops = game.Route();
    const int32_t last = stops.Size() - 1;
    if (last < 0) return;
    const int32_t firstExit = stops.FirstExit();
    if (visits_ < stops.EntranceCount()) {
        // The first choice keeps the route index he came with, so he goes to his own entrance stop
        // first. Later choices move him on.
        visits_ = stops.EntranceCount();
    } else {
        ++visits_;
        const int32_t step = (MiniGames_Random() & 1) == 0 ? 2 : 1;
        // He moves one or two stops at random but never past the first exit: from 3 with the exit
        // at 4, a step of 2 still gives 4.
        routeIndex_ = std::min(routeIndex_ + step, firstExit);
    }
    // Keeps the index inside the route even when the first exit lies beyond the last stop.
    routeIndex_ = std::clamp(routeIndex_, 0, last);
    if (routeIndex_ >= firstExit) GrabCash(game);
    const RwVec3& stop = stops.Stop(routeIndex_);
    // The stop itself is the fallback if the search finds no free spot near it.
    target_ = stop;
    FreeSpotNear(stop, &target_);
    targetPending_ = true;
    TurnToward(&target_);
}

void Robber::GrabCash(Robbery& game) {
    // He carries one bag at most, and it is cloned from the game's, which stays untouched.
    if (cashBag_ || !game.CashBag()) return;
    if (gSoundInterface) gSoundInterface->PlayOnce("money noises/money4");
    RwXform* hand = GetBoneXform(kRobberHandBone);
    cashBag_ = RpClump_Clone(game.CashBag());
    if (!cashBag_ || !hand || !cashBag_->xform) {
        DestroyBag(cashBag_);
        return;
    }
    RwXform* frame = cashBag_->xform;
    const RwVec3 offset{kBagOffset, 0.0f, 0.0f};
    RwXform_Translate(frame, &offset, RW_COMBINE_REPLACE);
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    // The rotation is combined in front of the offset, so the bag turns about itself and keeps its
    // place beside the hand.
    RwXform_Rotate(frame, &up, 90.0f, RW_COMBINE_PRE);
    RwXform_AddChild(hand, frame);
    // The bag joins the world he is in, or none if he is in none.
    if (RpWorld* in = clump ? RpClump_GetWorld(clump) : nullptr) RpWorld_AddClump(in, cashBag_);
}

void Robber::OnPlateHit(Robbery& game, const RwVec3& point, const RwVec3& normal) {
    toughness_ = 0.0f;
    // An order to walk to his own position ends the current walk. During a fall no new order is
    // given.
    if (fallTimer_ == 0.0f) GiveWalkOrder(Position());
    SpawnBloodSpray(point, normal);
    const float distance = PointDistance(point, BonePosition(*this, kRobberHeadBone, Position()));
    // Whether it is a headshot depends on the distance from the head bone, not on which part was
    // struck.
    const bool headshot = distance < kHeadshotDistance;
    ScoreHit(game, point, headshot, distance);
    // A robber who is already down still bleeds and scores, but he falls and drops the cash only
    // once.
    if (down_) return;
    Fall(headshot);
    if (cashBag_) DropCash(game, normal);
}

void Robber::ScoreHit(Robbery& game, const RwVec3& point, bool headshot, float distance) {
    PlaySoundAt(headshot ? "Druvo/Robbery/PlateHitHead%d" : "Druvo/Robbery/PlateHitBody%d",
                Position());
    int32_t points = kHeadshotPoints;
    if (!headshot) points = BodyHitPoints(distance);
    // Without a camera this stays zero, and the score text appears at the screen's origin.
    RwVec3 screen{};
    if (RwCamera* camera = game.Camera()) ProjectToRaster(&screen, &point, 1, camera, nullptr);
    Robbery::ScoreText& text = game.AddScoreText();
    text.points = points;
    text.text = headshot ? Unicode::GetText(kTextHeadshot) : Unicode::GetText(kTextBodyHit, points);
    text.at = screen;
    if (headshot) text.lifetime = kHeadshotLife;
    // A headshot's text is fetched without a number, but its fixed points are added all the same.
    game.AddScore(points);
    if (!headshot) return;
    Robbery::HeadshotIcon& icon = game.AddHeadshotIcon();
    icon.size = kHeadshotIcon;
    icon.at = screen;
}

void Robber::Fall(bool headshot) {
    if (FindMainAnim()) StopMainAnim(kStopFade);
    // A body hit slips or drops him by the toss of a coin; a headshot has one fixed fall.
    const bool slip = !headshot && (MiniGames_Random() & 1) == 0;
    const char* fall = headshot ? "death02" : slip ? "slipup" : "death01";
    // A slip counts for 60 percent of its animation, so two seconds become 1.2.
    fallDuration_ = GetAnimDuration(fall) * (slip ? kSlipShare : 1.0f);
    blinkThreshold_ = kBlinkShare * fallDuration_;
    Play(fall, 0.3f, 0.0f);
    fallTimer_ = fallDuration_;
    down_ = true;
    // Others may walk where he lies from now on: his cells are free and the scene no longer counts
    // him as a character.
    ReleaseReservedCells();
    if (Scene()) Scene()->RemoveCharacter(this);
    for (RpDrawable* drawable : CollectClumpAtomics(clump))
        drawable->object.flags = uint8_t(drawable->object.flags & ~RP_DRAWABLE_COLLIDE);
}

void Robber::DropCash(Robbery& game, const RwVec3& normal) {
    std::vector<RpDrawable*> parts = CollectClumpAtomics(cashBag_);
    if (!parts.empty()) {
        RpDrawable* part = parts.front();
        RwXform* own = RwXform_Create();
        if (own) {
            // The world matrix is copied while the part still hangs on the hand, so the loose
            // piece starts exactly where it was seen.
            own->modelling = *RwXform_GetWorldMatrix(part->object.xform);
            RwXform_MarkDirty(own);
            RpWorld* in = RpClump_GetWorld(cashBag_);
            // The clump leaves the world before the part is taken out of it, and the part then
            // goes back into the same world by itself.
            if (in) RpWorld_RemoveClump(in, cashBag_);
            RpClump_RemoveDrawable(cashBag_, part);
            RpDrawable_SetXform(part, own);
            part->object.flags = uint8_t(part->object.flags & ~RP_DRAWABLE_COLLIDE);
            if (in) RpWorld_AddDrawable(in, part);
            Robbery::FlyingDebris piece;
            piece.drawable = part;
            piece.lifetime = kBagLife;
            // The negative factor sends the piece against the hit normal, into the surface that
            // was struck.
            piece.velocity = RwVec3_Scale(normal, kBagPush);
            game.DropDebris(piece);
        }
    }
    // What is left of the bag goes in every case, even when no part could be thrown.
    DestroyBag(cashBag_);
}

static RwXform* NearestBoneFrame(SceneModel& model, const RwVec3& point) {
    RwXform* nearest = nullptr;
    float best = kNoBone;
    RpBoneTree* tree = model.boneTree;
    for (int32_t i = 0; tree && tree->matrices && i < tree->nodeCount; ++i) {
        RwXform* frame = tree->nodes[i].frame;
        if (!frame || std::strcmp(GetXformName(frame), "Eye_Target") == 0) continue;
        // Matrices are looked up by the node's own index, which need not be its place in the list.
        // A broken matrix whose distance is no number fails the comparison and is never chosen.
        const float d = PointDistance(tree->matrices[tree->nodes[i].index].pos, point);
        if (d < best) {
            best = d;
            nearest = frame;
        }
    }
    // With no usable bone the clump's root stands in. The result is null only if that is missing
    // too.
    return nearest ? nearest : model.clump ? model.clump->xform : nullptr;
}

void Robber::SpawnBloodSpray(const RwVec3& point, const RwVec3& n) {
    RwXform* bone = NearestBoneFrame(*this, point);
    RwXform* frame = RwXform_Create();
    if (!bone || !frame) {
        RwXform_Destroy(frame);
        return;
    }
    RwXformMatrix inverse{};
    // The hit point is turned into the bone's space, so the spray follows the body as it falls.
    // For an unturned bone at (10, 0, 0), a hit at (12, 5, 0) becomes (2, 5, 0).
    RwXformMatrix_Invert(&inverse, RwXform_GetWorldMatrix(bone));
    RwVec3 local{};
    RwVec3_TransformPoint(&local, &point, &inverse);
    RwXform_Translate(frame, &local, RW_COMBINE_REPLACE);
    RwXform_AddChild(bone, frame);
    auto emitter = std::make_unique<ParticleEmitter>();
    if (!emitter->Create()) {
        // The frame already hangs on the bone here, so it has to be detached before it is
        // destroyed.
        RwXform_Detach(frame);
        RwXform_Destroy(frame);
        return;
    }
    emitter->AttachToXform(frame);
    emitter->SetTexture("Misc/Textures/tx8_misc_blood", nullptr, nullptr);
    emitter->SetBlend(5, 6);
    emitter->SetEmitterSize(Inches(0.1), Inches(0.1), Inches(0.1));
    const RwColourF start{1.0f, 1.0f, 1.0f, 1.0f};
    // Only the alpha differs from the start colour, so the drops fade out without changing tint.
    const RwColourF end{1.0f, 1.0f, 1.0f, 0.0f};
    emitter->SetStartColour(&start, nullptr);
    emitter->SetEndColour(&end, nullptr);
    emitter->SetStartSize(Inches(0.5), Inches(0.5), Inches(0.2), Inches(0.2));
    emitter->SetEndSize(Inches(0.5), Inches(0.5), 0.0f, 0.0f);
    emitter->SetEmission(4, 0.008333334f, 0, 0, 0.0f);
    emitter->SetLife(0.2f, 0.2f);
    // The blood flies out along the normal, with the sideways parts weighted twice as much as the
    // upright one; the spread follows the same direction.
    const RwVec3 velocity{Inches(2) * n.x, Inches(1) * n.y, Inches(2) * n.z};
    const RwVec3 spread{Inches(5) * n.x, Inches(2) * n.y, Inches(5) * n.z};
    emitter->SetVelocity(&velocity, &spread);
    emitter->SetEmitterOffset({0.0f, -Inches(60), 0.0f});
    emitter->SetEnabled(true);
    // The list entry owns both emitter and frame from here on, and UpdateSprays or the destructor
    // frees them.
    BloodSpray spray;
    spray.emitter = std::move(emitter);
    spray.frame = frame;
    sprays_.push_back(std::move(spray));
}

void Robber::RenderBloodSprays() {
    // No null check is needed: a spray whose emitter could not be created never enters the list.
    for (BloodSpray& spray : sprays_) spray.emitter->Render();
}
