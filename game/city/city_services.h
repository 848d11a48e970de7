#pragma once

// The game services the city view answers: loading and clearing the city,
// refreshing its store models, placing a new rival's store, removing a
// closed one, restoring taken-over sites after a load, buying a site whose
// purchase the help screen confirmed, and the icon overlay's rebuild,
// update and new rival icons. The
// program's boot calls this after installing the absent set.

struct GameServices;

void City_FillGameServices(GameServices& services);
