#pragma once

// The loading screen's pictures left out of a data folder, so loads draw no
// loading frames: a city's are about a thousand, which on the software
// renderer cost what follows most of its time.

#include <string>

namespace test {

// Removes them from the data folder (bin/GameData).
void RemoveLoadingPictures(const std::string& dataFolder);

}  // namespace test
