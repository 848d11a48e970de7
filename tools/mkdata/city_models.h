#pragma once
// The model files of the generated cities, in solid colours: the for-sale
// stars and New York's rain (particle emitters), the player's store models
// of levels 1 to 5 with their logos, the rivals' with theirs, the two
// wholesalers, the Don's building, the selection arrow, the skybox and the
// ambient life's cars, airliner and train.

#include <string>

// Uses the caller's started engine or one of its own; false when a file
// cannot be written.
bool Mkdata_WriteCityModels(const std::string& dir);
