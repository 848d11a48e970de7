#pragma once

// The checks of a save file read aside: every value against the tables, the
// stored city and the field bounds (game/model/stored_bounds.h).

#include "game/model/save_game.h"

// True when the image can be applied; otherwise image.refused names the
// first field refused, in file order.
bool CheckSaveImage(const GameTables& tables, SaveImage& image);
