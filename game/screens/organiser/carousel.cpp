/*
 * Steps a row of icons one place at a time and works out where each is drawn while it slides. Step
 * moves offset_ to the new item at once, Advance runs down the distance left, and Place adds that
 * distance back, so nothing jumps.
 */
#include "game/screens/organiser/carousel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/angles.h"

namespace {

constexpr float kLeftSpeed = 256.0f;
constexpr float kRightSpeed = 192.0f;
constexpr float kFirstCentre = 50.0f;
constexpr float kFrontLeft = 125.0f;
constexpr float kCentreY = 145.0f;

// Full in the middle of the picture, none at its sides and beyond them.
uint8_t EdgeAlpha(float x, float width) {
    const float d = (x - width / 2.0f) / width;
    const float alpha = 4.0f * (0.25f - d * d) * 255.0f;
    return uint8_t(std::clamp(alpha, 0.0f, 255.0f));
}

}  // namespace

bool Carousel::Step(int direction) {
    const bool left = direction < 0;
    // Since the selected item is 1 - offset_, these limits keep it in 0..count_-1: with five items
    // offset_ runs from 1 down to -3.
    const bool allowed = left ? offset_ <= 0 : offset_ > 2 - count_;
    if (!allowed) {
        Stop();
        return false;
    }
    offset_ += left ? 1 : -1;
    direction_ = left ? -1 : 1;
    remaining_ = kStep;
    speed_ = left ? kLeftSpeed : kRightSpeed;
    return true;
}

bool Carousel::Advance(float dt) {
    if (direction_ == 0) return false;
    // direction_ stays set on arrival, so later calls keep answering true until Stop or a new
    // Step.
    remaining_ -= dt * speed_;
    if (remaining_ > 0.0f) return false;
    remaining_ = 0.0f;
    return true;
}

void Carousel::Stop() {
    direction_ = 0;
    remaining_ = 0.0f;
}

Carousel::Quad Carousel::Place(int index, float w, float h, float targetWidth) const {
    const float centre = kFirstCentre + kStep * float(index) + kStep * float(offset_) +
                         float(direction_) * remaining_;
    const float left = centre - w / 2.0f;
    const float t = (kFrontLeft - left) / kStep;
    // The icon is full size when its left edge is at 125 and falls along a sine to half size one
    // step (150) either way.
    const float scale =
        t >= -1.0f && t <= 1.0f ? (std::sin((t + 0.5f) * kPi) + 1.0f) * 0.25f + 0.5f : 0.5f;
    Quad quad;
    quad.width = scale * w;
    quad.height = scale * h;
    quad.x = left - (quad.width - w) / 2.0f;
    quad.y = kCentreY - h / 2.0f;
    quad.leftAlpha = EdgeAlpha(quad.x, targetWidth);
    quad.rightAlpha = EdgeAlpha(quad.x + quad.width, targetWidth);
    return quad;
}
