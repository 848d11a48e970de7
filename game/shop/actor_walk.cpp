// How an actor moves through a shop: planning on the walk grids cell by
// cell, reserving the cells round it, waiting or giving way when blocked,
// joining a counter's queue, changing level at the stairs and world through
// the "teleport" passage, and how far the body advances each frame.

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/game_hooks.h"
#include "framework/scene/inches.h"
#include "framework/scene/path_finder.h"
#include "framework/scene/scene_xforms.h"
#include "game/shop/actor.h"
#include "game/shop/serve_point.h"
#include "game/shop/shop_matrices.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

namespace {

constexpr float kLevelSplit = Inches(20);
constexpr float kRaisedSpeed = Inches(25);
// Seconds per unit of a leftover at a raised speed.
constexpr float kLeftoverTime = 0.047244094f;
constexpr float kPlanRetry = 0.25f;
constexpr float kBlockedRetry = 0.15f;
// Just above zero, because a blockedTimer_ of exactly 0 means that no blocked wait is running.
constexpr float kBlockedStart = 0.000001f;
// Just above 1, so WalkingStep sees the segment as finished and hands on next to no leftover.
constexpr float kPastTheEnd = 1.000001f;
constexpr int32_t kGiveWayAfter = 3;
constexpr int32_t kLastSmoothed = 6;
constexpr float kFootstepNear = Inches(10);
constexpr float kFootstepFar = Inches(70);
constexpr int32_t kMaxMesses = 8;
constexpr int32_t kBoundForCounter = 3;
constexpr int32_t kLeaving[] = {13, 16};
constexpr char kTeleport[] = "teleport";
constexpr char kCarryingIdle[] = "walkfood";

// Offsets from the actor's cell, which comes first so that it is claimed before its neighbours. An
// actor at column 4, row 7 asks for (4,7), (4,6) and (3,7); in a queue also for (4,8) and (5,7).
// The longer list just fits kMaxReserved.
constexpr WalkCell kThreeCells[] = {{0, 0}, {0, -1}, {-1, 0}};
constexpr WalkCell kFiveCells[] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};

bool operator==(const WalkCell& a, const WalkCell& b) {
    return a.column == b.column && a.row == b.row;
}
bool operator!=(const WalkCell& a, const WalkCell& b) { return !(a == b); }

WalkCell CellOf(const WalkGrid& grid, const RwVec3& point) {
    WalkCell cell;
    grid.WorldToCell(&point, &cell.column, &cell.row);
    return cell;
}

RwVec3 Centre(const WalkGrid& grid, const WalkCell& cell) {
    RwVec3 centre{};
    grid.CellToWorld(cell.column, cell.row, &centre);
    return centre;
}

}  // namespace

int32_t Actor::SpeedSetting() {
    const GameHooks& hooks = GetGameHooks();
    return hooks.sessionSpeed ? hooks.sessionSpeed() : 0;
}

