#pragma once

// The country map's pictures ("Menus/CountryMap/": a map of each city, its
// mark named, the
// round buttons' highlight and OK's lit image) and the game set-up's texts
// (the objectives 520 to 540 and the campaign's "played before" 1024).

#include <cstdint>
#include <string>
#include <vector>

// Each picture's colour (R, G, B, A), so frame tests know what they see: a
// map's ground by city (0 Seattle, 1 Los Angeles, 2 New York), the disc of
// the highlight (transparent outside it) and the OK image.
uint32_t Mkdata_CountryMapColour(int city);
inline constexpr uint32_t kMkdataCityHighlightRgba = 0xF0D020FFu;
inline constexpr uint32_t kMkdataOkButtonRgba = 0x20C060FFu;

bool Mkdata_WriteCountryMap(const std::string& dir);
std::vector<std::string> Mkdata_CountryMapTexts();
