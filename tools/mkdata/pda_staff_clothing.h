#pragma once

// The staff clothing page: its animation (800 x 600, every label the page
// binds, its eight focus buttons) and the wardrobe items' descriptions.

#include <string>
#include <vector>

#include "tools/mkdata/pda_page_writer.h"

const PdaPageSpec& Mkdata_StaffClothingPage();
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_StaffClothingTexts();
