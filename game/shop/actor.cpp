/*
 * Binds a model to a counted scene file, chooses its idles and one-shot actions, and joins
 * turning, walking and animation into one step per frame. BindModel drops the old model before it
 * registers the new animations and attaches the file; Stop undoes that and clears the links to
 * scene, grid and leader. Update runs the step of the current movement mode until settled_ is set.
 * The methods share position_, which the model frame follows, and playingAnimation_, the name that
 * decides whether a new blend has to start.
 */
#include "game/shop/actor.h"
#include "game/shop/shop_matrices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/image/texture.h"
#include "engine/core/surface_record.h"
#include "engine/core/xform.h"
#include "engine/world/clump.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"
#include "engine/world/random.h"
#include "engine/world/world_membership.h"
#include "framework/app/main_framework.h"
#include "framework/scene/rotation_blend.h"
#include "framework/scene/scene_clumps.h"
#include "framework/scene/scene_xforms.h"
#include "framework/scene/xml_node.h"
#include "game/shop/customer.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kInsetTexels = 8.0f;
constexpr float kIdleBase = 4.0f;
constexpr float kIdleSpread = 0.0000762951f;  // 5 s over the low 16 bits
constexpr float kIdleBlend = 0.25f;
constexpr float kActionBlend = 0.5f;
constexpr int32_t kWavingState = 21;
constexpr char kLeanBack[] = "leanback";
constexpr char kLeanBackFallback[] = "rightblock";
constexpr char kExpressionsElement[] = "Expressions";

XmlNode* TalkRoot() {
    const MainFramework* app = GetApplication();
    return app ? app->talkRoot : nullptr;
}

const RpClump* EntryClump(const RWSfile::Group* entry) {
    for (const RWSfile::GroupItem& item : entry->items)
        if (item.kind == RWSfile::kClump) return static_cast<const RpClump*>(item.object);
    return nullptr;
}

// One U coordinate kept b (of a unit) inside the texel border of its tile.
float InsetU(float u, float b) {
    // With a texture 128 texels wide b is 0.0625: 0.01 becomes 0.0625, 0.99 becomes 0.9375 and
    // 2.01 becomes 2.0625, while 0.5 stays as it is.
    if (u >= 0.0f) {
        const float whole = std::floor(u);
        const float f = u - whole;
        if (f < b) return whole + b;
        if (f > 1.0f - b) return whole + 1.0f - b;
        return u;
    }
    // Below zero f lies in (-1, 0], so the tests mirror those above: -0.01 becomes -0.0625 and
    // -0.99 becomes -0.9375.
    const float whole = std::ceil(u);
    const float f = u - whole;
    if (f > -b) return whole - b;
    if (f < -(1.0f - b)) return whole - (1.0f - b);
    return u;
}

void InsetDrawable(RpDrawable* drawable) {
    RpGeomData* geometry = drawable->geometry;
    if (!geometry || geometry->numTexSets < 1 || !geometry->texCoords[0] ||
        geometry->matList.count < 1) {
        return;
    }
    // The first material's texture alone sets the border width for the whole geometry.
    const RwTex* texture = geometry->matList.materials[0]->texture;
    if (!texture || !texture->surface || texture->surface->width < 1) return;
    const float b = kInsetTexels / float(texture->surface->width);
    bool changed = false;
    for (int32_t v = 0; v < geometry->numVertices; ++v) {
        float& u = geometry->texCoords[0][v].x;
        const float inset = InsetU(u, b);
        if (inset == u) continue;
        u = inset;
        changed = true;
    }
    if (changed) RpGeomData_Lock(geometry, RP_GEOM_LOCK_TEXCOORDS0);
}

}  // namespace

ExpressionModel::ExpressionModel(const ExpressionModel& source)
    : SceneModel(source), sceneFile_(source.sceneFile_), expressionsNode_(source.expressionsNode_) {
    expressions_.SetModel(this);
    expressions_.SetXml(expressionsNode_);
    expressions_.SetDefaultXml(TalkRoot());
    // The base has to point at this object's own player, not at the source's.
    trackPlayer = sceneFile_ ? &expressions_ : nullptr;
    if (sceneFile_) ++sceneFile_->referenceCount;
}

ExpressionModel::~ExpressionModel() {
    // expressions_ is destroyed before the SceneModel base, so the base must not keep a pointer to
    // it.
    trackPlayer = nullptr;
    if (sceneFile_) sceneFile_->Release();
}

