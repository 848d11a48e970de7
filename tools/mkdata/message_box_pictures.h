#pragma once

// The popup boxes' pictures: the nine frame pieces, the tick, cross and
// arrow buttons with their roll-over looks, the slider bevels, and the
// list slider's thumb.

#include <string>

// Writes them below dir; false when a file cannot be written.
bool Mkdata_WriteMessageBox(const std::string& dir);
