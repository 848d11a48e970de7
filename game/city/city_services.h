#pragma once

// The game services the city view answers: loading and clearing the city,
// refreshing its store models, placing a new rival's store, and the
// icon overlay's rebuild, update and new rival icons. The
// program's boot calls this after installing the absent set.

struct GameServices;

void City_FillGameServices(GameServices& services);
