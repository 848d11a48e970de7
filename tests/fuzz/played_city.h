#pragma once
// City 0 as the city target plays it in the kept world: the city view loaded
// among the screens with the icon overlay, then updated and drawn for three
// seconds.

#include <string_view>

namespace fuzz {

class GameShell;
class GameWorld;

// The recording fakes installed and the city played once over the tests'
// data: its first load stores the crowds' imposters beside their models, as
// the game's first run does, and every later load reads them.
void PrepareCity(GameWorld& world);

// The input written over the city file its first byte chooses (kCityFiles),
// then city 0 read and, when it reads, played.
void PlayCity(GameShell& shell, GameWorld& world, std::string_view input);

}  // namespace fuzz
