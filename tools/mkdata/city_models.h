#pragma once
// The model files of the generated cities, in solid colours: the for-sale
// stars and New York's rain (particle emitters), the player's store models
// of levels 1 to 5 with their logos, the rivals' with theirs, the two
// wholesalers, the Don's building, the selection arrow, the skybox, the
// advertising (the sites' billboard, the landmark's banner and the blimp) and
// the ambient life's cars, airliner and train.

#include <string>
#include <vector>

// Uses the caller's started engine or one of its own; false when a file
// cannot be written.
bool Mkdata_WriteCityModels(const std::string& dir);

// The language table's lines of the billboard and landmark dialogs (texts
// 768 to 778 and 4352 to 4360).
std::vector<std::string> Mkdata_CityAdvertTexts();
