/*
 * Describes the organiser's facilities page and supplies its plain-coloured pictures and its
 * texts. The page is a fixed list of buttons, each with the labels it sends on release and on
 * roll-over, followed by captions and the common bottom row. It is built once, on first use, and
 * then shared by reference. The pictures take their colours from the header's constants, so a
 * check that reads them back compares against the same values.
 */
#include "tools/mkdata/pda_facilities.h"

#include "game/screens/organiser/pda_page_ids.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

PdaPageSpec FacilitiesPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::Facilities);
    page.colour = {44, 56, 48, 255};
    // This assignment replaces the whole list, so whatever else goes on the page has to be added
    // after it. Each entry is name, x, y, width, height, colour, release labels and roll-over
    // labels, in that order. The scroll buttons keep to the preview's edges: the left one starts
    // at 92 and the right one ends at 417 + 60 = 477, where the preview ends too.
    page.buttons = {
        {"shopTab-btn",
         285,
         143,
         93,
         39,
         {70, 90, 150, 255},
         {"shopSelect"},
         {"TThese Facilities only Go in The Shop"}},
        {"kitchenTab-btn",
         383,
         143,
         93,
         39,
         {150, 110, 60, 255},
         {"kitchenSelect"},
         {"TThese Are Kitchen Facilities Only"}},
        // Coming down from the tabs onto the preview takes their tips away.
        {"previewArea-btn",
         92,
         193,
         385,
         221,
         {20, 20, 24, 255},
         {},
         {"deactivateToolTip1", "deactivateToolTip2"}},
        {"scrollLeft-btn",
         92,
         425,
         60,
         40,
         {90, 110, 140, 255},
         {"scrollLeft"},
         {"TScroll Facilities Left"}},
        {"scrollRight-btn",
         417,
         425,
         60,
         40,
         {90, 110, 140, 255},
         {"scrollRight"},
         {"TScroll Facilities Right"}},
        {"buyitem-btn", 525, 420, 110, 45, {60, 150, 80, 255}, {"buyItem"}, {"rollover"}},
        {"upgradeshop-btn",
         650,
         420,
         110,
         45,
         {150, 80, 60, 255},
         {"upgradeShop"},
         {"TLevel Up Shop"}},
    };
    // The preview stays bare: the page draws the facility there.
    PdaPage_SetCaptions(page, {{"shopTab-btn", "Shop"},
                               {"kitchenTab-btn", "Kitchen"},
                               {"scrollLeft-btn", "<"},
                               {"scrollRight-btn", ">"},
                               {"buyitem-btn", "Buy"},
                               {"upgradeshop-btn", "Upgrade"}});
    // One pair of roll-over labels for each button of the row, in the order back, main, exit.
    PdaPage_AddBottomRow(page,
                         {{"rollover", "TPrevious Page"},
                          {"rollover", "TMain PDA Menu"},
                          {"rollover", "TExit The PDA"}},
                         true);
    return page;
}

bool WriteSolid(const std::string& dir, const char* name, int32_t w, int32_t h, uint32_t rgb) {
    // The name is passed on without an extension, unlike in the clothing atlases, where ".png" is
    // added by the caller.
    return PdaPage_WritePicture(dir, std::string("Menus/PDA/Facilities/") + name,
                                PdaPage_Solid(w, h, rgb));
}

}  // namespace

const PdaPageSpec& Mkdata_FacilitiesPage() {
    // The reference stays valid until the program ends, which Mkdata_WritePdaPages relies on when
    // it takes the address.
    static const PdaPageSpec page = FacilitiesPage();
    return page;
}

bool Mkdata_WriteFacilitiesPictures(const std::string& dir) {
    // The marks are square and the tabs half as high. The first failed write skips the rest.
    return WriteSolid(dir, "purchase-btn", 32, 32, kMkdataOwnedMarkRgb) &&
           WriteSolid(dir, "shopUpgradeRequired-btn", 32, 32, kMkdataUpgradeMarkRgb) &&
           WriteSolid(dir, "Facilities_021", 32, 16, kMkdataShopFloorTabRgb) &&
           WriteSolid(dir, "Facilities_012", 32, 16, kMkdataKitchenTabRgb);
}

std::vector<std::string> Mkdata_FacilitiesTexts() {
    // "group entry name text", the key being group x 256 + entry.
    return {"8 0 FacilityUpgradeUnaffordable The next level costs $%d.",
            "8 1 FacilityTopLevel This shop cannot grow any further.",
            "8 2 FacilityLevelTooLow Upgrade the shop before buying this.",
            "8 3 FacilityNoRoom There is no place for this in the shop.",
            "8 4 FacilityUnaffordable You cannot afford this.",
            "8 5 FacilityUpgradeQuestion Upgrade the shop for $%d?",
            "8 6 FacilityPrice Price: $%d"};
}
