#pragma once

// The retained widget toolkit's base: a rectangle relative to its parent with
// an optional background texture, an alpha, flags, owned children and four
// event callbacks. Owners poll it: HandleMouse from their mouse handler, Draw
// from their render pass, Update when it is shown. Every widget alive is in
// one global list.

#include "framework/ui/member_callback.h"

#include <cstdint>
#include <memory>
#include <vector>

struct RwTex;

class Widget {
public:
    Widget() : Widget(0, 0, 0, 0) {}
    Widget(int32_t x, int32_t y, int32_t width, int32_t height);
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual void OnRollOver();
    virtual void OnRollOut();
    virtual void OnPress();
    virtual void OnRelease();
    // Releases the background, deletes the children and callbacks, leaves the
    // live list.
    virtual ~Widget();
    virtual void SetAlpha(int32_t value);
    virtual bool IsEnabled(int32_t unused);
    // x, y: the parent's screen offset. False when hidden or the background
    // cannot be drawn.
    virtual bool Draw(float x, float y, int32_t alpha);
    // Children first; a top-level widget then follows the still pointer.
    virtual void Update();

    void AddChild(Widget* child);
    // Neither deletes the child nor clears its parent.
    bool RemoveChild(Widget* child);
    void DeleteChildren();
    bool SetTexture(const char* path);
    void SetVisible(bool on);
    // A screen's mouse event with the pointer position; true when consumed.
    // Nothing of the tree is touched after a handler answered: a press may
    // delete the widgets being walked.
    bool HandleMouse(int dx, int dy, int wheel, int pressed, int released, int x, int y);

    // Whether the widget is still alive (not deleted since it was made).
    static bool IsLive(const Widget* widget);

    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    Widget* parent = nullptr;
    std::vector<Widget*> children;
    std::unique_ptr<MemberCallback> onRollOver;
    std::unique_ptr<MemberCallback> onRollOut;
    std::unique_ptr<MemberCallback> onPress;
    std::unique_ptr<MemberCallback> onRelease;
    RwTex* background = nullptr;
    int32_t alpha = 255;
    uint8_t enabled = 1;
    uint8_t visible = 1;
    uint8_t flicker = 0;
};

// The alpha lowered by up to 25 in an irregular shimmer that follows the
// application's total time and the engine's random generator.
int32_t FlickerAlpha(int32_t alpha);
// The shimmer's time factor in 0..1 at total time t: 0 leaves any alpha whole.
double FlickerTerm(double t);
// An alpha as the drawing helpers take it, clamped to 0..255.
uint8_t AlphaByte(int32_t alpha);
