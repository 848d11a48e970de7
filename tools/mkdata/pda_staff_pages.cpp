/*
 * Makes the data for the staff allocation and development pages: the two page descriptions, their
 * icons, a set of sounds and the text lines. The pages are built on first request and kept, and
 * the page writer gets them from the same getters as other callers. Pages with pictures, sounds
 * and texts are three separate entry points that do not depend on each other's output. Gifts and
 * training courses are numbered from 0, and that number ties an icon's file name to its texts.
 */
#include "tools/mkdata/pda_staff_pages.h"

#include <filesystem>

#include "game/screens/organiser/course_texts.h"
#include "game/screens/organiser/pda_page_ids.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/game_table_files.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/pda_staff_list_pages.h"
#include "tools/mkdata/sound_files.h"

namespace fs = std::filesystem;

namespace {

using Colour = std::array<float, 4>;

// A text table line, "group entry name text", for the key.
std::string TextLine(TextKey key, const std::string& name, const std::string& text) {
    // A key holds the group above the low eight bits and the entry within them: 3330 is 13 * 256 +
    // 2 and gives "13 2". Entries therefore run from 0 to 255.
    const auto k = static_cast<int32_t>(key);
    return std::to_string(k / 256) + " " + std::to_string(k % 256) + " " + name + " " + text;
}

PdaPageSpec AllocationPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::StaffAllocation);
    page.colour = {44, 58, 52, 255};
    // This assignment replaces the whole list, so it has to come before the pushes below.
    page.buttons = {
        PdaPage_BoxFocusButton("franchise-btn", 40, 120, 120, 40, {190, 90, 140, 255},
                               {"franchiseStaff"}, {"rFranchiseStaff"}),
        PdaPage_BoxFocusButton("generalStaff-btn", 170, 120, 120, 40, {90, 140, 190, 255},
                               {"generalStaff"}, {"rGeneralStaff"}),
        PdaPage_BoxFocusButton("scrollUp-btn", 140, 206, 40, 30, {150, 150, 90, 255}, {"scrollUp"},
                               {"TScroll Up Through Staff Members"}),
        PdaPage_BoxFocusButton("scrollDown-btn", 140, 418, 40, 30, {150, 150, 90, 255},
                               {"scrollDown"}, {"TScroll Down Through Staff Members"}),
        PdaPage_BoxFocusButton("removeStaff-btn", 340, 440, 140, 40, {170, 70, 60, 255},
                               {"removeStaff"}, {"TRemove Selected Staff Member"}),
    };
    for (int row = 0; row < 4; ++row) {
        // The rows start at y 206, 270, 334 and 398. The name counts from 1 and the labels from 0,
        // so the top row is "staffProfile1-btn" with "rRecruit0" and "recruit0".
        PdaButtonSpec b = PdaPage_BoxFocusButton(
            "staffProfile" + std::to_string(row + 1) + "-btn", 70, 206 + 64.0f * float(row), 60, 50,
            {70, 90, 80, 255}, {}, {"rRecruit" + std::to_string(row)});
        // The builder was given an empty list of press labels, and the row's label is filled in
        // here before the copy goes into the page.
        b.pressLabels = {"recruit" + std::to_string(row)};
        page.buttons.push_back(b);
    }
    // At the slots' places: the first and second counter, upkeep, cooking.
    const struct {
        const char* name;
        float x, y;
        const char* tip;
    } slots[] = {{"counter1", 288, 241, "rollover"},
                 {"counter2", 487, 241, "rollover"},
                 {"upkeep", 487, 337, "TStaffmember will Automically Upkeep Store"},
                 {"cooking", 288, 337, "TKitchen Staff"}};
    // The slot's name does double duty: "counter1" is the press label, and with "-btn" added it is
    // the button's name.
    for (const auto& slot : slots)
        page.buttons.push_back(PdaPage_BoxFocusButton(std::string(slot.name) + "-btn", slot.x,
                                                      slot.y, 60, 50, {90, 110, 100, 255},
                                                      {slot.name}, {slot.tip}));
    // A table, since the steps are uneven: 57, 62 and 61. With buttons 40 high, the smallest gap
    // between two is 17.
    const float shopY[] = {196, 253, 315, 376};
    for (int shop = 0; shop < 4; ++shop) {
        const std::string n = std::to_string(shop + 1);
        // Only the red part changes from shop to shop: 60, 100, 140 and 180.
        page.buttons.push_back(PdaPage_BoxFocusButton("shop" + n + "-btn", 604, shopY[shop], 80, 40,
                                                      {60 + 40.0f * float(shop), 120, 160, 255},
                                                      {"shop" + n}, {"rShop" + n}));
    }
    // The staff rows and the slots stay bare: the page draws portraits over
    // them. A slot a shop's level does not allow is covered from 140 left
    // and 40 above it to its far corner, so the counters are named above
    // their covers and the kitchen and upkeep below theirs.
    page.words = {{288, 176, 60, 24, "Till 1"},
                  {487, 176, 60, 24, "Till 2"},
                  {288, 399, 60, 24, "Cook"},
                  {487, 399, 60, 24, "Clean"}};
    PdaPage_SetCaptions(page, {{"franchise-btn", "Franchise"},
                               {"generalStaff-btn", "General"},
                               {"scrollUp-btn", "Up"},
                               {"scrollDown-btn", "Dn"},
                               {"removeStaff-btn", "Remove"},
                               {"shop1-btn", "Shop 1"},
                               {"shop2-btn", "Shop 2"},
                               {"shop3-btn", "Shop 3"},
                               {"shop4-btn", "Shop 4"}});
    PdaPage_AddBottomRow(page, PdaPage_StandardRowTips(), true);
    return page;
}

