#pragma once

// A draggable scroll thumb on a track, drawn from a texture or as a bevelled
// colour bar, read from the mouse once per frame.

#include "engine/core/colour.h"

#include <cstdint>

struct RwTex;

struct SliderRect {
    float x;
    float y;
    float width;
    float height;
};

class ScrollSlider {
public:
    // Null colour: opaque white.
    ScrollSlider(bool vertical, bool plainLook, const RwColour32* colour);
    ~ScrollSlider() { ReleaseTextures(); }
    ScrollSlider(const ScrollSlider&) = delete;
    ScrollSlider& operator=(const ScrollSlider&) = delete;

    // A null path reads the bevel textures instead of a thumb texture; true
    // when a thumb texture was read.
    bool Setup(const char* texturePath, float thumbX, float thumbY, float thumbWidth,
               float thumbHeight, float trackX, float trackY, float trackWidth, float trackHeight,
               bool useBevel);
    void SetRects(const SliderRect& thumb, const SliderRect& track);
    // Moves the track and the thumb with it.
    void SetTrack(const SliderRect& track);
    void SetThumbX(float x);
    // Clamped to the track.
    void SetThumbY(float y);
    void ScrollBy(float delta);
    // By a fraction of the track's height, with a beep; nothing at the end
    // it moves toward.
    void StepPage(float fraction);
    void StepUp(float amount);
    void StepDown(float amount);
    void ToTop();
    void ToBottom();
    void SetFraction(float fraction);
    // 0 at the top, 1 at the bottom; 0 when the thumb fills the track.
    float GetFraction() const;
    float GetHorizontalFraction() const;
    // The grab test of Update alone.
    bool TryGrab();
    // Dragging with the pointer, once per frame.
    void Update();
    void Draw();
    void ReleaseTextures();

    float Bottom() const { return track.y + track.height - thumb.height; }
    bool AtBottom() const { return thumb.y == Bottom(); }

    uint8_t vertical;
    uint8_t dragging = 0;
    float restX = 0.0f;
    float restY = 0.0f;
    RwTex* thumbTexture = nullptr;
    uint8_t offLane = 0;
    uint8_t pinned = 0;
    float grabX = 0.0f;
    float grabY = 0.0f;
    uint8_t plainLook;
    SliderRect thumb{0.0f, 0.0f, 0.0f, 0.0f};
    SliderRect track{0.0f, 0.0f, 0.0f, 0.0f};
    RwTex* bevelTop = nullptr;
    RwTex* bevelBottom = nullptr;
    uint8_t useBevel = 0;
    RwColour32 barColour;

private:
    void Drag(float& pos, float start, float end, float limit, float away, float lane, float wanted,
              float delta);
};
