/*
 * Moves the bubble's scale by the frame time, faster up than down: growing fully takes 2 seconds,
 * shrinking away about 2.7.
 */
#include "game/shop/thought_bubble.h"

#include <algorithm>

namespace {

constexpr float kFullScale = 8.0f;
constexpr float kGrowth = 4.0f;  // a second
constexpr float kShrink = 3.0f;  // a second

}  // namespace

void ThoughtBubble::Resize(float dt) {
    if (visible_)
        scale_ = std::min(scale_ + kGrowth * dt, kFullScale);
    else
        scale_ = std::max(scale_ - kShrink * dt, 0.0f);
}

void ThoughtBubble::Hold(float dt) {
    if (held_ < kHoldEnd) held_ += dt;
}
