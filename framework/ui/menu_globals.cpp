#include "framework/ui/menu_globals.h"

#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDesignWidth = 800.0f;
constexpr float kDesignHeight = 600.0f;

struct MenuGlobals {
    int32_t selectedStaffIndex = -1;
    int32_t staffListKind = 1;
    int32_t selectedShopIndex = 0;
    Shop* selectedShop = nullptr;
    RwTex* selectedStaffPortrait = nullptr;
    RwTex* portraitFrame = nullptr;
    RwTex* greyOverlay = nullptr;
    int menuFont = 0;
    float originX = 0.0f;
    float originY = 0.0f;
    bool pdaDragging = false;
    PageMarker pageMarker;
};

MenuGlobals gMenu;

}  // namespace

bool PageMarker::Hide() {
    active = false;
    return true;
}

void PageMarker::Advance(float dt) {
    angle += dt;
    if (angle > kPi) angle = -kPi;
}

int SetSelectedStaffIndex(int index) { return gMenu.selectedStaffIndex = index; }
int GetSelectedStaffIndex() { return gMenu.selectedStaffIndex; }
void SetStaffListKind(int kind) { gMenu.staffListKind = kind; }
int GetStaffListKind() { return gMenu.staffListKind; }
void SetSelectedShopIndex(int index) { gMenu.selectedShopIndex = index; }
int GetSelectedShopIndex() { return gMenu.selectedShopIndex; }
void SetSelectedShop(Shop* shop) { gMenu.selectedShop = shop; }
Shop* GetSelectedShop() { return gMenu.selectedShop; }
RwTex* SetSelectedStaffPortrait(RwTex* texture) { return gMenu.selectedStaffPortrait = texture; }
RwTex* GetSelectedStaffPortrait() { return gMenu.selectedStaffPortrait; }

RwTex* GetPortraitFrameTexture() { return gMenu.portraitFrame; }
RwTex* GetGreyOverlayTexture() { return gMenu.greyOverlay; }
int GetMenuFont() { return gMenu.menuFont; }

void SetMenuResources(RwTex* portraitFrame, RwTex* greyOverlay, int menuFont) {
    gMenu.portraitFrame = portraitFrame;
    gMenu.greyOverlay = greyOverlay;
    gMenu.menuFont = menuFont;
}

float GetUiOriginX() { return gMenu.originX; }
float GetUiOriginY() { return gMenu.originY; }

void SetUiOrigin(float x, float y) {
    gMenu.originX = x;
    gMenu.originY = y;
}

void UpdateUiOrigin() {
    const MainFramework* app = GetApplication();
    VideoSubsystem* video = app ? app->video : nullptr;
    if (!video) return;
    gMenu.originX = (static_cast<float>(video->GetWidth()) - kDesignWidth) * 0.5f;
    gMenu.originY = (static_cast<float>(video->GetHeight()) - kDesignHeight) * 0.5f;
}

bool IsPdaDragging() { return gMenu.pdaDragging; }
void SetPdaDragging(bool dragging) { gMenu.pdaDragging = dragging; }
PageMarker& GetPageMarker() { return gMenu.pageMarker; }
