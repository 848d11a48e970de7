/*
 * Writes the animations of the organiser's pages that lack a writer of their own, and the pictures
 * its pages share. For each entry of the page table the code looks for a built description and
 * falls back to a plain panel with three buttons, which is converted to the same PdaPageSpec
 * before it is written. The pictures are drawn in memory, mostly as a letter on a colour derived
 * from the item's number, and saved as PNG. Both jobs stop at the first failure and report it as
 * false, leaving earlier files in place.
 */
#include "tools/mkdata/pda_data.h"

#include <cstdio>
#include <filesystem>

#include "game/screens/organiser/pda_page_ids.h"
#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/pda_advertising_reputation.h"
#include "tools/mkdata/pda_clothing_pages.h"
#include "tools/mkdata/pda_facilities.h"
#include "tools/mkdata/pda_food_pages.h"
#include "tools/mkdata/pda_page_writer.h"
#include "tools/mkdata/pda_shop_pages.h"
#include "tools/mkdata/pda_staff_clothing.h"

namespace fs = std::filesystem;

namespace {

// 5 x 7 letters, one row a string, '#' set.
using Letter = std::array<const char*, 7>;
constexpr Letter kP = {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};
constexpr Letter kB = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};
constexpr Letter kS = {".####", "#....", "#....", ".###.", "....#", "....#", "####."};
constexpr Letter kC = {".####", "#....", "#....", "#....", "#....", "#....", ".####"};
constexpr Letter kW = {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"};
constexpr Letter kR = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};

// A square of one colour with a white letter in the middle, each letter
// pixel a block of size / 8.
Picture LetterPicture(int32_t size, uint32_t rgb, const Letter& letter) {
    // The size must be at least 8, or the cell below becomes 0 and the divisions fail. At 64 a
    // cell is 8 pixels, with the letter starting at 12 across and 4 down; at 32 a cell is 4,
    // starting at 6 and 2.
    Picture picture{size, size, 4, {}};
    picture.pixels.reserve(size_t(size) * size_t(size) * 4);
    const int32_t cell = size / 8;
    const int32_t left = (size - 5 * cell) / 2, top = (size - 7 * cell) / 2;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            const int32_t column = (x - left) / cell, row = (y - top) / cell;
            // The tests against left and top are needed because integer division rounds towards
            // zero: at size 32, x = 5 gives (5 - 6) / 4 = 0, which would pass for column 0. The
            // test also comes before the letter is indexed, so no read goes outside its rows.
            const bool inside = x >= left && y >= top && column < 5 && row < 7;
            const uint32_t c = inside && letter[size_t(row)][column] == '#' ? 0xFFFFFFu : rgb;
            for (int shift : {16, 8, 0}) picture.pixels.push_back(uint8_t(c >> shift));
            picture.pixels.push_back(0xFF);
        }
    return picture;
}

// A frame of the colour round a clear middle: what it is drawn over shows.
Picture FramePicture(int32_t size, int32_t border, uint32_t rgb) {
    Picture picture{size, size, 4, {}};
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // With size 64 and border 5 the clear middle runs from 5 to 58 both ways. Its pixels
            // keep the frame's colour and differ only in alpha, so smoothing at the inner edge
            // brings in no other colour.
            const bool edge = x < border || y < border || x >= size - border || y >= size - border;
            picture.pixels.insert(picture.pixels.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8),
                                                         uint8_t(rgb), uint8_t(edge ? 0xFF : 0)});
        }
    return picture;
}

std::string PdaNumbered(const char* prefix, int number) {
    char text[64];
    // At least two digits, so 7 becomes "07" while 100 keeps all three. The result is cut at 63
    // characters, which the prefixes used here stay well below.
    std::snprintf(text, sizeof text, "%s%02d", prefix, number);
    return text;
}

// A colour of its own for each number.
uint32_t Hue(int number) {
    // Each channel lies between 0x30 and 0xCF, so white letters stand out and no channel spills
    // into the next. Hue(4) gives 0x30 + 212 % 160 = 0x64, 0x30 + 388 % 160 = 0x74 and 0x30 + 116
    // = 0xA4. The colours repeat after 160 numbers.
    return (0x30 + uint32_t(number * 53) % 0xA0) << 16 |
           (0x30 + uint32_t(number * 97) % 0xA0) << 8 | (0x30 + uint32_t(number * 29) % 0xA0);
}

// The pages whose animations are written by their own writers.
bool HasOwnWriter(int pageId) {
    // Mkdata_WritePdaPages skips every page named here, so an id added without a writer elsewhere
    // gets no animation from that loop.
    return pageId == PdaPageId::Main || pageId == PdaPageId::Accounts ||
           pageId == PdaPageId::Loans || pageId == PdaPageId::StaffMain ||
           pageId == PdaPageId::StaffRecruitment || pageId == PdaPageId::StaffProfile ||
           pageId == PdaPageId::StaffAllocation || pageId == PdaPageId::StaffDevelopment ||
           Mkdata_ShopPage(pageId);
}

bool WriteLetter(const std::string& dir, const std::string& name, int32_t size, uint32_t rgb,
                 const Letter& letter) {
    return Mkdata_WritePng((fs::path(dir) / (name + ".png")).string(),
                           LetterPicture(size, rgb, letter));
}

}  // namespace

