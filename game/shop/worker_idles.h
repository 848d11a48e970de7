#pragma once
// A worker's choice of idles on real time: the interval drawn between two
// choices and the names played lately, which are passed over.

#include <cstdint>
#include <string>
#include <vector>

class SceneModel;

class WorkerIdles {
public:
    static constexpr int32_t kMostRecent = 7;

    // Nothing chosen yet; a fresh interval.
    void Restart();
    // The idle to play once the interval has passed, "angry" for an angry
    // girl; null when it is not time yet or every name was passed over.
    const char* Choose(float now, bool angry, const SceneModel& model);

    float LastChoiceTime() const { return lastChoice_; }
    float Interval() const { return interval_; }
    const std::vector<std::string>& Recent() const { return recent_; }

private:
    friend class WorkerTestSeam;

    void AddRecent(const char* name);

    float lastChoice_ = 0.0f;  // real time
    float interval_ = 0.0f;
    std::vector<std::string> recent_;
};
