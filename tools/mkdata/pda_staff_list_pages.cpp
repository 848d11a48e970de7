/*
 * Describes three organiser pages that share a list of staff down their left side, and draws the
 * mark laid over a hired recruit's row. AddList puts in the shared tabs, scroll buttons and four
 * row buttons, with names and tips chosen by each page; the page builders then add their own
 * buttons, captions and bottom row. Each page is built on first request and kept.
 * Mkdata_WriteStaffListPages draws the mark's caption, writes the pages and saves the mark last,
 * stopping at the first failure. The statistics' names here also serve the texts.
 */
#include "tools/mkdata/pda_staff_list_pages.h"

#include <filesystem>

#include "game/screens/organiser/pda_page_ids.h"
#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/palette.h"

namespace fs = std::filesystem;

namespace {

namespace palette = mkdata::palette;

using Colour = std::array<float, 4>;

// Relative to the data directory and without an extension; the writer below adds ".png".
constexpr char kHiredMark[] = "Misc/Textures/tex_misc_portrait_hired";

PdaButtonSpec StaffListButton(const char* name, float x, float y, float w, float h, Colour colour,
                              std::vector<std::string> labels, std::vector<std::string> rollOver) {
    // The values follow PdaButtonSpec's member order, so a change to that struct must be matched
    // here. Both lists are taken by value and moved in, which lets a caller give up a list it has
    // finished with.
    return {name, x, y, w, h, colour, std::move(labels), std::move(rollOver), false};
}

// These pages' bottom buttons show their focus as the over look.
void AddBottomRow(PdaPageSpec& page, const char* backTip, const char* homeTip,
                  const char* exitTip) {
    // Each button gets a list of exactly one tip, so a null pointer must not be passed for any of
    // the three.
    PdaPage_AddBottomRow(page, {{backTip}, {homeTip}, {exitTip}}, false);
}

// The list's tabs over it, its scroll buttons above and below, and a button
// under each portrait row (70, 206 + 64 k, 60 x 50).
void AddList(PdaPageSpec& page, const char* franchiseName, const char* rowName, int firstRowName,
             const char* rowLabel, const std::vector<std::string>& rowTips, const char* rowRollOver,
             const std::vector<std::string>& tabTips, const std::vector<std::string>& scrollTips) {
    // tabTips and scrollTips are read by position: entry 0 is for the franchise tab and the up
    // button, entry 1 for the general tab and the down button. Callers must therefore give at
    // least two strings in each.
    page.buttons.push_back(StaffListButton(franchiseName, 160, 110, 150, 40, {190, 70, 130, 255},
                                           {"franchiseStaff"}, {tabTips[0]}));
    page.buttons.push_back(StaffListButton("generalStaff-btn", 330, 110, 150, 40,
                                           {70, 130, 190, 255}, {"generalStaff"}, {tabTips[1]}));
    page.buttons.push_back(StaffListButton("scrollUp-btn", 70, 160, 60, 40, {120, 120, 160, 255},
                                           {"scrollUp"}, {scrollTips[0]}));
    page.buttons.push_back(StaffListButton("scrollDown-btn", 70, 462, 60, 40, {120, 120, 160, 255},
                                           {"scrollDown"}, {scrollTips[1]}));
    // The rows start at y 206, 270, 334 and 398, so the last ends at 448, between the scroll
    // buttons that end at 200 and start at 462.
    for (int row = 0; row < 4; ++row) {
        // Each row works on its own copy, because the numbered tip differs from row to row and the
        // list is moved away below.
        std::vector<std::string> tips = rowTips;
        // A null rowRollOver means the rows share rowTips unchanged. Otherwise the row number is
        // added from 0: row 2 of the main page gets "TSelect Staff Member" and "rStaff2".
        if (rowRollOver) tips.push_back(rowRollOver + std::to_string(row));
        // Names count from firstRowName but labels from 0, so with a first number of 1 the top row
        // is "employee1-btn" with the label "staff0". The joined name is a temporary that lives
        // until this statement ends, long enough for the call to read it through c_str().
        page.buttons.push_back(
            StaffListButton((rowName + std::to_string(firstRowName + row) + "-btn").c_str(), 70,
                            206 + 64.0f * float(row), 60, 50, {90, 90, 110, 255},
                            {rowLabel + std::to_string(row)}, std::move(tips)));
    }
    // The rows stay bare: the page draws each one's portrait over it.
    PdaPage_SetCaptions(page, {{franchiseName, "Franchise"},
                               {"generalStaff-btn", "General"},
                               {"scrollUp-btn", "Up"},
                               {"scrollDown-btn", "Down"}});
}

PdaPageSpec StaffMainPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::StaffMain);
    page.colour = {44, 56, 48, 255};
    AddList(page, "franchise-btn", "employee", 1, "staff", {"TSelect Staff Member"}, "rStaff",
            {"rFranchiseStaff", "rGeneralStaff"}, {"rScrollUp", "rScrollDown"});
    const struct {
        const char* name;
        const char* label;
        const char* tip;
        Colour colour;
        const char* caption;
    } links[] = {
        {"profile-btn",
         "staffProfile",
         "TAccess the Staff Profile Page",
         {60, 150, 90, 255},
         "Profile"},
        {"wardrobe-btn",
         "staffWardrobe",
         "TAccess the Staff Wardrobe Page",
         {170, 90, 150, 255},
         "Wardrobe"},
        {"development-btn",
         "staffDevelopment",
         "TAccess the Staff Development Page",
         {150, 130, 50, 255},
         "Development"},
        {"recruitment-btn",
         "staffRecruitment",
         "TAccess the Staff Recruitment Page",
         {70, 110, 170, 255},
         "Recruitment"},
        {"shopallocation-btn",
         "staffAllocation",
         "TAccess the Staff Allocation Page",
         {170, 80, 60, 255},
         "Allocation"},
    };
    // Five links 40 high in steps of 50 run from y 160 to 400, which leaves the space from 450
    // free for the salary buttons.
    float y = 160;
    for (const auto& link : links) {
        page.buttons.push_back(
            StaffListButton(link.name, 620, y, 150, 40, link.colour, {link.label}, {link.tip}));
        page.buttons.back().caption = link.caption;
        y += 50;
    }
    // Right of the salary figure (458, 456) and below the morale bar.
    page.buttons.push_back(StaffListButton("salaryUp-btn", 600, 450, 40, 30, {60, 170, 60, 255},
                                           {"salaryUp"}, {"TIncrease Salary"}));
    page.buttons.push_back(StaffListButton("salaryDown-btn", 650, 450, 40, 30, {170, 60, 60, 255},
                                           {"salaryDown"}, {"TDecrease Salary"}));
    // AddList has already captioned the shared buttons, so this names just the two added here.
    PdaPage_SetCaptions(page, {{"salaryUp-btn", "+"}, {"salaryDown-btn", "-"}});
    AddBottomRow(page, "TPrevious Page", "TReturn to Main Page", "TExit the PDA");
    return page;
}

