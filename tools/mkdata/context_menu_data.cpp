#include "tools/mkdata/context_menu_data.h"

#include <cstdio>
#include <filesystem>

#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

namespace fs = std::filesystem;

// By icon id: the three moods, then what picking the icon does. The
// register's accounts and an appliance's sale share icon 17, the product
// icon 11 covers its background 10, and no menu shows icon 19.
constexpr const char* kIconWords[kMkdataContextIcons] = {
    "Happy", "Calm", "Upset", "Break", "Back",  "Dress", "Train", "Gifts", "Walk", "Take",
    "Order", "Item", "Help",  "Out",   "Watch", "Clean", "Fix",   "Cash",  "Mop",  "Spare",
    "Info",  "Buy",  "Ads",   "Hours", "Enter", "Goods", "Bin",   "Sell"};

// False when the word does not fit the icon.
bool DrawIcon(int icon, Picture* picture) {
    const uint32_t rgba = Mkdata_ContextIconRgba(icon);
    *picture = Mkdata_SolidPicture(kMkdataContextIconSide, kMkdataContextIconSide, rgba);
    return Mkdata_DrawCaption(*picture, {0, 0, kMkdataContextIconSide, kMkdataContextIconSide},
                              Mkdata_ContextIconWord(icon));
}

std::string IconElement(int icon, const char* indent) {
    return std::string(indent) + "<icon id=\"" + std::to_string(icon) + "\" path=\"" +
           Mkdata_ContextIconPath(icon) + "\"/>\r\n";
}

// Shop icons at the top level, the city's in an element of their own, the
// staff pages' two elements deep (the reader's dialect ends an element at
// the first end tag of its name, so nested elements differ in name).
std::string IconFile() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<contextmenus>\r\n";
    for (int icon = 0; icon < 21; ++icon)
        if (icon < 5 || icon > 7) xml += IconElement(icon, "  ");
    xml += "  <staff>\r\n    <pages name=\"organiser\">\r\n";
    for (int icon = 5; icon <= 7; ++icon) xml += IconElement(icon, "      ");
    xml += "    </pages>\r\n  </staff>\r\n  <city>\r\n";
    for (int icon = 21; icon < kMkdataContextIcons; ++icon) xml += IconElement(icon, "    ");
    return xml + "  </city>\r\n</contextmenus>\r\n";
}

}  // namespace

const char* Mkdata_ContextIconWord(int icon) { return kIconWords[icon]; }

std::string Mkdata_ContextIconPath(int icon) {
    char name[8];
    std::snprintf(name, sizeof name, "%02d", icon);
    return std::string("Menus/ContextMenus/tex_cxm_") + name;
}

bool Mkdata_WriteContextMenuData(const std::string& dir) {
    const fs::path root(dir);
    for (int icon = 0; icon < kMkdataContextIcons; ++icon) {
        const fs::path path = root / (Mkdata_ContextIconPath(icon) + ".png");
        Picture picture;
        if (!DrawIcon(icon, &picture) || !Mkdata_WritePng(path.string(), picture)) return false;
    }
    return Mkdata_WriteFile((root / "Menus" / "ContextMenus" / "contextmenus.xml").string(),
                            IconFile());
}

std::vector<std::string> Mkdata_ContextMenuTexts() {
    return {"39 0 CxmPound Throw the trouble-maker out",
            "39 1 CxmHelpUp Help the customer up",
            "39 2 CxmBreak Take a break",
            "39 3 CxmBackToPost Back to your post",
            "39 4 CxmClothing Wardrobe",
            "39 5 CxmFollow Follow with the camera",
            "39 6 CxmTraining Training",
            "39 7 CxmGifts Gifts",
            "39 8 CxmClean Clean the appliance",
            "39 9 CxmRepair Repair the appliance",
            "39 10 CxmSell Sell the appliance",
            "39 11 CxmMessDirt Clean up the dirt",
            "39 12 CxmMessSpill Clean up the spill",
            "39 13 CxmMessTrash Pick up the trash",
            "39 14 CxmMessOther Clean up the mess",
            "39 15 CxmWalkHere Walk here",
            "39 16 CxmCollect Pick it up",
            "39 17 CxmAccounts Accounts",
            "39 18 CxmEnter Enter the shop",
            "39 19 CxmAdvertise Advertise",
            "39 20 CxmOpenShop Open the shop",
            "39 21 CxmCloseShop Close the shop",
            "39 22 CxmSellShop Sell the shop",
            "39 23 CxmBuySite Buy this site",
            "39 24 CxmProducts Products",
            "39 25 CxmProfile Staff profile",
            "39 26 CxmFoodWholesaler Food wholesaler",
            "39 27 CxmClothingWholesaler Clothing wholesaler",
            "39 28 CxmDon Visit the Don"};
}
