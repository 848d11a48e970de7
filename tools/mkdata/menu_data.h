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

// The sample menu page "Menus/Sample/sample_&.anm" beside its panel texture:
// a 240 x 120 page on a textured panel with the buttons "close-btn" and
// "back_btn" (message tags "rMain" and "rBack") and a label. Its matrices
// and texture come from the engine's writers: an engine must be running.
inline constexpr char kMkdataMenuPage[] = "Menus/Sample/sample.anm";
bool Mkdata_WriteMenuPage(const std::string& dir);
