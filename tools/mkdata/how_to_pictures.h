#pragma once

// The mini-games' how-to pictures: each fills the how-to panel in its own
// colour, with "Continue" written where the panel's continue button lies,
// since that button draws nothing until the pointer is over it.

#include <cstdint>
#include <string>

// Writes folder/name.png; false when it cannot be written.
bool Mkdata_WriteHowToPicture(const std::string& folder, const std::string& name, uint32_t rgba);
