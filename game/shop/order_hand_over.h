#pragma once
// The hand-over of an order at the end of each walk of its serving, the
// frames it has run, and whether the till is still to be operated.

#include <cstdint>

class OrderHandOver {
public:
    // A new order: nothing handed over yet, the till shown or skipped.
    void TakeOrder(bool tillShown) {
        running_ = false;
        tillDone_ = !tillShown;
    }
    void Start(float seconds) {
        running_ = true;
        left_ = seconds;
    }
    // One more frame of the hand-over; answers how many ran.
    int32_t CountFrame() { return ++frames_; }
    void RestartFrames() { frames_ = 0; }
    void RunDown(float dt) { left_ -= dt; }
    void Finish() { running_ = false; }
    void MarkTillDone() { tillDone_ = true; }
    // Nothing under way, the timer and the frames from the start.
    void Clear() {
        running_ = false;
        left_ = 0.0f;
        frames_ = 0;
    }
    void Stop() { running_ = false; }

    bool Running() const { return running_; }
    float TimeLeft() const { return left_; }
    int32_t Frames() const { return frames_; }
    bool TillDone() const { return tillDone_; }

private:
    bool running_ = false;
    float left_ = 0.0f;
    int32_t frames_ = 0;
    bool tillDone_ = false;
};
