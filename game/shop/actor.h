#pragma once
// A character standing and walking in a shop: an animated model bound to a
// scene file with facial expressions, idles, one-shot actions and smooth
// turns, walking cell by cell on the scene's walk grids (actor_walk.cpp),
// and taking messages. Derived classes own the behaviour and call
// Actor::Update from their own update.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/vector.h"
#include "engine/plugins/rot_quat.h"
#include "framework/scene/inches.h"
#include "framework/scene/morph_track_player.h"
#include "framework/scene/rws_file.h"
#include "framework/scene/scene_model.h"
#include "game/shop/message_receiver.h"
#include "game/shop/walk_grid.h"

class PathFinder;
class ShopScene;
class XmlNode;
struct RpWorld;
struct ServePoint;

// A model bound to a scene file whose companion XML may drive its face.
class ExpressionModel : public SceneModel {
public:
    ExpressionModel() = default;
    // The model part, a fresh expression player, the file shared.
    ExpressionModel(const ExpressionModel& source);
    ExpressionModel& operator=(const ExpressionModel&) = delete;
    ~ExpressionModel() override;

    MorphTrackPlayer expressions;
    RWSfile* sceneFile = nullptr;  // one counted reference; null when unbound
    XmlNode* expressionsNode = nullptr;
};

class Actor : public ExpressionModel, public MessageReceiver {
public:
    enum MoveMode : int32_t { kWaiting = 0, kWalking = 1, kStanding = 2 };
    static constexpr int32_t kMaxReserved = 5;
    static constexpr float kRadius = Inches(5);
    static constexpr float kArriveTolerance = Inches(2.5);

    Actor();
    // Model, finder, scene, radius, tolerance and door passes; the rest as
    // new, with the idle "idle".
    Actor(const Actor& source);
    Actor& operator=(const Actor&) = delete;
    ~Actor() override;

    // The per-frame step derived updates call: messages' time, animations,
    // turning, then waiting, walking or standing; bones and expressions.
    bool Update(float dt) override;

    virtual void ResetStates();
    virtual void MoveToWorld(RpWorld* destination);
    virtual bool IsCarryingFood() { return false; }
    virtual RwXformMatrix* GetFootMatrixA() = 0;
    virtual RwXformMatrix* GetFootMatrixB() = 0;
    virtual bool MayWaitAnywhere() { return false; }
    virtual bool LeavesNoDirt() = 0;
    virtual float GetBlockedWaitTime() { return 2.0f; }
    virtual std::u16string GetName() = 0;
    virtual const char* GetFootstepSound() { return nullptr; }
    virtual int GetRosterNumber() = 0;
    virtual bool IsChef() { return false; }

    // Binding: the entry's clump and animations, else the file's first clump
    // and all its animations.
    bool BindModel(RWSfile* file, const RWSfile::Group* entry);
    bool BindModelFromFile(const char* fileName);
    void UnbindModel();

    // True on the call in which the action has run out; the overshoot is
    // handed back as carried time.
    bool PlayAction(const char* name, float dt, bool scaleBlends);
    void UpdateIdle(float dt, const std::string* forcedName);
    void SetIdleAnimation(const char* name) { idleAnimation = name; }
    void SetWalkAnimation(const char* name) { walkAnimation = name; }
    // Plays the animation blending in and out over the time, looped or once.
    void PlayBlended(const std::string& name, float blend, bool loop);
    void SetPlayingAnimationName(const std::string& name) { playingAnimation = name; }

    bool TurnToward(const RwVec3* point);
    void UpdateStanding(float dt);

    void Stop();
    bool ResetWalk();
    void SetServePoint(ServePoint* point) { servePoint = point; }
    bool IsQueued() const { return servePoint && (queueAhead || queueBehind); }
    void LeaveServePointQueue();
    void ReleaseFollowers();

    // Walking (actor_walk.cpp).
    bool WalkTo(const RwVec3* destination, const RwVec3* look, RpWorld* destinationWorld);
    bool WalkRoute(const std::vector<RwVec3>& waypoints, const RwVec3* look,
                   RpWorld* destinationWorld);
    bool BeginWalkToCell(int32_t column, int32_t row);
    void TeleportTo(const RwVec3* place, const RwVec3* look);
    void StopWalking();
    void StopWalkingFacing(const RwVec3* look);
    void ReserveCells(const RwVec3* place);
    void ReleaseReservedCells();
    // Straightens pathPoints from their first point as far as a straight
    // line stays free, up to point 7.
    void SmoothPath();

