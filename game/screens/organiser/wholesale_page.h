#pragma once

// What the wholesaler's pages share: they sit in the organiser's history
// but without its page layer (no dragging, no waiting on popup boxes),
// centred in the window, with a text and a title font held while shown.

#include "framework/app/text_key.h"
#include "framework/ui/pda_page.h"

class PopupBox;
struct WholesaleCarts;

class WholesalePage : public PdaPage {
public:
    ~WholesalePage() override;

    bool Update(float dt) override;
    // Centres the page while it is shown.
    bool OnResize(int width, int height) override;
    // Every mouse event is the page's.
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;

protected:
    // The animation the first time (false when it cannot be read).
    bool LoadOnce(const char* path);
    void LoadFonts();
    void ReleaseFonts();
    int TextFont() const { return textFont_; }
    int TitleFont() const { return titleFont_; }
    // The text in the box, with a tick alone or a cross and a tick.
    void Ask(PopupBox& box, TextKey textId, bool withCross);
    // The origin truncated, as some of the pages' positions are measured.
    float IntX() const;
    float IntY() const { return float(GetAnchorYInt()); }
    // The browse pages' strip arrow under a window point: -1 the left one,
    // 1 the right one, 0 neither.
    int StripArrowAt(int x, int y) const;
    // Strictly inside the bounds, as the pages' hit areas are measured.
    static bool Inside(float x, float y, float x0, float x1, float y0, float y1) {
        return x > x0 && x < x1 && y > y0 && y < y1;
    }

private:
    int textFont_ = 0;
    int titleFont_ = 0;
};

// The game being played is the tutorial of that number.
bool Wholesale_IsTutorialNumber(int number);
// Tells a running tutorial what the player did.
void Wholesale_Notify(const char* action);
// The organiser's carts; null without an organiser.
WholesaleCarts* Wholesale_Carts();
// A shift key is down.
bool Wholesale_ShiftHeld();
