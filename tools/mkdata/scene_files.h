#pragma once
// The sample scene files: a shop scene and the Seattle city scene with their
// companion XML and their textures as PNG pictures beside them, written with
// the engine's own writers on the recording device, which this starts and
// stops around the writing (so it chooses no device for its caller); the
// texture style guide with a section for each; and the material style guide,
// whose section for the shop styles the shop's props (glass, a billboard,
// chrome, scrolling water) and sets its world's glow.

#include <string>

// Names the scenes carry; the game tables name the same.
inline constexpr char kMkdataShopScene[] = "Shops/Models/wld_shop_city1.rws";
inline constexpr char kMkdataCityScene[] = "Cities/Models/wld_city_seattle.rws";
// The store locators of the city scene, one per site of the cities file.
inline constexpr const char* kMkdataSiteLocators[] = {"site_01", "site_02", "site_03",
                                                      "site_04", "site_05", "site_06"};

// False when the engine cannot start here (one is running already) or a
// file cannot be written.
bool Mkdata_WriteScenes(const std::string& dir);
// "Misc/texturestyleguide.xml"; no engine needed.
bool Mkdata_WriteTextureStyleGuide(const std::string& dir);
bool Mkdata_WriteMaterialStyleGuide(const std::string& dir);
