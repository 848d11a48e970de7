/*
 * Describes the clothing wholesaler's pages as lists of buttons and makes the icon pictures and
 * texts that go with them. Each page is built once as a PdaPageSpec and handed out by id, so the
 * organiser's page writer can turn it into an animation. Within a page the buttons are added first
 * and most captions are given afterwards by button name. The atlases are painted separately, one
 * for each accessory type, with a colour worked out from the accessory's id alone, so whoever
 * reads a picture back can compute the colour to expect.
 */
#include "tools/mkdata/pda_clothing_pages.h"

#include <filesystem>

#include "game/screens/organiser/pda_page_ids.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

using Colour = std::array<float, 4>;

// Red, green, blue and alpha as floats on the 0 to 255 scale.
constexpr Colour kClothingBlue = {40, 80, 200, 255};
constexpr Colour kClothingGreen = {40, 160, 60, 255};
constexpr Colour kClothingRed = {200, 50, 40, 255};
constexpr Colour kClothingSand = {170, 140, 80, 255};
constexpr Colour kPane = {60, 64, 84, 255};
constexpr auto ClothingButton = PdaPage_Button;

constexpr int kAtlasSize = 256;
constexpr int kCells = 8;
// 256 / 8 gives cells of 32 pixels, so one atlas has 64 distinct places.
constexpr int kCell = kAtlasSize / kCells;
// Indexed by accessory type. Types start at 1, so entry 0 is a null placeholder and must not be
// joined into a file name.
constexpr const char* kAtlasNames[5] = {nullptr, "clothing", "swimsuits", "accessories", "shoes"};

// A button the pointer only hovers over: the page handles its presses itself.
PdaButtonSpec HoverOnly(const std::string& name, float x, float y, float width, float height,
                        const std::string& rollOver) {
    // The spec is filled in directly here, so the "-btn" ending that the caption keys also carry
    // is added by hand. The first empty list is the labels sent on release; only the roll-over
    // list holds one.
    return {name + "-btn", x, y, width, height, {80, 80, 96, 255}, {}, {rollOver}};
}

PdaPageSpec ClothingEntryPage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = PdaPage_Animation(PdaPageId::ClothingEnter);
    page.colour = {60, 40, 56, 255};
    page.buttons.push_back(ClothingButton("enterClothingShop", 250, 250, 300, 100, kClothingSand,
                                          "enterClothingShop", "rEnterClothingShop"));
    page.buttons.back().caption = "Enter the shop";
    return page;
}

PdaPageSpec ClothingBrowsePage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = PdaPage_Animation(PdaPageId::ClothingWholesale);
    page.colour = {56, 40, 52, 255};
    // Name and label are separate columns because the last tab spells them differently, so neither
    // can be derived from the other.
    const struct {
        const char* name;
        const char* label;
        const char* tip;
        const char* caption;
    } tabs[] = {{"swimsuits", "swimsuits", "TSwim Suits", "Swimsuits"},
                {"clothing", "clothing", "TFormal Style Clothing", "Clothing"},
                {"shoes", "shoes", "TShoes", "Shoes"},
                {"accesories", "accessories", "TAccessories", "Accessories"}};
    float x = 40;
    for (const auto& tab : tabs) {
        page.buttons.push_back(
            ClothingButton(tab.name, x, 30, 170, 40, kClothingSand, tab.label, tab.tip));
        page.buttons.back().caption = tab.caption;
        // A 170-pixel tab and a gap of 10: the tabs start at 40, 220, 400 and 580, and the last
        // ends at 750.
        x += 180;
    }
    // Over the strip's four slots (x 142 + 67 i, y 104, 64 x 62).
    for (int n = 1; n <= 4; ++n) {
        const std::string number = std::to_string(n);
        // Item 4 starts at 142 + 67 x 3 = 343 and ends at 407, just short of the right arrow at
        // 413. Moving the strip means moving the arrows too.
        page.buttons.push_back(ClothingButton("item" + number, 142 + 67.0f * float(n - 1), 104, 64,
                                              62, kPane, "item" + number, ""));
    }
    page.buttons.push_back(HoverOnly("itemsLeft", 107, 105, 26, 60, "rItemsLeft"));
    page.buttons.push_back(HoverOnly("itemsRight", 413, 105, 27, 60, "rItemsRight"));
    page.buttons.push_back(HoverOnly("picture", 478, 193, 256, 256, "TClothing picture"));
    page.buttons.push_back(ClothingButton("amountUp", 355, 430, 40, 22, kClothingGreen, "amountUp",
                                          "TIncrease Amount"));
    page.buttons.push_back(ClothingButton("amountDwn", 355, 456, 40, 22, kClothingRed, "amountDwn",
                                          "TDecrease Amount"));
    page.buttons.push_back(ClothingButton("addToCart", 120, 470, 150, 30, kClothingBlue,
                                          "addToCart", "TPut in Shopping Trolley"));
    page.buttons.push_back(ClothingButton("checkout", 600, 520, 150, 50, kClothingGreen, "checkout",
                                          "TGo To Checkout"));
    // The items, the arrows beside them and the picture stay bare: the page
    // draws the clothes there.
    PdaPage_SetCaptions(page, {{"amountUp-btn", "+"},
                               {"amountDwn-btn", "-"},
                               {"addToCart-btn", "Add to cart"},
                               {"checkout-btn", "Checkout"}});
    return page;
}