// Chooses between three kinds of walk: straight to a cell on this grid, by way of the stairs when
// the height differs by more than kLevelSplit within one world, or to the "teleport" passage when
// the world differs. False means that no walk was begun.
bool Actor::WalkTo(const RwVec3* destination, const RwVec3* look, RpWorld* world) {
    if (!grid_ || !scene_) return false;
    RpWorld* current = GetWorld();
    RpWorld* target = world ? world : current;
    const bool levelChange = (destination->y > position_.y + kLevelSplit ||
                              destination->y < position_.y - kLevelSplit) &&
                             current == target;
    const bool worldChange = current && current != target;
    RwVec3 passage{};
    // Without a way there the actor stays where it is.
    if (levelChange && !scene_->HasStairs()) return false;
    if (worldChange && (!scene_->GetLocator(kTeleport, nullptr, nullptr) ||
                        !scene_->GetKitchenLocator(kTeleport, nullptr, nullptr))) {
        return false;
    }
    blockedTimer_ = 0.0f;
    route_.clear();
    destinationWorld_ = target;
    levelSwitch_ = 0;
    if (levelChange) {
        RwVec3 stairs{};
        if (!scene_->FindFreeSpotNear(this, &scene_->Grids().StairsPoint(), &stairs, true, nullptr,
                                      0, nullptr, false)) {
            return false;
        }
        const bool walking = WalkRoute({stairs, *destination}, look, target);
        // Set after WalkRoute, which clears it. ArriveAtWaypoint reads it to change the grid once
        // the stairs are reached.
        levelSwitch_ = 1;
        return walking;
    }
    hasLookAt_ = look ? 1 : 0;
    if (look) lookAt_ = *look;
    pendingDestination_ = finalDestination_ = *destination;
    if (worldChange) {
        if (look) pendingLookAt_ = *look;
        if (current == scene_->World()) {
            scene_->GetLocator(kTeleport, &passage, nullptr);
        } else {
            scene_->GetKitchenLocator(kTeleport, &passage, nullptr);
        }
        // The walk in this world ends at the passage; the real destination waits in
        // pendingDestination_ until PassToOtherWorld takes it up.
        finalDestination_ = passage;
        scene_->FindFreeSpotNear(this, &passage, &finalDestination_, false, nullptr, 0, nullptr,
                                 false);
    }
    const WalkCell goal = CellOf(*grid_, finalDestination_);
    // Already in the goal cell: no path is needed, and standing only turns the actor to its
    // look-at point.
    if (goal == CellOf(*grid_, position_)) {
        settled_ = 0;
        moveMode_ = MoveMode::Standing;
        return true;
    }
    return BeginWalkToCell(goal.column, goal.row);
}

// The first waypoint becomes the goal cell and route_ keeps the rest, so an empty route_ means
// that the last leg is under way. An empty list or a missing grid starts nothing and still returns
// true.
bool Actor::WalkRoute(const std::vector<RwVec3>& waypoints, const RwVec3* look, RpWorld* world) {
    blockedTimer_ = 0.0f;
    destinationWorld_ = world ? world : GetWorld();
    levelSwitch_ = 0;
    if (waypoints.empty() || !grid_) return true;
    route_ = waypoints;
    hasLookAt_ = look ? 1 : 0;
    if (look) lookAt_ = *look;
    finalDestination_ = waypoints.back();
    settled_ = 0;
    const WalkCell first = CellOf(*grid_, route_.front());
    route_.erase(route_.begin());
    return BeginWalkToCell(first.column, first.row);
}

// Only prepares the walk: the mode is Waiting with no delay, so the next WaitingStep makes the
// plan. Planning starts from currentCell_, which is not set here but comes from TeleportTo or
// earlier walking.
bool Actor::BeginWalkToCell(int32_t column, int32_t row) {
    goalCell_ = WalkCell{column, row};
    settled_ = 0;
    moveMode_ = MoveMode::Waiting;
    segmentProgress_ = 0.0f;
    feet_.ExpectStep();
    waitDelay_ = 0.0f;
    smoothPath_ = 1;
    ResetFootTracking();
    ReserveCells(&position_);
    return true;
}

// grid_ must already be the grid of the new place, since both the current cell and the reservation
// are worked out on it. Without a usable look-at point the actor faces along positive z.
void Actor::TeleportTo(const RwVec3* place, const RwVec3* look) {
    hasLookAt_ = look ? 1 : 0;
    if (look) lookAt_ = *look;
    moveMode_ = MoveMode::Standing;
    if (grid_) currentCell_ = goalCell_ = CellOf(*grid_, *place);
    turn_.Cancel();
    playingAnimation_ = idleAnimation_;
    feet_.LiftPlantedFoot();
    waitDelay_ = 0.0f;
    smoothPath_ = 1;
    segmentProgress_ = 0.0f;
    // Facing level: a look-at point above or below never tilts the body.
    RwVec3 toward{place->x, place->y, place->z + 1.0f};
    if (look && (look->x != place->x || look->z != place->z))
        toward = RwVec3{look->x, place->y, look->z};
    const RwVec3 up{0.0f, 1.0f, 0.0f};
    RwXformMatrix m;
    BuildLookAtMatrix(&m, place, &toward, &up);
    PlaceModel(m);
    ReserveCells(place);
}

