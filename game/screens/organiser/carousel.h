#pragma once

// The staff development page's turning row of item icons: which item is in
// front, the running move of one item and where each icon is drawn in the
// carousel's picture (bigger near the front, fading towards the sides).

#include <cstdint>

class Carousel {
public:
    static constexpr float kStep = 150.0f;

    // Opens on item 1.
    explicit Carousel(int count) : count_(count) {}

    int Count() const { return count_; }
    int Offset() const { return offset_; }
    int Selected() const { return 1 - offset_; }
    int Direction() const { return direction_; }
    float Remaining() const { return remaining_; }

    // Starts a move of one item left (-1, towards item 0, 256 px/s) or right
    // (+1, 192 px/s); false, with any move stopped, past either end.
    bool Step(int direction);
    // Moves on; true when the running move reached its item in this call.
    bool Advance(float dt);
    void Stop();

    struct Quad {
        float x, y, width, height;
        uint8_t leftAlpha, rightAlpha;
    };
    // Where item index's icon of w x h goes in a picture targetWidth wide.
    Quad Place(int index, float w, float h, float targetWidth) const;

private:
    int count_;
    int offset_ = 0;
    int direction_ = 0;
    float remaining_ = 0.0f;
    float speed_ = 0.0f;
};