namespace mkdata {

std::vector<PdaButton> PdaPageButtons() {
    // The names end in "_btn", unlike the "-btn" of the described pages, and "home_btn" sends
    // "main", so a label cannot be read off the name.
    return {{"back_btn", "back", kPdaRowBackX, kPdaRowY, 90, 40, {40, 80, 200, 255}, "Back"},
            {"home_btn", "main", kPdaRowHomeX, kPdaRowY, 90, 40, {40, 160, 60, 255}, "Main"},
            {"exit_btn", "exit", kPdaRowExitX, kPdaRowY, 90, 40, {200, 50, 40, 255}, "Exit"}};
}

PdaPageLayout PdaStandInLayout(int pageId) {
    PdaPageLayout page;
    // Only the low byte of the id picks the colour, so pages whose ids share it look alike.
    const uint32_t rgb = Hue(pageId & 0xFF);
    page.panel = {float(rgb >> 16), float(rgb >> 8 & 0xFF), float(rgb & 0xFF), 255};
    page.buttons = PdaPageButtons();
    return page;
}

bool WritePdaPage(const std::string& dir, const std::string& path, const PdaPageLayout& layout) {
    PdaPageSpec page;
    page.path = path;
    page.width = layout.width;
    page.height = layout.height;
    page.colour = layout.panel;
    // The spec is filled by position: after the colour come the release labels, then an empty
    // roll-over list, and the caption goes last. A change to the order of the fields in
    // PdaButtonSpec has to be followed here.
    for (const PdaButton& b : layout.buttons)
        page.buttons.push_back(
            {b.name, b.x, b.y, b.width, b.height, b.colour, {b.label}, {}, false, {}, b.caption});
    return Mkdata_WritePdaPage(dir, page);
}

}  // namespace mkdata

bool Mkdata_WritePdaPages(const std::string& dir) {
    for (const PdaPageEntry& entry : kPdaPages) {
        if (HasOwnWriter(entry.id)) continue;
        const PdaPageSpec* own = entry.id == PdaPageId::Facilities
                                     ? &Mkdata_FacilitiesPage()
                                     : Mkdata_AdvertisingReputationPage(entry.id);
        if (!own) own = Mkdata_FoodPage(entry.id);
        if (!own && entry.id == PdaPageId::StaffClothing) own = &Mkdata_StaffClothingPage();
        if (!own) own = Mkdata_ClothingPage(entry.id);
        if (own ? !Mkdata_WritePdaPage(dir, *own)
                : !mkdata::WritePdaPage(dir, entry.animation, mkdata::PdaStandInLayout(entry.id)))
            return false;
    }
    return true;
}

bool Mkdata_WritePdaTextures(const std::string& dir) {
    bool ok = true;
    // Testing ok in each loop's condition means that after one failed write the later loops do not
    // start. The numbers added to Hue, 0, 40, 80 and 120, keep the four sets' colours apart as
    // long as no set has more than 40 items.
    for (int i = 0; ok && i < kMkdataGirlCount; ++i)
        ok = WriteLetter(dir, PdaNumbered("Girls/Textures/portrait_", i), 64, Hue(i), kP) &&
             WriteLetter(dir, PdaNumbered("Girls/Textures/button_", i), 32, Hue(i), kB);
    for (int i = 0; ok && i < kMkdataStaffCount; ++i)
        ok = WriteLetter(dir, PdaNumbered("GeneralStaff/Textures/portrait_", i), 64, Hue(40 + i),
                         kP) &&
             WriteLetter(dir, PdaNumbered("GeneralStaff/Textures/button_", i), 32, Hue(40 + i), kB);
    for (int id = 0; ok && id < kMkdataStockCount; ++id)
        ok = WriteLetter(dir, PdaNumbered("Food/Textures/stock_", id), 32, Hue(80 + id), kS);
    for (int id = 0; ok && id < kMkdataAccessoryCount; ++id)
        ok = WriteLetter(dir, PdaNumbered("Girls/Textures/acc_large_", id), 32, Hue(120 + id), kC);
    const std::string food = "Menus/PDA/WholesaleFood/";
    for (int shop = 1; ok && shop <= 4; ++shop)
        ok =
            WriteLetter(dir, food + "shop" + std::to_string(shop) + "-on", 32, Hue(shop), kW) &&
            WriteLetter(dir, food + "shop" + std::to_string(shop) + "a-on", 32, Hue(10 + shop), kW);
    // The chain runs left to right and stops at the first false, so the advertising, facilities
    // and clothing pictures are written only once all the shared ones have succeeded.
    return ok && WriteLetter(dir, food + "tex_pdaw_reporder", 32, 0x3080C0, kR) &&
           WriteLetter(dir, food + "tex_pdaw_fcosel", 32, 0xC08030, kS) &&
           // The selected staff row's frame, drawn over her portrait and mark.
           Mkdata_WritePng((fs::path(dir) / "Misc/Textures/tex_misc_portrait_select.png").string(),
                           FramePicture(64, 5, 0xE0C020)) &&
           // Stretched over a selected list row or a closed page's button: one
           // grey, so no shape of it lies over the words.
           Mkdata_WritePng((fs::path(dir) / (std::string(kMkdataGreyOverlay) + ".png")).string(),
                           Mkdata_SolidPicture(32, 32, 0x808080FFu)) &&
           Mkdata_WriteAdvertisingReputationPictures(dir) && Mkdata_WriteFacilitiesPictures(dir) &&
           Mkdata_WriteClothingAtlases(dir);
}