// Making the current cell the goal drops the rest of the leg. settled_ is cleared so that
// UpdateStanding can finish the turn and settle the actor itself.
void Actor::StopWalking() {
    goalCell_ = currentCell_;
    FaceLookAt();
    waitDelay_ = 0.0f;
    moveMode_ = MoveMode::Standing;
    settled_ = 0;
}

void Actor::StopWalkingFacing(const RwVec3* look) {
    if (look) {
        lookAt_ = *look;
        hasLookAt_ = 1;
    }
    StopWalking();
}

bool Actor::TryReserve(int32_t column, int32_t row) {
    // A border cell's neighbours may lie outside the grid.
    if (!grid_->Contains(column, row) || reservedCount_ == kMaxReserved) return false;
    PathCell& cell = grid_->Cell(column, row);
    // A cell is taken only when it is neither blocked nor occupied, which is why
    // ReleaseReservedCells may simply clear both fields.
    if (cell.blocked || cell.occupant) return false;
    cell.blocked = 1;
    cell.occupant = this;
    reservedCells_[reservedCount_++] = WalkCell{column, row};
    return true;
}

void Actor::ReserveCells(const RwVec3* place) {
    // The old cells go first; otherwise the actor's own marks would make TryReserve refuse the
    // cells it still stands on.
    ReleaseReservedCells();
    if (!grid_) return;
    const bool queued = IsQueued();
    // During a blocked wait an actor outside a queue holds no cells, so that others can pass
    // through it. One in a queue keeps its place.
    if (!queued && blockedTimer_ != 0.0f) return;
    const WalkCell at = CellOf(*grid_, *place);
    const WalkCell* begin = queued ? kFiveCells : kThreeCells;
    const WalkCell* end = queued ? std::end(kFiveCells) : std::end(kThreeCells);
    for (const WalkCell* step = begin; step != end; ++step)
        TryReserve(at.column + step->column, at.row + step->row);
}

// Must run while grid_ is still the grid the cells were taken on, so a change of level or world
// releases them before it replaces grid_.
void Actor::ReleaseReservedCells() {
    for (int32_t i = 0; i < reservedCount_ && grid_; ++i) {
        const WalkCell& reserved = reservedCells_[i];
        if (!grid_->Contains(reserved.column, reserved.row)) continue;
        PathCell& cell = grid_->Cell(reserved.column, reserved.row);
        cell.blocked = 0;
        cell.occupant = nullptr;
    }
    reservedCount_ = 0;
}

// Ends the wait once its time is up and the actor's own cell is free of others. Until both hold,
// the timer runs on and no cells are taken back.
void Actor::BlockedWaitStep(float dt) {
    if (blockedTimer_ == 0.0f) return;
    blockedTimer_ += dt;
    if (blockedTimer_ < GetBlockedWaitTime() || !scene_ ||
        !scene_->IsCellFree(currentCell_.column, currentCell_.row, this, false, grid_)) {
        return;
    }
    // Cleared before ReserveCells, which reserves nothing for an unqueued actor while the timer is
    // not zero.
    blockedTimer_ = 0.0f;
    failedPlans_ = 0;
    ReserveCells(&position_);
}

void Actor::JoinQueue() {
    if (stateAfterWalk_ != kBoundForCounter || !servePoint_ || IsQueued() ||
        !scene_->IsInsideRegion(&position_, servePoint_)) {
        return;
    }
    LineUpLast();
}

void Actor::LineUpLast() {
    Actor* last = servePoint_->LastInLine();
    // The first in line points to itself, so IsQueued is true even for an actor alone in the
    // queue.
    queueAhead_ = last ? last : this;
    if (last) last->queueBehind_ = this;
    queueBehind_ = nullptr;
    servePoint_->EndLineAt(this);
}

