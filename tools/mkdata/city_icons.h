#pragma once
// What the city's icon overlay reads: "Menus/City/" holds every icon of its
// five bars (headers, districts in both sixth-district forms, the shops with
// their disabled forms, the wholesalers, the Don, the influence switch and
// every rival chain's icon), each a solid colour of its own wearing a short
// word for where it leads, and the two highlight rings; its tooltip texts
// 8960-8972.

#include <cstdint>
#include <string>
#include <vector>

// The solid colour of the icon of that name as 0xRRGGBB; 0 for a name the
// overlay's folder does not hold.
uint32_t Mkdata_CityIconColour(const std::string& name);
// Every icon's name, as the folder holds it without ".png".
std::vector<std::string> Mkdata_CityIconNames();
// False when a file cannot be written.
bool Mkdata_WriteCityIcons(const std::string& dir);
// Lines of the text table ("group entry name text").
std::vector<std::string> Mkdata_CityIconTexts();
