#pragma once
// What the in-game menu reads: the fifteen pictures of "Menus/InGameMenu/",
// each a solid colour of its own (the two pause signs 128 x 32, the three
// panels 512 x 384 with the words of their controls, the index's roll-over
// looks as large as their buttons with their captions, the options' as
// frames clear inside, the rest 16 x 16), and its texts 4608-4616, 7683
// and 9746.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kMkdataPauseSignWidth = 128;
inline constexpr int32_t kMkdataPauseSignHeight = 32;

// The picture's colour (its name below "Menus/InGameMenu/") as 0xRRGGBB; 0
// for a name the menu lacks.
uint32_t Mkdata_InGameMenuColour(const std::string& name);
// False when a file cannot be written.
bool Mkdata_WriteInGameMenu(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_InGameMenuTexts();