// Overwrites sceneFile_ without releasing it, so an earlier file has to be detached first;
// BindModel does that through UnbindModel.
void ExpressionModel::AttachSceneFile(RWSfile* file) {
    ++file->referenceCount;
    sceneFile_ = file;
    expressions_.SetModel(this);
    trackPlayer = &expressions_;
    XmlNode* root = file->companion.GetRoot();
    expressionsNode_ = root ? root->FindNode(kExpressionsElement, true) : nullptr;
    expressions_.SetXml(expressionsNode_);
    expressions_.SetDefaultXml(TalkRoot());
}

void ExpressionModel::DetachSceneFile() {
    expressions_.SetModel(nullptr);
    trackPlayer = nullptr;
    if (sceneFile_) sceneFile_->Release();
    sceneFile_ = nullptr;
    expressionsNode_ = nullptr;
}

bool ExpressionModel::AdvanceExpressions(float dt) {
    return sceneFile_ ? expressions_.AdvanceAll(dt) : true;
}

Actor::Actor() = default;

// grid_ is not copied, so a copy needs AttachToScene or SetWalkGrid before WalkTo can succeed.
Actor::Actor(const Actor& source)
    : ExpressionModel(source),
      MessageReceiver(),
      pathFinder_(source.pathFinder_),
      radius_(source.radius_),
      arriveTolerance_(source.arriveTolerance_),
      idleAnimation_("idle"),
      doorPass_(source.doorPass_),
      scene_(source.scene_) {}

// Stop leaves sceneFile_ null, so the ExpressionModel destructor that follows finds no reference
// to drop.
Actor::~Actor() { Stop(); }

RwXformMatrix Actor::GetWorldMatrix() const {
    if (clump && clump->xform) return *RwXform_GetWorldMatrix(clump->xform);
    RwXformMatrix m = RwXformMatrix_Identity();
    m.pos = position_;
    return m;
}

RpWorld* Actor::GetWorld() const { return clump ? RpClump_GetWorld(clump) : nullptr; }

void Actor::PlaceModel(const RwXformMatrix& matrix) {
    position_ = matrix.pos;
    if (clump && clump->xform) SetXformWorldMatrix(clump->xform, &matrix, 0);
}

void Actor::MoveTo(const RwVec3& place) {
    RwXformMatrix m = GetWorldMatrix();
    m.pos = place;
    PlaceModel(m);
}

void Actor::ResetStates() { state_ = previousState_ = stateAfterWalk_ = -1; }

void Actor::MoveToWorld(RpWorld* destination) {
    if (!clump) return;
    if (RpWorld* current = GetWorld()) RpWorld_RemoveClump(current, clump);
    if (destination) RpWorld_AddClump(destination, clump);
}

// The caller must hold its own reference on the file: UnbindModel drops the actor's before
// AttachSceneFile takes a new one, which matters when the same file is bound again. A null file
// leaves the old model in place, while a missing clump or a failed Init leaves the actor unbound.
bool Actor::BindModel(RWSfile* file, const RWSfile::Group* entry) {
    if (!file) return false;
    const RpClump* source =
        entry ? EntryClump(entry) : (file->clumps.empty() ? nullptr : file->clumps.front());
    UnbindModel();
    if (!source || !Init(const_cast<RpClump*>(source))) return false;
    InsetTextureCoordinates();
    RegisterAnimations(file, entry);
    AttachSceneFile(file);
    return true;
}

bool Actor::LoadModel(const char* fileName) {
    RWSfile* file = RWSfile::Load(fileName, 0);
    if (!file) return false;
    const bool bound = BindModel(file, nullptr);
    // Drops the reference from Load; after a successful bind the actor holds its own.
    file->Release();
    return bound;
}

void Actor::UnbindModel() {
    Release();
    DetachSceneFile();
}

void Actor::InsetTextureCoordinates() {
    for (RpDrawable* drawable : CollectClumpAtomics(clump)) InsetDrawable(drawable);
}

