/*
 * Generates the game's XML tables for stock, products, facilities, girls, staff, customers, gifts
 * and accessories, along with the product icons and the sounds that facilities and customers name.
 * The writers loop over ids, work out most attributes from the id by simple arithmetic and hand
 * the collected elements to Write. Ids tie the tables together: products list facility types and
 * stock ids, customers list product ids, girls list accessory ids. The public functions near the
 * end build the model names, and the tables take theirs from them.
 */
#include "tools/mkdata/game_table_files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "tools/mkdata/caption_picture.h"
#include "tools/mkdata/data_directory.h"
#include "tools/mkdata/heads_up_data.h"
#include "tools/mkdata/loading_pictures.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/sound_files.h"
#include "tools/mkdata/xml_elements.h"

namespace {

namespace fs = std::filesystem;

using Elements = std::vector<XmlElement>;

std::string Text(int value) { return std::to_string(value); }

// "%s%02d": numbered names.
std::string Numbered(const char* prefix, int number) {
    char text[64];
    // Two digits are a minimum, not a limit: 7 gives "07" and 120 gives "120". Anything beyond 63
    // characters is cut.
    std::snprintf(text, sizeof text, "%s%02d", prefix, number);
    return text;
}

bool Write(const std::string& dir, const char* file, const char* root, const Elements& elements) {
    return Mkdata_WriteXmlElements((fs::path(dir) / file).string(), root, elements);
}

// The sounds a table names are written beside it, so that every name it
// gives can be played.
bool WriteNamedSounds(const std::string& dir, const std::vector<std::string>& names, float base) {
    return Mkdata_WriteToneEffects((fs::path(dir) / "Sound").string(), names, base, 7.0f);
}

// Already holds its folder, unlike the no-order and no-favourite names, which are bare in the
// customer rows and get theirs only in the sound list.
constexpr char kCustomerFootstep[] = "characters/footstep";

// Every fourth fitting hums while it runs.
std::string Hum(int type) { return type % 4 == 0 ? Numbered("Facilities/hum_", type) : ""; }

constexpr int kFacilityTypes = kMkdataFacilityCount;
constexpr int kHairCount = kMkdataHairCount;
constexpr int kDefaultClothes = kMkdataDefaultClothes;
constexpr int kDefaultShoes = kMkdataDefaultShoes;

// Item 7 costs 40 + 105 = 145, falls in category 2 and has level 2. Its type repeats the id, the
// number that the products' i1 to i6 refer to.
bool WriteStock(const std::string& dir) {
    Elements stock;
    for (int id = 0; id < kMkdataStockCount; ++id) {
        stock.push_back({"stock",
                         {{"name", Numbered("Stock item ", id)},
                          {"texturePath", Numbered("Food/Textures/stock_", id)},
                          {"type", Text(id)},
                          {"value", Text(40 + 15 * id)},
                          {"category", Text(id % 5)},
                          {"level", Text(1 + id % 3)},
                          {"description", Numbered("A wholesale stock item, number ", id)},
                          {"allows", "Burgers and fries"},
                          {"clump", Mkdata_StockModel(id)}}});
    }
    return Write(dir, "Food/stocklist.xml", "stocklist", stock);
}

// Products need one to three appliances and up to four stock items; the
// combinations from 37 on use three models.
bool WriteProducts(const std::string& dir) {
    Elements products;
    for (int id = 0; id < kMkdataProductCount; ++id) {
        // Levels run from 1 to 5, so every fifth product from 0 on has level 1, which Favourite
        // relies on. Product 13 has level 4 and price 424, and as 13 % 7 is 6 it is not food.
        XmlElement product{"product",
                           {{"name", Numbered("Product ", id)},
                            {"description", Numbered("The house special number ", id)},
                            {"lvl", Text(1 + id % 5)},
                            {"clump", Mkdata_ProductModel(id, 0)},
                            {"clump2", Mkdata_ProductModel(id, 1)},
                            {"clump3", Mkdata_ProductModel(id, 2)},
                            {"texture", Numbered("Food/Textures/icon_prod", id)},
                            {"category", Text(id % 4)},
                            {"price", Text(99 + 25 * id)},
                            {"type", Text(id)},
                            {"isFood", Text(id % 7 == 6 ? 0 : 1)}}};
        // Some level-1 products need no appliance and one level-1 stock item:
        // a new shop can make them as soon as it has bought stock.
        const bool plain = Mkdata_PlainProduct(id);
        // Product 13 needs 1 + 1 = 2 appliances, 13 and 24 before the wrap to the number of types.
        // All four places are written, the unused ones as -1, so u4 is always -1.
        const int facilities = plain ? 0 : 1 + id % 3;
        for (int u = 0; u < 4; ++u)
            product.attributes.push_back(
                {"u" + Text(u + 1), Text(u < facilities ? (id + 11 * u) % kFacilityTypes : -1)});
        // Product 13 takes three stock items: 13, 18 and 23 before the wrap. A multiple of 5 that
        // is not plain, such as 15, takes none, and its six places all hold -1.
        const int ingredients = plain ? 1 : id % 5;
        for (int i = 0; i < 6; ++i) {
            const int stock = plain ? kMkdataPlainProductStock : (id + 5 * i) % kMkdataStockCount;
            product.attributes.push_back({"i" + Text(i + 1), Text(i < ingredients ? stock : -1)});
        }
        products.push_back(std::move(product));
    }
    return Write(dir, "Food/productlist.xml", "productlist", products);
}

bool WriteProductIcons(const std::string& dir) {
    for (int id = 0; id < kMkdataProductCount; ++id) {
        // The path repeats the table's texture name with ".png" added, so the two have to change
        // together.
        const Picture icon =
            Mkdata_SolidPicture(8, 8, mkdata::palette::Opaque(mkdata::palette::ProductIcon(id)));
        if (!Mkdata_WritePng(
                (fs::path(dir) / (Numbered("Food/Textures/icon_prod", id) + ".png")).string(),
                icon))
            return false;
    }
    return true;
}

// Kitchen appliances (category 1) and shop-floor fittings (category 0); type
// 20 is the plant.
bool WriteFacilities(const std::string& dir) {
    Elements facilities;
    std::vector<std::string> hums;
    for (int type = 0; type < kFacilityTypes; ++type) {
        const std::string locator = Mkdata_FacilityLocator(type);
        // Named as its locator, so that the staff's stand locator is the same
        // whether it is made from the name or from the locator.
        if (!Hum(type).empty()) hums.push_back(Hum(type));
        // Type 7 costs 500 + 875 = 1375 and, being odd, ends in .50; even types end in .99. Types
        // that do not hum keep an empty audiopath, and four dirt textures go round by type.
        facilities.push_back({"facility",
                              {{"name", locator},
                               {"filename", Mkdata_FacilityModelFile(type)},
                               {"about", Numbered("Fitting number ", type)},
                               {"audiopath", Hum(type)},
                               {"price", Text(500 + 125 * type) + (type % 2 ? ".50" : ".99")},
                               {"type", Text(type)},
                               {"levelreq", Text(1 + type % 5)},
                               {"locator", locator},
                               {"dirtPath", Numbered("Shops/Textures/dirt_", type % 4)},
                               {"category", Text(type < kMkdataKitchenFacilities ? 1 : 0)},
                               {"city", Text(type == 32                           ? 2
                                             : type == kMkdataCityKitchenFacility ? 1
                                             : type == kMkdataJuicerFacility      ? 0
                                                                                  : -1)}}});
    }
    // These two rows share one type and differ by city: 4100.00 with the type's usual locator in
    // city 1, 4000.00 with a separate locator in city 0. They carry no audiopath, so no hum is
    // collected for them.
    for (int city : {1, 0}) {
        // Named as its locator, as every facility.
        const std::string locator = city == 0 ? std::string(kMkdataAbsentPlantLocator)
                                              : Mkdata_FacilityLocator(kMkdataCityPlantType);
        facilities.push_back({"facility",
                              {{"name", locator},
                               {"filename", Mkdata_CityPlantModelFile(city)},
                               {"about", "A plant that grows in city " + Text(city)},
                               {"price", Text(4000 + 100 * city) + ".00"},
                               {"type", Text(kMkdataCityPlantType)},
                               {"levelreq", "1"},
                               {"locator", locator},
                               {"dirtPath", Numbered("Shops/Textures/dirt_", 0)},
                               {"category", "0"},
                               {"city", Text(city)}}});
    }
    return Write(dir, "Facilities/facilities.xml", "facilities", facilities) &&
           WriteNamedSounds(dir, hums, 90.0f);
}

bool WriteGirls(const std::string& dir) {
    static const char* const kStars[4] = {"Aries", "Leo", "Libra", "Pisces"};
    Elements girls;
    for (int id = 0; id < kMkdataGirlCount; ++id) {
        // The remainders keep the skills at 10 or below: girl 5 has intel 2 + 5 = 7, delivery 2 +
        // 15 % 9 = 8 and boldness 2 + 35 % 9 = 10. Confront has just two outcomes, 1 for even ids
        // and 7 for odd ones. Hair, clothing and shoes are ids in the accessory table; the second
        // hair wraps to 0 after the last.
        girls.push_back({"zinnet",
                         {{"name", Numbered("Girl ", id)},
                          {"nationality", id % 2 ? "Canadian" : "American"},
                          {"eyecolour", id % 3 ? "Brown" : "Green"},
                          {"haircolour", id % 2 ? "Black" : "Red"},
                          {"birthday", Text(1 + id) + " May"},
                          {"starsign", kStars[id % 4]},
                          {"hobby", "Skating"},
                          {"about", Numbered("Staff girl number ", id)},
                          {"portraitName", Numbered("Girls/Textures/portrait_", id)},
                          {"headsup", Mkdata_HeadsUpName(id)},
                          {"buttonImg", Numbered("Girls/Textures/button_", id)},
                          {"rwsFileName", Mkdata_GirlModelFile(id)},
                          {"id", Text(id)},
                          {"age", Text(19 + id % 8)},
                          {"intel", Text(2 + id % 9)},
                          {"stamina", Text(3 + id % 8)},
                          {"charisma", Text(4 + id % 7)},
                          {"delivery", Text(2 + (id * 3) % 9)},
                          // Every second girl strong enough to fight robbers.
                          {"confront", Text(1 + (id * 5) % 10 + id % 2)},
                          {"boldness", Text(2 + (id * 7) % 9)},
                          {"hairID1", Text(id % kHairCount)},
                          {"hairID2", Text((id + 1) % kHairCount)},
                          {"clothingID", Text(kDefaultClothes)},
                          {"shoesID", Text(kDefaultShoes)}}});
    }
    return Write(dir, "Girls/girls.xml", "girls", girls);
}

bool WriteStaff(const std::string& dir) {
    Elements staff;
    for (int i = 0; i < kMkdataStaffCount; ++i) {
        // Staff ids start at 200, the girls' at 0. Member 3 has id 203, age 24, cooking 4,
        // delivery 5 and stamina 6.
        XmlElement member{"staffmember",
                          {{"id", Text(200 + i)},
                           {"name", Numbered("Staff member ", i)},
                           {"age", Text(18 + i * 2)},
                           {"nationality", i % 2 ? "Mexican" : "American"},
                           {"about", Numbered("General staff number ", i)},
                           {"cooking", Text(1 + i % 10)},
                           {"delivery", Text(2 + i % 9)},
                           {"stamina", Text(3 + i % 8)},
                           {"portraitName", Numbered("GeneralStaff/Textures/portrait_", i)},
                           {"buttonImg", Numbered("GeneralStaff/Textures/button_", i)},
                           {"rwsFileName", Mkdata_StaffModelFile(i)}}};
        // One member alone carries an override path; the others lack the attribute instead of
        // holding an empty one.
        if (i == kMkdataStaffWithOverride)
            member.attributes.push_back({"overridePath", Numbered("skin_", i)});
        staff.push_back(std::move(member));
    }
    return Write(dir, "GeneralStaff/generalStaff.xml", "generalstaff", staff);
}

// A type's five favourites: three products of level 1 (ids 0, 5, ... 40),
// then two of any level; the picky type asks first for a level-2 product.
// Three level-1 ids in a row always hold product 0 or a plain one, so a
// new shop with its one stock item serves every type.
int Favourite(int type, int f) {
    // Counts the multiples of 5 below the product count, rounding up: products 0 to 40 give 9.
    constexpr int kLevelOneProducts = (kMkdataProductCount + 4) / 5;
    // Has to come before the next test, which would give the first favourite a level-1 product.
    // Product 1 has level 1 + 1 % 5 = 2.
    if (f == 0 && type == kMkdataPickyCustomer) return 1;
    // With nine level-1 products, customer 7 gets 35 and 40, then wraps to 0.
    if (f < 3) return 5 * ((type + f) % kLevelOneProducts);
    return (type * 7 + f * 5) % kMkdataProductCount;
}

// Sixteen customer types, then the eating (0..22) and drinking (23..26)
// sounds and the fourteen thought bubbles.
bool WriteCustomers(const std::string& dir) {
    Elements customers;
    for (int type = 0; type < kMkdataCustomerCount; ++type) {
        XmlElement customer{"customer",
                            {{"name", Numbered("Customer ", type)},
                             {"type", Text(type)},
                             {"exposurepref", Text(type % 3)},
                             {"stylepref", Text((type + 1) % 3)},
                             {"districtpref", Text(type % 3)},
                             {"moralepred", Text(1 + type % 4)},
                             {"soundNoOrder", Numbered("noorder_", type % 2)},
                             {"soundNoFav", Numbered("nofav_", type % 2)},
                             {"soundFootStep", kCustomerFootstep},
                             {"path", "Customers/Models/" + Mkdata_CustomerModel(type) + ".rws"}}};
        for (int f = 0; f < 5; ++f)
            customer.attributes.push_back({"fav" + Text(f + 1), Text(Favourite(type, f))});
        customers.push_back(std::move(customer));
    }
    std::vector<std::string> sounds = {kCustomerFootstep};
    // Two kinds, to match the type % 2 in the customer rows; a third kind there would need its
    // sound here as well.
    for (int kind = 0; kind < 2; ++kind) {
        sounds.push_back(Numbered("characters/noorder_", kind));
        sounds.push_back(Numbered("characters/nofav_", kind));
    }
    // The numbering runs on from eating to drinking, so the names are eat_00 to eat_22 and
    // drink_23 to drink_26. The table gives the bare name; the sound list puts the folder in
    // front.
    for (int sound = 0; sound <= 26; ++sound) {
        const std::string path = Numbered(sound <= 22 ? "eat_" : "drink_", sound);
        customers.push_back(
            {sound <= 22 ? "eating" : "drinking", {{"sound", Text(sound)}, {"path", path}}});
        sounds.push_back("eating sounds/" + path);
    }
    for (int id = 0; id < 14; ++id)
        customers.push_back(
            {"thoughtBubble",
             {{"id", Text(id)}, {"path", Numbered("Customers/Textures/bubble_", id)}}});
    return Write(dir, "Customers/customer.xml", "customers", customers) &&
           WriteNamedSounds(dir, sounds, 200.0f);
}

// Gift 8 is the hair style.
bool WriteGifts(const std::string& dir) {
    Elements gifts;
    for (int type = 0; type < kMkdataGiftCount; ++type) {
        gifts.push_back({"gift",
                         {{"name", type == 8 ? "New hair style" : Numbered("Gift ", type)},
                          {"type", Text(type)},
                          {"value", Text(1000 + 500 * type)},
                          {"morale", Text(5 + 2 * type)},
                          {"tex_name", Numbered("Girls/Textures/gift_", type)}}});
    }
    for (int type = 0; type < kMkdataTrainingCount; ++type) {
        // Course types count from 0 again in the same file, so it takes the element name to tell
        // course 2, at 30000, from gift 2, at 2000. Courses have no morale attribute.
        gifts.push_back({"training",
                         {{"name", Numbered("Training course ", type)},
                          {"type", Text(type)},
                          {"value", Text(20000 + 5000 * type)},
                          {"tex_name", Numbered("Girls/Textures/training_", type)}}});
    }
    return Write(dir, "Girls/gifts.xml", "gifts", gifts);
}

struct AccessoryKind {
    int type;  // 0 hair, 1 clothes, 2 swimsuits, 3 accessories, 4 shoes
    int slot;
};

// The first match wins, so the order counts: hair, clothes up to 70, swimsuits from 71 to 90, then
// shoes from the default pair on. Clothes and swimsuits share slot 4. Of what is left, the loose
// item takes slot 2 and the others go round slots 1, 3, 5 and 6, so an id with remainder 2 takes
// slot 5.
AccessoryKind KindOf(int id) {
    static constexpr int kAccessorySlots[4] = {1, 3, 5, 6};
    if (id < kHairCount) return {0, 0};
    if (id == kDefaultClothes || (id > kDefaultClothes && id <= 70)) return {1, 4};
    if (id > 70 && id <= 90) return {2, 4};
    if (id >= kDefaultShoes) return {4, 7};
    if (id == kMkdataLooseItem) return {3, 2};
    return {3, kAccessorySlots[id % 4]};
}

// Eighths of the icon atlas: "0.125".
std::string Eighths(int count) {
    char text[16];
    // Three decimals hold any eighth exactly; 8 gives "1.000", the far edge of the atlas.
    std::snprintf(text, sizeof text, "%.3f", count / 8.0);
    return text;
}

bool WriteAccessories(const std::string& dir) {
    Elements accessories;
    for (int id = 0; id < kMkdataAccessoryCount; ++id) {
        const AccessoryKind kind = KindOf(id);
        // Basic items cost nothing and add nothing to the skills, though their style and exposure
        // still follow from the id.
        const bool basic = id == kDefaultClothes || id == kDefaultShoes || kind.type == 0;
        const int column = id % 8;
        // Id 75 sits in column 3 and, as 75 / 8 is 9 and 9 % 8 is 1, in row 1: 0.375 to 0.500
        // across, 0.125 to 0.250 down. Ids 64 apart share an icon.
        const int row = id / 8 % 8;
        accessories.push_back({"accessory",
                               {{"name", Numbered("Accessory ", id)},
                                {"id", Text(id)},
                                {"type", Text(kind.type)},
                                {"style", Text(id % 10)},
                                {"value", Text(basic ? 0 : 15 + id % 40)},
                                {"path", Mkdata_AccessoryFile(id)},
                                {"iconLargePath", Numbered("Girls/Textures/acc_large_", id)},
                                {"accessorySlot", Text(kind.slot)},
                                {"u0", Eighths(column)},
                                {"v0", Eighths(row)},
                                {"u1", Eighths(column + 1)},
                                {"v1", Eighths(row + 1)},
                                {"coversHair", Text(id == kMkdataHairCoveringClothes ? 1 : 0)},
                                {"coversFeet", Text(id == kMkdataFeetCoveringClothes ? 1 : 0)},
                                {"charisma", Text(basic ? 0 : id % 3)},
                                {"delivery", Text(basic ? 0 : id % 2)},
                                {"confrontation", Text(basic ? 0 : (id / 3) % 2)},
                                {"exposure", Text(kind.type == 2 ? 3 : id % 2)},
                                {"stamina", Text(basic ? 0 : (id / 5) % 2)}}});
    }
    return Write(dir, "Girls/accessories.xml", "accessories", accessories);
}

// Model numbers of the customer types; the last is the one with texture
// variants. The city's five crowds are models 8, 1, 6, 14 and 10 by these
// names.
constexpr int kCustomerModelNumbers[kMkdataCustomerCount] = {1,  2,  3,  4,  5,  6,  7,  9,
                                                             10, 11, 12, 13, 14, 15, 16, 8};
// Indexed by type like the numbers, so both lists change together. A list one entry short would
// still compile, ending in a 0 or a null pointer.
constexpr const char* kCustomerModelNames[kMkdataCustomerCount] = {
    "youngman",  "nerd", "gran",  "punk",   "suit",  "blondgirl", "kid",   "gent",
    "jamiedude", "cop",  "nurse", "rocker", "biker", "diva",      "gramp", "mimi"};

}  // namespace