PdaPageSpec DevelopmentPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::StaffDevelopment);
    page.colour = {54, 44, 62, 255};
    // The arrows only name their places: the page takes their presses.
    page.buttons = {
        PdaPage_BoxFocusButton("gifts-btn", 80, 100, 150, 40, {190, 110, 60, 255}, {"gifts"},
                               {"TGifts Page"}),
        PdaPage_BoxFocusButton("training-btn", 250, 100, 150, 40, {60, 150, 110, 255}, {"training"},
                               {"TTraining Page"}),
        PdaPage_BoxFocusButton("itemLeft-btn", 82, 469, 44, 22, {200, 200, 90, 255}, {},
                               {"rItemLeft"}),
        PdaPage_BoxFocusButton("itemRight-btn", 442, 469, 46, 22, {200, 200, 90, 255}, {},
                               {"rItemRight"}),
        PdaPage_BoxFocusButton("item_accept-btn", 560, 470, 120, 40, {80, 170, 80, 255},
                               {"acceptCost"}, {"rAcceptCost"}),
    };
    PdaPage_SetCaptions(page, {{"gifts-btn", "Gifts"},
                               {"training-btn", "Training"},
                               {"itemLeft-btn", "<"},
                               {"itemRight-btn", ">"},
                               {"item_accept-btn", "Accept"}});
    PdaPage_AddBottomRow(page, PdaPage_StandardRowTips(), true);
    return page;
}

// A disc of the colour on a clear square, so each icon's place shows.
Picture Disc(int32_t size, uint32_t rgb) {
    // The bytes go in row by row as red, green, blue and alpha, the layout HiredBand uses too.
    Picture picture{size, size, 4, {}};
    const float r = float(size) / 2.0f;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            // Distances are measured from the pixel's centre, hence the half, which keeps the disc
            // symmetrical. At size 64 the radius is 32: the corner pixel is at (-31.5, -31.5), and
            // 1984.5 is over 1024, so it is clear; the pixel at x 0, y 31 gives 992.5 and is
            // filled.
            const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            const bool in = dx * dx + dy * dy <= r * r;
            picture.pixels.insert(picture.pixels.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8),
                                                         uint8_t(rgb), uint8_t(in ? 0xFF : 0)});
        }
    return picture;
}

uint32_t StaffHue(int number) {
    // Each part is 0x40 plus a remainder below 0xB0, so it stays within 64..239: never very dark,
    // and never spilling into the next byte when shifted. Number 1 gives 135, 101 and 177, that is
    // 0x8765B1. The three multipliers differ so that the parts change at different rates.
    return (0x40 + uint32_t(number * 71) % 0xB0) << 16 |
           (0x40 + uint32_t(number * 37) % 0xB0) << 8 | (0x40 + uint32_t(number * 113) % 0xB0);
}

std::string StaffNumbered(const char* prefix, int number) {
    // Pads to two digits: 7 becomes "07" and 12 stays "12". The number goes at the very end, so
    // the prefix must carry its own underscore.
    return prefix + std::string(number < 10 ? "0" : "") + std::to_string(number);
}

}  // namespace

const PdaPageSpec& Mkdata_StaffAllocationPage() {
    static const PdaPageSpec page = AllocationPage();
    return page;
}

const PdaPageSpec& Mkdata_StaffDevelopmentPage() {
    static const PdaPageSpec page = DevelopmentPage();
    return page;
}

