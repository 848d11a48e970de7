#pragma once
// What the time menu reads: "Menus/TimeMenu/LeftMenu.anm" (a clear 270 x 130
// page with the three speed buttons under the speed icons, each sending its
// speed label when released over it and "rollover" with its tooltip label
// as the pointer comes over it), the dial and the reputation bar's
// background in solid colours of their own, "Misc/Textures/rep_low.png",
// the roll-over sound and the texts of the day line and the weekdays. The
// cash's money format (9743) comes with the contacts book's texts.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/palette.h"
#include "tools/mkdata/pda_page_writer.h"

inline constexpr char kMkdataTimeMenu[] = "Menus/TimeMenu/LeftMenu.anm";
inline constexpr int32_t kMkdataDialSize = 96;
// The dial's and the reputation background's colours, R, G, B.
constexpr std::array<uint8_t, 3> Mkdata_RgbBytes(uint32_t rgb) {
    return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)};
}
inline constexpr std::array<uint8_t, 3> kMkdataDialColour =
    Mkdata_RgbBytes(mkdata::palette::kTimeDial);
inline constexpr std::array<uint8_t, 3> kMkdataRepBackgroundColour =
    Mkdata_RgbBytes(mkdata::palette::kReputationBackground);

const PdaPageSpec& Mkdata_TimeMenuPage();
// False when a file cannot be written; the page needs a running engine (one
// is started when none runs).
bool Mkdata_WriteTimeMenu(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_TimeMenuTexts();
