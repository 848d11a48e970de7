#pragma once
// The bubble over a patron's head: shown or hidden each rendered frame, it
// grows or shrinks towards its size per frame, and keeps the time the
// current thought has been held, which picks the icon.

class ThoughtBubble {
public:
    // The held time stops here; icons held by time end with it.
    static constexpr float kHoldEnd = 5.0f;

    // Hidden, no size, no time held.
    void Reset() { *this = ThoughtBubble(); }
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    // Shown it grows, hidden it shrinks, stopping at exactly full size and 0.
    void Resize(float dt);
    // Counts the time held, until it reaches its end.
    void Hold(float dt);
    void RestartHold() { held_ = 0.0f; }

    bool Visible() const { return visible_; }
    float Scale() const { return scale_; }
    float TimeHeld() const { return held_; }

private:
    bool visible_ = false;
    float scale_ = 0.0f;
    float held_ = 0.0f;
};
