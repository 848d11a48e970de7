#pragma once

// The help screen's part the program needs until the help screen is built:
// the purchase prompt is answered Yes at once (its confirm flag set), other
// topics and panels are named on stderr. The program's boot calls this after
// installing the absent set.

struct GameServices;

void HelpStandIn_FillGameServices(GameServices& services);