// After three failed plans, each followed by a 0.25 s delay, the actor starts a blocked wait. One
// bound for the counter does so only at the head of its line, others only when no wait is running.
// The goal cell must be free as well, unless the actor is leaving or may wait anywhere.
void Actor::ApplyGiveWayRule() {
    const bool applies =
        stateAfterWalk_ == kBoundForCounter ? queueAhead_ == this : blockedTimer_ == 0.0f;
    if (!applies || failedPlans_ < kGiveWayAfter) return;
    const bool leaving =
        std::find(std::begin(kLeaving), std::end(kLeaving), stateAfterWalk_) != std::end(kLeaving);
    if (!leaving && !MayWaitAnywhere() &&
        !scene_->IsCellFree(goalCell_.column, goalCell_.row, this, false, grid_)) {
        return;
    }
    blockedTimer_ = kBlockedStart;
    failedPlans_ = 0;
    ReserveCells(&position_);
}

void Actor::WaitingStep(float dt) {
    if (IsCarryingFood()) {
        static const std::string carrying = kCarryingIdle;
        UpdateIdle(dt, &carrying);
    } else {
        UpdateIdle(dt, nullptr);
    }
    if (waitDelay_ > 0.0f) {
        waitDelay_ -= dt;
        if (waitDelay_ < 0.0f) {
            // The part of the frame beyond the delay is not lost: a delay of 0.02 s and a dt of
            // 0.05 carry 0.03 s over. Planning follows on the next call.
            AddCarriedTime(-waitDelay_);
            waitDelay_ = 0.0f;
        }
        return;
    }
    if (!scene_ || !grid_) return;
    // Joining comes before planning, because FindTarget chooses another spot for an actor already
    // in the queue.
    JoinQueue();
    if (Plan()) {
        moveMode_ = MoveMode::Walking;
        return;
    }
    ApplyGiveWayRule();
}

// Standing never runs the blocked wait: one that arrives during it ends it,
// else it would stand holding no cells and passing through others.
void Actor::StandAtGoal() {
    moveMode_ = MoveMode::Standing;
    if (blockedTimer_ == 0.0f) return;
    blockedTimer_ = 0.0f;
    failedPlans_ = 0;
    ReserveCells(&position_);
}

// True when a new leg has started. Otherwise the actor stands at its goal, moves on to the next
// waypoint, or counts a failed plan and tries again after kPlanRetry.
bool Actor::Plan() {
    if (FindAndStartPath()) {
        failedPlans_ = 0;
        return true;
    }
    RpWorld* world = GetWorld();
    if (currentCell_ == goalCell_ && route_.empty() && (!world || world == destinationWorld_)) {
        StandAtGoal();
        return false;
    }
    // Near enough counts as reached for a waypoint, so an actor is not held up when it cannot get
    // to the exact cell. With the default tolerance that is 7.5 inches.
    if (!route_.empty() &&
        PointDistance(position_, Centre(*grid_, goalCell_)) <= arriveTolerance_ + kRadius) {
        ArriveAtWaypoint();
        return false;
    }
    ++failedPlans_;
    waitDelay_ = kPlanRetry;
    return false;
}

// Queue slots matter only on the last leg of a walk to the counter. Any other walk looks for a
// free spot near the goal cell, and so does one already in the queue, but with the serve point
// passed along.
bool Actor::FindTarget(RwVec3* target) {
    const RwVec3 centre = Centre(*grid_, goalCell_);
    const std::vector<RwVec3>* slots = servePoint_ ? &servePoint_->QueueSlots() : nullptr;
    if (stateAfterWalk_ != kBoundForCounter || !route_.empty() || !slots || slots->empty())
        return scene_->FindFreeSpotNear(this, &centre, target, false, nullptr, 0, nullptr, false);
    if (IsQueued())
        return scene_->FindFreeSpotNear(this, &centre, target, false, nullptr, 0, servePoint_,
                                        true);
    const RwVec3& last = slots->back();
    if (scene_->IsPointFree(this, &last, false, grid_)) {
        *target = last;
        return true;
    }
    const RwVec3& before = slots->size() > 1 ? (*slots)[slots->size() - 2] : last;
    // With the last slot taken, the search starts one slot spacing further on: slots ending at 4
    // and 5 along an axis give 6. With a single slot the spacing is zero and the search starts at
    // that slot.
    const RwVec3 beyond = RwVec3_Add(last, RwVec3_Sub(last, before));
    return scene_->FindFreeSpotNear(this, &beyond, target, false, nullptr, 0, servePoint_, false);
}

