#pragma once
// The language lines of the game session's messages, the save descriptions
// and the mercenaries' outcomes: placeholder texts with the arguments each
// one is formatted with.

#include <string>
#include <vector>

// "group entry name text" lines.
std::vector<std::string> Mkdata_SessionTextLines();
