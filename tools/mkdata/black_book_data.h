#pragma once
// What the city's contacts book reads: "Menus/BlackBook/" holds its page
// "BlackBook.anm" (an 800 x 600 sheet with a hole where the Don's mood bar
// goes and a button per contact, the Don and the close corner),
// "mercenaries.xml" (nine prices, 39 node texts named in the language
// table) and its pictures, each a solid colour of its own, like the grey
// "Misc/Textures/tx8_greyout"; its texts 9216-9238 and the room's buttons'
// 9728-9730 and money format 9743.

#include <cstdint>
#include <string>
#include <vector>

// The page's buttons in its own pixels, y downward, by message label.
struct MkdataBookButton {
    const char* label;
    float x, y, width, height;
};
inline constexpr MkdataBookButton kMkdataBookButtons[] = {
    {"tonyContact", 480, 120, 200, 50},   {"jimmyContact", 480, 190, 200, 50},
    {"lillieContact", 480, 260, 200, 50}, {"donContact", 480, 330, 200, 50},
    {"close_bb", 740, 20, 40, 40},
};
// The sheet's colour, R, G, B.
inline constexpr uint8_t kMkdataBookSheet[3] = {235, 220, 180};
// The jobs' prices in whole units, nodes 6 to 14.
inline constexpr int32_t kMkdataJobPrices[9] = {5000, 7500, 10000, 4000, 6000,
                                                8000, 3000, 2500,  12000};

// The solid colour of the picture of that name (its path below the data
// directory without extension) as 0xRRGGBB; 0 for a name the book lacks.
uint32_t Mkdata_BlackBookColour(const std::string& name);
// False when a file cannot be written; the page needs a running engine.
bool Mkdata_WriteBlackBook(const std::string& dir);
// "Menus/BlackBook/mercenaries.xml" alone (no engine needed).
bool Mkdata_WriteMercenaries(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_BlackBookTexts();
