#pragma once
// What the radial menu reads: "Menus/RadialMenu/RadialMenu2.anm" (a clear
// 170 x 185 page with its six buttons, each sending its label when released
// over it and its tooltip label as the pointer comes over it; the organiser
// and city buttons, the display's and the kitchen's lie under the squares
// the menu greys out), the kitchen's selected and highlighted looks, the
// grey square and the menu's click and roll-over sounds.

#include <cstdint>
#include <string>

#include "tools/mkdata/pda_page_writer.h"

inline constexpr char kMkdataRadialMenu[] = "Menus/RadialMenu/RadialMenu2.anm";
inline constexpr uint32_t kMkdataKitchenSelectColour = 0xF0DC3C;
inline constexpr uint32_t kMkdataKitchenHighlightColour = 0xFFFFFF;
// The grey square: R, G, B and its alpha.
inline constexpr uint32_t kMkdataGreyOutColour = 0x808080;
inline constexpr uint8_t kMkdataGreyOutAlpha = 160;

const PdaPageSpec& Mkdata_RadialMenuPage();
// False when a file cannot be written; the page needs a running engine (one
// is started when none runs).
bool Mkdata_WriteRadialMenu(const std::string& dir);
