#pragma once

// The clothing wholesaler's three pages: their animations (800 x 600, every
// label the pages bind), the four icon atlases of the generated accessories
// and the pages' texts.

#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

// The page of that id when it is one of the three, else null.
const PdaPageSpec* Mkdata_ClothingPage(int pageId);
// "Girls/Textures/tex_accs_<type>.png": 256 x 256, each accessory of the
// type a 32-pixel cell of its colour at its record's rectangle, the rest clear.
bool Mkdata_WriteClothingAtlases(const std::string& dir);
// The colour (0xRRGGBB) of an accessory's atlas cell.
uint32_t Mkdata_ClothingCellColour(int accessoryId);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_ClothingPageTexts();