PdaPageSpec ClothingCheckoutPage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = PdaPage_Animation(PdaPageId::ClothingCheckout);
    page.colour = {48, 44, 64, 255};
    // The panes lie over the five lines (row tops 164 + 69 k).
    for (int n = 1; n <= 5; ++n) {
        const std::string number = std::to_string(n);
        // Pane 5 starts at 164 + 69 x 4 = 440 and ends at 504. The height of 64 leaves 5 pixels
        // between rows, and the right edge at 412 stays clear of the scroll buttons at 420.
        page.buttons.push_back(ClothingButton("pane" + number, 41, 164 + 69.0f * float(n - 1), 371,
                                              64, kPane, "pane" + number, "rPane" + number));
    }
    page.buttons.push_back(
        ClothingButton("scrollUp", 420, 170, 40, 30, kClothingBlue, "scrollUp", "rScrollUp"));
    page.buttons.push_back(
        ClothingButton("scrollDown", 420, 470, 40, 30, kClothingBlue, "scrollDown", "rScrollDown"));
    page.buttons.push_back(
        ClothingButton("removeItem", 480, 330, 100, 40, kClothingRed, "removeItem", "rRemoveItem"));
    page.buttons.push_back(
        ClothingButton("purchaseExit", 590, 420, 150, 45, kClothingGreen, "purchaseExit", ""));
    page.buttons.push_back(
        ClothingButton("back", kPdaRowBackX, 555, 90, 35, kClothingBlue, "back", "rBack"));
    page.buttons.push_back(
        ClothingButton("exit", kPdaRowExitX, 555, 90, 35, kClothingRed, "exit", "rExit"));
    // The panes stay bare: the page writes the order's lines over them.
    PdaPage_SetCaptions(page, {{"scrollUp-btn", "Up"},
                               {"scrollDown-btn", "Dn"},
                               {"removeItem-btn", "Remove"},
                               {"purchaseExit-btn", "Buy and leave"},
                               {"back-btn", "Back"},
                               {"exit-btn", "Exit"}});
    return page;
}

