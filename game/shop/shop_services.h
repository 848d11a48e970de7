#pragma once

// The game services the shop library answers: the shop views the model
// makes, the release of the customer models at shutdown, the mini-game
// marker and the visiting henchman; the program's boot calls this after
// installing the absent set.

struct GameServices;

void Shop_FillGameServices(GameServices& services);
