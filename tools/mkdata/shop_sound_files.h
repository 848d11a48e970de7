#pragma once

#include <string>

// The sounds the shop's customers and staff play by name: greetings, the
// crowd's murmur and the girl's footsteps, below dir/Sound.
bool Mkdata_WriteShopSounds(const std::string& dir);
