#pragma once
// The files a shop scene reads besides its own: the kitchens of levels 3 and
// up, the trash models, the facilities' models, and the small model files
// of products, the UFO, the tray, the take-out bag, the mop, the particles,
// the breakdown's spanner, the customers (one
// animated figure per customer type, the body textures and the variants of
// the last type) and the Don's henchman, the thought bubbles, and the shop's
// textures (dirt, sparkle, vomit). The engine must be started.

#include <cstdint>
#include <string>

#include "engine/core/bounds.h"
#include "tools/mkdata/shop_scene.h"

class XmlNode;

inline constexpr char kMkdataKitchenScenes[2][34] = {"Shops/Models/wld_ktch_city3.rws",
                                                     "Shops/Models/wld_ktch_city4.rws"};
// The kitchen of kMkdataKitchenScenes[index]: floor, work block and the
// duty posts; tests edit it to write damaged kitchens.
mkdata::ShopDescription Mkdata_KitchenDescription(int32_t index);
// The facilities' models (every type but 0, and the cities' plants): one box
// each in one colour (RGBA). Starts an engine of its own when none runs.
bool Mkdata_WriteFacilityModels(const std::string& dir);
uint32_t Mkdata_FacilityModelRgba(int type);
inline constexpr char kMkdataTrashFile[] = "Misc/Models/obj_shop_trashes.rws";
inline constexpr char kMkdataCustomersFile[] = "Customers/Models/chr_cu00_customers.rws";
inline constexpr char kMkdataHenchmanFile[] = "Customers/Models/chr_hm01_henchman.rws";
// The henchman's figure has the customers' animations and his demand.
inline constexpr float kMkdataHenchmanDemandSeconds = 1.6f;
// Flat squares of these half widths; the bag an upright quad twice as tall
// as it is half wide.
inline constexpr char kMkdataTrayFile[] = "Misc/Models/obj_misc_foodtray.rws";
inline constexpr float kMkdataTrayHalfWidth = 6.0f;
inline constexpr char kMkdataBagFile[] = "Misc/Models/obj_misc_takeoutbag.rws";
inline constexpr float kMkdataBagHalfWidth = 3.0f;
// 0xRRGGBB of the bag's texture, a colour no other shop model wears.
inline constexpr uint32_t kMkdataBagColour = 0xF0D020u;
// The eggs' glass sphere: a box of this half width on its origin.
inline constexpr float kMkdataEggSphereHalfWidth = 3.0f;
inline constexpr char kMkdataCrumbFile[] = "Misc/Models/obj_part_crumb.rws";
inline constexpr float kMkdataCrumbHalfWidth = 2.0f;
// 0xRRGGBB of the opaque mess picture "Shops/Textures/tx8_misc_dirtN".
uint32_t Mkdata_DirtColour(int kind);
// The thought bubbles "Customers/Textures/bubble_NN", each a colour of its own.
inline constexpr int kMkdataThoughtBubbles = 14;
// 0xRRGGBB of that bubble's picture.
uint32_t Mkdata_ThoughtBubbleColour(int id);

// Each product's first model in "Food/Models/obj_food_products.rws": a box
// standing on the middle of its base, worn in a colour no other shop model
// has (0xRRGGBB).
RwBounds3 Mkdata_ProductBox(int id);
uint32_t Mkdata_ProductColour(int id);

bool Mkdata_WriteShopFiles(const std::string& dir);
// The texture style guide's section of the customers file.
void Mkdata_AddShopFileTextureSections(XmlNode* guide);
