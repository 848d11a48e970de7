#pragma once

// The eight game table files of the sample data, every attribute present:
// stock, 44 products, facilities of types 0..32 (each named as its locator),
// 14 girls, 16 general staff,
// sixteen customer types with their bubbles and sounds, gifts and six
// trainings, 136 accessories (26 the default clothes, 131 the default shoes),
// and the product icons.

#include <cstdint>
#include <string>

bool Mkdata_WriteGameTables(const std::string& dir);

// Model names the tables give and the shop's model files hold: a product's
// first, second and third model ("" for none), a customer type's model (its
// "path" is "Customers/Models/" + name + ".rws") and body texture.
std::string Mkdata_ProductModel(int id, int which);
// One of the kMkdataPlainProducts. They share their one stock item, of
// level 1 and the first prepackaged one the wholesaler offers a new shop.
bool Mkdata_PlainProduct(int id);
inline constexpr int kMkdataPlainProductStock = 15;
// A stock's "clump": the frame name of its model in the wholesaler's stock
// models file, which holds the first kMkdataStockModels stocks' models.
std::string Mkdata_StockModel(int id);
inline constexpr int kMkdataStockModels = 5;
std::string Mkdata_CustomerModel(int type);
std::string Mkdata_CustomerTexture(int type);
// A general staff member's model file ("GeneralStaff/Models/..."): the last
// four members are chefs ("chef" in the name), the others share four models.
std::string Mkdata_StaffModelFile(int index);
// A facility's locator name, which is also its name: "loc_fac_NN", for the
// plants "plant_NN" (a customer counts a facility named with "plant"), and
// "juicer".
std::string Mkdata_FacilityLocator(int type);

// The sample tables' sizes, for tests.
inline constexpr int kMkdataStockCount = 24;
inline constexpr int kMkdataProductCount = 44;
// Level-1 products that need no appliance.
inline constexpr int kMkdataPlainProducts = 5;
inline constexpr int kMkdataFacilityCount = 33;
inline constexpr int kMkdataKitchenFacilities = 24;  // types 0..23 stand in a kitchen
inline constexpr int kMkdataGirlCount = 14;
inline constexpr int kMkdataStaffCount = 16;
inline constexpr int kMkdataFirstChef = 12;  // staff 212..215
inline constexpr int kMkdataStaffModels = 4;
inline constexpr int kMkdataChefModels = 2;  // the second's material names "chef2"
// The one member with an override texture ("GeneralStaff/Textures/" + its
// "overridePath" + ".png"), and its colour.
inline constexpr int kMkdataStaffWithOverride = 1;
inline constexpr uint32_t kMkdataStaffOverrideRgba = 0xE040A0FFu;
// A kitchen appliance whose products need someone on grill duty ("city" 1).
inline constexpr int kMkdataCityKitchenFacility = 12;  // first of product 12 (level 3)
// The kitchen appliance named "juicer" (locator "juicer"), whose products
// need nobody on grill duty ("city" 0).
inline constexpr int kMkdataJuicerFacility = 6;
// The kitchen appliance whose staff spot the kitchens leave out.
inline constexpr int kMkdataSpotlessFacility = 23;
// The facility whose model file holds a second clump, its dirt overlay, in a
// colour of its own (0xRRGGBB, as its model's).
inline constexpr int kMkdataOverlayFacility = 4;
inline constexpr uint32_t kMkdataOverlayModelColour = 0x30C060u;
inline constexpr uint32_t kMkdataOverlayDirtColour = 0x602010u;
// The facility whose model's material reflects ("envmap").
inline constexpr int kMkdataReflectiveFacility = 2;
// A facility's model file; type 0 has none.
std::string Mkdata_FacilityModelFile(int type);
inline constexpr int kMkdataCustomerCount = 16;
// Installed together they make customers happier.
inline constexpr int kMkdataPlantTypes[3] = {20, 26, 29};
// After the 33 types the table holds two more records of one plant type,
// for city 1 and then city 0, each with a model of its own colour (RGBA);
// city 0's locator is in no shop.
inline constexpr int kMkdataCityPlantType = kMkdataPlantTypes[2];
inline constexpr int kMkdataFacilityRecords = kMkdataFacilityCount + 2;
inline constexpr char kMkdataAbsentPlantLocator[] = "plant_09";
std::string Mkdata_CityPlantModelFile(int city);
uint32_t Mkdata_CityPlantRgba(int city);
// Products 1 and 34 need facility 1 first and have one model each, so they
// stand on the shops' shelves; 34 is the crisps bag "obj_food_ppChips".
inline constexpr int kMkdataShelfProducts[2] = {1, 34};
inline constexpr int kMkdataChipsProduct = 34;
// The one customer type whose first favourite a level-1 shop cannot make.
inline constexpr int kMkdataPickyCustomer = 1;
inline constexpr int kMkdataGiftCount = 13;
inline constexpr int kMkdataTrainingCount = 6;
inline constexpr int kMkdataAccessoryCount = 136;
// Accessories: hairstyles 0..11, the default clothes and shoes, clothing
// covering the hair and clothing covering the feet, one head, neck, right
// arm, left arm and slot-2 item; an entry whose file is missing and one whose file holds
// no clump. These have files ("Girls/Models/acc_NN.rws"), each in a colour
// of its own; the other entries have none.
inline constexpr int kMkdataHairCount = 12;
inline constexpr int kMkdataDefaultClothes = 26;
inline constexpr int kMkdataDefaultShoes = 131;
inline constexpr int kMkdataHairCoveringClothes = 27;
inline constexpr int kMkdataFeetCoveringClothes = 28;
inline constexpr int kMkdataAccessoryWithoutFile = 29;
inline constexpr int kMkdataAccessoryWithoutClump = 30;
inline constexpr int kMkdataHeadItem = 12;
inline constexpr int kMkdataNeckItem = 13;
inline constexpr int kMkdataArmItem = 14;
inline constexpr int kMkdataLeftArmItem = 15;
// Worn in slot 2, on no bone.
inline constexpr int kMkdataLooseItem = 16;
inline constexpr int kMkdataWornAccessories[] = {0,
                                                 1,
                                                 2,
                                                 3,
                                                 4,
                                                 5,
                                                 6,
                                                 7,
                                                 8,
                                                 9,
                                                 10,
                                                 11,
                                                 kMkdataDefaultClothes,
                                                 kMkdataDefaultShoes,
                                                 kMkdataHairCoveringClothes,
                                                 kMkdataFeetCoveringClothes,
                                                 kMkdataHeadItem,
                                                 kMkdataNeckItem,
                                                 kMkdataArmItem,
                                                 kMkdataLeftArmItem,
                                                 kMkdataLooseItem};
// An accessory's type: 0 hair, 1 clothes, 2 swimsuits, 3 accessories, 4 shoes.
// Its icon is the cell (id % 8, id / 8 % 8) of its type's atlas, in eighths.
int Mkdata_AccessoryType(int id);
// A girl's model file, an accessory's file ("Girls/Models/...").
std::string Mkdata_GirlModelFile(int id);
std::string Mkdata_AccessoryFile(int id);
// The solid colour (RGBA) of an accessory's model; of a girl's body.
uint32_t Mkdata_AccessoryColour(int id);
uint32_t Mkdata_GirlColour(int id);
