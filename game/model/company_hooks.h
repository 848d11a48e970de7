#pragma once

// The framework's calls into the company: boot step 21, shutdown step 7, the
// shop views the screen manager and the hotkeys read and set, and the game
// type the menu pages read.

struct GameHooks;

void Company_FillGameHooks(GameHooks& hooks);
