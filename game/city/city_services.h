#pragma once

// The game services the city view answers: loading and clearing the city,
// refreshing its store models and placing a new rival's store. The
// program's boot calls this after installing the absent set.

struct GameServices;

void City_FillGameServices(GameServices& services);
