#include "tools/mkdata/pda_main_page.h"

namespace {

// A menu button: its label sent on release, its roll-over label as the
// pointer comes over it.
PdaButtonSpec MenuButton(const char* name, float x, float y, std::array<float, 4> colour,
                         const char* label, const char* rollOver, const char* caption) {
    return {name, x, y, 220, 90, colour, {label}, {rollOver}, false, {}, caption};
}

// A button of the bottom row, above the time menu's reputation bar at 800 x
// 600: its focus mark is on its down look.
PdaButtonSpec RowButton(const char* name, float x, std::array<float, 4> colour,
                        std::vector<std::string> labels, const char* tip, const char* caption) {
    return {name, x, 470, 140, 60, colour, std::move(labels), {"rollover", tip}, true, {}, caption};
}

PdaPageSpec MainPage() {
    PdaPageSpec page;
    page.path = kMkdataMainPage;
    page.buttons = {
        MenuButton("mm_reputation-btn", 150, 140, {200, 40, 40, 255}, "reputation", "rReputation",
                   "Reputation"),
        MenuButton("mm_accounts-btn", 430, 140, {40, 170, 60, 255}, "accounts", "rAccounts",
                   "Accounts"),
        MenuButton("mm_products-btn", 150, 250, {40, 80, 200, 255}, "products", "rProducts",
                   "Products"),
        MenuButton("mm_facilities-btn", 430, 250, {220, 140, 30, 255}, "facilities", "rFacilities",
                   "Facilities"),
        MenuButton("mm_recruit-btn", 150, 360, {150, 50, 180, 255}, "recruitment", "rRecruitment",
                   "Recruitment"),
        MenuButton("mm_staff-btn", 430, 360, {30, 160, 170, 255}, "staff", "rStaff", "Staff"),
        RowButton("back_btn", 150, {170, 170, 60, 255}, {"back"}, "TPrevious Page", "Back"),
        // Home is where the page already is: it only names itself.
        RowButton("home_btn", 330, {110, 70, 40, 255}, {}, "TReturn to Main Page", "Home"),
        RowButton("exit_btn", 510, {200, 60, 120, 255}, {"exit"}, "TExit the PDA", "Exit"),
    };
    return page;
}

}  // namespace

const PdaPageSpec& Mkdata_MainPage() {
    static const PdaPageSpec page = MainPage();
    return page;
}

bool Mkdata_WriteMainPage(const std::string& dir) {
    return Mkdata_WritePdaPage(dir, Mkdata_MainPage());
}
