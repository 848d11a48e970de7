#include "framework/app/loading_pace.h"

namespace {

constexpr float kDefaultRefreshRate = 60.0f;

}  // namespace

void LoadingPace::Start(int32_t refreshRate) {
    // A timer made now keeps the counter's frequency of now.
    sincePresented_ = FrameTimer();
    period_ = 1.0f / (refreshRate > 0 ? static_cast<float>(refreshRate) : kDefaultRefreshRate);
}

bool LoadingPace::Due() { return sincePresented_.Peek() >= period_; }

void LoadingPace::Presented() { sincePresented_.Mark(); }
