/*
 * Holds the flags and the timer for a break and for calming a customer, and does no walking
 * itself. The caller reads the requests, takes them and reports arrival.
 */
#include "game/shop/worker_errands.h"

bool WorkerErrands::CutBreakShort() {
    if (!breakTimerStarted_) return false;
    onBreak_ = false;
    breakTimerStarted_ = false;
    return true;
}

void WorkerErrands::RequestCalm(Actor* target) {
    // While a request is pending, a second one is ignored and the first target stays.
    if (calmRequested_) return;
    calmTarget_ = target;
    calmRequested_ = true;
    calming_ = false;
}

void WorkerErrands::CancelCalm() {
    calmTarget_ = nullptr;
    calming_ = calmRequested_ = false;
}

void WorkerErrands::StartCalming(float seconds) {
    calming_ = true;
    calmTimer_ = seconds;
}

bool WorkerErrands::CalmingOver(float dt) {
    calmTimer_ -= dt;
    // A timer at exactly zero still counts as running.
    if (calmTimer_ >= 0.0f) return false;
    calming_ = false;
    return true;
}

void WorkerErrands::DropAll() {
    breakRequested_ = onBreak_ = calmRequested_ = calming_ = breakTimerStarted_ = false;
}