    // The model frame's world matrix (identity at `position` when unbound).
    RwXformMatrix GetWorldMatrix() const;
    // The world the model's clump is in, or null.
    RpWorld* GetWorld() const;

    int32_t moveMode = kStanding;
    PathFinder* pathFinder = nullptr;  // the scene's, not owned
    WalkCell currentCell;
    WalkCell goalCell;
    WalkCell nextCell;
    RwVec3 segmentStart{};
    RwVec3 segmentEnd{};
    float segmentProgress = 0.0f;
    float segmentInvLength = 0.0f;
    float segmentLength = 0.0f;
    std::vector<RwVec3> pathPoints;
    std::vector<RwVec3> route;
    std::string playingAnimation;
    // 0 when not turning, else the turn's linear progress in (0, 1]; the
    // orientation follows it eased.
    float turnParam = 0.0f;
    RtRotQuat turnFrom{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuat turnTo{0.0f, 0.0f, 0.0f, 1.0f};
    RtRotQuatArc turnCache{};
    float radius = kRadius;
    float arriveTolerance = kArriveTolerance;
    uint8_t settled = 1;
    RwVec3 pendingDestination{};
    RwVec3 pendingLookAt{};
    RpWorld* destinationWorld = nullptr;
    RwVec3 lookAt{};
    uint8_t hasLookAt = 0;
    float turnTimeFactor = 0.0f;  // seconds for a half turn
    uint8_t feetSpreading = 0;
    float turnFraction = 0.0f;
    RwVec3 plantedFootPosition{};
    RwXformMatrix* plantedFoot = nullptr;  // one of the two foot matrices
    RwVec3 plantedFootOffset{};
    float feetDistance = 0.0f;
    RwVec3 footAOffset{};
    RwVec3 footBOffset{};
    RwVec3 finalDestination{};
    float waitDelay = 0.0f;
    uint8_t smoothPath = 0;
    WalkGrid* grid = nullptr;  // floor, upper level or kitchen; not owned
    uint8_t levelSwitch = 0;
    ServePoint* servePoint = nullptr;
    Actor* leader = nullptr;
    std::vector<Actor*> followers;
    std::string walkAnimation = "walk";
    uint8_t turning = 0;
    int32_t failedPlans = 0;
    float blockedTimer = 0.0f;    // above 0 while in the blocked wait
    Actor* queueAhead = nullptr;  // itself when first in line
    Actor* queueBehind = nullptr;
    std::string idleAnimation = "idle01";
    float idleTimer = 0.0f;
    int32_t state = 0;
    int32_t previousState = 0;
    int32_t stateAfterWalk = 0;
    int32_t doorPass = 0;
    float actionRemaining = 0.0f;
    ShopScene* scene = nullptr;  // not owned
    WalkCell reservedCells[kMaxReserved];
    int32_t reservedCount = 0;
    // Where the character stands in its world; the model frame follows it.
    RwVec3 position{0.0f, 0.0f, 0.0f};

protected:
    // The game speed setting: 0 normal, 1 and 2 raised.
    static int32_t SpeedSetting();
    // Every transition keeps the state it leaves.
    void SetState(int32_t next) {
        previousState = state;
        state = next;
    }

private:
    void InsetTextureCoordinates();
    void RegisterAnimations(RWSfile* file, const RWSfile::Group* entry);
    void BindExpressions(RWSfile* file);
    std::string ChooseIdle();
    int32_t CountNumbered(const char* format) const;
    void TurnStep(float dt);
    // Rotation and position together into the model frame.
    void PlaceModel(const RwXformMatrix& matrix);

    // Walking (actor_walk.cpp).
    void WaitingStep(float dt);
    void BlockedWaitStep(float dt);
    void WalkingStep(float dt);
    bool Plan();
    void StandAtGoal();
    bool FindAndStartPath();
    bool FindTarget(RwVec3* target);
    void StartLeg();
    bool ArriveAtWaypoint();
    void PassToOtherWorld();
    void JoinQueue();
    void ApplyGiveWayRule();
    bool NextSegment(float dt);
    bool ContinueWith(bool started, float leftover);
    void MaybeDirty(const WalkCell& cell);
    void PlayFootstep();
    void ResetFootTracking();
    float FootPlantingDistance();
    bool TryReserve(int32_t column, int32_t row);
    static bool RaisedSpeed() { return SpeedSetting() != 0; }
    void MoveTo(const RwVec3& place);
};