bool Actor::FindAndStartPath() {
    RwVec3 target{};
    if (!pathFinder_ || !FindTarget(&target)) return false;
    const WalkCell to = CellOf(*grid_, target);
    // No path is needed here; the false result lets Plan decide whether this is arrival or a
    // failed attempt.
    if (to == currentCell_) return false;
    if (!scene_->FindPath(pathFinder_, PathWalk{this, false}, currentCell_, to)) return false;
    pathPoints_.clear();
    // The nodes are linked from the end back to the start, hence the reversal below.
    for (const PathNode* node = pathFinder_->result; node; node = node->parent)
        pathPoints_.push_back(Centre(*grid_, WalkCell{node->x, node->y}));
    std::reverse(pathPoints_.begin(), pathPoints_.end());
    if (pathPoints_.empty()) return false;
    // No overtaking in a queue.
    if (IsQueued() && queueAhead_ && queueAhead_ != this) {
        // The path's end is compared with the place of the actor ahead: if that one stands 40 from
        // the head, an end at 30 is refused and one at 45 is accepted. A refusal counts as a
        // failed plan.
        const RwVec3& head = servePoint_->QueueHead();
        if (PointDistance(head, pathPoints_.back()) < PointDistance(head, queueAhead_->position_))
            return false;
    }
    StartLeg();
    return true;
}

// Turns the first two path points into the segment to walk. The first is replaced by the actual
// position, so the body does not jump to a cell centre; a lone point gets the position put before
// it, so there are always two.
void Actor::StartLeg() {
    if (pathPoints_.size() == 1) {
        pathPoints_.insert(pathPoints_.begin(), position_);
    } else {
        pathPoints_.front() = position_;
    }
    if (smoothPath_) SmoothPath();
    segmentStart_ = pathPoints_[0];
    segmentEnd_ = pathPoints_[1];
    segmentLength_ = PointDistance(segmentStart_, segmentEnd_);
    segmentProgress_ = 0.0f;
    // A segment of no length is done as soon as it is walked.
    segmentInvLength_ = segmentLength_ > 0.0f ? 1.0f / segmentLength_ : 0.0f;
    // Taken after smoothing, which may have moved the end point away from its cell centre.
    nextCell_ = CellOf(*grid_, segmentEnd_);
    TurnToward(&segmentEnd_);
}

// Tries ever farther points, testing the line to point i + 1 at i evenly spaced places, and stops
// at the first that is not free. The points passed over are then spread along the longest clear
// line: with point 3 reached, points 1 and 2 move to one third and two thirds of the way. The
// number of points stays the same.
void Actor::SmoothPath() {
    if (pathPoints_.size() < 3) return;
    const RwVec3 q = pathPoints_[0];
    size_t reach = 0;
    for (size_t i = 1; i + 1 < pathPoints_.size() && i <= kLastSmoothed; ++i) {
        const RwVec3& far = pathPoints_[i + 1];
        bool clear = true;
        for (size_t j = 1; j <= i && clear; ++j) {
            RwVec3 sample{};
            LerpVec3(&sample, &q, &far, float(j) / float(i + 1));
            clear = scene_->IsPointFree(this, &sample, false, grid_);
        }
        if (!clear) break;
        reach = i;
    }
    if (reach == 0) return;
    const RwVec3 far = pathPoints_[reach + 1];
    for (size_t k = 1; k <= reach; ++k)
        LerpVec3(&pathPoints_[k], &q, &far, float(k) / float(reach + 1));
}

void Actor::ResetFootTracking() { feet_.Reset(GetFootMatrixA(), GetFootMatrixB(), position_); }

