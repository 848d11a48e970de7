#pragma once
// What the radial menu reads: "Menus/RadialMenu/RadialMenu2.anm" (a clear
// 170 x 185 page with its six buttons, each sending its label when released
// over it and its tooltip label as the pointer comes over it; the organiser
// and city buttons, the display's and the kitchen's lie under the squares
// the menu greys out), the kitchen's selected and highlighted looks, the
// grey square and the menu's click and roll-over sounds.

#include <cstdint>
#include <string>

#include "tools/mkdata/palette.h"
#include "tools/mkdata/pda_page_writer.h"

inline constexpr char kMkdataRadialMenu[] = "Menus/RadialMenu/RadialMenu2.anm";
inline constexpr uint32_t kMkdataKitchenSelectColour = mkdata::palette::kKitchenSelect;
inline constexpr uint32_t kMkdataKitchenHighlightColour = mkdata::palette::kKitchenHighlight;
// The grey square: R, G, B and its alpha.
inline constexpr uint32_t kMkdataGreyOutColour = mkdata::palette::kGreyOut;
inline constexpr uint8_t kMkdataGreyOutAlpha = mkdata::palette::kGreyOutAlpha;

const PdaPageSpec& Mkdata_RadialMenuPage();
// False when a file cannot be written; the page needs a running engine (one
// is started when none runs).
bool Mkdata_WriteRadialMenu(const std::string& dir);
