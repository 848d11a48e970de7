// Fuzz target: one of city 0's data files in the game's data folder (the
// input's first byte chooses which: the cities file, the city's world, its
// traffic splines or one of the models its districts, sky, traffic, ambient
// life, adverts and weather load), the city view loaded among the screens
// with the icon overlay, then updated and drawn for three seconds. The world
// around it is kept from input to input.

#include "game_shell.h"
#include "game_world.h"
#include "harness.h"
#include "played_city.h"

VELLORAN_FUZZ_TARGET(city_play) {
    return fuzz::RunInKeptWorld(data, size, {}, fuzz::PrepareCity, fuzz::PlayCity);
}
