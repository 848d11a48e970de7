/*
 * Describes three organiser pages as data: a background colour, buttons with their boxes, colours,
 * clicks and roll-overs, then captions and the shared bottom row. The specs are built once and
 * handed out by page id. Separate functions write the pictures that go with the pages, painted as
 * flat rectangles with a darker rim, and list the text lines.
 */
#include "tools/mkdata/pda_advertising_reputation.h"

#include <filesystem>

#include "game/screens/organiser/pda_page_ids.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace fs = std::filesystem;

namespace {

using Colour = std::array<float, 4>;

// A button whose focus mark is the second box of its looks.
PdaButtonSpec OverFocused(const char* name, float x, float y, float width, float height,
                          Colour colour, std::vector<std::string> clicks,
                          std::vector<std::string> rollOvers) {
    // The order is name, box, colour, clicks, roll-overs; the last two are both string lists, so
    // swapping them would still compile.
    PdaButtonSpec b{name, x, y, width, height, colour, std::move(clicks), std::move(rollOvers)};
    b.focusAsSecondBox = true;
    return b;
}

PdaPageSpec AdvertisingPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::Advertising);
    page.colour = {36, 52, 70, 255};
    // This assignment replaces the whole list, so it has to come before the lamps and the bottom
    // row are added. The middle tab and the two budget buttons have empty click lists and carry
    // only a tip.
    page.buttons = {
        OverFocused("accountsAccounts-btn", 100, 120, 180, 50, {60, 150, 90, 255}, {"accounts"},
                    {"TAccounts Page"}),
        OverFocused("accounts_marketing-btn", 310, 120, 180, 50, {150, 120, 60, 255}, {},
                    {"TAdvertising Page"}),
        OverFocused("accountsLoans-btn", 520, 120, 180, 50, {120, 70, 160, 255}, {"loans"},
                    {"TLoans Page"}),
        // The page steps the budget itself where these lie.
        {"budgetDwn-btn", 362, 208, 50, 37, {170, 60, 60, 255}, {}, {"TDecrease your budget"}},
        {"budgetUp-btn", 590, 208, 50, 37, {60, 170, 60, 255}, {}, {"TIncrease your budget"}},
    };
    // The lock lamps stay bare: the page lights the locked ones.
    PdaPage_SetCaptions(page, {{"accountsAccounts-btn", "Accounts"},
                               {"accounts_marketing-btn", "Advertising"},
                               {"accountsLoans-btn", "Loans"},
                               {"budgetDwn-btn", "-"},
                               {"budgetUp-btn", "+"}});
    // The lock lamps: channels 0 to 2 on the left, 3 to 5 on the right.
    const float lampX[2] = {363, 690};
    const float lampY[3] = {277, 347, 418};
    // c / 3 picks the column and c % 3 the row, while names count from 1: c = 4 lies at x 690, y
    // 347, is called lock5-btn and sends dl5.
    for (int c = 0; c < 6; ++c) {
        const std::string n = std::to_string(c + 1);
        page.buttons.push_back({"lock" + n + "-btn",
                                lampX[c / 3],
                                lampY[c % 3],
                                18,
                                28,
                                {90, 90, 110, 255},
                                {"dl" + n},
                                {}});
    }
    PdaPage_AddBottomRow(page, PdaPage_StandardRowTips(), true);
    return page;
}

// A comments scroll button beside the box, sending its label on release.
PdaButtonSpec ScrollButton(const std::string& label, float y, const char* tip) {
    // One label gives both the name and the click: "scrollUp" makes the button scrollUp-btn, which
    // sends scrollUp.
    return {label + "-btn", 693, y, 40, 30, {90, 110, 140, 255}, {label}, {tip}};
}

