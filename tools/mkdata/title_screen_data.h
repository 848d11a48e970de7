#pragma once
// What the title screen and its credits read: the pictures of
// "Menus/TitleScreen/" (the seven page backgrounds at the page's size,
// opaque under each item in the item's own colour with its caption and
// transparent elsewhere but for the exit button's word; the roll-over
// looks, each one colour, the items' and buttons' as large as they are
// with their captions, the difficulties' shared one a frame; the back
// button, the hint box, the logo with its mask, the credits' backdrop),
// "Misc/credits.txt", the menu's sounds and title music, and texts 1792 and
// 1795-1803.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/palette.h"
#include "tools/mkdata/title_items.h"

// The logo (its left half under the mask, its right half bare) and the
// mask, each drawn at half this size.
inline constexpr int32_t kMkdataTitleLogoWidth = 256;
inline constexpr int32_t kMkdataTitleLogoHeight = 128;
inline constexpr uint32_t kMkdataTitleLogoRgb = mkdata::palette::kTitleLogo;

// The colour (0xRRGGBB) of a roll-over look by its picture name; 0 for none.
uint32_t Mkdata_TitleRollOverColour(const std::string& name);
// The credits' sample text: both heading kinds, empty lines, the pause mark.
std::string Mkdata_CreditsText();
// False when a file cannot be written.
bool Mkdata_WriteTitleScreen(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_TitleScreenTexts();
