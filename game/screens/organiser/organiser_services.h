#pragma once

// The organiser's game services: its top page and history, the way back to
// Main, turning pages, finding one and emptying the reputation comments. The program's boot calls
// this after installing the absent set.

struct GameServices;

void Organiser_FillGameServices(GameServices& services);
