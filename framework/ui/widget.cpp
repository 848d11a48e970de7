/*
 * Implements the base of the widget tree: mouse events enter through HandleMouse and painting
 * through Draw, and both walk from a parent to its children, shifting coordinates by the widget's
 * own x and y on the way. The constructor and destructor keep one shared list of living widgets,
 * which IsLive searches. The last three functions compute the alpha that Draw passes on,
 * shimmering or clamped.
 */
#include "framework/ui/widget.h"

#include "engine/core/float_convert.h"
#include "engine/core/image/texture.h"
#include "engine/world/random.h"
#include "framework/ui/draw_2d.h"
#include "framework/ui/ui_application.h"

#include <algorithm>
#include <cmath>

namespace {

// A function-local static exists from the first call on, so a widget built during static
// initialisation still finds the list.
std::vector<const Widget*>& LiveWidgets() {
    static std::vector<const Widget*> live;
    return live;
}

void Run(const std::unique_ptr<MemberCallback>& callback) {
    if (callback) callback->Invoke(callback->argument);
}

}  // namespace

Widget::Widget(int32_t initX, int32_t initY, int32_t initWidth, int32_t initHeight)
    : x(initX), y(initY), width(initWidth), height(initHeight) {
    LiveWidgets().push_back(this);
}

Widget::~Widget() {
    if (background) RwTex_Release(background);
    background = nullptr;
    DeleteChildren();
    auto& live = LiveWidgets();
    const auto it = std::find(live.begin(), live.end(), this);
    if (it != live.end()) live.erase(it);
}

// Compares addresses and never dereferences the pointer, so it can be asked about a widget that is
// already deleted.
bool Widget::IsLive(const Widget* widget) {
    const auto& live = LiveWidgets();
    return std::find(live.begin(), live.end(), widget) != live.end();
}

void Widget::OnRollOver() { Run(onRollOver); }
void Widget::OnRollOut() { Run(onRollOut); }
void Widget::OnPress() { Run(onPress); }
void Widget::OnRelease() { Run(onRelease); }
void Widget::SetAlpha(int32_t value) { alpha = value; }
bool Widget::IsEnabled(int32_t) { return enabled != 0; }

void Widget::AddChild(Widget* child) {
    if (!child) return;
    children.push_back(child);
    child->parent = this;
}

bool Widget::RemoveChild(Widget* child) {
    const auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return false;
    children.erase(it);
    return true;
}

void Widget::DeleteChildren() {
    // Taken first: a child's destructor may look at this list.
    std::vector<Widget*> doomed;
    doomed.swap(children);
    for (Widget* child : doomed) delete child;
}

bool Widget::SetTexture(const char* path) {
    // The old texture goes first: a failed read leaves the widget without a background, not with
    // the former one.
    if (background) RwTex_Release(background);
    background = RwTex_Read(path, nullptr);
    return background != nullptr;
}

void Widget::SetVisible(bool on) {
    visible = on ? 1 : 0;
    if (on) Update();
}

// Children are asked last to first, the reverse of Draw's order, so the one painted on top gets
// the event first. Under a widget at x 100, a pointer at px 130 reaches the children as 30.
bool Widget::HandleMouse(int dx, int dy, int wheel, int pressed, int released, int px, int py) {
    if (!enabled || !visible) return false;
    // By index: a child's handler may change the list without answering.
    for (size_t i = children.size(); i-- > 0;) {
        // A handler that removed siblings can leave i past the new end; such indices are skipped
        // until the walk is back inside the list.
        if (i >= children.size()) continue;
        if (children[i]->HandleMouse(dx, dy, wheel, pressed, released, px - x, py - y)) return true;
    }
    // Alpha 0 deadens just this widget's own area; its children have been asked by now.
    if (alpha == 0) return false;
    // Strict on both sides: x 10 with width 20 takes 11 to 29.
    const bool inside = x < px && px < x + width && y < py && py < y + height;
    const bool topLevel = parent == nullptr;
    if (inside) {
        if (pressed == 1) {
            OnPress();
            return true;
        }
        if (released == 1) {
            OnRelease();
            return true;
        }
        if (!Ui_AnyButtonHeld()) OnRollOver();
    } else {
        // Runs at each event that finds the pointer outside, not just on leaving, so handlers must
        // bear repetition.
        OnRollOut();
    }
    return topLevel && inside;
}

bool Widget::Draw(float px, float py, int32_t drawAlpha) {
    if (!visible) return false;
    if (flicker) drawAlpha = FlickerAlpha(drawAlpha);
    const float left = px + static_cast<float>(x);
    const float top = py + static_cast<float>(y);
    if (background &&
        !DrawTexturedRect(left, top, static_cast<float>(width), static_cast<float>(height),
                          background, AlphaByte(drawAlpha), nullptr, 0.0f, 0.0f, 1.0f, 1.0f,
                          nullptr))
        return false;
    for (Widget* child : children) child->Draw(left, top, drawAlpha);
    return true;
}

void Widget::Update() {
    for (Widget* child : children) child->Update();
    if (!parent) HandleMouse(0, 0, 0, 0, 0, Ui_PointerX(), Ui_PointerY());
}

// Both factors lie in 0..1. At t = 0, f is 60, the cosine factor 1 and the sine factor 0.5, giving
// 0.5.
double FlickerTerm(double t) {
    const double f = (std::sin(t) + 1.0) * 40.0 + 20.0;
    return (1.0 + std::cos(t * f * 1.618)) / 2.0 * ((1.0 + std::sin(t * f)) / 2.0);
}

int32_t FlickerAlpha(int32_t alpha) {
    const double r = static_cast<double>(RpRandGen_Next() & 0xFFFF);
    const double t = static_cast<double>(Ui_TotalTime());
    // A low alpha can come out negative here; AlphaByte brings it back to 0 for drawing.
    return alpha - RwFloat_ToInt<int32_t>(r * FlickerTerm(t) * 25.0 / 65535.0);
}

uint8_t AlphaByte(int32_t alpha) { return static_cast<uint8_t>(std::clamp(alpha, 0, 255)); }
