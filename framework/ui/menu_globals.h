#pragma once

// Values the menus share: the organiser's selections, the portrait of the
// selected staff member, the textures and font the organiser loads, the
// origin of the 800 x 600 menu space in the window, the drag flag and the
// tutorial's page marker.

#include <cstdint>

class Shop;
struct RwTex;

// The tutorial's arrow round one highlighted button; the menu pages complete
// it. This holds the fields the shared helpers touch.
struct PageMarker {
    bool active = false;
    float angle = 0.0f;
    void* page = nullptr;  // the menu page it belongs to

    bool Hide();
    // The angle turns by dt; past pi it starts again at -pi.
    void Advance(float dt);
};

int SetSelectedStaffIndex(int index);
int GetSelectedStaffIndex();
void SetStaffListKind(int kind);
int GetStaffListKind();
void SetSelectedShopIndex(int index);
int GetSelectedShopIndex();
void SetSelectedShop(Shop* shop);
Shop* GetSelectedShop();
RwTex* SetSelectedStaffPortrait(RwTex* texture);
RwTex* GetSelectedStaffPortrait();

// Loaded by the organiser screen when it starts, released at its clean-up.
RwTex* GetPortraitFrameTexture();
RwTex* GetGreyOverlayTexture();
int GetMenuFont();
void SetMenuResources(RwTex* portraitFrame, RwTex* greyOverlay, int menuFont);

float GetUiOriginX();
float GetUiOriginY();
// The menu origin from the video subsystem's current size.
void UpdateUiOrigin();

bool IsPdaDragging();
void SetPdaDragging(bool dragging);
PageMarker& GetPageMarker();

// The picture the staff-allocation page shows under the cursor.
struct DragIcon {
    RwTex* texture = nullptr;
    bool active = false;

    void Clear() { texture = nullptr; }
};
