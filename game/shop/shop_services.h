#pragma once

// The game services the shop library answers today (the release of the
// customer models at shutdown, the mini-game marker); the program's boot
// calls this after installing the absent set. The shop's view is made by
// the view's library.

struct GameServices;

void Shop_FillGameServices(GameServices& services);
