#pragma once

// The game services the game screens library answers today (the session's
// message boxes, the menu pages' shared world); the program's boot calls
// this after installing the absent set.

struct GameServices;

void Screens_FillGameServices(GameServices& services);
