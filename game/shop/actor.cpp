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

constexpr float kTurnStart = 0.000001f;
constexpr float kNoTurnDot = 0.99f;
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
    if (u >= 0.0f) {
        const float whole = std::floor(u);
        const float f = u - whole;
        if (f < b) return whole + b;
        if (f > 1.0f - b) return whole + 1.0f - b;
        return u;
    }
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

float Dot(const RwVec3& a, const RwVec3& b) { return RwVec3_Dot(a, b); }

}  // namespace

ExpressionModel::ExpressionModel(const ExpressionModel& source)
    : SceneModel(source), sceneFile(source.sceneFile), expressionsNode(source.expressionsNode) {
    expressions.SetModel(this);
    expressions.SetXml(expressionsNode);
    expressions.SetDefaultXml(TalkRoot());
    trackPlayer = sceneFile ? &expressions : nullptr;
    if (sceneFile) ++sceneFile->referenceCount;
}

ExpressionModel::~ExpressionModel() {
    trackPlayer = nullptr;
    if (sceneFile) sceneFile->Release();
}

Actor::Actor() = default;

Actor::Actor(const Actor& source)
    : ExpressionModel(source),
      MessageReceiver(),
      pathFinder(source.pathFinder),
      radius(source.radius),
      arriveTolerance(source.arriveTolerance),
      idleAnimation("idle"),
      doorPass(source.doorPass),
      scene(source.scene) {}

Actor::~Actor() { Stop(); }

RwXformMatrix Actor::GetWorldMatrix() const {
    if (clump && clump->xform) return *RwXform_GetWorldMatrix(clump->xform);
    RwXformMatrix m = RwXformMatrix_Identity();
    m.pos = position;
    return m;
}

RpWorld* Actor::GetWorld() const { return clump ? RpClump_GetWorld(clump) : nullptr; }

void Actor::PlaceModel(const RwXformMatrix& matrix) {
    position = matrix.pos;
    if (clump && clump->xform) SetXformWorldMatrix(clump->xform, &matrix, 0);
}

void Actor::MoveTo(const RwVec3& place) {
    RwXformMatrix m = GetWorldMatrix();
    m.pos = place;
    PlaceModel(m);
}

void Actor::ResetStates() { state = previousState = stateAfterWalk = -1; }

void Actor::MoveToWorld(RpWorld* destination) {
    if (!clump) return;
    if (RpWorld* current = GetWorld()) RpWorld_RemoveClump(current, clump);
    if (destination) RpWorld_AddClump(destination, clump);
}

bool Actor::BindModel(RWSfile* file, const RWSfile::Group* entry) {
    if (!file) return false;
    const RpClump* source =
        entry ? EntryClump(entry) : (file->clumps.empty() ? nullptr : file->clumps.front());
    UnbindModel();
    if (!source || !Init(const_cast<RpClump*>(source))) return false;
    InsetTextureCoordinates();
    RegisterAnimations(file, entry);
    ++file->referenceCount;
    sceneFile = file;
    BindExpressions(file);
    return true;
}

bool Actor::BindModelFromFile(const char* fileName) {
    RWSfile* file = RWSfile::Load(fileName, 0);
    if (!file) return false;
    const bool bound = BindModel(file, nullptr);
    file->Release();
    return bound;
}

void Actor::UnbindModel() {
    Release();
    expressions.SetModel(nullptr);
    trackPlayer = nullptr;
    if (sceneFile) sceneFile->Release();
    sceneFile = nullptr;
    expressionsNode = nullptr;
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

void Actor::BindExpressions(RWSfile* file) {
    expressions.SetModel(this);
    trackPlayer = &expressions;
    XmlNode* root = file->companion.GetRoot();
    expressionsNode = root ? root->FindNode(kExpressionsElement, true) : nullptr;
    expressions.SetXml(expressionsNode);
    expressions.SetDefaultXml(TalkRoot());
}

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
        actionRemaining = GetAnimDuration(action);
    }
    actionRemaining -= dt;
    if (actionRemaining > 0.0f) return false;
    AddCarriedTime(-actionRemaining);
    actionRemaining = 0.0f;
    return true;
}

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
    const bool behind = IsQueued() && queueAhead != this;
    if (behind && (RpRandGen_Next() & 1u) != 0) {
        if (const int32_t n = CountNumbered("idleaction%02d"))
            std::snprintf(name, sizeof name, "idleaction%02d", int32_t(RpRandGen_Next() % n) + 1);
    }
    if (!name[0]) {
        const int32_t n = CountNumbered("idle%02d");
        if (n == 0) return {};
        std::snprintf(name, sizeof name, "idle%02d", int32_t(RpRandGen_Next() % n) + 1);
    }
    if (state == kWavingState && RpRandGen_Next() % 3 == 0) return "wave";
    return name;
}

