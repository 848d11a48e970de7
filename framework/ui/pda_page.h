#pragma once

// What every organiser and end-of-day page shares above MenuPage: it opens
// where the organiser is, stays centred when the window changes, lets the
// player drag the whole organiser by its frame (queued popup boxes and the
// tutorial's marker move along) and waits while a popup box is open.

#include "framework/ui/hit_area.h"
#include "framework/ui/menu_page.h"

struct RwTex;

class PdaPage : public MenuPage {
public:
    bool OnActivate(bool active) override;
    bool OnResize(int width, int height) override;
    bool Update(float dt) override;
    bool OnMouse(MouseDevice* mouse, int dx, int dy, int wheel, int pressed, int released) override;
    // Starts, follows or ends a drag of the organiser, or pulls it back on
    // screen; answers whether it moved.
    bool DragOrganiser(MouseDevice* mouse, int pressed);
    // The handler every organiser page binds to its roll-over ("r...") and
    // tooltip ("T...") labels.
    void RollOverSound(Rt2dMessage*) { PlayRollOverSound(); }

    bool dragLocked = false;
    bool moved = false;
};

// A shop button of the organiser's shop pages: its id is the screen id of
// the shop's view; a grey overlay marks a shop that does not exist.
struct ShopButton {
    HitArea area;
    RwTex* overlay = nullptr;
};

void MarkAbsentShops(ShopButton* buttons, int count);
