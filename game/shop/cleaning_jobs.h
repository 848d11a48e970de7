#pragma once
// A worker's cleaning jobs: floor mess and trash by their cell, appliances
// by their facility type, taken in key order; the job under way, the rest
// after a floor job and the patience of a blocked walk to one.

#include <cstdint>
#include <map>
#include <string>

class CleaningJobs {
public:
    // A job again for the same key keeps one, of the newer kind.
    void Add(int32_t key, int32_t kind) { jobs_[key] = kind; }
    // The job of the lowest key off the list; false when none is left.
    bool TakeFirst(int32_t* key, int32_t* kind);
    bool HasJobs() const { return !jobs_.empty(); }
    // Cell or facility type -> kind.
    const std::map<int32_t, int32_t>& Jobs() const { return jobs_; }
    // The jobs listed and the one under way are given up.
    void GiveUp() {
        jobs_.clear();
        running_ = false;
    }

    void Start(int32_t kind, const char* animation);
    void Finish() { running_ = false; }
    bool Running() const { return running_; }
    int32_t Kind() const { return kind_; }
    const std::string& Animation() const { return animation_; }

    void StartRest();
    // True once the rest after a floor job is over.
    bool RestOver(float dt);
    // A blocked walk to a job waits this long before every job is given up.
    void RestartWalkPatience();
    bool WalkPatienceRunsOut(float dt);

private:
    std::map<int32_t, int32_t> jobs_;
    bool running_ = false;
    int32_t kind_ = 0;
    std::string animation_;
    float restLeft_ = 10.0f;
    float walkPatience_ = 10.0f;
};