void Actor::UpdateIdle(float dt, const std::string* forcedName) {
    if (IsQueued()) {
        if (hasLookAt) {
            lookAt.y = position.y;
            TurnToward(&lookAt);
        } else {
            turning = 0;
        }
    }
    idleTimer -= dt;
    if (forcedName) {
        idleAnimation = *forcedName;
        idleTimer = 0.0f;
    } else if (idleTimer <= 0.0f) {
        idleTimer = kIdleBase + float(RpRandGen_Next() & 0xFFFFu) * kIdleSpread;
        const std::string choice = ChooseIdle();
        if (!choice.empty()) idleAnimation = choice;
    }
    if (playingAnimation == idleAnimation) return;
    playingAnimation = idleAnimation;
    PlayBlended(idleAnimation, kIdleBlend, true);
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
    const RwVec3 level{point->x, current.pos.y, point->z};
    settled = 0;
    // A point straight above or below gives no direction to face.
    if (level.x == current.pos.x && level.z == current.pos.z) {
        turnParam = 0.0f;
        turning = 0;
        return true;
    }
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix look;
    BuildLookAtMatrix(&look, &current.pos, &level, &up);
    RtRotQuat_FromMatrix(&turnTo, &look);
    RtRotQuat_FromMatrix(&turnFrom, &current);
    const float d = Dot(current.at, look.at);
    if (d < kNoTurnDot) {
        turnParam = kTurnStart;
        turnFraction = (1.0f - d) * 0.5f;
        RtRotQuat_PrepareSlerp(&turnFrom, &turnTo, &turnCache);
    } else {
        turnParam = 0.0f;
    }
    turning = turnParam > 0.0f && turnParam <= 1.0f ? 1 : 0;
    return true;
}

// Linear progress; only the slerp's parameter is eased, so a half turn takes
// turnTimeFactor seconds whatever the frame rate.
void Actor::TurnStep(float dt) {
    if (!(turnParam > 0.0f && turnParam <= 1.0f)) return;
    const float span = turnFraction * turnTimeFactor;
    turnParam = span > 0.0f ? std::min(turnParam + dt / span, 1.0f) : 1.0f;
    const float eased = turnParam >= 1.0f ? 1.0f : PolySine(turnParam * kHalfPi);
    PlaceModel(QuatMatrix(Slerp(turnCache, turnFrom, turnTo, eased), position));
    if (turnParam >= 1.0f) turnParam = 0.0f;
}

void Actor::UpdateStanding(float dt) {
    if (settled) return;
    UpdateIdle(dt, nullptr);
    if (hasLookAt) {
        lookAt.y = position.y;
        TurnToward(&lookAt);
    } else {
        turning = 0;
    }
    if (!turning) settled = 1;
}

bool Actor::Update(float dt) {
    if (!MessageReceiver::Update(dt)) return false;
    SceneModel::Update(dt);
    if (!settled && dt > 0.0f) {
        turning = turnParam > 0.0f && turnParam <= 1.0f ? 1 : 0;
        TurnStep(dt);
        switch (moveMode) {
            case kWaiting:
                BlockedWaitStep(dt);
                WaitingStep(dt);
                break;
            case kWalking:
                WalkingStep(dt);
                break;
            default:
                UpdateStanding(dt);
                break;
        }
    }
    UpdateBones();
    return sceneFile ? expressions.AdvanceAll(dt) : true;
}

void Actor::Stop() {
    if (grid && grid->rowCount > 0) ReleaseReservedCells();
    // A character that goes leaves no pointer to itself with its leader.
    if (leader) {
        std::vector<Actor*>& group = leader->followers;
        group.erase(std::remove(group.begin(), group.end(), this), group.end());
    }
    UnbindModel();
    if (scene) scene->ForgetActor(this);
    turning = 0;
    settled = 1;
    moveMode = kStanding;
    playingAnimation.clear();
    hasLookAt = 0;
    pathFinder = nullptr;
    grid = nullptr;
    scene = nullptr;
    servePoint = nullptr;
    leader = nullptr;
    currentCell = goalCell = WalkCell{};
    plantedFoot = nullptr;
    ReleaseFollowers();
    reservedCount = 0;
    queueAhead = queueBehind = nullptr;
}

bool Actor::ResetWalk() {
    Stop();
    turnTimeFactor = 1.25f;
    walkAnimation = "walk";
    return true;
}

void Actor::ReleaseFollowers() {
    for (Actor* follower : followers) follower->leader = nullptr;
    followers.clear();
}

void Actor::LeaveServePointQueue() {
    if (!servePoint || servePoint->queue.empty()) return;
    std::vector<Customer*>& queue = servePoint->queue;
    auto found = queue.begin();
    while (found != queue.end() && static_cast<Actor*>(*found) != this) ++found;
    if (found == queue.end()) return;
    queue.erase(found);
    if (servePoint->lastInLine == this) {
        if (queueAhead == this || !queueAhead) {
            servePoint->lastInLine = nullptr;
        } else {
            servePoint->lastInLine = queueAhead;
            queueAhead->queueBehind = nullptr;
        }
    } else {
        if (queueBehind) queueBehind->queueAhead = queueAhead == this ? queueBehind : queueAhead;
        if (queueAhead && queueAhead != this) queueAhead->queueBehind = queueBehind;
    }
    queueAhead = queueBehind = nullptr;
    servePoint = nullptr;
}
