#pragma once
// The data files the game-level targets put their inputs in place of, by
// the kind the input's first byte chooses; the seed writer copies the
// generated ones under the same kinds.

#include <cstddef>
#include <vector>

namespace fuzz {

struct ShopFile {
    int level;
    const char* file;
};

// Each level's scene file and companion XML, the kitchens' too.
inline constexpr ShopFile kShopFiles[] = {
    {1, "Shops/Models/wld_shop_city1_&.rws"}, {1, "Shops/Models/wld_shop_city1.xml"},
    {2, "Shops/Models/wld_shop_city2_&.rws"}, {2, "Shops/Models/wld_shop_city2.xml"},
    {3, "Shops/Models/wld_shop_city3_&.rws"}, {3, "Shops/Models/wld_shop_city3.xml"},
    {3, "Shops/Models/wld_ktch_city3_&.rws"}, {3, "Shops/Models/wld_ktch_city3.xml"},
    {4, "Shops/Models/wld_shop_city4_&.rws"}, {4, "Shops/Models/wld_shop_city4.xml"},
    {4, "Shops/Models/wld_ktch_city4_&.rws"}, {4, "Shops/Models/wld_ktch_city4.xml"},
    {5, "Shops/Models/wld_shop_city5_&.rws"}, {5, "Shops/Models/wld_shop_city5.xml"}};

// City 0's: the cities file, its world and traffic splines, then the models
// of its sky, traffic, ambient life, adverts, districts and weather.
inline constexpr const char* kCityFiles[] = {"Cities/cities.xml",
                                             "Cities/Models/wld_city_seattle_&.rws",
                                             "Cities/Models/obj_city_carsplineSeattle_&.rws",
                                             "Cities/Models/obj_city_skybox_&.rws",
                                             "Cities/Models/obj_city_cars_&.rws",
                                             "Cities/Models/obj_city_plane_&.rws",
                                             "Cities/Models/obj_city_train_&.rws",
                                             "Cities/Models/obj_city_blimp_&.rws",
                                             "Cities/Models/obj_city_advert01_&.rws",
                                             "Cities/Models/obj_city_banna_&.rws",
                                             "Cities/Models/obj_city_ruralgoodicons_&.rws",
                                             "Cities/Models/obj_city_ruralbadicons_&.rws",
                                             "Cities/Models/obj_city_warehouse_&.rws",
                                             "Cities/Models/obj_city_don_&.rws",
                                             "Cities/Models/obj_city_arrowicon_&.rws",
                                             "Cities/Models/obj_part_rain_&.rws"};

// Each mini-game's model files, in the order of the games' types (1 to 8);
// the chopper flies its targets along city 0's car spline.
inline const std::vector<const char*> kMiniGameFiles[] = {
    {"MiniGames/Models/chr_mini_rat_&.rws", "MiniGames/Models/obj_shop_trashpile1_&.rws",
     "MiniGames/Models/obj_shop_trashpile2_&.rws", "MiniGames/Models/obj_shop_trashpile3_&.rws",
     "MiniGames/Models/obj_shop_trashpile4_&.rws", "MiniGames/Models/obj_mini_ladel_&.rws",
     "MiniGames/Models/obj_mini_meatmasher_&.rws"},
    {"MiniGames/Models/chr_rb01_robber_&.rws", "MiniGames/Models/obj_mini_cash_&.rws",
     "MiniGames/Models/obj_mini_plate_&.rws"},
    {},
    {"MiniGames/Models/chr_mini_robin_&.rws"},
    {},
    {"MiniGames/Models/obj_mini_heli_&.rws", "MiniGames/Models/obj_mini_ufo_&.rws",
     "MiniGames/Models/obj_part_exglow_&.rws", "MiniGames/Models/obj_part_explosion_&.rws",
     "MiniGames/Models/obj_mini_shockwave_&.rws", "MiniGames/Models/obj_mini_cash_&.rws",
     "MiniGames/Models/obj_mini_sphere_&.rws", "Cities/Models/obj_city_carsplineSeattle_&.rws"},
    {"MiniGames/Models/obj_mini_die_&.rws"},
    {}};

// The title's scene, girl, seagull, road spline, cars and credits' sprites.
inline constexpr const char* kTitleFiles[] = {"Menus/TitleScreen/wld_titl_titlescreen_&.rws",
                                              "Menus/TitleScreen/wld_titl_girl_&.rws",
                                              "Menus/TitleScreen/obj_titl_seagull_&.rws",
                                              "Menus/TitleScreen/obj_titl_carspline_&.rws",
                                              "Misc/Models/obj_cars_cars_&.rws",
                                              "Misc/Textures/tex_orrowgang.png"};

}  // namespace fuzz
