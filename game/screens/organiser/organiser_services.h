#pragma once

// The organiser's game services: its top page and history, the way back to
// Main, turning pages, finding one, emptying the reputation comments and
// whether the loans page's amount panel takes the digit keys. The program's
// boot calls this after installing the absent set.

struct GameServices;

void Organiser_FillGameServices(GameServices& services);
