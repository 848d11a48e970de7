/*
 * Describes the organiser's accounts and loans pages as data and writes them to disk with three
 * extra pictures. Each page is built once, on first request, and the same object then serves both
 * the writer and other callers. The builders set the path, colour and buttons first, then attach
 * captions by button name, then append the bottom row. The two larger pictures are painted pixel
 * by pixel onto a solid background. The text lines are built separately and only returned, not
 * written here.
 */
#include "tools/mkdata/pda_money_pages.h"

#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace {

PdaPageSpec AccountsPage() {
    PdaPageSpec page;
    page.path = kMkdataAccountsPage;
    page.colour = {30, 60, 70, 255};
    // Right of the figures and clear of the tab strip (95..460, 158..204).
    page.buttons = {
        PdaPage_BoxFocusButton("accountsTitle-btn", 600, 90, 160, 50, {60, 110, 120, 255}, {},
                               {"TAccounts Page"}),
        PdaPage_BoxFocusButton("accountsAdvertising-btn", 600, 160, 160, 50, {190, 120, 40, 255},
                               {"advertising"}, {"rollover", "TAdvertising Page"}),
        PdaPage_BoxFocusButton("accountsLoans-btn", 600, 230, 160, 50, {120, 60, 170, 255},
                               {"loans"}, {"rollover", "TLoans Page"}),
    };
    // Each number is the y its figure is printed from, and 477 is the x the figures start at. The
    // name boxes therefore end at 469, eight pixels short of the figures.
    page.words = PdaPage_FigureNames(477, {{220, "Takings"},
                                           {253, "Wages"},
                                           {291, "Stock"},
                                           {325, "Loans"},
                                           {358, "Total costs"},
                                           {430, "Profit"}});
    // Captions are found by exact button name, so this must follow the assignment of the buttons,
    // and a renamed button needs its entry here renamed too.
    PdaPage_SetCaptions(page, {{"accountsTitle-btn", "Accounts"},
                               {"accountsAdvertising-btn", "Advertising"},
                               {"accountsLoans-btn", "Loans"}});
    // The row is appended last because assigning the button list above would discard it. It brings
    // its own captions. Here the three buttons send only "rollover", with no tip label.
    PdaPage_AddBottomRow(page, {{"rollover"}, {"rollover"}, {"rollover"}}, true);
    return page;
}

PdaPageSpec LoansPage() {
    PdaPageSpec page;
    page.path = kMkdataLoansPage;
    page.colour = {50, 40, 70, 255};
    // The loan buttons sit left of their ticks (x 242) in the rate rows; the
    // panel's cancel and confirm spots (373 and 426, 367) stay clear.
    page.buttons = {
        PdaPage_BoxFocusButton("accounts-btn", 40, 120, 150, 45, {40, 170, 60, 255}, {"accounts"},
                               {"TAccounts Page"}),
        PdaPage_BoxFocusButton("advertising-btn", 210, 120, 150, 45, {190, 120, 40, 255},
                               {"advertising"}, {"TAdvertising Page"}),
        PdaPage_BoxFocusButton("loans-btn", 380, 120, 150, 45, {120, 60, 170, 255}, {"loans"},
                               {"TLoans"}),
        PdaPage_BoxFocusButton("5k-btn", 60, 250, 170, 30, {70, 130, 180, 255}, {"5k"},
                               {"TRequest a $5000 Loan"}),
        PdaPage_BoxFocusButton("10k-btn", 60, 285, 170, 30, {70, 140, 170, 255}, {"10k"},
                               {"TRequest a $10000 Loan"}),
        PdaPage_BoxFocusButton("15k-btn", 60, 318, 170, 30, {70, 150, 160, 255}, {"15k"},
                               {"TRequest a $15000 Loan"}),
        PdaPage_BoxFocusButton("20k-btn", 60, 353, 170, 30, {70, 160, 150, 255}, {"20k"},
                               {"TRequest a $20000 Loan"}),
        PdaPage_BoxFocusButton("lumpsum-btn", 60, 400, 170, 35, {170, 150, 60, 255}, {"lumpsum"},
                               {"TMake a Lumpsum Payment"}),
    };
    PdaPage_SetCaptions(page, {{"accounts-btn", "Accounts"},
                               {"advertising-btn", "Advertising"},
                               {"loans-btn", "Loans"},
                               {"5k-btn", "Borrow $5,000"},
                               {"10k-btn", "Borrow $10,000"},
                               {"15k-btn", "Borrow $15,000"},
                               {"20k-btn", "Borrow $20,000"},
                               {"lumpsum-btn", "Pay back"}});
    // Unlike the accounts page, this row sends only the tips, without the "rollover" label.
    PdaPage_AddBottomRow(page, {{"TPrevious Page"}, {"TReturn to Main Page"}, {"TExit the PDA"}},
                         true);
    return page;
}

