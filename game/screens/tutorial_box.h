#pragma once

// The tutorial screen's framed text box at the bottom of the window: its
// place between the time menu and the radial menu, the wrapped text with
// its scrolling, the buttons and the page-turn picture. The tutorial screen
// owns one from its Init to its Cleanup and decides what the buttons offer;
// the box only lays out, draws and hands presses back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/scene/resource_owners.h"
#include "framework/ui/scroll_slider.h"

class NinePanel;
class TextButton;
class TutorialScreen;
struct PageRect;

// The box rectangle in window pixels.
struct BoxRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Where the box sits in a window: between the time menu's page (left) and
// the radial menu's (right), at most 500 wide and 175 high, on the bottom
// edge. A missing page reserves nothing but the 4-pixel gap.
BoxRect TutorialBox_Place(int32_t windowWidth, int32_t windowHeight, const PageRect* timeMenu,
                          const PageRect* radialMenu);

// The wrapped text's lines and how far it is scrolled.
struct BoxTextLayout {
    std::u16string wrapped;
    float lineHeight = 0.0f;
    int32_t lines = 0;
    int32_t visibleLines = 0;
    int32_t hiddenLines = 0;
    int32_t scroll = 0;
    // Where the text target prints the text: minus the lines scrolled.
    float drawOffset = 0.0f;
};

class TutorialBox {
public:
    // The widgets with their looks and the owner's callbacks.
    explicit TutorialBox(TutorialScreen& owner);
    ~TutorialBox();
    TutorialBox(const TutorialBox&) = delete;
    TutorialBox& operator=(const TutorialBox&) = delete;

    // The box and its buttons at their places for a window of that size.
    void Layout(int32_t windowWidth, int32_t windowHeight);
    // Wraps the text to the text area; a box too narrow for it holds no
    // lines.
    void SetText(const std::u16string& text);
    void ScrollUp();
    void ScrollDown();
    // The thumb dragged to that fraction of its travel.
    void ScrollToFraction(float fraction);

    // The buttons shown as the owner's flags say; the hide button in its
    // collapsed ("show") look or its normal one.
    void ShowButtons(bool next, bool back, bool hide, bool proceed, bool showLook);

    // Drawing: the frame with its buttons (moved down to a strip when
    // collapsed), the text and scroll bar when shown.
    void Draw(bool shown, bool collapsed);
    // The page-turn picture over the window while it folds away.
    void DrawPageTurn(int32_t windowWidth, int32_t windowHeight);
    // A mouse event on the shown box; true when a widget took it.
    bool HandleMouse(int dx, int dy, int wheel, int pressed, int released, int x, int y);
    // The show button of the collapsed box, in box coordinates.
    bool OverShowButton(int x, int y) const;
    // The thumb follows the pointer; a drag scrolls the text.
    void FollowThumb();

    // A copy of the frame buffer, folded away within a second.
    void StartPageTurn();
    // The timer after dt; the picture goes when it passes a second.
    void AdvancePageTurn(float dt);
    bool PageTurning() const { return pageTurnTimer_ > 0.0f; }

    const BoxRect& Rect() const { return rect_; }
    const BoxTextLayout& Text() const { return text_; }
    const ScrollSlider& Slider() const { return slider_; }
    NinePanel& Panel() { return *panel_; }
    TextButton& Button(int32_t which) { return *buttons_[which]; }

private:
    void PlaceButtons();
    void SetupScrollBar();
    // Thumb and offset at the scroll position.
    void ApplyScroll();
    float TrackTop() const;
    float TrackHeight() const;

    void DrawText();

    std::unique_ptr<NinePanel> panel_;
    TextButton* buttons_[8] = {};
    bool showLookOn_ = false;
    ScrollSlider slider_;
    int textFont_ = 0;
    BoxRect rect_;
    std::u16string source_;
    BoxTextLayout text_;
    // Where each wrapped line begins, and one past the end.
    std::vector<size_t> lineStarts_;
    SurfaceOwner pageTurn_;
    float pageTurnTimer_ = 0.0f;
};