std::string Mkdata_StockModel(int id) { return Numbered("Food/Models/stock_", id); }

// Level-1 products (every fifth), leaving 0, 5, 15 and 20 to need appliances.
bool Mkdata_PlainProduct(int id) {
    // Each id is a multiple of 5 and so has level 1. WriteProducts gives these one stock item and
    // no appliance, and Favourite counts on how they are spread among the level-1 ids.
    return id == 10 || id == 25 || id == 30 || id == 35 || id == 40;
}

std::string Mkdata_ProductModel(int id, int which) {
    static constexpr const char* kPrefixes[] = {"prod_", "prod_b", "prod_c"};
    // An empty name stands for a model the product does not have: product 12 has only its first,
    // while 38 also has prod_b38 and prod_c38. WriteProducts stores the empty name as it is.
    if (which < 0 || which > 2 || (which > 0 && id < 37)) return "";
    if (which == 0 && id == kMkdataChipsProduct) return "obj_food_ppChips";
    return Numbered(kPrefixes[which], id);
}

namespace {

// The plant's number, -1 for other facilities.
int PlantNumber(int type) {
    // Plants are numbered by their place in the type list, so inserting one in the middle renames
    // the locators and model files of those after it.
    const int* plant = std::find(std::begin(kMkdataPlantTypes), std::end(kMkdataPlantTypes), type);
    return plant != std::end(kMkdataPlantTypes) ? int(plant - std::begin(kMkdataPlantTypes)) : -1;
}

}  // namespace

