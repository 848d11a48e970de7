#pragma once

// A wholesaler browse page's strip of four item icons: how far it is scrolled, the
// step running and the arrows held. An arrow held keeps stepping until the
// end of the list.

struct WholesaleStrip {
    static constexpr int kShown = 4;
    static constexpr float kStep = 65.0f;    // pixels an icon and its gap take
    static constexpr float kSpeed = 192.0f;  // pixels a second

    // 0 or negative: how many items are scrolled off to the left.
    int position = 0;
    float offset = 0.0f;
    // -1 towards the first item, 1 towards the last, 0 still.
    int direction = 0;
    bool leftHeld = false;
    bool rightHeld = false;

    void Reset();
    bool Running() const { return direction != 0; }
    // Each answers whether a step started (the page beeps for it).
    bool ScrollLeft();
    bool ScrollRight(int count);
    // The left arrow as the pointer or a key presses it.
    bool PressLeft();
    // The release of a button or key; whether an arrow was held.
    bool Release();
    // Whether a held arrow started another step.
    bool Advance(float dt, int count);
    // An icon's left edge in the strip.
    float IconX(int index) const { return kStep * float(index + position) + direction * offset; }

private:
    void Stop();
    void Start(int towards);
};
