#pragma once
// The sample scene files: the shop scenes of levels 1 to 5 (shop_scene.h),
// the files a shop reads besides (shop_files.h) and the Seattle city scene,
// with their companion XML and their textures as PNG pictures beside them,
// written with the engine's own writers (scene_engine.h: the caller's
// started engine, else one of their own on the recording device); the
// texture style guide with a section for each; and the material style
// guide, whose sections for the shops style their props (glass, a
// billboard, chrome, scrolling water) and set their worlds' glow.

#include <string>

// Names the scenes carry; the game tables name the same.
inline constexpr char kMkdataShopScene[] = "Shops/Models/wld_shop_city1.rws";
inline constexpr char kMkdataCityScene[] = "Cities/Models/wld_city_seattle.rws";
// The store locators of the city scene, one per site of the cities file.
inline constexpr const char* kMkdataSiteLocators[] = {"site_01", "site_02", "site_03",
                                                      "site_04", "site_05", "site_06"};

// False when no engine can be had (one is opened but not started) or a
// file cannot be written.
bool Mkdata_WriteScenes(const std::string& dir);
// "Misc/texturestyleguide.xml"; no engine needed.
bool Mkdata_WriteTextureStyleGuide(const std::string& dir);
bool Mkdata_WriteMaterialStyleGuide(const std::string& dir);