std::string Mkdata_FacilityLocator(int type) {
    if (const int plant = PlantNumber(type); plant >= 0) return Numbered("plant_", plant);
    if (type == kMkdataJuicerFacility) return "juicer";
    return Numbered("loc_fac_", type);
}

std::string Mkdata_FacilityModelFile(int type) {
    // The juicer has no case of its own here: its locator is a word, but its model file goes by
    // number.
    if (const int plant = PlantNumber(type); plant >= 0)
        return Numbered("Shops/Models/fac_plant", plant) + ".rws";
    return Numbered("Shops/Models/fac_", type) + ".rws";
}

std::string Mkdata_CityPlantModelFile(int city) {
    return "Shops/Models/fac_plant_city" + std::to_string(city) + ".rws";
}

uint32_t Mkdata_CityPlantRgba(int city) { return city == 0 ? 0x20C050FFu : 0xC02090FFu; }

std::string Mkdata_GirlModelFile(int id) { return Numbered("Girls/Models/girl_", id) + ".rws"; }

int Mkdata_AccessoryType(int id) { return KindOf(id).type; }

std::string Mkdata_AccessoryFile(int id) { return Numbered("Girls/Models/acc_", id) + ".rws"; }

// Hair reds apart by their green; the clothes blue, green and purple.
uint32_t Mkdata_AccessoryColour(int id) {
    // A shift of 19 adds 8 to the green byte for each id, so hair 3 gives 0xE03820FF. Green starts
    // at 0x20 and stays within its byte up to id 27.
    if (id < kHairCount) return 0xE02020FFu + (uint32_t(id) << 19);
    switch (id) {
        case kDefaultClothes:
            return 0x2040C0FFu;
        case kMkdataHairCoveringClothes:
            return 0x20A040FFu;
        case kMkdataFeetCoveringClothes:
            return 0x8020A0FFu;
        case kDefaultShoes:
            return 0x402010FFu;
        default:
            // Adds the id to the blue byte, which starts at 0xC0. From id 64 on the sum carries
            // into green, so id 100 gives 0x00C124FF; the ids that end up here still differ in
            // colour.
            return 0x00C0C0FFu + (uint32_t(id) << 8);
    }
}