PdaPageSpec StaffRecruitmentPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::StaffRecruitment);
    page.colour = {52, 46, 66, 255};
    // With nullptr for the numbered tip, all four rows carry the same two tips, unlike on the
    // other two pages.
    AddList(page, "franchise-btn", "employee", 1, "recruit", {"rollover", "TSelect Recruit"},
            nullptr, {"TFranchise Staff", "TGeneral Staff"},
            {"TScroll up Through Recruits", "TScroll Down Through Recruits"});
    // Right of the about box (161..470, 379..462), clear of the salary
    // figure (643, 448).
    page.buttons.push_back(StaffListButton("aboutUp-btn", 480, 379, 30, 30, {120, 120, 160, 255},
                                           {"aboutUp"}, {"TScroll Details Up"}));
    // Ends at 462, level with the foot of the about box, as the up button starts level with its
    // top at 379.
    page.buttons.push_back(StaffListButton("aboutDown-btn", 480, 432, 30, 30, {120, 120, 160, 255},
                                           {"aboutDown"}, {"TScroll Details Down"}));
    // Shares the about box's left edge at 161 and starts 13 below its foot.
    page.buttons.push_back(StaffListButton("recruit-btn", 161, 475, 140, 40, {60, 160, 90, 255},
                                           {"recruit"}, {"THire Selected Recruit"}));
    // The pair takes x 720..750 and 755..785, inside the page's width of 800.
    page.buttons.push_back(StaffListButton("salaryUp-btn", 720, 470, 30, 30, {60, 170, 60, 255},
                                           {"salaryUp"}, {"TIncrease Salary"}));
    page.buttons.push_back(StaffListButton("salaryDown-btn", 755, 470, 30, 30, {170, 60, 60, 255},
                                           {"salaryDown"}, {"TDecrease Salary"}));
    PdaPage_SetCaptions(page, {{"aboutUp-btn", "Up"},
                               {"aboutDown-btn", "Dn"},
                               {"recruit-btn", "Hire"},
                               {"salaryUp-btn", "+"},
                               {"salaryDown-btn", "-"}});
    AddBottomRow(page, "TBack One Page", "TMain PDA Menu", "TExit PDA");
    return page;
}

