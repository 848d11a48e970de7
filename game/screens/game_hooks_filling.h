#pragma once

// The game's side of the framework's GameHooks, from every game library
// there is: the company's and the session's entries, then the screens'. The
// screen factory is the program's (it adds the toolkit's popup queue and a
// stand-in for the screens not built yet).

struct GameHooks;

void Game_FillHooks(GameHooks& hooks);
