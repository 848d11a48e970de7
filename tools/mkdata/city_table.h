#pragma once
// "Cities/cities.xml": the three cities with six shop sites each, every site
// with a rival store above reputation 0, every attribute the game reads
// present; the map rectangle (texX1, texY1, texX2, texY2) is the world's
// x, z, width and depth the district map covers (city_layout.h).

#include <string>

inline constexpr char kMkdataShopType[] = "wld_shop_city0";
inline constexpr int kMkdataCities = 3;
// The rival chains; the icon of chain n is "competitor" + n.
inline constexpr int kMkdataRivalChains = 4;

// The city's name (0 Seattle, 1 Los Angeles, 2 New York).
const char* Mkdata_CityName(int city);
// The site's "locatorName": its player store's locator in the city scene.
std::string Mkdata_SiteLocator(int city, int site);

bool Mkdata_WriteCities(const std::string& dir);
