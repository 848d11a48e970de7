#include "tools/mkdata/end_of_day_data.h"

#include "tools/mkdata/loading_pictures.h"

namespace {

PdaButtonSpec ReportButton(const char* name, float x, float y, std::array<float, 4> colour,
                           const char* label, const char* tip) {
    return {name, x, y, 200, 50, colour, {label}, {tip}, false};
}

// The buttons sit left of the figures' column (x 406 and 475 on).
PdaPageSpec DailyAccountsPage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = kMkdataDailyAccountsPage;
    page.colour = {30, 50, 40, 255};
    page.buttons = {
        ReportButton("inventorySales-btn", 60, 300, {190, 140, 40, 255}, "inventorySales",
                     "TList Hottest Selling Product Details"),
        ReportButton("exit-btn", 60, 520, {200, 50, 40, 255}, "exit", "TExit This Menu"),
    };
    return page;
}

PdaPageSpec HottestProductPage() {
    PdaPageSpec page;
    page.anchorMode = kPdaPageCentred;
    page.path = kMkdataHottestProductPage;
    page.colour = {50, 40, 30, 255};
    page.buttons = {
        ReportButton("exit-btn", 60, 520, {200, 50, 40, 255}, "exit", "TExit This Menu")};
    return page;
}

}  // namespace

const PdaPageSpec& Mkdata_DailyAccountsPage() {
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
    for (const ObjectivesPicture& picture : kMkdataObjectivesPictures)
        if (!PdaPage_WritePicture(
                dir, picture.name,
                PdaPage_Solid(kMkdataObjectivesWidth, picture.height, picture.rgb)))
            return false;
    return true;
}

std::vector<std::string> Mkdata_EndOfDayTexts() {
    return {"49 0 ObjectiveNumber Objective %d", "50 0 NoBestSeller No sales today"};
}
