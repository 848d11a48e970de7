/*
 * Supplies what the end of the day and the objectives display need: two report pages, the
 * objectives pictures and their texts. The pages are described once as specs, which the accessors
 * share and Mkdata_WriteEndOfDayPages turns into files. The objective texts are held in key order,
 * so a text's place in the array decides its key in the language table.
 */
#include "tools/mkdata/end_of_day_data.h"

#include <iterator>

#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

// From 520 on: the easy, normal and hard campaigns' goals (reputation,
// sales, open shops, two weeks held), then scenario 4's, 1's and 3's, the
// first goal of scenario 2 by difficulty, its last, and scenario 0's.
constexpr const char* kObjectiveTexts[] = {
    "Raise your shops' average reputation to 135",
    "Take $3,000 in sales",
    "Hold on to it for two weeks",
    "Raise your shops' average reputation to 195",
    "Take $6,000 in sales",
    "Keep two shops open",
    "Hold on to it for two weeks",
    "Raise your shops' average reputation to 255",
    "Take $10,000 in sales",
    "Keep three shops open",
    "Hold on to it for two weeks",
    "Outlast every rival in the city",
    "Stay in business for three weeks",
    "Close down every rival shop",
    "Hold out until the second chain arrives",
    "Drive both rival chains out of town",
    "Raise your shops' average reputation above 90",
    "Raise your shops' average reputation above 120",
    "Raise your shops' average reputation above 160",
    "Close down every rival shop",
    "Build the best chain in the city",
};
// Keys 520 to 540 make 540 - 520 + 1 = 21 texts. A text added or removed without moving the key
// range stops the build here, where it would otherwise shift the later goals or read past the
// array.
static_assert(std::size(kObjectiveTexts) ==
              kMkdataLastObjectiveText - kMkdataFirstObjectiveText + 1);

PdaButtonSpec ReportButton(const char* name, float x, float y, std::array<float, 4> colour,
                           const char* label, const char* tip, const char* caption) {
    // All report buttons share the size 200 x 50, so the two on the accounts page, 220 apart in y,
    // do not overlap.
    return {name, x, y, 200, 50, colour, {label}, {tip}, false, {}, caption};
}

// The buttons sit left of the figures' column (x 406 and 475 on).
PdaPageSpec DailyAccountsPage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = kMkdataDailyAccountsPage;
    page.colour = {30, 50, 40, 255};
    page.buttons = {
        ReportButton("inventorySales-btn", 60, 300, {190, 140, 40, 255}, "inventorySales",
                     "TList Hottest Selling Product Details", "Best seller"),
        ReportButton("exit-btn", 60, 520, {200, 50, 40, 255}, "exit", "TExit This Menu", "Exit"),
    };
    // Each name is paired with the y of its row, and all of them share the column at x 475.
    page.words = PdaPage_FigureNames(475, {{218, "Cash"},
                                           {253, "Wages"},
                                           {290, "Stock bought"},
                                           {324, "Other costs"},
                                           {359, "Total costs"},
                                           {430, "Profit"}});
    return page;
}

PdaPageSpec HottestProductPage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = kMkdataHottestProductPage;
    page.colour = {50, 40, 30, 255};
    page.buttons = {
        ReportButton("exit-btn", 60, 520, {200, 50, 40, 255}, "exit", "TExit This Menu", "Exit")};
    // The last figure is the shop's count of the day's visits (an eat-in
    // customer counts twice), not a day number.
    page.words = PdaPage_FigureNames(
        406, {{205, "Takings"}, {241, "Best seller"}, {270, "Units sold"}, {306, "Visits"}});
    return page;
}

}  // namespace

const PdaPageSpec& Mkdata_DailyAccountsPage() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and all callers see the same spec.
    static const PdaPageSpec page = DailyAccountsPage();
    return page;
}

const PdaPageSpec& Mkdata_HottestProductPage() {
    static const PdaPageSpec page = HottestProductPage();
    return page;
}

bool Mkdata_WriteEndOfDayPages(const std::string& dir) {
    return Mkdata_WritePdaPage(dir, Mkdata_DailyAccountsPage()) &&
           Mkdata_WritePdaPage(dir, Mkdata_HottestProductPage());
}

bool Mkdata_WriteObjectivesPictures(const std::string& dir) {
    for (const ObjectivesPicture& picture : kMkdataObjectivesPictures) {
        Picture solid = PdaPage_Solid(kMkdataObjectivesWidth, picture.height, picture.rgb);
        // The first character is tested, so an empty caption leaves the picture plain, while a
        // null one is not allowed. Otherwise the caption gets the whole picture as its box, and a
        // failed drawing stops the run before this picture is written.
        if ((*picture.caption &&
             !Mkdata_DrawCaption(solid, {0, 0, kMkdataObjectivesWidth, picture.height},
                                 picture.caption)) ||
            !PdaPage_WritePicture(dir, picture.name, solid))
            return false;
    }
    return true;
}

std::vector<std::string> Mkdata_EndOfDayTexts() {
    std::vector<std::string> lines = {"49 0 ObjectiveNumber Objective %d",
                                      "50 0 NoBestSeller No sales today"};
    // The key is split into group and entry: 520 gives 520 / 256 = 2 and 520 % 256 = 8, so the
    // first line starts "2 8 Objective520", and 540 ends the run with "2 28 Objective540".
    // Subtracting the first key turns the same number into the array index, 0 to 20.
    for (int key = kMkdataFirstObjectiveText; key <= kMkdataLastObjectiveText; ++key)
        lines.push_back(std::to_string(key / 256) + " " + std::to_string(key % 256) + " Objective" +
                        std::to_string(key) + " " +
                        kObjectiveTexts[key - kMkdataFirstObjectiveText]);
    return lines;
}