PdaPageSpec StaffProfilePage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::StaffProfile);
    page.colour = {60, 48, 40, 255};
    // No common row tips here: each row's list holds its numbered label alone, "rGirl0" to
    // "rGirl3". The franchise tab and the rows have names of their own on this page, while the row
    // labels are the main page's "staff0" to "staff3".
    AddList(page, "franchise_staff-btn", "staff", 1, "staff", {}, "rGirl",
            {"rFranchiseStaff", "rGeneralStaff"}, {"rScrollUp", "rScrollDown"});
    // Beside the about box (159..313, 362..450).
    page.buttons.push_back(StaffListButton("aboutUp-btn", 320, 362, 30, 30, {120, 120, 160, 255},
                                           {"aboutUp"}, {"rAboutUp"}));
    // Ends at 450, the foot of the about box.
    page.buttons.push_back(StaffListButton("aboutDown-btn", 320, 420, 30, 30, {120, 120, 160, 255},
                                           {"aboutDown"}, {"rAboutDown"}));
    page.buttons.push_back(StaffListButton("feedbackUp-btn", 500, 440, 30, 30, {140, 140, 100, 255},
                                           {"feedbackUp"}, {"rScrollFeedbackUp"}));
    page.buttons.push_back(StaffListButton("feedbackDown-btn", 540, 440, 30, 30,
                                           {140, 140, 100, 255}, {"feedbackDown"},
                                           {"rScrollFeedbackDown"}));
    page.buttons.push_back(StaffListButton("fire-btn", 159, 470, 140, 40, {190, 50, 50, 255},
                                           {"fire"}, {"rFire Staff"}));
    PdaPage_SetCaptions(page, {{"aboutUp-btn", "Up"},
                               {"aboutDown-btn", "Dn"},
                               {"feedbackUp-btn", "Up"},
                               {"feedbackDown-btn", "Dn"},
                               {"fire-btn", "Fire"}});
    AddBottomRow(page, "TPrevious Page", "TMain PDA Page", "TExit The PDA");
    return page;
}

// A green band across the row's foot saying "Hired", clear above it, so the
// portrait still shows; twice the row's size (60 x 50) for the caption.
constexpr int32_t kHiredWidth = 120, kHiredHeight = 100, kHiredBandTop = 62;

Picture HiredBand() {
    // Four bytes a pixel, appended row by row from the top, so the finished picture holds 120 *
    // 100 * 4 = 48000 bytes. The loops must keep y outside x, or the rows and columns would be
    // swapped.
    Picture picture{kHiredWidth, kHiredHeight, 4, {}};
    // The colour is packed as 0xRRGGBB, and each cast keeps the low byte after the shift. Rows 0
    // to 61 get alpha 0 and rows 62 to 99 alpha 255; the clear pixels keep the band's colour, so
    // the two parts differ in alpha alone.
    for (int32_t y = 0; y < kHiredHeight; ++y)
        for (int32_t x = 0; x < kHiredWidth; ++x)
            picture.pixels.insert(
                picture.pixels.end(),
                {uint8_t(palette::kHiredBand >> 16), uint8_t(palette::kHiredBand >> 8),
                 uint8_t(palette::kHiredBand), uint8_t(y >= kHiredBandTop ? 0xFF : 0x00)});
    return picture;
}

}  // namespace

const PdaPageSpec& Mkdata_StaffMainPage() {
    // Built on the first call and kept, so the reference stays valid for the rest of the program;
    // the two getters below work the same way.
    static const PdaPageSpec page = StaffMainPage();
    return page;
}

const PdaPageSpec& Mkdata_StaffRecruitmentPage() {
    static const PdaPageSpec page = StaffRecruitmentPage();
    return page;
}

const PdaPageSpec& Mkdata_StaffProfilePage() {
    static const PdaPageSpec page = StaffProfilePage();
    return page;
}

bool Mkdata_WriteStaffListPages(const std::string& dir) {
    Picture hired = HiredBand();
    // && runs left to right, so the caption is drawn into the picture before the last step saves
    // it, and a failure skips everything after it. The caption's box is the band itself: 38 high
    // from y 62.
    return Mkdata_DrawCaption(hired, {0, kHiredBandTop, kHiredWidth, kHiredHeight - kHiredBandTop},
                              "Hired") &&
           Mkdata_WritePdaPage(dir, Mkdata_StaffMainPage()) &&
           Mkdata_WritePdaPage(dir, Mkdata_StaffRecruitmentPage()) &&
           Mkdata_WritePdaPage(dir, Mkdata_StaffProfilePage()) &&
           Mkdata_WritePng((fs::path(dir) / (std::string(kHiredMark) + ".png")).string(), hired);
}

std::vector<std::string> Mkdata_StaffListPageTexts() {
    std::vector<std::string> lines = {
        "14 0 StaffNobodySelected Select a member of staff first.",
        "14 1 StaffNoGirlSelected Select a franchise girl first.",
        "14 2 StaffGeneralSalary General staff are paid a fixed salary.",
        "15 0 RecruitNotHired Hire her before changing her salary.",
    };
    // Statistic 3 gives "46 3 StatDelivery Delivery": the entry is the statistic's number, and the
    // name serves both as the key's ending and as the text. A name with a space in it would break
    // the line's fields.
    for (int stat = 0; stat < kMkdataStatNames; ++stat) {
        const std::string name = Mkdata_StatName(stat);
        lines.push_back("46 " + std::to_string(stat) + " Stat" + name + " " + name);
    }
    return lines;
}

const char* Mkdata_StatName(int stat) {
    // The order is the statistics' numbering, so names must not be sorted or moved. A missing name
    // would leave a null pointer at the end, while one too many does not compile.
    static constexpr const char* kNames[kMkdataStatNames] = {
        "Intelligence", "Stamina", "Charisma", "Delivery", "Confrontation", "Boldness", "Cooking"};
    // stat must lie in 0..6, as it is used directly as the index. The literals live as long as the
    // program, so the pointer may be kept.
    return kNames[stat];
}