uint32_t Mkdata_GirlColour(int id) {
    return mkdata::palette::Opaque(mkdata::palette::GirlBody(id));
}

std::string Mkdata_StaffModelFile(int index) {
    // Chef models are numbered from 1, the others from 0. The remainder is taken of the whole
    // index, not of the place among the chefs.
    if (index >= kMkdataFirstChef)
        return Numbered("GeneralStaff/Models/chef_", 1 + index % kMkdataChefModels) + ".rws";
    return Numbered("GeneralStaff/Models/staff_", index % kMkdataStaffModels) + ".rws";
}

std::string Mkdata_CustomerModel(int type) {
    // The type indexes both lists directly, so it must lie from 0 to below kMkdataCustomerCount.
    // Type 0 gives chr_cu01_youngman and type 15, out of number order, chr_cu08_mimi.
    return Numbered("chr_cu", kCustomerModelNumbers[type]) + "_" + kCustomerModelNames[type];
}

std::string Mkdata_CustomerTexture(int type) {
    return Numbered("tex_cu", kCustomerModelNumbers[type]);
}

bool Mkdata_WriteGameTables(const std::string& dir) {
    // Stops at the first writer that fails and leaves the files already written in place. The
    // writers pass nothing to one another.
    return WriteStock(dir) && WriteProducts(dir) && WriteProductIcons(dir) &&
           WriteFacilities(dir) && WriteGirls(dir) && WriteStaff(dir) && WriteCustomers(dir) &&
           WriteGifts(dir) && WriteAccessories(dir);
}
