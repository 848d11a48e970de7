/*
 * Moves a strip of items one place at a time: a press starts a step, Advance runs its offset down
 * to zero, and a button still held then starts the next until the strip's end.
 */
#include "game/screens/organiser/food_strip.h"

void FoodStrip::Reset() {
    position = 0;
    Stop();
}

void FoodStrip::Stop() {
    direction = 0;
    offset = 0.0f;
}

void FoodStrip::Start(int towards) {
    // position is 0 at the left end and falls towards kShown - count at the right.
    position -= towards;
    direction = towards;
    offset = kStep;
}

bool FoodStrip::ScrollLeft() {
    if (position >= 0) {
        Stop();
        return false;
    }
    Start(-1);
    return true;
}

bool FoodStrip::ScrollRight(int count) {
    rightHeld = true;
    if (!Running() && position > kShown - count) {
        Start(1);
        return true;
    }
    Stop();
    return false;
}

bool FoodStrip::PressLeft() {
    leftHeld = true;
    return !Running() && ScrollLeft();
}

bool FoodStrip::Release() {
    // With both flags set, left is released first and right needs another call.
    bool& held = leftHeld ? leftHeld : rightHeld;
    const bool was = held;
    held = false;
    return was;
}

bool FoodStrip::Advance(float dt, int count) {
    if (!Running()) return false;
    offset -= dt * kSpeed;
    if (offset > 0.0f) return false;
    // Saved because Stop clears it.
    const int was = direction;
    Stop();
    if (was < 0 && leftHeld) return ScrollLeft();
    if (was > 0 && rightHeld) return ScrollRight(count);
    return false;
}
