#pragma once

// Situations the shop's tests set up on an actor that behaviour would take
// many steps to reach: a state as the scene or a game leaves it, a place in
// a queue, a walk part-way planned, a pause in the middle of one.

#include <ostream>
#include <vector>

#include "game/shop/actor.h"
#include "game/shop/customer.h"

class ActorTestSeam {
public:
    // In that state without a transition (the previous one kept).
    static void PutInState(Actor& actor, int32_t state) { actor.state_ = state; }
    static void PutInState(Actor& actor, CustomerState state) { PutInState(actor, int32_t(state)); }
    // As if it had come from that state.
    static void CameFrom(Actor& actor, int32_t previous) { actor.previousState_ = previous; }
    static void CameFrom(Actor& actor, CustomerState previous) {
        CameFrom(actor, int32_t(previous));
    }
    // On a walk that leads to that state.
    static void BoundFor(Actor& actor, int32_t next) { actor.stateAfterWalk_ = next; }
    static void BoundFor(Actor& actor, CustomerState next) { BoundFor(actor, int32_t(next)); }
    static void WalkingToward(Actor& actor, const RwVec3& destination) {
        actor.finalDestination_ = destination;
    }

    // In a line: the one ahead (itself when first) and the one behind.
    static void LineUpBehind(Actor& actor, Actor* ahead) { actor.queueAhead_ = ahead; }
    static void LineUpAhead(Actor& actor, Actor* behind) { actor.queueBehind_ = behind; }
    // Last in its serve point's line, as reaching the line's strip leaves it.
    static void StandLastInLine(Actor& actor) { actor.LineUpLast(); }
    static void InScene(Actor& actor, ShopScene* scene) { actor.scene_ = scene; }
    static void StandAt(Actor& actor, const RwVec3& place) { actor.position_ = place; }
    static void InCell(Actor& actor, const WalkCell& cell) { actor.currentCell_ = cell; }

    // Moving: waiting out a delay, walking or standing; settled or not.
    static void Move(Actor& actor, Actor::MoveMode mode, bool settled) {
        actor.moveMode_ = mode;
        actor.settled_ = settled ? 1 : 0;
    }
    static void MoveAs(Actor& actor, Actor::MoveMode mode) { actor.moveMode_ = mode; }
    static void DelayFor(Actor& actor, float seconds) { actor.waitDelay_ = seconds; }
    static void Settle(Actor& actor) { actor.settled_ = 1; }
    static void Unsettle(Actor& actor) { actor.settled_ = 0; }
    // Walking a segment of no length at the point.
    static void OnEmptySegmentAt(Actor& actor, const RwVec3& at) {
        actor.segmentStart_ = actor.segmentEnd_ = at;
        actor.segmentLength_ = 0.0f;
        actor.segmentInvLength_ = 0.0f;
    }
    static const RwVec3& SegmentEnd(const Actor& actor) { return actor.segmentEnd_; }
    static float SegmentProgress(const Actor& actor) { return actor.segmentProgress_; }
    // Plans already failed in a row; without a path finder every plan fails.
    static void FailedPlans(Actor& actor, int32_t count) { actor.failedPlans_ = count; }
    static void WithoutFinder(Actor& actor) { actor.pathFinder_ = nullptr; }
    // The walk climbs or leaves the upper level on the way.
    static int ChangesLevel(const Actor& actor) { return actor.levelSwitch_; }
    // A walk planned to the goal through the points, the next cell the
    // current one.
    static void PlanToward(Actor& actor, const WalkCell& goal, std::vector<RwVec3> path) {
        actor.goalCell_ = goal;
        actor.pathPoints_ = std::move(path);
        actor.nextCell_ = actor.currentCell_;
    }
    static void AimAt(Actor& actor, const WalkCell& goal) { actor.goalCell_ = goal; }
    static std::vector<RwVec3>& PlannedPath(Actor& actor) { return actor.pathPoints_; }
    static float IdleTimeLeft(const Actor& actor) { return actor.idleTimer_; }
    static float ActionTimeLeft(const Actor& actor) { return actor.actionRemaining_; }
    static void IdleFor(Actor& actor, float seconds) { actor.idleTimer_ = seconds; }
    // Drawn and picked as the borrowed clump, without loading a model; null
    // gives it back.
    static void ShownAs(Actor& actor, RpClump* borrowed) { actor.clump = borrowed; }
    // Its animations run at that speed, as a frozen or a slowed shop leaves it.
    static void AnimatedAt(Actor& actor, float speed) { actor.speed = speed; }
};

// Customer states print as their stored numbers in test messages.
inline std::ostream& operator<<(std::ostream& out, CustomerState state) {
    return out << int32_t(state);
}
