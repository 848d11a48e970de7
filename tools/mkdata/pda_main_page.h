#pragma once

// The organiser's main page: six menu buttons in two columns, then back,
// home and exit, each in a colour of its own, on an 800 x 600 page.

#include <string>

#include "tools/mkdata/pda_page_writer.h"

inline constexpr char kMkdataMainPage[] = "Menus/PDA/Main/Main.anm";

const PdaPageSpec& Mkdata_MainPage();
// An engine must be running.
bool Mkdata_WriteMainPage(const std::string& dir);
