#pragma once

// The organiser's facilities page: its animation (every label the page
// binds, the focus buttons marked on their looks), its two marks and two
// tab pictures, and its texts.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

const PdaPageSpec& Mkdata_FacilitiesPage();
bool Mkdata_WriteFacilitiesPictures(const std::string& dir);
// The language table's lines 2048 to 2054: the refusals, the upgrade
// question and the price.
std::vector<std::string> Mkdata_FacilitiesTexts();

// The pictures' solid colours (0xRRGGBB), as the tests read them back.
inline constexpr uint32_t kMkdataOwnedMarkRgb = 0x30C040;
inline constexpr uint32_t kMkdataUpgradeMarkRgb = 0xE03030;
inline constexpr uint32_t kMkdataShopFloorTabRgb = 0x3060E0;
inline constexpr uint32_t kMkdataKitchenTabRgb = 0xE09020;