void Actor::RegisterAnimations(RWSfile* file, const RWSfile::Group* entry) {
    if (!entry) {
        for (const auto& named : file->animationMap)
            AddAnim(StripTwoNamePrefixes(named.first), named.second);
        for (const auto& named : file->deltaAnimationMap) AddMorphAnim(named.first, named.second);
        return;
    }
    // An entry keeps its key animations in its direct child groups, named after the child, and its
    // morph animations among its own items, named after the entry.
    for (const RWSfile::Group& child : entry->children) {
        for (const RWSfile::GroupItem& item : child.items) {
            if (item.kind == RWSfile::kAnimation)
                AddAnim(StripTwoNamePrefixes(child.name), static_cast<RtKeyAnim*>(item.object));
        }
    }
    for (const RWSfile::GroupItem& item : entry->items) {
        if (item.kind == RWSfile::kDeltaAnimation)
            AddMorphAnim(entry->name, static_cast<RpDeltaShapeAnim*>(item.object));
    }
}

// Meant to be called each frame with the same name. The first call starts the animation and sets
// the countdown to its duration; later calls find it active and only count down. With 0.03 s left
// and a dt of 0.05 it returns true and carries 0.02 s over.
bool Actor::PlayAction(const char* name, float dt, bool scaleBlends) {
    std::string action = name;
    if (action == kLeanBack && !HasAnim(action)) action = kLeanBackFallback;
    if (!FindActiveAnim(action)) {
        SceneModel::PlayRequest play;
        play.name = action;
        play.loop = 1;
        play.fadeInTime = kActionBlend;
        play.fadeOutTime = kActionBlend;
        play.scale = scaleBlends ? 1 : 0;
        PlayAnim(play);
        actionRemaining_ = GetAnimDuration(action);
    }
    actionRemaining_ -= dt;
    if (actionRemaining_ > 0.0f) return false;
    AddCarriedTime(-actionRemaining_);
    actionRemaining_ = 0.0f;
    return true;
}

// Counts from 1 up to the first gap: with idle01, idle02 and idle04 the result is 2, so numbered
// animations must follow each other without holes.
int32_t Actor::CountNumbered(const char* format) const {
    int32_t count = 0;
    char name[32];
    for (;;) {
        std::snprintf(name, sizeof name, format, count + 1);
        if (!HasAnim(name)) return count;
        ++count;
    }
}

// Empty when the model has no idle at all.
std::string Actor::ChooseIdle() {
    char name[32];
    name[0] = 0;
    // The first in line has itself as queueAhead_, so only those behind it get an "idleaction", on
    // about half the picks and only if the model has one.
    const bool behind = IsQueued() && queueAhead_ != this;
    if (behind && (RpRandGen_Next() & 1u) != 0) {
        if (const int32_t n = CountNumbered("idleaction%02d"))
            std::snprintf(name, sizeof name, "idleaction%02d", int32_t(RpRandGen_Next() % n) + 1);
    }
    if (!name[0]) {
        const int32_t n = CountNumbered("idle%02d");
        if (n == 0) return {};
        std::snprintf(name, sizeof name, "idle%02d", int32_t(RpRandGen_Next() % n) + 1);
    }
    if (state_ == kWavingState && RpRandGen_Next() % 3 == 0) return "wave";
    return name;
}

void Actor::UpdateIdle(float dt, const std::string* forcedName) {
    if (IsQueued()) {
        FaceLookAt();
    }
    idleTimer_ -= dt;
    // A forced name sets the timer to zero, so the first unforced call afterwards picks a new idle
    // at once. Otherwise a pick lasts 4 to 9 seconds.
    if (forcedName) {
        idleAnimation_ = *forcedName;
        idleTimer_ = 0.0f;
    } else if (idleTimer_ <= 0.0f) {
        idleTimer_ = kIdleBase + float(RpRandGen_Next() & 0xFFFFu) * kIdleSpread;
        const std::string choice = ChooseIdle();
        if (!choice.empty()) idleAnimation_ = choice;
    }
    // The same name plays on without a new blend. Walking stores its own name here, which is why
    // the idle starts again after a walk.
    if (playingAnimation_ == idleAnimation_) return;
    playingAnimation_ = idleAnimation_;
    PlayBlended(idleAnimation_, kIdleBlend, true);
}

void Actor::PlayBlended(const std::string& name, float blend, bool loop) {
    SceneModel::PlayRequest play;
    play.name = name;
    play.loop = loop ? 1 : 0;
    play.fadeInTime = blend;
    play.fadeOutTime = blend;
    PlayAnim(play);
}

