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
constexpr float kBlockedStart = 0.000001f;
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

constexpr WalkCell kThreeCells[] = {{0, 0}, {0, -1}, {-1, 0}};
constexpr WalkCell kFiveCells[] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};

bool operator==(const WalkCell& a, const WalkCell& b) {
    return a.column == b.column && a.row == b.row;
}
bool operator!=(const WalkCell& a, const WalkCell& b) { return !(a == b); }

float Distance(const RwVec3& a, const RwVec3& b) {
    const RwVec3 d = RwVec3_Sub(a, b);
    return std::sqrt(RwVec3_Dot(d, d));
}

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

bool Actor::WalkTo(const RwVec3* destination, const RwVec3* look, RpWorld* world) {
    if (!grid || !scene) return false;
    RpWorld* current = GetWorld();
    RpWorld* target = world ? world : current;
    const bool levelChange =
        (destination->y > position.y + kLevelSplit || destination->y < position.y - kLevelSplit) &&
        current == target;
    const bool worldChange = current && current != target;
    RwVec3 passage{};
    // Without a way there the actor stays where it is.
    if (levelChange && !scene->HasStairs()) return false;
    if (worldChange && (!scene->GetLocator(kTeleport, nullptr, nullptr) ||
                        !scene->GetKitchenLocator(kTeleport, nullptr, nullptr))) {
        return false;
    }
    blockedTimer = 0.0f;
    route.clear();
    destinationWorld = target;
    levelSwitch = 0;
    if (levelChange) {
        RwVec3 stairs{};
        if (!scene->FindFreeSpotNear(this, &scene->Grids().StairsPoint(), &stairs, true, nullptr, 0,
                                     nullptr, false)) {
            return false;
        }
        const bool walking = WalkRoute({stairs, *destination}, look, target);
        levelSwitch = 1;
        return walking;
    }
    hasLookAt = look ? 1 : 0;
    if (look) lookAt = *look;
    pendingDestination = finalDestination = *destination;
    if (worldChange) {
        if (look) pendingLookAt = *look;
        if (current == scene->World()) {
            scene->GetLocator(kTeleport, &passage, nullptr);
        } else {
            scene->GetKitchenLocator(kTeleport, &passage, nullptr);
        }
        finalDestination = passage;
        scene->FindFreeSpotNear(this, &passage, &finalDestination, false, nullptr, 0, nullptr,
                                false);
    }
    const WalkCell goal = CellOf(*grid, finalDestination);
    if (goal == CellOf(*grid, position)) {
        settled = 0;
        moveMode = kStanding;
        return true;
    }
    return BeginWalkToCell(goal.column, goal.row);
}

bool Actor::WalkRoute(const std::vector<RwVec3>& waypoints, const RwVec3* look, RpWorld* world) {
    blockedTimer = 0.0f;
    destinationWorld = world ? world : GetWorld();
    levelSwitch = 0;
    if (waypoints.empty() || !grid) return true;
    route = waypoints;
    hasLookAt = look ? 1 : 0;
    if (look) lookAt = *look;
    finalDestination = waypoints.back();
    settled = 0;
    const WalkCell first = CellOf(*grid, route.front());
    route.erase(route.begin());
    return BeginWalkToCell(first.column, first.row);
}

bool Actor::BeginWalkToCell(int32_t column, int32_t row) {
    goalCell = WalkCell{column, row};
    settled = 0;
    moveMode = kWaiting;
    segmentProgress = 0.0f;
    feetSpreading = 1;
    waitDelay = 0.0f;
    smoothPath = 1;
    ResetFootTracking();
    ReserveCells(&position);
    return true;
}

