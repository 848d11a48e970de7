#pragma once
// The sample scene files: the shop scenes of levels 1 to 5 (shop_scene.h),
// the files a shop reads besides (shop_files.h) and the cities (city_scene.h,
// city_models.h),
// with their companion XML and their textures as PNG pictures beside them,
// written with the engine's own writers (scene_engine.h: the caller's
// started engine, else one of their own on the recording device); the
// texture style guide with a section for each; and the material style
// guide, whose sections for the shops style their props (glass, a
// billboard, chrome, scrolling water) and set their worlds' glow.

#include <string>

// Names the scenes carry; the game tables name the same.
inline constexpr char kMkdataShopScene[] = "Shops/Models/wld_shop_city1.rws";

// False when no engine can be had (one is opened but not started) or a
// file cannot be written.
bool Mkdata_WriteScenes(const std::string& dir);
// "Misc/texturestyleguide.xml"; no engine needed.
bool Mkdata_WriteTextureStyleGuide(const std::string& dir);
bool Mkdata_WriteMaterialStyleGuide(const std::string& dir);
