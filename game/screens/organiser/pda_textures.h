#pragma once

// The pictures the organiser's pages share, read by name when the organiser
// starts and released at its clean-up: the staff portraits and buttons, the
// stock and clothing icons, the wholesale buttons, the portrait frame, the
// grey overlay and the menu font. A picture that cannot be read stays null.

#include <array>
#include <map>
#include <vector>

struct RwTex;

struct PdaTextures {
    // Girls by id (0..), general staff by id (200..).
    std::map<int, RwTex*> girlPortraits;
    std::map<int, RwTex*> girlButtons;
    std::map<int, RwTex*> staffPortraits;
    std::map<int, RwTex*> staffButtons;
    // In table order, one per record that has a picture.
    std::vector<RwTex*> stockIcons;
    std::vector<RwTex*> clothingIcons;
    RwTex* reorderButton = nullptr;
    RwTex* checkoutSelection = nullptr;
    std::array<RwTex*, 4> checkoutShopButtons = {};   // by shop 0..3
    std::array<RwTex*, 4> wholesaleShopButtons = {};  // by shop 0..3

    // Also sets the menu origin and the menu-wide frame, overlay and font.
    void LoadPdaTextures();
    // Releases everything Load read, the menu-wide ones and the hover tip's
    // font and text.
    void FreePdaTextures();

    // The icon of a stock or accessory id; null without one.
    RwTex* StockIcon(int stockId) const;
    RwTex* ClothingIcon(int accessoryId) const;
    // The portrait or button of a staff member (girl below 200); null
    // without one.
    RwTex* Portrait(int staffId) const;
    RwTex* Button(int staffId) const;

private:
    std::map<int, RwTex*> stockById_;
    std::map<int, RwTex*> clothingById_;
};