void Actor::TeleportTo(const RwVec3* place, const RwVec3* look) {
    hasLookAt = look ? 1 : 0;
    if (look) lookAt = *look;
    moveMode = kStanding;
    if (grid) currentCell = goalCell = CellOf(*grid, *place);
    turnParam = 0.0f;
    turning = 0;
    playingAnimation = idleAnimation;
    plantedFoot = nullptr;
    waitDelay = 0.0f;
    smoothPath = 1;
    segmentProgress = 0.0f;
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

void Actor::StopWalking() {
    goalCell = currentCell;
    if (hasLookAt) {
        lookAt.y = position.y;
        TurnToward(&lookAt);
    } else {
        turning = 0;
    }
    waitDelay = 0.0f;
    moveMode = kStanding;
    settled = 0;
}

void Actor::StopWalkingFacing(const RwVec3* look) {
    if (look) {
        lookAt = *look;
        hasLookAt = 1;
    }
    StopWalking();
}

bool Actor::TryReserve(int32_t column, int32_t row) {
    // A border cell's neighbours may lie outside the grid.
    if (!grid->Contains(column, row) || reservedCount == kMaxReserved) return false;
    PathCell& cell = grid->Cell(column, row);
    if (cell.blocked || cell.occupant) return false;
    cell.blocked = 1;
    cell.occupant = this;
    reservedCells[reservedCount++] = WalkCell{column, row};
    return true;
}

void Actor::ReserveCells(const RwVec3* place) {
    ReleaseReservedCells();
    if (!grid) return;
    const bool queued = IsQueued();
    if (!queued && blockedTimer != 0.0f) return;
    const WalkCell at = CellOf(*grid, *place);
    const WalkCell* begin = queued ? kFiveCells : kThreeCells;
    const WalkCell* end = queued ? std::end(kFiveCells) : std::end(kThreeCells);
    for (const WalkCell* step = begin; step != end; ++step)
        TryReserve(at.column + step->column, at.row + step->row);
}

void Actor::ReleaseReservedCells() {
    for (int32_t i = 0; i < reservedCount && grid; ++i) {
        const WalkCell& reserved = reservedCells[i];
        if (!grid->Contains(reserved.column, reserved.row)) continue;
        PathCell& cell = grid->Cell(reserved.column, reserved.row);
        cell.blocked = 0;
        cell.occupant = nullptr;
    }
    reservedCount = 0;
}

void Actor::BlockedWaitStep(float dt) {
    if (blockedTimer == 0.0f) return;
    blockedTimer += dt;
    if (blockedTimer < GetBlockedWaitTime() || !scene ||
        !scene->IsCellFree(currentCell.column, currentCell.row, this, false, grid)) {
        return;
    }
    blockedTimer = 0.0f;
    failedPlans = 0;
    ReserveCells(&position);
}

void Actor::JoinQueue() {
    if (stateAfterWalk != kBoundForCounter || !servePoint || IsQueued() ||
        !scene->IsInsideRegion(&position, servePoint)) {
        return;
    }
    Actor* last = servePoint->lastInLine;
    queueAhead = last ? last : this;
    if (last) last->queueBehind = this;
    queueBehind = nullptr;
    servePoint->lastInLine = this;
}

void Actor::ApplyGiveWayRule() {
    const bool applies =
        stateAfterWalk == kBoundForCounter ? queueAhead == this : blockedTimer == 0.0f;
    if (!applies || failedPlans < kGiveWayAfter) return;
    const bool leaving =
        std::find(std::begin(kLeaving), std::end(kLeaving), stateAfterWalk) != std::end(kLeaving);
    if (!leaving && !MayWaitAnywhere() &&
        !scene->IsCellFree(goalCell.column, goalCell.row, this, false, grid)) {
        return;
    }
    blockedTimer = kBlockedStart;
    failedPlans = 0;
    ReserveCells(&position);
}

void Actor::WaitingStep(float dt) {
    if (IsCarryingFood()) {
        static const std::string carrying = kCarryingIdle;
        UpdateIdle(dt, &carrying);
    } else {
        UpdateIdle(dt, nullptr);
    }
    if (waitDelay > 0.0f) {
        waitDelay -= dt;
        if (waitDelay < 0.0f) {
            AddCarriedTime(-waitDelay);
            waitDelay = 0.0f;
        }
        return;
    }
    if (!scene || !grid) return;
    JoinQueue();
    if (Plan()) {
        moveMode = kWalking;
        return;
    }
    ApplyGiveWayRule();
}

// Standing never runs the blocked wait: one that arrives during it ends it,
// else it would stand holding no cells and passing through others.
void Actor::StandAtGoal() {
    moveMode = kStanding;
    if (blockedTimer == 0.0f) return;
    blockedTimer = 0.0f;
    failedPlans = 0;
    ReserveCells(&position);
}

bool Actor::Plan() {
    if (FindAndStartPath()) {
        failedPlans = 0;
        return true;
    }
    RpWorld* world = GetWorld();
    if (currentCell == goalCell && route.empty() && (!world || world == destinationWorld)) {
        StandAtGoal();
        return false;
    }
    if (!route.empty() &&
        Distance(position, Centre(*grid, goalCell)) <= arriveTolerance + kRadius) {
        ArriveAtWaypoint();
        return false;
    }
    ++failedPlans;
    waitDelay = kPlanRetry;
    return false;
}

bool Actor::FindTarget(RwVec3* target) {
    const RwVec3 centre = Centre(*grid, goalCell);
    const std::vector<RwVec3>* slots = servePoint ? &servePoint->queueSlots : nullptr;
    if (stateAfterWalk != kBoundForCounter || !route.empty() || !slots || slots->empty())
        return scene->FindFreeSpotNear(this, &centre, target, false, nullptr, 0, nullptr, false);
    if (IsQueued())
        return scene->FindFreeSpotNear(this, &centre, target, false, nullptr, 0, servePoint, true);
    const RwVec3& last = slots->back();
    if (scene->IsPointFree(this, &last, false, grid)) {
        *target = last;
        return true;
    }
    const RwVec3& before = slots->size() > 1 ? (*slots)[slots->size() - 2] : last;
    const RwVec3 beyond = RwVec3_Add(last, RwVec3_Sub(last, before));
    return scene->FindFreeSpotNear(this, &beyond, target, false, nullptr, 0, servePoint, false);
}

bool Actor::FindAndStartPath() {
    RwVec3 target{};
    if (!pathFinder || !FindTarget(&target)) return false;
    const WalkCell to = CellOf(*grid, target);
    if (to == currentCell) return false;
    ShopProcess& process = GetShopProcess();
    process.walker = this;
    const bool found = pathFinder->FindPath(currentCell.column, currentCell.row, to.column, to.row);
    process.walker = nullptr;
    if (!found) return false;
    pathPoints.clear();
    for (const PathNode* node = pathFinder->result; node; node = node->parent)
        pathPoints.push_back(Centre(*grid, WalkCell{node->x, node->y}));
    std::reverse(pathPoints.begin(), pathPoints.end());
    if (pathPoints.empty()) return false;
    // No overtaking in a queue.
    if (IsQueued() && queueAhead && queueAhead != this) {
        const RwVec3& head = servePoint->queueHead;
        if (Distance(head, pathPoints.back()) < Distance(head, queueAhead->position)) return false;
    }
    StartLeg();
    return true;
}

void Actor::StartLeg() {
    if (pathPoints.size() == 1) {
        pathPoints.insert(pathPoints.begin(), position);
    } else {
        pathPoints.front() = position;
    }
    if (smoothPath) SmoothPath();
    segmentStart = pathPoints[0];
    segmentEnd = pathPoints[1];
    segmentLength = Distance(segmentStart, segmentEnd);
    segmentProgress = 0.0f;
    // A segment of no length is done as soon as it is walked.
    segmentInvLength = segmentLength > 0.0f ? 1.0f / segmentLength : 0.0f;
    nextCell = CellOf(*grid, segmentEnd);
    TurnToward(&segmentEnd);
}

void Actor::SmoothPath() {
    if (pathPoints.size() < 3) return;
    const RwVec3 q = pathPoints[0];
    size_t reach = 0;
    for (size_t i = 1; i + 1 < pathPoints.size() && i <= kLastSmoothed; ++i) {
        const RwVec3& far = pathPoints[i + 1];
        bool clear = true;
        for (size_t j = 1; j <= i && clear; ++j) {
            RwVec3 sample{};
            LerpVec3(&sample, &q, &far, float(j) / float(i + 1));
            clear = scene->IsPointFree(this, &sample, false, grid);
        }
        if (!clear) break;
        reach = i;
    }
    if (reach == 0) return;
    const RwVec3 far = pathPoints[reach + 1];
    for (size_t k = 1; k <= reach; ++k)
        LerpVec3(&pathPoints[k], &q, &far, float(k) / float(reach + 1));
}

void Actor::ResetFootTracking() {
    plantedFoot = nullptr;
    const RwXformMatrix* a = GetFootMatrixA();
    const RwXformMatrix* b = GetFootMatrixB();
    if (!a || !b) {
        feetDistance = 0.0f;
        return;
    }
    feetDistance = Distance(a->pos, b->pos);
    footAOffset = RwVec3_Sub(a->pos, position);
    footBOffset = RwVec3_Sub(b->pos, position);
}

float Actor::FootPlantingDistance() {
    RwXformMatrix* a = GetFootMatrixA();
    RwXformMatrix* b = GetFootMatrixB();
    if (!a || !b) return 0.0f;
    const float h = Distance(a->pos, b->pos);
    const RwVec3 offsetA = RwVec3_Sub(a->pos, position);
    const RwVec3 offsetB = RwVec3_Sub(b->pos, position);
    if (h >= feetDistance) {
        feetSpreading = 1;
    } else if (feetSpreading) {
        // A step has landed: the foot ahead carries the body.
        const RwVec3 forward = GetWorldMatrix().at;
        const bool footB = RwVec3_Dot(offsetA, forward) < RwVec3_Dot(offsetB, forward);
        plantedFoot = footB ? b : a;
        plantedFootOffset = footB ? footBOffset : footAOffset;
        plantedFootPosition = plantedFoot->pos;
        PlayFootstep();
        feetSpreading = 0;
    }
    feetDistance = h;
    footAOffset = offsetA;
    footBOffset = offsetB;
    if (!plantedFoot) return 0.0f;
    const RwVec3& offset = plantedFoot == a ? offsetA : offsetB;
    const float distance = Distance(plantedFootOffset, offset);
    plantedFootOffset = offset;
    return distance;
}

void Actor::PlayFootstep() {
    const char* sound = GetFootstepSound();
    if (!sound || !scene || RaisedSpeed() || !scene->Cameras().Current()) return;
    const RwXform* eye = scene->Cameras().Current()->object.xform;
    if (!eye) return;
    const RwVec3 d =
        RwVec3_Sub(plantedFootPosition, RwXform_GetWorldMatrix(const_cast<RwXform*>(eye))->pos);
    if (RwVec3_Dot(d, d) >= kFootstepFar * kFootstepFar) return;
    scene->PlaySound3D(sound, &plantedFootPosition, kFootstepNear, kFootstepFar, 0);
}

void Actor::MaybeDirty(const WalkCell& cell) {
    if (LeavesNoDirt() || grid != &scene->Grids().Floor() || GetShopProcess().runningHost ||
        !grid->WearTest(cell.column, cell.row) || !scene->IsNearCounter(cell.column, cell.row) ||
        grid->HasMess(cell.column, cell.row) ||
        scene->Mess().Decals().size() >= size_t(kMaxMesses)) {
        return;
    }
    scene->AddMessAtCell(cell.column, cell.row, &lookAt);
}

void Actor::WalkingStep(float dt) {
    if (playingAnimation != walkAnimation) {
        PlayBlended(walkAnimation, 0.25f, true);
        playingAnimation = walkAnimation;
        ResetFootTracking();
    }
    const float d = RaisedSpeed() ? dt * kRaisedSpeed : FootPlantingDistance();
    if (!(d > 0.0f) || !scene || !grid) return;
    // A segment of no length is done at once; the next one starts from its beginning.
    segmentProgress = segmentLength > 0.0f ? segmentProgress + d * segmentInvLength : kPastTheEnd;
    for (;;) {
        if (!scene->IsPointFree(this, &segmentEnd, false, grid)) {
            moveMode = kWaiting;
            waitDelay = kBlockedRetry;
            return;
        }
        const float t = std::clamp(segmentProgress, 0.0f, 1.0f);
        RwVec3 place{};
        LerpVec3(&place, &segmentStart, &segmentEnd, t);
        place.y = grid->GetCellHeight(currentCell.column, currentCell.row);
        const WalkCell under = CellOf(*grid, place);
        if (under != currentCell) MaybeDirty(under);
        if (under == nextCell) {
            currentCell = under;
            ReserveCells(&place);
        }
        MoveTo(place);
        if (segmentProgress <= 1.0f) return;
        if (!NextSegment(dt)) return;
    }
}

// The segment is done; true when walking goes on with the leftover.
bool Actor::NextSegment(float dt) {
    const float leftover = segmentProgress - 1.0f;
    if (currentCell == goalCell) {
        if (RaisedSpeed()) AddCarriedTime(leftover * segmentLength * kLeftoverTime);
        BlockedWaitStep(dt);
        RpWorld* world = GetWorld();
        if (route.empty() && (!world || world == destinationWorld)) {
            StandAtGoal();
            return false;
        }
        ArriveAtWaypoint();
        return ContinueWith(Plan(), leftover);
    }
    if (!RaisedSpeed()) return ContinueWith(Plan(), leftover);
    // At a raised speed the planned path is followed without re-planning.
    if (pathPoints.size() >= 2) pathPoints.erase(pathPoints.begin());
    if (pathPoints.size() < 2) {
        moveMode = kWaiting;
        waitDelay = 0.0f;
        return false;
    }
    StartLeg();
    return ContinueWith(true, leftover);
}

bool Actor::ContinueWith(bool started, float leftover) {
    if (!started) {
        moveMode = kWaiting;
        return false;
    }
    segmentProgress = leftover;
    return true;
}

bool Actor::ArriveAtWaypoint() {
    if (!route.empty()) {
        const RwVec3 waypoint = route.front();
        route.erase(route.begin());
        if (route.empty() && levelSwitch) {
            ReleaseReservedCells();
            grid =
                grid == &scene->Grids().Upper() ? &scene->Grids().Floor() : &scene->Grids().Upper();
            ReserveCells(&position);
        }
        goalCell = CellOf(*grid, waypoint);
        return false;
    }
    RpWorld* world = GetWorld();
    if (!world || world == destinationWorld) return true;
    PassToOtherWorld();
    return false;
}

void Actor::PassToOtherWorld() {
    ReleaseReservedCells();
    const bool hadLookAt = hasLookAt != 0;
    RwVec3 point{};
    if (GetWorld() == scene->World()) {
        MoveToWorld(scene->KitchenWorld());
        pathFinder = &scene->Grids().KitchenPaths();
        grid = &scene->Grids().Kitchen();
        scene->GetKitchenLocator(kTeleport, &point, nullptr);
        TeleportTo(&point, nullptr);
    } else {
        MoveToWorld(scene->World());
        pathFinder = &scene->Grids().FloorPaths();
        grid = &scene->Grids().Floor();
        scene->GetLocator(kTeleport, &point, nullptr);
        const WalkCell cell = CellOf(*grid, point);
        point.y = grid->GetCellHeight(cell.column, cell.row);
    }
    RwVec3 spot{};
    if (scene->FindFreeSpotNear(this, &point, &spot, false, nullptr, 0, nullptr, false))
        TeleportTo(&spot, nullptr);
    ReserveCells(&position);
    finalDestination = pendingDestination;
    scene->FindFreeSpotNear(this, &pendingDestination, &finalDestination, false, nullptr, 0,
                            nullptr, false);
    if (hadLookAt) {
        lookAt = pendingLookAt;
        hasLookAt = 1;
    }
    const WalkCell goal = CellOf(*grid, finalDestination);
    BeginWalkToCell(goal.column, goal.row);
}