float Actor::FootPlantingDistance() {
    RwXformMatrix* a = GetFootMatrixA();
    RwXformMatrix* b = GetFootMatrixB();
    // Without foot matrices the distance is 0, so such an actor advances only at a raised speed.
    if (!a || !b) return 0.0f;
    // A step has landed: the foot ahead carries the body.
    const bool landing = feet_.StepLands(*a, *b);
    const RwVec3 forward = landing ? GetWorldMatrix().at : RwVec3{};
    const float distance = feet_.Advance(a, b, position_, landing ? &forward : nullptr);
    // Follows Advance, which stores the landing place the sound is played at.
    if (landing) PlayFootstep();
    return distance;
}

void Actor::PlayFootstep() {
    const char* sound = GetFootstepSound();
    if (!sound || !scene_ || RaisedSpeed() || !scene_->Cameras().Current()) return;
    const RwXform* eye = scene_->Cameras().Current()->object.xform;
    if (!eye) return;
    const RwVec3 d = RwVec3_Sub(feet_.PlantedFootPosition(),
                                RwXform_GetWorldMatrix(const_cast<RwXform*>(eye))->pos);
    // Compares squared lengths, which needs no square root.
    if (RwVec3_Dot(d, d) >= kFootstepFar * kFootstepFar) return;
    scene_->PlaySound3D(sound, &feet_.PlantedFootPosition(), kFootstepNear, kFootstepFar, 0);
}

void Actor::MaybeDirty(const WalkCell& cell) {
    // The tests run in this order and stop at the first that rules dirt out, so WearTest is asked
    // only for actors that leave dirt on the floor grid while no runningHost is set.
    if (LeavesNoDirt() || grid_ != &scene_->Grids().Floor() || GetShopProcess().runningHost ||
        !grid_->WearTest(cell.column, cell.row) || !scene_->IsNearCounter(cell.column, cell.row) ||
        grid_->HasMess(cell.column, cell.row) ||
        scene_->Mess().Decals().size() >= size_t(kMaxMesses)) {
        return;
    }
    scene_->AddMessAtCell(cell.column, cell.row, &lookAt_);
}

void Actor::WalkingStep(float dt) {
    if (playingAnimation_ != walkAnimation_) {
        PlayBlended(walkAnimation_, 0.25f, true);
        playingAnimation_ = walkAnimation_;
        // The spacing measured during the previous animation must not count as a step of this one.
        ResetFootTracking();
    }
    const float d = RaisedSpeed() ? dt * kRaisedSpeed : FootPlantingDistance();
    if (!(d > 0.0f) || !scene_ || !grid_) return;
    // A segment of no length is done at once; the next one starts from its beginning.
    segmentProgress_ =
        segmentLength_ > 0.0f ? segmentProgress_ + d * segmentInvLength_ : kPastTheEnd;
    for (;;) {
        // Checked again on each pass, as another actor may have taken the place since the plan was
        // made. The actor then waits briefly and plans anew.
        if (!scene_->IsPointFree(this, &segmentEnd_, false, grid_)) {
            moveMode_ = MoveMode::Waiting;
            waitDelay_ = kBlockedRetry;
            return;
        }
        const float t = std::clamp(segmentProgress_, 0.0f, 1.0f);
        RwVec3 place{};
        LerpVec3(&place, &segmentStart_, &segmentEnd_, t);
        place.y = grid_->GetCellHeight(currentCell_.column, currentCell_.row);
        const WalkCell under = CellOf(*grid_, place);
        if (under != currentCell_) MaybeDirty(under);
        // currentCell_ changes only on reaching the segment's end cell, and the reservation moves
        // with it. Other cells crossed on the way are not claimed.
        if (under == nextCell_) {
            currentCell_ = under;
            ReserveCells(&place);
        }
        MoveTo(place);
        if (segmentProgress_ <= 1.0f) return;
        if (!NextSegment(dt)) return;
    }
}

