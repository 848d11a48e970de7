#pragma once

// Values the menus share: the organiser's selections, the portrait of the
// selected staff member, the textures and font the organiser loads, the
// origin of the 800 x 600 menu space in the window, the drag flag and the
// tutorial's highlight.

#include <cstdint>

class MenuPage;
class Shop;
struct RwRect;
struct RwTex;

// The tutorial's arrow round one highlighted button of a menu page.
struct TutorialHighlight {
    bool active = false;
    int32_t x = 0, y = 0, width = 0, height = 0;  // the button, screen pixels
    float dragX = 0.0f, dragY = 0.0f;             // what the organiser drag moved it by
    float angle = 0.0f;
    RwTex* texture = nullptr;  // read on the first attach, kept for the run
    MenuPage* page = nullptr;  // only this page draws and advances it

    bool Hide();
    // The angle turns by dt; past pi it starts again at -pi.
    void Advance(float dt);
    // The page becomes the owner and the rectangle (when given) the target; the angle and
    // drag offsets start again. The flag is the tutorial's and changes nothing
    // drawn.
    void Set(MenuPage* owner, const RwRect* rect, bool flag);
    // The pulsing arrow into "Layer_2D", shifted by (ox, oy); nothing unless
    // active.
    bool Draw(float ox, float oy);
};

int SetSelectedStaffIndex(int index);
int GetSelectedStaffIndex();
void SetStaffListKind(int kind);
int GetStaffListKind();
void SetSelectedShopIndex(int index);
int GetSelectedShopIndex();
// Shared read-only: a page that changes the shop takes it from its owner.
void SetSelectedShop(const Shop* shop);
const Shop* GetSelectedShop();
RwTex* SetSelectedStaffPortrait(RwTex* texture);
RwTex* GetSelectedStaffPortrait();

// Loaded by the organiser screen when it starts, released at its clean-up.
RwTex* GetPortraitFrameTexture();
RwTex* GetGreyOverlayTexture();
int GetMenuFont();
void SetMenuResources(RwTex* portraitFrame, RwTex* greyOverlay, int menuFont);

float GetUiOriginX();
float GetUiOriginY();
// The organiser's drag moves the origin with it.
void SetUiOrigin(float x, float y);
// The menu origin from the video subsystem's current size.
void UpdateUiOrigin();

bool IsPdaDragging();
void SetPdaDragging(bool dragging);
TutorialHighlight& GetTutorialHighlight();

// The picture the staff-allocation page shows under the cursor.
struct DragIcon {
    RwTex* texture = nullptr;
    bool active = false;

    void Clear() { texture = nullptr; }
    // Ends the icon once the left button is up; answers whether it is down.
    bool Update();
    // 40 x 40 with its top-left corner at the pointer.
    void Draw();
};
