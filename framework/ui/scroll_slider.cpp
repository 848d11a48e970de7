/*
 * Moves a thumb rectangle along a track rectangle by mouse, by steps or by fraction, and draws it.
 * Once per frame Update looks for a grab, then passes the coordinates of one axis to Drag, which
 * writes the thumb position through a reference. Owners read the result back as a fraction or
 * straight from the thumb. The dragging, pinned and offLane flags and the grab offsets carry a
 * drag from one frame to the next, and Setup has to supply the rectangles and textures before the
 * first Update or Draw.
 */
#include "framework/ui/scroll_slider.h"

#include "engine/core/image/texture.h"
#include "framework/app/mouse_device.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/ui_application.h"

#include <algorithm>
#include <cmath>

namespace {

// Nulling the pointer lets ReleaseTextures run early and again from the destructor without a
// second release.
void Release(RwTex*& texture) {
    if (texture) RwTex_Release(texture);
    texture = nullptr;
}

bool DrawPlain(RwTex* texture, float x, float y, float w, float h) {
    return DrawTexturedRect(x, y, w, h, texture, 255, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr);
}

}  // namespace

ScrollSlider::ScrollSlider(bool isVertical, bool plain, const RwColour32* colour)
    : vertical(isVertical ? 1 : 0),
      plainLook(plain ? 1 : 0),
      barColour(colour ? *colour : RwColour32{255, 255, 255, 255}) {}

void ScrollSlider::ReleaseTextures() {
    Release(thumbTexture);
    Release(bevelTop);
    Release(bevelBottom);
}

bool ScrollSlider::Setup(const char* texturePath, float thumbX, float thumbY, float thumbWidth,
                         float thumbHeight, float trackX, float trackY, float trackWidth,
                         float trackHeight, bool bevel) {
    // The old thumb stays loaded until the new one is read, so reading the
    // same texture again does not load it twice.
    RwTex* old = thumbTexture;
    thumbTexture = nullptr;
    Release(bevelTop);
    Release(bevelBottom);
    thumb = {thumbX, thumbY, thumbWidth, thumbHeight};
    track = {trackX, trackY, trackWidth, trackHeight};
    // The rest position pairs the thumb's own x with the top of the track, so a thumb set up lower
    // down still goes back to the top when its owner resets it.
    restX = thumbX;
    restY = trackY;
    useBevel = bevel ? 1 : 0;
    if (texturePath) {
        thumbTexture = RwTex_Read(texturePath, nullptr);
    } else {
        bevelTop = RwTex_Read("Menus/MessageBox/bvl_top", nullptr);
        bevelBottom = RwTex_Read("Menus/MessageBox/bvl_bottom", nullptr);
    }
    Release(old);
    return thumbTexture != nullptr;
}

void ScrollSlider::SetRects(const SliderRect& thumbRect, const SliderRect& trackRect) {
    thumb = thumbRect;
    track = trackRect;
}

// The thumb keeps its distance in pixels, not its fraction: at 130 on a track starting at 100, it
// lands on 330 when the track moves to 300.
void ScrollSlider::SetTrack(const SliderRect& trackRect) {
    thumb.x += trackRect.x - track.x;
    thumb.y += trackRect.y - track.y;
    track = trackRect;
}

void ScrollSlider::SetThumbX(float value) { thumb.x = value; }

void ScrollSlider::SetThumbY(float value) {
    // The outer max wins when the thumb is taller than the track. With a track at 100 of height 50
    // and a thumb of 80, Bottom() is 70 and the thumb stays at 100.
    thumb.y = std::max(track.y, std::min(value, Bottom()));
}

void ScrollSlider::ScrollBy(float delta) { SetThumbY(thumb.y + delta); }

void ScrollSlider::StepPage(float fraction) {
    // Exact comparison works here because SetThumbY stores track.y or Bottom() itself when it
    // clamps.
    if ((fraction > 0.0f && AtBottom()) || (fraction < 0.0f && thumb.y == track.y)) return;
    SetThumbY(thumb.y + fraction * track.height);
    Ui_PlaySound("MenuSounds/SelectedBeep");
}

void ScrollSlider::StepUp(float amount) {
    // A step during a drag would move the thumb away from the point the pointer holds, so it is
    // ignored, without a sound.
    if (dragging || thumb.y <= track.y) return;
    SetThumbY(thumb.y - amount);
    Ui_PlaySound("Bleeps/microchip_double");
}

void ScrollSlider::StepDown(float amount) {
    if (dragging || thumb.y >= Bottom()) return;
    SetThumbY(thumb.y + amount);
    Ui_PlaySound("Bleeps/microchip_double");
}

void ScrollSlider::ToTop() { thumb.y = track.y + 1.0f; }
void ScrollSlider::ToBottom() { thumb.y = Bottom(); }

