#pragma once
// The files a shop scene reads besides its own: the kitchens of levels 3 and
// up, the trash models, and the small model files of products, the UFO, the
// tray, the take-out bag, the mop, the particles and the customers (one
// group per customer type, the body textures and the variants of the last
// type), and the nine dirt textures. The engine must be started.

#include <string>

class XmlNode;

inline constexpr char kMkdataKitchenScenes[2][34] = {"Shops/Models/wld_ktch_city3.rws",
                                                     "Shops/Models/wld_ktch_city4.rws"};
inline constexpr char kMkdataTrashFile[] = "Misc/Models/obj_shop_trashes.rws";
inline constexpr char kMkdataCustomersFile[] = "Customers/Models/chr_cu00_customers.rws";

bool Mkdata_WriteShopFiles(const std::string& dir);
// The texture style guide's section of the customers file.
void Mkdata_AddShopFileTextureSections(XmlNode* guide);