bool Actor::TurnToward(const RwVec3* point) {
    const RwXformMatrix current = GetWorldMatrix();
    // Taking the actor's own height keeps the body upright, whatever the height of the point.
    const RwVec3 level{point->x, current.pos.y, point->z};
    settled_ = 0;
    // A point straight above or below gives no direction to face.
    if (level.x == current.pos.x && level.z == current.pos.z) {
        turn_.Cancel();
        return true;
    }
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix look;
    BuildLookAtMatrix(&look, &current.pos, &level, &up);
    turn_.Begin(current, look);
    return true;
}

void Actor::FaceLookAt() {
    if (hasLookAt_) {
        lookAt_.y = position_.y;
        TurnToward(&lookAt_);
    } else {
        turn_.StopTurning();
    }
}

void Actor::TurnStep(float dt) {
    RtRotQuat orientation;
    if (turn_.Step(dt, &orientation)) PlaceModel(QuatMatrix(orientation, position_));
}

// FaceLookAt begins the turn anew from the present orientation on each call. The actor settles
// once that heading is close enough for no turn to begin, or at once when it has no look-at point.
void Actor::UpdateStanding(float dt) {
    if (settled_) return;
    UpdateIdle(dt, nullptr);
    FaceLookAt();
    if (!turn_.IsTurning()) settled_ = 1;
}

bool Actor::Update(float dt) {
    if (!MessageReceiver::Update(dt)) return false;
    SceneModel::Update(dt);
    if (!settled_ && dt > 0.0f) {
        // Refreshed before the step, so the frame that completes a turn still counts as turning.
        turn_.RefreshTurning();
        TurnStep(dt);
        switch (moveMode_) {
            case MoveMode::Waiting:
                // Runs first, so that a wait ending in this frame has its cells reserved again
                // before WaitingStep plans.
                BlockedWaitStep(dt);
                WaitingStep(dt);
                break;
            case MoveMode::Walking:
                WalkingStep(dt);
                break;
            case MoveMode::Standing:
                UpdateStanding(dt);
                break;
        }
    }
    UpdateBones();
    return AdvanceExpressions(dt);
}

// The order matters: cells are given back while grid_ is still known, and the scene is told before
// scene_ is cleared. LeaveServePointQueue needs servePoint_ and the queue links to mend the
// neighbours' links, so an actor standing in a line has to call it before this.
void Actor::Stop() {
    if (grid_ && grid_->rowCount > 0) ReleaseReservedCells();
    // A character that goes leaves no pointer to itself with its leader.
    if (leader_) {
        std::vector<Actor*>& group = leader_->followers_;
        group.erase(std::remove(group.begin(), group.end(), this), group.end());
    }
    UnbindModel();
    if (scene_) scene_->ForgetActor(this);
    turn_.StopTurning();
    settled_ = 1;
    moveMode_ = MoveMode::Standing;
    playingAnimation_.clear();
    hasLookAt_ = 0;
    pathFinder_ = nullptr;
    grid_ = nullptr;
    scene_ = nullptr;
    servePoint_ = nullptr;
    leader_ = nullptr;
    currentCell_ = goalCell_ = WalkCell{};
    feet_.LiftPlantedFoot();
    ReleaseFollowers();
    reservedCount_ = 0;
    queueAhead_ = queueBehind_ = nullptr;
}

bool Actor::ResetWalk() {
    Stop();
    turn_.SetHalfTurnTime(1.25f);
    walkAnimation_ = "walk";
    return true;
}

void Actor::ReleaseFollowers() {
    for (Actor* follower : followers_) follower->leader_ = nullptr;
    followers_.clear();
}

// Unlinks the actor from the line. With A, B and C in line, B leaving joins C to A; A leaving
// makes B its own queueAhead_, the mark of the first; C leaving makes B the last. An actor alone
// in line ends it at null. If Leave refuses, nothing changes.
void Actor::LeaveServePointQueue() {
    if (!servePoint_ || !servePoint_->Leave(this)) return;
    if (servePoint_->LastInLine() == this) {
        Actor* ahead = queueAhead_ == this ? nullptr : queueAhead_;
        servePoint_->EndLineAt(ahead);
        if (ahead) ahead->queueBehind_ = nullptr;
    } else {
        if (queueBehind_)
            queueBehind_->queueAhead_ = queueAhead_ == this ? queueBehind_ : queueAhead_;
        if (queueAhead_ && queueAhead_ != this) queueAhead_->queueBehind_ = queueBehind_;
    }
    queueAhead_ = queueBehind_ = nullptr;
    servePoint_ = nullptr;
}
