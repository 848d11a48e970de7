/*
 * Reads and writes the values the menus share, all kept in the menu part of the UI context, so
 * pages see each other's selections without holding references to one another. The setters store
 * what they are given without checks; pointers are kept as they are and nothing is released here.
 */
#include "framework/ui/menu_globals.h"

#include "engine/core/angles.h"
#include "framework/app/main_framework.h"
#include "framework/app/video_subsystem.h"
#include "framework/ui/ui_context_internal.h"

namespace {

constexpr float kDesignWidth = 800.0f;
constexpr float kDesignHeight = 600.0f;

MenuGlobals& Menu() { return GetUiContext().menu; }

}  // namespace

bool TutorialHighlight::Hide() {
    active = false;
    return true;
}

void TutorialHighlight::Advance(float dt) {
    angle += dt;
    // The excess is dropped: at 3.1 a step of 0.1 gives 3.2, which is past pi, so the angle
    // becomes -pi exactly.
    if (angle > kPi) angle = -kPi;
}

int SetSelectedStaffIndex(int index) { return Menu().selectedStaffIndex = index; }
int GetSelectedStaffIndex() { return Menu().selectedStaffIndex; }
void SetStaffListKind(int kind) { Menu().staffListKind = kind; }
int GetStaffListKind() { return Menu().staffListKind; }
void SetSelectedShopIndex(int index) { Menu().selectedShopIndex = index; }
int GetSelectedShopIndex() { return Menu().selectedShopIndex; }
void SetSelectedShop(const Shop* shop) { Menu().selectedShop = shop; }
const Shop* GetSelectedShop() { return Menu().selectedShop; }
RwTex* SetSelectedStaffPortrait(RwTex* texture) { return Menu().selectedStaffPortrait = texture; }
RwTex* GetSelectedStaffPortrait() { return Menu().selectedStaffPortrait; }

RwTex* GetPortraitFrameTexture() { return Menu().portraitFrame; }
RwTex* GetGreyOverlayTexture() { return Menu().greyOverlay; }
int GetMenuFont() { return Menu().menuFont; }

void SetMenuResources(RwTex* portraitFrame, RwTex* greyOverlay, int menuFont) {
    Menu().portraitFrame = portraitFrame;
    Menu().greyOverlay = greyOverlay;
    Menu().menuFont = menuFont;
}

float GetUiOriginX() { return Menu().originX; }
float GetUiOriginY() { return Menu().originY; }

void SetUiOrigin(float x, float y) {
    Menu().originX = x;
    Menu().originY = y;
}

// Centres the 800 x 600 menu space: a 1024 x 768 window gives (112, 84), and a smaller window
// gives a negative origin. Without a video subsystem the origin keeps its old value.
void UpdateUiOrigin() {
    const MainFramework* app = GetApplication();
    VideoSubsystem* video = app ? app->video : nullptr;
    if (!video) return;
    Menu().originX = (static_cast<float>(video->GetWidth()) - kDesignWidth) * 0.5f;
    Menu().originY = (static_cast<float>(video->GetHeight()) - kDesignHeight) * 0.5f;
}

bool IsPdaDragging() { return Menu().pdaDragging; }
void SetPdaDragging(bool dragging) { Menu().pdaDragging = dragging; }
TutorialHighlight& GetTutorialHighlight() { return Menu().tutorialHighlight; }