Picture Atlas(int type) {
    // The pixel vector starts out all zero, so a cell that no accessory of this type claims stays
    // fully transparent.
    Picture atlas{kAtlasSize, kAtlasSize, 4,
                  std::vector<uint8_t>(size_t(kAtlasSize) * kAtlasSize * 4)};
    for (int id = 0; id < kMkdataAccessoryCount; ++id) {
        // Ids run through all types together, and a skipped accessory still keeps its place: its
        // cell is left empty here and filled in its own type's atlas.
        if (Mkdata_AccessoryType(id) != type) continue;
        const uint32_t rgb = Mkdata_ClothingCellColour(id);
        // The id gives the cell, row by row: id 11 is column 3, row 1, so left is 96 and top is
        // 32. The second remainder wraps the row, which keeps ids of 64 and above inside the
        // picture; id 64 lands on the cell of id 0.
        const int left = id % kCells * kCell, top = id / kCells % kCells * kCell;
        for (int y = top; y < top + kCell; ++y)
            for (int x = left; x < left + kCell; ++x) {
                // Four bytes a pixel, rows from the top: the first pixel of id 11 is at (32 x 256
                // + 96) x 4 = 33152.
                uint8_t* pixel = &atlas.pixels[(size_t(y) * kAtlasSize + size_t(x)) * 4];
                pixel[0] = uint8_t(rgb >> 16);
                pixel[1] = uint8_t(rgb >> 8);
                pixel[2] = uint8_t(rgb);
                pixel[3] = 0xFF;
            }
    }
    return atlas;
}

}  // namespace

const PdaPageSpec* Mkdata_ClothingPage(int pageId) {
    // All three pages are built on the first call, whichever id it asks for, and live until the
    // program ends, so callers may keep the pointer and must not free it.
    static const PdaPageSpec entry = ClothingEntryPage();
    static const PdaPageSpec browse = ClothingBrowsePage();
    static const PdaPageSpec checkout = ClothingCheckoutPage();
    if (pageId == PdaPageId::ClothingEnter) return &entry;
    if (pageId == PdaPageId::ClothingWholesale) return &browse;
    if (pageId == PdaPageId::ClothingCheckout) return &checkout;
    return nullptr;
}

uint32_t Mkdata_ClothingCellColour(int accessoryId) {
    const uint32_t n = uint32_t(accessoryId);
    // Each channel lies between 0x40 and 0xEF, so none spills into its neighbour and no cell is
    // near black. Id 5 gives 0x40 + 185 % 176 = 0x49, 0x40 + 355 % 176 = 0x43 and 0x40 + 65 =
    // 0x81, so 0x494381. The multipliers share no factor with 176, so ids 0 to 175 all get
    // different colours.
    return (0x40 + n * 37 % 0xB0) << 16 | (0x40 + n * 71 % 0xB0) << 8 | (0x40 + n * 13 % 0xB0);
}

bool Mkdata_WriteClothingAtlases(const std::string& dir) {
    // The first failed write ends the loop with false; the atlases written before it stay on disk.
    for (int type = 1; type <= 4; ++type) {
        const std::string name =
            std::string("Girls/Textures/tex_accs_") + kAtlasNames[type] + ".png";
        if (!Mkdata_WritePng((std::filesystem::path(dir) / name).string(), Atlas(type)))
            return false;
    }
    return true;
}

std::vector<std::string> Mkdata_ClothingPageTexts() {
    // The conversions are part of each line's contract: 48 0 and 48 1 both take an int and then a
    // floating-point amount, in that order, so a translation has to keep both the types and the
    // order.
    return {"47 0 ClothingPrice Price: $%.2f",
            "47 1 ClothingCharisma Charisma +%d",
            "47 2 ClothingDelivery Delivery +%d",
            "47 3 ClothingConfrontation Confrontation +%d",
            "47 4 ClothingExposure Exposure +%d",
            "47 5 ClothingStamina Stamina +%d",
            "47 6 ClothingSlotClothes Worn as clothes",
            "47 7 ClothingSlotSwimsuit Worn as a swimsuit",
            "47 8 ClothingSlotNeck Worn at the neck",
            "47 9 ClothingSlotFeet Worn on the feet",
            "47 10 ClothingSlotLeftArm Worn on the left arm",
            "47 11 ClothingSlotHead Worn on the head",
            "47 12 ClothingSlotRightArm Worn on the right arm",
            "48 0 ClothingLineOne %d item at $%.2f",
            "48 1 ClothingLineMany %d items at $%.2f each",
            "48 2 ClothingNoCash You do not have enough cash for this clothing."};
}
