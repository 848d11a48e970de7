/*
 * Hands out jobs in key order and counts down two timers, which the caller restarts and feeds with
 * elapsed time.
 */
#include "game/shop/cleaning_jobs.h"

namespace {

constexpr float kCleanRestTime = 10.0f;
constexpr float kCleanWalkPatience = 10.0f;

}  // namespace

bool CleaningJobs::TakeFirst(int32_t* key, int32_t* kind) {
    if (jobs_.empty()) return false;
    const auto job = jobs_.begin();
    *key = job->first;
    *kind = job->second;
    jobs_.erase(job);
    return true;
}

void CleaningJobs::Start(int32_t kind, const char* animation) {
    kind_ = kind;
    animation_ = animation;
    running_ = true;
}

void CleaningJobs::StartRest() { restLeft_ = kCleanRestTime; }

// Stays true on further calls until StartRest sets the time again.
bool CleaningJobs::RestOver(float dt) {
    restLeft_ -= dt;
    return restLeft_ <= 0.0f;
}

void CleaningJobs::RestartWalkPatience() { walkPatience_ = kCleanWalkPatience; }

bool CleaningJobs::WalkPatienceRunsOut(float dt) {
    walkPatience_ -= dt;
    // Exactly zero still counts as patience left. Running out restarts the timer, so one expiry is
    // reported once.
    if (!(walkPatience_ < 0.0f)) return false;
    walkPatience_ = kCleanWalkPatience;
    return true;
}
