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
#include "game/shop/actor_feet.h"
#include "game/shop/actor_turn.h"
#include "game/shop/message_receiver.h"
#include "game/shop/walk_grid.h"

class PathFinder;
class ShopScene;
class XmlNode;
struct RpWorld;
class ServePoint;

// A model bound to a scene file whose companion XML may drive its face.
class ExpressionModel : public SceneModel {
public:
    ExpressionModel() = default;
    // The model part, a fresh expression player, the file shared.
    ExpressionModel(const ExpressionModel& source);
    ExpressionModel& operator=(const ExpressionModel&) = delete;
    ~ExpressionModel() override;

    // Null when unbound.
    const RWSfile* SceneFile() const { return sceneFile_; }
    // The file's "Expressions" element; null without one.
    const XmlNode* ExpressionsNode() const { return expressionsNode_; }
    const MorphTrackPlayer& Expressions() const { return expressions_; }

protected:
    // Takes one counted reference on the file and the face from its
    // companion XML, the talk file's as the fallback.
    void AttachSceneFile(RWSfile* file);
    // Drops the file's reference and the face.
    void DetachSceneFile();
    // Advances the face; true without a file.
    bool AdvanceExpressions(float dt);

private:
    MorphTrackPlayer expressions_;
    RWSfile* sceneFile_ = nullptr;  // one counted reference; null when unbound
    XmlNode* expressionsNode_ = nullptr;
};

class Actor : public ExpressionModel, public MessageReceiver {
    friend class ActorTestSeam;

public:
    enum class MoveMode : int32_t { Waiting = 0, Walking = 1, Standing = 2 };
    static constexpr int32_t kMaxReserved = 5;
    static constexpr float kRadius = Inches(5);
    static constexpr float kArriveTolerance = Inches(2.5);
    // The state every kind of actor is in once it has left the shop.
    static constexpr int32_t kLeftShopState = 16;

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
    // Loads the scene file and binds model and animations.
    bool LoadModel(const char* fileName);
    void UnbindModel();

    // True on the call in which the action has run out; the overshoot is
    // handed back as carried time.
    bool PlayAction(const char* name, float dt, bool scaleBlends);
    void UpdateIdle(float dt, const std::string* forcedName);
    void SetIdleAnimation(const char* name) { idleAnimation_ = name; }
    void SetWalkAnimation(const char* name) { walkAnimation_ = name; }
    // Plays the animation blending in and out over the time, looped or once.
    void PlayBlended(const std::string& name, float blend, bool loop);
    void SetPlayingAnimationName(const std::string& name) { playingAnimation_ = name; }

    bool TurnToward(const RwVec3* point);
    void UpdateStanding(float dt);

    void Stop();
    bool ResetWalk();
    void SetServePoint(ServePoint* point) { servePoint_ = point; }
    // Walking on the scene's grid with its path finder.
    void AttachToScene(ShopScene* scene, PathFinder* finder, WalkGrid* grid) {
        scene_ = scene;
        pathFinder_ = finder;
        grid_ = grid;
    }
    // The scene tries a level's grid in the actor's place.
    void SetWalkGrid(WalkGrid* grid) { grid_ = grid; }
    bool IsQueued() const { return servePoint_ && (queueAhead_ || queueBehind_); }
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
    // Straightens the planned path from its first point as far as a straight
    // line stays free, up to point 7.
    void SmoothPath();

    // Rotation and position together into the model frame.
    void PlaceModel(const RwXformMatrix& matrix);
    // The model frame's world matrix (identity at the position when unbound).
    RwXformMatrix GetWorldMatrix() const;
    // The world the model's clump is in, or null.
    RpWorld* GetWorld() const;

