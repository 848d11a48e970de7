#pragma once

// What the menu pages read: the time menu's speed icons, the tutorial's
// arrow, the reputation bar, the four competitor icons and the texts of the
// rival box, the text panel and the button tips.

#include <string>
#include <vector>

// False when a file cannot be written.
bool Mkdata_WriteMenuTextures(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_MenuTexts();
