/*
 * Scrolls by whole icons: Start changes position at once, then Advance runs offset down from 65 to
 * 0 so the icons slide into place, and starts another step if that arrow is still held.
 */
#include "game/screens/organiser/wholesale_strip.h"

void WholesaleStrip::Reset() {
    position = 0;
    Stop();
}

void WholesaleStrip::Stop() {
    direction = 0;
    offset = 0.0f;
}

void WholesaleStrip::Start(int towards) {
    position -= towards;
    direction = towards;
    offset = kStep;
}

bool WholesaleStrip::ScrollLeft() {
    if (position >= 0) {
        Stop();
        return false;
    }
    Start(-1);
    return true;
}

bool WholesaleStrip::ScrollRight(int count) {
    rightHeld = true;
    // With six items position goes down to -2, where -2 > 4 - 6 fails and the step is refused.
    if (!Running() && position > kShown - count) {
        Start(1);
        return true;
    }
    Stop();
    return false;
}

bool WholesaleStrip::PressLeft() {
    leftHeld = true;
    return !Running() && ScrollLeft();
}

bool WholesaleStrip::Release() {
    bool& held = leftHeld ? leftHeld : rightHeld;
    const bool was = held;
    held = false;
    return was;
}

bool WholesaleStrip::Advance(float dt, int count) {
    if (!Running()) return false;
    offset -= dt * kSpeed;
    if (offset > 0.0f) return false;
    const int was = direction;
    Stop();
    if (was < 0 && leftHeld) return ScrollLeft();
    if (was > 0 && rightHeld) return ScrollRight(count);
    return false;
}
