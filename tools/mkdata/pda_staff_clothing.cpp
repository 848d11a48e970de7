/*
 * Describes the organiser page on which a staff member is dressed, and generates the wardrobe
 * items' description lines. ClothingPage places a row of tabs, a grid of eight cells, arrows and
 * action buttons through one small helper, then adds captions and the bottom row.
 * Mkdata_StaffClothingPage builds that page on first use and returns the same object afterwards.
 * The text lines depend on the constants at the top alone, so they can be asked for without the
 * page.
 */
#include "tools/mkdata/pda_staff_clothing.h"

#include "game/screens/organiser/pda_page_ids.h"

namespace {

using Colour = std::array<float, 4>;

// Colour components are floats but are written on a scale of 0 to 255.
constexpr Colour kTab = {170, 140, 80, 255};
constexpr Colour kCellColour = {52, 58, 76, 255};
constexpr Colour kArrowColour = {40, 80, 200, 255};

// The grid's cells (page pixels) as the page lays them out: the take-off
// cell, then three more on the first row and four on the second.
constexpr float kGridX = 383, kGridY = 175, kCellWidth = 83, kCellHeight = 76;
// The descriptions: items 27 to 170.
constexpr int kDescriptionGroup = 71;
// Both ends count: 170 - 27 + 1 = 144. The two constants have to change together if the range of
// items does.
constexpr int kDescriptions = 144;
constexpr int kFirstDescribed = 27;

PdaButtonSpec StaffClothingButton(const std::string& name, float x, float y, float width,
                                  float height, Colour colour, const std::string& label,
                                  const std::string& rollOver) {
    // The roll-over list starts empty and gets an entry only for a non-empty name, so passing ""
    // gives a button with no roll-over label, as the four arrows have.
    PdaButtonSpec b{name, x, y, width, height, colour, {label}, {}};
    if (!rollOver.empty()) b.rollOverLabels.push_back(rollOver);
    return b;
}

PdaPageSpec ClothingPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::StaffClothing);
    page.colour = {48, 40, 58, 255};
    const struct {
        const char* name;
        const char* label;
        const char* tip;
        const char* caption;
    } tabs[] = {{"hair-btn", "hair", "THair Selection", "Hair"},
                {"clothing-btn", "clothes", "TClothing Selection", "Dress"},
                {"swimsuits-btn", "swimSuits", "TSwimsuit Selection", "Swim"},
                {"jewelry-btn", "accesories", "TAccesories Selection", "Gems"},
                {"shoes-btn", "shoes", "TShoes Selection", "Shoes"}};
    // The tabs are 62 wide in steps of 68, so they start at 383, 451, 519, 587 and 655. The first
    // lines up with the grid's left edge, and the last ends at 717, about where the grid does (383
    // + 4 * 83 = 715).
    float x = 383;
    for (const auto& tab : tabs) {
        page.buttons.push_back(
            StaffClothingButton(tab.name, x, 120, 62, 40, kTab, tab.label, tab.tip));
        page.buttons.back().caption = tab.caption;
        x += 68;
    }
    for (int k = 0; k <= 7; ++k) {
        // Cells 0 to 3 fill the first row and 4 to 7 the second. For k = 5 this gives column 1,
        // row 1, so its button starts at x 383 + 83 + 2 = 468 and y 175 + 76 + 2 = 253.
        const float column = float(k <= 3 ? k : k - 4), row = k <= 3 ? 0.0f : 1.0f;
        const std::string cell = "clothing" + std::to_string(k + 1);
        // Each button is inset by 2 on every side, which leaves 4 pixels between neighbours. Names
        // and labels count from 1, so k = 0 is "clothing1-btn" with the label "clothing1".
        page.buttons.push_back(StaffClothingButton(cell + "-btn", kGridX + column * kCellWidth + 2,
                                                   kGridY + row * kCellHeight + 2, kCellWidth - 4,
                                                   kCellHeight - 4, kCellColour, cell, "rollover"));
    }
    page.buttons.push_back(
        StaffClothingButton("itemsLeft-btn", 383, 335, 40, 25, kArrowColour, "itemsLeft", ""));
    page.buttons.push_back(
        StaffClothingButton("itemsRight-btn", 676, 335, 40, 25, kArrowColour, "itemsRight", ""));
    page.buttons.push_back(StaffClothingButton("descriptionUp-btn", 682, 345, 40, 25, kArrowColour,
                                               "descriptionUp", ""));
    page.buttons.push_back(StaffClothingButton("descriptionDown-btn", 682, 478, 40, 25,
                                               kArrowColour, "descriptionDown", ""));
    // The button's name and its label are separate strings. The caption list below goes by the
    // name, so those two must agree letter for letter.
    page.buttons.push_back(StaffClothingButton("confirmOufit-btn", 440, 490, 150, 40,
                                               {40, 160, 60, 255}, "confirmOutfit",
                                               "rConfirmOutfit"));
    // Over the strip the page turns her from.
    page.buttons.push_back(StaffClothingButton("rotate-btn", 133, 477, 109, 26, {90, 90, 110, 255},
                                               "rotateGirl", "TRotate Girl"));
    page.buttons.push_back(StaffClothingButton(
        "wholesaler-btn", 85, 120, 150, 40, {160, 80, 140, 255}, "pdaWholesalerExit", "rollover"));
    // The cells and the turning strip stay bare: the page draws the clothes
    // and the girl there.
    PdaPage_SetCaptions(page, {{"itemsLeft-btn", "<"},
                               {"itemsRight-btn", ">"},
                               {"descriptionUp-btn", "Up"},
                               {"descriptionDown-btn", "Dn"},
                               {"confirmOufit-btn", "Wear it"},
                               {"wholesaler-btn", "Clothes shop"}});
    PdaPage_AddBottomRow(page, PdaPage_StandardRowTips(), false);
    return page;
}

}  // namespace

const PdaPageSpec& Mkdata_StaffClothingPage() {
    static const PdaPageSpec page = ClothingPage();
    return page;
}

std::vector<std::string> Mkdata_StaffClothingTexts() {
    std::vector<std::string> lines;
    // Entries count from 0 while names carry the item number: k = 0 gives "71 0 WardrobeAbout27
    // ..." and k = 143 gives "71 143 WardrobeAbout170 ...".
    for (int k = 0; k < kDescriptions; ++k) {
        const std::string id = std::to_string(kFirstDescribed + k);
        // The group is turned into a string first so that each + after it joins text; an int plus
        // a literal would move a pointer instead.
        lines.push_back(std::to_string(kDescriptionGroup) + " " + std::to_string(k) +
                        " WardrobeAbout" + id + " A fine piece for the shop floor, item " + id +
                        ".");
    }
    return lines;
}