void ScrollSlider::SetFraction(float fraction) {
    const float free = track.height - thumb.height;
    // The inner max keeps the upper bound of the clamp from dropping below its lower one, which
    // std::clamp does not allow. A track of 200, a thumb of 50 and a fraction of 0.5 put the thumb
    // 75 below the top.
    thumb.y = track.y + std::clamp(fraction * free, 0.0f, std::max(free, 0.0f));
}

float ScrollSlider::GetFraction() const {
    const float free = track.height - thumb.height;
    if (free <= 0.0f) return 0.0f;
    return std::clamp((thumb.y - track.y) / free, 0.0f, 1.0f);
}

// Divides by the whole track width, matching the horizontal drag in Update, which lets thumb.x run
// to the track's right edge. The width must not be zero.
float ScrollSlider::GetHorizontalFraction() const { return (thumb.x - track.x) / track.width; }

bool ScrollSlider::TryGrab() {
    MouseDevice* mouse = Ui_GetMouse();
    if (!mouse || dragging || !mouse->WasLeftPressed()) return false;
    const float px = static_cast<float>(mouse->GetX());
    const float py = static_cast<float>(mouse->GetY());
    if (!(thumb.x < px && px < thumb.x + thumb.width && thumb.y < py &&
          py < thumb.y + thumb.height))
        return false;
    dragging = 1;
    // The pointer's place inside the thumb. Update subtracts it from the pointer to get the wanted
    // thumb corner, so the thumb does not jump when grabbed.
    grabX = px - thumb.x;
    grabY = py - thumb.y;
    return true;
}

void ScrollSlider::Update() {
    // A thumb that fills the track has nowhere to go, so a drag still running is dropped.
    if (thumb.height >= track.height) {
        dragging = 0;
        return;
    }
    if (IsPdaDragging()) return;
    MouseDevice* mouse = Ui_GetMouse();
    if (!mouse) return;
    TryGrab();
    // Tested after the grab, so a press already let go within the same frame starts no drag.
    if (!mouse->IsLeftDown()) dragging = 0;
    if (!dragging) return;
    const float px = static_cast<float>(mouse->GetX());
    const float py = static_cast<float>(mouse->GetY());
    // The vertical thumb stops at Bottom() but may be picked up again over the full track height.
    // The horizontal one uses the track's right edge for both.
    if (vertical)
        Drag(thumb.y, track.y, Bottom(), track.y + track.height, std::fabs(px - thumb.x),
             track.width, py - grabY, static_cast<float>(mouse->GetDeltaY()));
    else
        Drag(thumb.x, track.x, track.x + track.width, track.x + track.width,
             std::fabs(py - track.y), track.height, px - grabX,
             static_cast<float>(mouse->GetDeltaX()));
}

// One axis of a drag: pos moves between start and end; a pinned thumb is
// re-grabbed while the wanted place lies within start..limit; the pointer is
// off the lane while it is more than lane away.
void ScrollSlider::Drag(float& pos, float start, float end, float limit, float away, float lane,
                        float wanted, float delta) {
    if (pinned) {
        // Waits at its end until the pointer passes the grab point again.
        const bool onTrack = wanted >= start && wanted <= limit;
        if (delta > 0.0f && wanted > pos && onTrack) {
            // The wanted place may lie between end and limit, so it is cut to end.
            pos = std::min(wanted, end);
            pinned = 0;
        } else if (delta < 0.0f && wanted <= pos && onTrack) {
            pos = wanted;
            pinned = 0;
        }
        return;
    }
    if (away > lane) offLane = 1;
    // Movement made off the lane is not added up. On return the thumb goes straight to the wanted
    // place.
    if (offLane) {
        if (away > lane) return;
        offLane = 0;
        pos = std::clamp(wanted, start, std::max(start, end));
        return;
    }
    // Follows the mouse by its delta. From 240 with an end of 250, a delta of 15 stops at 250 and
    // pins the thumb, since the lost 5 would otherwise shift the pointer off its grab point.
    if (pos + delta > start) {
        if (pos + delta < end) {
            pos += delta;
        } else {
            pos = end;
            pinned = 1;
        }
    } else {
        pos = start;
        pinned = 1;
    }
}

void ScrollSlider::Draw() {
    // The three bands add up to the thumb's height: for 36, one row on top, 33 of colour and 2 at
    // the bottom. The plain look wins over the bevel and uses the thumb texture.
    if (useBevel && !plainLook) {
        DrawPlain(bevelTop, thumb.x, thumb.y, thumb.width, 1.0f);
        const uint8_t rgba[4] = {barColour.red, barColour.green, barColour.blue, barColour.alpha};
        DrawColourRect(nullptr, thumb.x, thumb.y + 1.0f, thumb.width, thumb.height - 3.0f, rgba);
        DrawPlain(bevelBottom, thumb.x, thumb.y + thumb.height - 2.0f, thumb.width, 2.0f);
        return;
    }
    DrawPlain(thumbTexture, thumb.x, thumb.y, thumb.width, thumb.height);
}
