#pragma once

// The context's fields, for framework/ui's own files and its tests.

#include "framework/app/text_key.h"
#include "framework/ui/bitmap_font.h"
#include "framework/ui/hover_tip.h"
#include "framework/ui/menu_globals.h"
#include "framework/ui/text_state_internal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CriticalSection;
class MenuPage;
class PopupQueue;
class Shop;
struct RpWorld;
struct RwTex;

// The organiser's selections and resources, the menu origin and the drag.
struct MenuGlobals {
    int32_t selectedStaffIndex = -1;
    int32_t staffListKind = 1;
    int32_t selectedShopIndex = 0;
    const Shop* selectedShop = nullptr;
    RwTex* selectedStaffPortrait = nullptr;
    RwTex* portraitFrame = nullptr;
    RwTex* greyOverlay = nullptr;
    int menuFont = 0;
    float originX = 0.0f;
    float originY = 0.0f;
    bool pdaDragging = false;
    // Where the pointer held the organiser when its drag began.
    float grabX = 0.0f;
    float grabY = 0.0f;
    TutorialHighlight tutorialHighlight;
};

// What every page shares while its player runs.
struct PageGlobals {
    CriticalSection* lock = nullptr;
    MenuPage* current = nullptr;
    int32_t handled = 0;
    bool skipDefault = false;
    RpWorld* sharedWorld = nullptr;
    std::vector<std::string> allowed;
};

struct UiContext {
    TextState text;
    std::vector<std::unique_ptr<BitmapFont>> fonts;  // a handle is the index + 1
    MenuGlobals menu;
    PageGlobals pages;
    PopupQueue* popupQueue = nullptr;  // the queue that exists
    std::map<std::string, TextKey> buttonTips;
    HoverTip hoverTip;
};

// The context, made with start values when none exists.
UiContext& GetUiContext();
