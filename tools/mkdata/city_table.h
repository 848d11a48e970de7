#pragma once
// "Cities/cities.xml": the three cities with six shop sites each, every site
// with a rival store, every attribute the game reads present.

#include <string>

inline constexpr char kMkdataShopType[] = "wld_shop_city0";
inline constexpr int kMkdataCities = 3;

bool Mkdata_WriteCities(const std::string& dir);
