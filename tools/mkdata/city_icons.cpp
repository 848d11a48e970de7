/*
 * Draws the city overlay's icons as coloured squares with a short word on each, plus two highlight
 * rings, and writes them as PNG files. IconFaces is the one list behind the icons: an icon's place
 * in it is the number IconColour turns into a colour, so the writer and the lookup by name agree
 * without a stored colour. The tooltip texts stand apart from that list.
 */
#include "tools/mkdata/city_icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/city_layout.h"
#include "tools/mkdata/city_table.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/loading_pictures.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kIconSize = 64;

// A square of one colour, R, G, B, A.
Picture Solid(uint8_t r, uint8_t g, uint8_t b) {
    Picture picture{kIconSize, kIconSize, 4, {}};
    for (int32_t i = 0; i < kIconSize * kIconSize; ++i)
        picture.pixels.insert(picture.pixels.end(), {r, g, b, 255});
    return picture;
}

// Icon k's colour as 0xRRGGBB: red alone tells the icons apart (k stays
// below 27).
uint32_t IconColour(int k) {
    // Icon 8, "shop", gets red 94, green 184 and blue 776 % 256 = 8, so 0x5EB808. Red reaches 254
    // at k = 28; one more would carry out of its byte.
    return uint32_t(30 + 8 * k) << 16 | uint32_t(240 - 7 * k) << 8 | uint32_t(k * 97 % 256);
}

// False when the word does not fit the icon.
bool DrawIcon(int k, const std::string& word, Picture* picture) {
    const uint32_t rgb = IconColour(k);
    *picture = Solid(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    // In a box of 64 every caption size passes the height test, so only the width counts: a margin
    // of 8 on each side leaves 48 pixels for the word.
    return Mkdata_DrawCaption(*picture, {0, 0, kIconSize, kIconSize}, word);
}

// A ring, opaque at its middle and fading to clear at both edges.
Picture Ring(uint8_t r, uint8_t g, uint8_t b) {
    Picture picture{kIconSize, kIconSize, 4, {}};
    for (int32_t y = 0; y < kIconSize; ++y)
        for (int32_t x = 0; x < kIconSize; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            // Distance from the ring's middle line, whose radius is 26. At 2.5 off it alpha is
            // 0.5, stored as 127; from 5 off the clamp gives 0, as a negative value would not fit
            // the byte.
            const float edge = std::fabs(std::sqrt(dx * dx + dy * dy) - 26.0f);
            const float alpha = std::fmax(0.0f, 1.0f - edge / 5.0f);
            picture.pixels.insert(picture.pixels.end(), {r, g, b, uint8_t(alpha * 255.0f)});
        }
    return picture;
}

struct IconFace {
    std::string name;
    std::string word;  // what the icon leads to, for a player who has no tips yet
};

// The icons in the order their colours are given.
std::vector<IconFace> IconFaces() {
    using mkdata::city::kDistrictWords;
    // A row inserted here shifts the colours of the icons after it.
    std::vector<IconFace> faces = {{"city", "Areas"},
                                   {"city_cbd", kDistrictWords[0]},
                                   {"city_district", kDistrictWords[1]},
                                   {"city_residential", kDistrictWords[2]},
                                   {"city_harbour", kDistrictWords[3]},
                                   {"city_industrial1", kDistrictWords[4]},
                                   {"city_industrial2", kDistrictWords[5]},
                                   {"city_suburbs", kDistrictWords[6]},
                                   {"shop", "Shops"},
                                   {"competitor", "Rivals"},
                                   {"wholesale", "Trade"},
                                   {"wholesale_food", "Food"},
                                   {"wholesale_clothing", "Clothes"},
                                   {"don_icon", "Don"},
                                   {"influence", "Power"}};
    // A shop and its disabled form take neighbouring places, so they share a word but differ in
    // colour. They fill 15 to 22, and rival i lands at 22 + i, so more chains push towards
    // IconColour's limit.
    for (int i = 1; i <= 4; ++i) {
        const std::string shop = "shop" + std::to_string(i), word = "Shop " + std::to_string(i);
        faces.push_back({shop, word});
        faces.push_back({shop + "_disabled", word});
    }
    for (int i = 1; i <= kMkdataRivalChains; ++i)
        faces.push_back({"competitor" + std::to_string(i), "Rival " + std::to_string(i)});
    return faces;
}

}  // namespace

uint32_t Mkdata_CityIconColour(const std::string& name) {
    const std::vector<IconFace> faces = IconFaces();
    const auto found = std::find_if(faces.begin(), faces.end(),
                                    [&](const IconFace& face) { return face.name == name; });
    // The 0 cannot be mistaken for an icon's colour, since red is at least 30. The highlight rings
    // are not in the list and give 0 too.
    return found == faces.end() ? 0 : IconColour(int(found - faces.begin()));
}

std::vector<std::string> Mkdata_CityIconNames() {
    std::vector<std::string> names;
    for (const IconFace& face : IconFaces()) names.push_back(face.name);
    return names;
}

bool Mkdata_WriteCityIcons(const std::string& dir) {
    const fs::path folder = fs::path(dir) / "Menus" / "City";
    const std::vector<IconFace> faces = IconFaces();
    // The first word that does not fit, or file that cannot be written, ends the run before the
    // rings are drawn.
    for (size_t k = 0; k < faces.size(); ++k) {
        Picture picture;
        if (!DrawIcon(int(k), faces[k].word, &picture) ||
            !Mkdata_WritePng((folder / (faces[k].name + ".png")).string(), picture))
            return false;
    }
    return Mkdata_WritePng((folder / "largeIcon_hilight.png").string(), Ring(255, 230, 60)) &&
           Mkdata_WritePng((folder / "smallIcon_hilight.png").string(), Ring(255, 255, 255));
}

std::vector<std::string> Mkdata_CityIconTexts() {
    // The numbers follow from 35 * 256 = 8960, so entry 12 is 8972. In entry 11 %d takes the mood
    // and %% becomes one percent sign, so that text has to go through formatting.
    return {"35 0 IconWholesale Wholesalers and the Don",
            "35 1 IconFoodWholesaler Food wholesaler",
            "35 2 IconClothingWholesaler Clothing wholesaler",
            "35 3 IconDon The Don",
            "35 4 IconRivals Competitors",
            "35 5 IconShop1 Shop 1",
            "35 6 IconShop2 Shop 2",
            "35 7 IconShop3 Shop 3",
            "35 8 IconShop4 Shop 4",
            "35 9 IconShops Your shops",
            "35 10 IconDistricts Districts",
            "35 11 IconDonMood The Don's mood: %d%%",
            "35 12 IconInfluence Show or hide the districts' influence"};
}