bool Mkdata_WriteStaffPages(const std::string& dir) {
    // The steps run in order and stop at the first failure; both loops below test ok as well, so a
    // failure here or in an earlier picture skips the rest.
    bool ok = Mkdata_WritePdaPage(dir, Mkdata_StaffAllocationPage()) &&
              Mkdata_WritePdaPage(dir, Mkdata_StaffDevelopmentPage()) &&
              PdaPage_WritePicture(dir, "Menus/PDA/StaffAllocation/StaffAllocation_tick",
                                   PdaPage_Solid(16, 16, 0x30C040)) &&
              PdaPage_WritePicture(dir, "Menus/PDA/Facilities/purchase-btn",
                                   PdaPage_Solid(128, 64, 0xE0B030));
    for (int gift = 0; ok && gift < kMkdataGiftCount; ++gift)
        ok = PdaPage_WritePicture(dir, StaffNumbered("Girls/Textures/gift_", gift),
                                  Disc(64, StaffHue(gift)));
    // Courses take their hues from 20 upwards, so they do not reuse the hue numbers of gifts below
    // 20.
    for (int course = 0; ok && course < kMkdataTrainingCount; ++course)
        ok = PdaPage_WritePicture(dir, StaffNumbered("Girls/Textures/training_", course),
                                  Disc(64, StaffHue(20 + course)));
    return ok;
}

bool Mkdata_WriteStaffPageSounds(const std::string& dir) {
    const fs::path sound = fs::path(dir) / "Sound";
    std::vector<std::pair<std::string, MkdataTone>> effects = {
        {"misc/skip_blips.wav", {22050, 1, 16, 0.25f, 1500.0f}}};
    // The last value sets the files apart: the Happy sounds get 560, 620 and 680, the Positive
    // ones 760, 820 and 880, and the blips above 1500.
    for (int n = 1; n <= 3; ++n) {
        const std::string number = std::to_string(n);
        effects.push_back({"Druvo/Characters/FemaleFranchiseHappy" + number + ".wav",
                           {22050, 1, 16, 0.4f, 500.0f + 60.0f * float(n)}});
        effects.push_back({"Druvo/Characters/FemaleFranchisePositive" + number + ".wav",
                           {22050, 1, 16, 0.4f, 700.0f + 60.0f * float(n)}});
    }
    // The paths are relative, so joining them keeps the files under Sound; an absolute path would
    // replace that folder instead.
    for (const auto& [path, tone] : effects)
        if (!Mkdata_WriteFile((sound / path).string(), Mkdata_WaveBytes(tone))) return false;
    return true;
}

std::vector<std::string> Mkdata_StaffPageTexts() {
    // Entry numbers are written out because they have gaps: group 12 has no 0, 2 or 9 here. The
    // price line carries a printf pattern that is stored as it stands.
    std::vector<std::string> lines = {
        "12 1 AllocSecondCounter The second counter opens at shop level 3.",
        "12 3 AllocCooking The kitchen opens at shop level 3.",
        "12 4 AllocUpkeep Upkeep staff work only in a level 4 shop.",
        "12 5 AllocNoRoom This shop has no room for another member of staff.",
        "12 6 AllocTaken Somebody already works there.",
        "12 7 AllocLevelOne General staff cannot work in a level 1 shop.",
        "12 8 AllocHasDuty Remove this member of staff from the duty first.",
        "12 10 AllocCookOnly This member of staff can only cook.",
        "12 11 AllocNoCounter General staff cannot serve at the counters.",
        "13 0 DevStatFull She cannot learn more in this subject.",
        "13 1 DevNoCash You do not have enough cash.",
        "13 2 DevMoraleFull She is as happy as she can be.",
        "13 3 DevPrice Price: $%.2f",
    };
    // Titles and descriptions share group 65, with descriptions starting at entry 13: gift 8 has
    // its title at 8 and its description at 21. More than 13 gifts would make the two ranges
    // overlap.
    for (int gift = 0; gift < kMkdataGiftCount; ++gift) {
        const std::string n = std::to_string(gift);
        // Gift 8 alone has a title of its own. Both alternatives begin with the space that
        // separates the name from the text.
        lines.push_back("65 " + n + " GiftTitle" + n +
                        (gift == 8 ? " New hair style" : " Gift " + n));
        lines.push_back("65 " + std::to_string(13 + gift) + " GiftAbout" + n +
                        " A present that lifts her morale.");
    }
    // Course n trains statistic n.
    for (int course = 0; course < kMkdataTrainingCount; ++course) {
        const std::string n = std::to_string(course);
        // The course number is used directly as the statistic's number, so there can be no more
        // courses than statistics.
        const std::string stat = Mkdata_StatName(course);
        // Titles lie at consecutive keys, so the course number is added to the first one. The
        // descriptions' keys come from a table instead, which needs an entry for every course.
        lines.push_back(
            TextLine(kFirstCourseTitleText + course, "CourseTitle" + n, stat + " course"));
        lines.push_back(TextLine(kCourseAboutText[course], "CourseAbout" + n,
                                 "Ten points more in " + stat + "."));
    }
    return lines;
}