    // Where the character stands in its world; the model frame follows it.
    const RwVec3& Position() const { return position_; }
    bool HasLeftShop() const { return state_ == kLeftShopState; }
    MoveMode Movement() const { return moveMode_; }
    // Nothing left to do this frame: not turning, walking or waiting.
    bool IsSettled() const { return settled_ != 0; }
    bool IsTurning() const { return turn_.IsTurning(); }
    const ActorTurn& Turn() const { return turn_; }
    float Radius() const { return radius_; }
    ShopScene* Scene() const { return scene_; }
    WalkGrid* Grid() const { return grid_; }
    PathFinder* Finder() const { return pathFinder_; }
    ServePoint* AssignedServePoint() const { return servePoint_; }
    // Itself when first in line.
    Actor* QueueAhead() const { return queueAhead_; }
    Actor* QueueBehind() const { return queueBehind_; }
    const WalkCell& CurrentCell() const { return currentCell_; }
    const std::string& PlayingAnimation() const { return playingAnimation_; }
    const std::string& IdleAnimation() const { return idleAnimation_; }
    const std::string& WalkAnimation() const { return walkAnimation_; }
    bool IsInBlockedWait() const { return blockedTimer_ > 0.0f; }
    // Plans in a row that found no way to the goal.
    int32_t FailedPlans() const { return failedPlans_; }
    // Waits where it stands as if blocked for that long already.
    void BeginBlockedWait(float waited) { blockedTimer_ = waited; }
    // The cells held round the actor.
    int32_t ReservedCellCount() const { return reservedCount_; }
    const RwVec3& FinalDestination() const { return finalDestination_; }
    // The waypoints still ahead after the current goal.
    const std::vector<RwVec3>& RemainingWaypoints() const { return route_; }
    // The point to face on arrival; null for none.
    const RwVec3* LookAtPoint() const { return hasLookAt_ ? &lookAt_ : nullptr; }
    float ArriveTolerance() const { return arriveTolerance_; }
    Actor* Leader() const { return leader_; }
    const std::vector<Actor*>& Followers() const { return followers_; }
    // The state the walk under way leads to.
    int32_t StateAfterWalkValue() const { return stateAfterWalk_; }
    // How far the actor is through passing a door, kept by the scene.
    int32_t DoorPass() const { return doorPass_; }
    void RecordDoorPass(int32_t pass) { doorPass_ = pass; }

protected:
    // The game speed setting: 0 normal, 1 and 2 raised.
    static int32_t SpeedSetting();
    int32_t StateValue() const { return state_; }
    int32_t PreviousStateValue() const { return previousState_; }
    // Every transition keeps the state it leaves.
    void SetState(int32_t next) {
        previousState_ = state_;
        state_ = next;
    }
    // A state entered as if from another one.
    void SetStateFrom(int32_t previous, int32_t next) {
        previousState_ = previous;
        state_ = next;
    }
    // Starting afresh: the state entered without a transition.
    void StartInState(int32_t first) { state_ = first; }
    void EnterAfterWalk(int32_t next) { stateAfterWalk_ = next; }
    void SetHalfTurnTime(float seconds) { turn_.SetHalfTurnTime(seconds); }
    void FollowLeader(Actor* leader) { leader_ = leader; }
    void AddFollower(Actor* follower) { followers_.push_back(follower); }

private:
    void InsetTextureCoordinates();
    void RegisterAnimations(RWSfile* file, const RWSfile::Group* entry);
    std::string ChooseIdle();
    int32_t CountNumbered(const char* format) const;
    void TurnStep(float dt);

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
    // Last in the serve point's line, behind the one that was.
    void LineUpLast();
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
    void FaceLookAt();

    MoveMode moveMode_ = MoveMode::Standing;
    PathFinder* pathFinder_ = nullptr;  // the scene's, not owned
    WalkCell currentCell_;
    WalkCell goalCell_;
    WalkCell nextCell_;
    RwVec3 segmentStart_{};
    RwVec3 segmentEnd_{};
    float segmentProgress_ = 0.0f;
    float segmentInvLength_ = 0.0f;
    float segmentLength_ = 0.0f;
    std::vector<RwVec3> pathPoints_;
    std::vector<RwVec3> route_;
    std::string playingAnimation_;
    ActorTurn turn_;
    float radius_ = kRadius;
    float arriveTolerance_ = kArriveTolerance;
    uint8_t settled_ = 1;
    RwVec3 pendingDestination_{};
    RwVec3 pendingLookAt_{};
    RpWorld* destinationWorld_ = nullptr;
    RwVec3 lookAt_{};
    uint8_t hasLookAt_ = 0;
    ActorFeet feet_;
    RwVec3 finalDestination_{};
    float waitDelay_ = 0.0f;
    uint8_t smoothPath_ = 0;
    WalkGrid* grid_ = nullptr;  // floor, upper level or kitchen; not owned
    uint8_t levelSwitch_ = 0;
    ServePoint* servePoint_ = nullptr;
    Actor* leader_ = nullptr;
    std::vector<Actor*> followers_;
    std::string walkAnimation_ = "walk";
    int32_t failedPlans_ = 0;
    float blockedTimer_ = 0.0f;    // above 0 while in the blocked wait
    Actor* queueAhead_ = nullptr;  // itself when first in line
    Actor* queueBehind_ = nullptr;
    std::string idleAnimation_ = "idle01";
    float idleTimer_ = 0.0f;
    int32_t state_ = 0;
    int32_t previousState_ = 0;
    int32_t stateAfterWalk_ = 0;
    int32_t doorPass_ = 0;
    float actionRemaining_ = 0.0f;
    ShopScene* scene_ = nullptr;  // not owned
    WalkCell reservedCells_[kMaxReserved];
    int32_t reservedCount_ = 0;
    RwVec3 position_{0.0f, 0.0f, 0.0f};
};