// Sets one pixel from 0xRRGGBB and ignores points outside the picture, so callers may draw past an
// edge. The offset assumes four bytes per pixel. The fourth byte is left alone, so the opaque
// alpha from the solid background stays.
void Paint(Picture& picture, int32_t x, int32_t y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    uint8_t* p = &picture.pixels[size_t(y * picture.width + x) * 4];
    p[0] = uint8_t(rgb >> 16);
    p[1] = uint8_t(rgb >> 8);
    p[2] = uint8_t(rgb);
}

// The panel drawn over 400 x 200 page pixels: a light sheet, a dark entry
// strip round the typed amount, and the cancel (red) and confirm (green)
// discs where the page takes their clicks.
Picture AmountPanel() {
    // Drawn at half the page size, so one picture pixel covers two page pixels each way. The entry
    // strip at x 90 to 159 spans 140 page pixels.
    Picture picture = PdaPage_Solid(200, 100, 0xD8D0B0);
    for (int32_t y = 20; y < 34; ++y)
        for (int32_t x = 90; x < 160; ++x) Paint(picture, x, y, 0x302818);
    const struct {
        int32_t cx;
        uint32_t rgb;
    } discs[] = {{87, 0xC03020}, {113, 0x30A040}};
    // Each disc has radius 11 round (cx, 83), 121 being 11 squared. The red one covers x 76 to 98
    // and the green one 102 to 124, so they do not touch. Moving a disc means moving the spot
    // where the page takes the click as well.
    for (const auto& disc : discs)
        for (int32_t y = 72; y < 95; ++y)
            for (int32_t x = disc.cx - 11; x <= disc.cx + 11; ++x)
                if ((x - disc.cx) * (x - disc.cx) + (y - 83) * (y - 83) <= 121)
                    Paint(picture, x, y, disc.rgb);
    return picture;
}

// A green tick on white.
Picture Tick() {
    // Two strokes, each four pixels thick downward. The short one falls from (6, 14) to (13, 21),
    // and the long one starts at that same point and rises to (26, 8), so the arms join without a
    // gap.
    Picture picture = PdaPage_Solid(32, 32, 0xFFFFFF);
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t w = 0; w < 4; ++w) Paint(picture, 6 + i, 14 + i + w, 0x20A030);
    for (int32_t i = 0; i < 14; ++i)
        for (int32_t w = 0; w < 4; ++w) Paint(picture, 13 + i, 21 - i + w, 0x20A030);
    return picture;
}

}  // namespace

const PdaPageSpec& Mkdata_AccountsPage() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const PdaPageSpec page = AccountsPage();
    return page;
}

const PdaPageSpec& Mkdata_LoansPage() {
    static const PdaPageSpec page = LoansPage();
    return page;
}

bool Mkdata_WriteMoneyPages(const std::string& dir) {
    // The chain stops at the first failure. Files written before it stay on disk, and the later
    // ones are not attempted.
    return Mkdata_WritePdaPage(dir, Mkdata_AccountsPage()) &&
           Mkdata_WritePdaPage(dir, Mkdata_LoansPage()) &&
           PdaPage_WritePicture(dir, "Menus/PDA/Accounts/Accounts_018",
                                PdaPage_Solid(68, 25, 0x3A7A8C)) &&
           PdaPage_WritePicture(dir, "Menus/PDA/Loans/accounts-paylumpsum-img", AmountPanel()) &&
           PdaPage_WritePicture(dir, "Misc/Textures/tx8_misc_tick", Tick());
}

std::vector<std::string> Mkdata_MoneyPageTexts() {
    std::vector<std::string> lines = {
        "10 0 LoanNoneToRepay You have no loans to repay.",
        "10 1 LoanRefused The bank will not lend more: two loans are the most you can hold.",
        "10 2 LoanReputationLow Your shops' reputation is too low for this loan.",
        "10 3 LumpSumAboveDebt That is more than you owe.",
        "10 4 LumpSumNoCash You do not have that much cash.",
        "38 3 MoneyFigure $%.2f",
    };
    // Digit d takes entry 5 + d of group 38: 0 gives "38 5 Digit0 0" and 9 gives "38 14 Digit9 9".
    // Entry 3 of the same group is the money format above, so new texts must keep out of 5 to 14.
    for (int digit = 0; digit <= 9; ++digit)
        lines.push_back("38 " + std::to_string(5 + digit) + " Digit" + std::to_string(digit) + " " +
                        std::to_string(digit));
    return lines;
}