PdaPageSpec PlayerReputationPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::PlayerReputation);
    page.colour = {30, 40, 56, 255};
    page.buttons = {
        ScrollButton("scrollUp", 222, "TScroll Up Through Customer Comments"),
        ScrollButton("scrollDown", 470, "TScroll Down Through Customer Comments"),
        OverFocused("competitors-btn", 150, 440, 200, 45, {170, 90, 40, 255}, {"competitors"},
                    {"rollover", "TCompetitors Page"}),
    };
    // Captions go by the full button name, so the "-btn" that ScrollButton appends is written out
    // here.
    PdaPage_SetCaptions(
        page,
        {{"scrollUp-btn", "Up"}, {"scrollDown-btn", "Dn"}, {"competitors-btn", "Competitors"}});
    PdaPage_AddBottomRow(page, PdaPage_StandardRowTips(), true);
    return page;
}

// Adds nothing but the bottom row, and so sets no captions.
PdaPageSpec CompetitorReputationPage() {
    PdaPageSpec page;
    page.path = PdaPage_Animation(PdaPageId::CompetitorReputation);
    page.colour = {44, 36, 56, 255};
    PdaPage_AddBottomRow(page, PdaPage_StandardRowTips(), true);
    return page;
}

// A square of one colour inside a darker rim.
Picture Square(int32_t width, int32_t height, uint32_t rgb) {
    // Four bytes a pixel, appended row by row from the top left, so the loops must keep y outside
    // and x inside.
    Picture picture{width, height, 4, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The rim is two pixels on each side: an 18 by 28 picture keeps 14 by 24 of full
            // colour, and one four pixels wide or less would be all rim.
            const bool rim = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            // Shifts 16, 8 and 0 take red, green and blue in that order. On the rim each is
            // halved, so 0xF0D020 becomes 0x786810.
            for (int shift : {16, 8, 0}) {
                const uint8_t c = uint8_t(rgb >> shift);
                picture.pixels.push_back(rim ? uint8_t(c / 2) : c);
            }
            // Alpha is full on the rim too; only the colour darkens there.
            picture.pixels.push_back(0xFF);
        }
    return picture;
}

bool WriteSquare(const std::string& dir, const char* name, int32_t w, int32_t h, uint32_t rgb) {
    // The name may hold subfolders below dir and comes without its extension.
    return Mkdata_WritePng((fs::path(dir) / (std::string(name) + ".png")).string(),
                           Square(w, h, rgb));
}

}  // namespace

const PdaPageSpec* Mkdata_AdvertisingReputationPage(int pageId) {
    // All three specs are built on the first call, whichever id it asks for, and live until the
    // program ends. Callers get a pointer to the shared constant spec and must not free it.
    static const PdaPageSpec advertising = AdvertisingPage();
    static const PdaPageSpec player = PlayerReputationPage();
    static const PdaPageSpec competitors = CompetitorReputationPage();
    switch (pageId) {
        case PdaPageId::Advertising:
            return &advertising;
        case PdaPageId::PlayerReputation:
            return &player;
        case PdaPageId::CompetitorReputation:
            return &competitors;
        // Null tells the caller that the page is not one of these three.
        default:
            return nullptr;
    }
}

bool Mkdata_WriteAdvertisingReputationPictures(const std::string& dir) {
    // The lamp picture is 18 by 28, the size of the lock buttons on the advertising page, so the
    // two sizes should change together. The first failed write stops the rest, and pictures
    // already written stay.
    return WriteSquare(dir, "Menus/PDA/Advertising/accounts-marketing_lockon", 18, 28, 0xF0D020) &&
           WriteSquare(dir, "Menus/PDA/Advertising/marketing-btn", 35, 37, 0xD0D0D8) &&
           WriteSquare(dir, "Menus/PDA/PlayerReputation/shop_icon", kMkdataShopIconSize,
                       kMkdataShopIconSize, kMkdataShopIconRgb);
}

// Group 45, entry 1 gets the key 45 x 256 + 1 = 11521. The %d is left for a number to be filled
// in, and the comment line's trailing space is part of its text.
std::vector<std::string> Mkdata_AdvertisingReputationTexts() {
    // "group entry name text", the key being group x 256 + entry.
    return {"45 0 AccountsShopTab Shop %d", "45 1 AccountsAllShops All shops",
            "72 0 CustomerComment Shop %d: "};
}