// The segment is done; true when walking goes on with the leftover.
bool Actor::NextSegment(float dt) {
    const float leftover = segmentProgress_ - 1.0f;
    if (currentCell_ == goalCell_) {
        if (RaisedSpeed()) AddCarriedTime(leftover * segmentLength_ * kLeftoverTime);
        // Update runs this step only in Waiting mode, so an actor that reaches its goal cell while
        // walking has its wait advanced here.
        BlockedWaitStep(dt);
        RpWorld* world = GetWorld();
        if (route_.empty() && (!world || world == destinationWorld_)) {
            StandAtGoal();
            return false;
        }
        ArriveAtWaypoint();
        return ContinueWith(Plan(), leftover);
    }
    // At normal speed each finished segment leads to a new plan, so the path follows what has
    // changed in the shop.
    if (!RaisedSpeed()) return ContinueWith(Plan(), leftover);
    // At a raised speed the planned path is followed without re-planning.
    if (pathPoints_.size() >= 2) pathPoints_.erase(pathPoints_.begin());
    // The path is used up short of the goal cell; with no delay set, the next WaitingStep can plan
    // again at once.
    if (pathPoints_.size() < 2) {
        moveMode_ = MoveMode::Waiting;
        waitDelay_ = 0.0f;
        return false;
    }
    StartLeg();
    return ContinueWith(true, leftover);
}

bool Actor::ContinueWith(bool started, float leftover) {
    if (!started) {
        moveMode_ = MoveMode::Waiting;
        return false;
    }
    // Set last, because StartLeg has put the progress back to zero.
    segmentProgress_ = leftover;
    return true;
}

bool Actor::ArriveAtWaypoint() {
    if (!route_.empty()) {
        const RwVec3 waypoint = route_.front();
        route_.erase(route_.begin());
        // Taking the last waypoint means the actor is at the stairs. The grid changes before
        // goalCell_ is worked out, as that cell belongs to the other level.
        if (route_.empty() && levelSwitch_) {
            ReleaseReservedCells();
            grid_ = grid_ == &scene_->Grids().Upper() ? &scene_->Grids().Floor()
                                                      : &scene_->Grids().Upper();
            ReserveCells(&position_);
        }
        goalCell_ = CellOf(*grid_, waypoint);
        return false;
    }
    RpWorld* world = GetWorld();
    if (!world || world == destinationWorld_) return true;
    PassToOtherWorld();
    return false;
}

// Moves the model, path finder and grid to the other world together, then starts a new walk there
// to the destination WalkTo put aside.
void Actor::PassToOtherWorld() {
    ReleaseReservedCells();
    // Remembered here because TeleportTo with a null look clears hasLookAt_.
    const bool hadLookAt = hasLookAt_ != 0;
    RwVec3 point{};
    if (GetWorld() == scene_->World()) {
        MoveToWorld(scene_->KitchenWorld());
        pathFinder_ = &scene_->Grids().KitchenPaths();
        grid_ = &scene_->Grids().Kitchen();
        scene_->GetKitchenLocator(kTeleport, &point, nullptr);
        TeleportTo(&point, nullptr);
    } else {
        MoveToWorld(scene_->World());
        pathFinder_ = &scene_->Grids().FloorPaths();
        grid_ = &scene_->Grids().Floor();
        scene_->GetLocator(kTeleport, &point, nullptr);
        const WalkCell cell = CellOf(*grid_, point);
        point.y = grid_->GetCellHeight(cell.column, cell.row);
    }
    RwVec3 spot{};
    // The actor already stands at the passage in the new world when this search runs; a free spot
    // nearby then replaces that place.
    if (scene_->FindFreeSpotNear(this, &point, &spot, false, nullptr, 0, nullptr, false))
        TeleportTo(&spot, nullptr);
    ReserveCells(&position_);
    finalDestination_ = pendingDestination_;
    scene_->FindFreeSpotNear(this, &pendingDestination_, &finalDestination_, false, nullptr, 0,
                             nullptr, false);
    if (hadLookAt) {
        lookAt_ = pendingLookAt_;
        hasLookAt_ = 1;
    }
    const WalkCell goal = CellOf(*grid_, finalDestination_);
    BeginWalkToCell(goal.column, goal.row);
}
