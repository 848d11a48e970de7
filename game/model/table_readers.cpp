/*
 * Fills the game's tables from XML documents, one record per element. Most readers hand a visitor
 * to ForEachNamed, which builds a record from the attributes and moves it into GameTables. Stock,
 * products and customers are stored under their own type number, where a later record replaces an
 * earlier one; the other records are appended in file order. Girls and accessories must also carry
 * an id equal to their position, and the first that does not stops the reading with a failure
 * text.
 */
#include "game/model/table_readers.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "framework/scene/xml_document.h"
#include "game/model/game_tables.h"
#include "game/model/table_attributes_internal.h"

namespace {

constexpr int32_t kStatScale = 10;
// Times kStatScale this is 120, which fits a byte.
constexpr int32_t kMaxFileStat = 12;
constexpr int kFavouriteCount = 5;

// Calls visit for the first `element` of the document and each sibling after
// it that has a name; with sameKind, siblings of other element names are
// passed over. A visit answering false stops the walk (and the answer).
template <typename Visit>
bool ForEachNamed(const XmlDocument& document, const char* element, bool sameKind, Visit visit) {
    // The search finds the first element; from there the walk follows its siblings and does not
    // look inside them.
    for (XmlNode* node = document.FindNode(element, true); node; node = node->GetNextSibling()) {
        if (sameKind && node->GetName() != element) continue;
        // A record without a name is left out before visit sees it, so it takes up no position in
        // the tables.
        if (Attr_Text(*node, "name").empty()) continue;
        if (!visit(*node)) return false;
    }
    // Also the answer when the document has no such element, so an empty table is no failure.
    return true;
}

// position is the size of the table so far, which is the id the record should have had.
std::string PositionFailure(const char* file, const char* kind, const XmlNode& node, int32_t id,
                            size_t position) {
    return "\"" + std::string(file) + "\": the " + kind + " \"" + Attr_Text(node, "name") +
           "\" has the id " + std::to_string(id) + " at position " + std::to_string(position) + ".";
}

void ReadProductSlots(const XmlNode& node, const char* prefix, int16_t* slots, int count,
                      int16_t& used) {
    // Counts the filled slots without closing gaps: with u1 and u3 given, used is 2 and the second
    // entry stays at slots[2].
    used = 0;
    for (int i = 0; i < count; ++i) {
        // Attribute names count from 1 and slots from 0, so u1 fills slots[0].
        const std::string name = prefix + std::to_string(i + 1);
        // A missing attribute reads as -1, the mark of an empty slot, which keeps 0 usable as an
        // id.
        slots[i] = static_cast<int16_t>(Attr_Int(node, name.c_str(), -1));
        if (slots[i] != -1) ++used;
    }
}

void ReadCustomer(const XmlNode& node, GameTables& tables) {
    auto profile = std::make_unique<CustomerProfile>();
    profile->name = Attr_Wide(node, "name");
    profile->type = static_cast<uint8_t>(Attr_Int(node, "type"));
    profile->exposurePref = static_cast<uint8_t>(Attr_Int(node, "exposurepref"));
    profile->stylePref = static_cast<uint8_t>(Attr_Int(node, "stylepref"));
    // Kept at full width for the range test below: cut to a byte first, 256 would become 0 and
    // land in a real district's list.
    const int32_t district = Attr_Int(node, "districtpref");
    profile->districtPref = static_cast<uint8_t>(district);
    profile->moralePred = static_cast<uint8_t>(Attr_Int(node, "moralepred"));
    // The folder is put in front even of an empty attribute, which leaves the folder alone as the
    // path.
    profile->sounds[CustomerProfile::kSoundNoOrder] =
        "characters/" + Attr_Text(node, "soundNoOrder");
    profile->sounds[CustomerProfile::kSoundNoFavourite] =
        "characters/" + Attr_Text(node, "soundNoFav");
    profile->footstepSound = Attr_Text(node, "soundFootStep");
    profile->modelPath = Attr_Text(node, "path");
    for (int i = 1; i <= kFavouriteCount; ++i) {
        const std::string name = "fav" + std::to_string(i);
        int32_t favourite = 0;
        // A missing favourite is skipped rather than stored, so the list holds no gaps and may be
        // shorter than kFavouriteCount.
        if (Attr_ReadInt(node, name.c_str(), favourite))
            profile->favourites.push_back(static_cast<int16_t>(favourite));
    }
    // Districts outside 0..2 have no list; the profile still counts.
    if (district >= 0 && district < GameTables::kDistrictCount)
        tables.districtCustomers[district].push_back(profile->type);
    const int type = profile->type;
    tables.customers[type] = std::move(profile);
}

void ReadCustomerAsset(const XmlNode& node, const char* idName, std::string* paths, int count,
                       std::string_view prefix) {
    // A missing id reads as 0 and so lands in the first entry.
    const int32_t id = Attr_Int(node, idName);
    // Keeps an id from the file from writing outside the array; such an element is dropped without
    // a report.
    if (id < 0 || id >= count) return;
    paths[id] = std::string(prefix) + Attr_Text(node, "path");
}

}  // namespace

// A file value of 7 becomes 70, -3 becomes 0 and 15 becomes 120.
void ReadGirlStats(const XmlNode& element, GirlDef& girl) {
    // The order is that of girl.stats: stats[0] is read from intel and stats[5] from boldness, so
    // reordering the names would swap the stats.
    static constexpr const char* kStatNames[kGirlStatCount] = {"intel",    "stamina",  "charisma",
                                                               "delivery", "confront", "boldness"};
    // Values beyond the file's range would wrap once scaled into a byte.
    for (int i = 0; i < kGirlStatCount; ++i)
        girl.stats[i] = static_cast<uint32_t>(
            std::clamp(Attr_Int(element, kStatNames[i]), 0, kMaxFileStat) * kStatScale);
}

int32_t ReadAccessoryValue(const XmlNode& element) {
    // Attr_Int stops at the decimal point, so 25 gives 2500 but 19.99 gives 1900, where
    // Attr_Hundredths would give 1999.
    return Attr_Scaled(Attr_Int(element, "value"), 100);
}

void ReadStockTable(const XmlDocument& document, GameTables& tables) {
    // With sameKind false, a named sibling is read as stock whatever its element is called. The
    // same holds for the other readers that pass false.
    ForEachNamed(document, "stock", false, [&](const XmlNode& node) {
        auto item = std::make_unique<StockDef>();
        item->name = Attr_Wide(node, "name");
        item->texturePath = Attr_Text(node, "texturePath");
        // The id comes from the attribute called type, and is what a shop's orders are looked up
        // by in DeliverOrders.
        item->id = Attr_Int(node, "type");
        item->value = Attr_Int(node, "value");
        item->category = Attr_Int(node, "category");
        item->level = Attr_Int(node, "level");
        item->description = Attr_Wide(node, "description");
        item->allows = Attr_Wide(node, "allows");
        item->clump = Attr_Text(node, "clump");
        const int id = item->id;
        tables.stock[id] = std::move(item);
        return true;
    });
}

void ReadProductTable(const XmlDocument& document, GameTables& tables) {
    ForEachNamed(document, "product", false, [&](const XmlNode& node) {
        auto product = std::make_unique<ProductDef>();
        product->name = Attr_Wide(node, "name");
        product->description = Attr_Wide(node, "description");
        product->level = static_cast<int16_t>(Attr_Int(node, "lvl"));
        product->clump = Attr_Text(node, "clump");
        product->clump2 = Attr_Text(node, "clump2");
        product->clump3 = Attr_Text(node, "clump3");
        product->texture = Attr_Text(node, "texture");
        product->category = Attr_Int(node, "category");
        product->price = Attr_Int(node, "price");
        product->id = static_cast<int16_t>(Attr_Int(node, "type"));
        // Any number other than 1, and a missing attribute, means not food.
        product->isFood = Attr_Int(node, "isFood") == 1;
        ReadProductSlots(node, "u", product->requiredFacilities, ProductDef::kFacilitySlots,
                         product->facilityCount);
        ReadProductSlots(node, "i", product->ingredients, ProductDef::kIngredientSlots,
                         product->ingredientCount);
        // Takes no arguments, so whatever it needs from the record has to be set above this call.
        product->ReadIcon();
        const int id = product->id;
        tables.products[id] = std::move(product);
        return true;
    });
}

void ReadFacilityTable(const XmlDocument& document, GameTables& tables) {
    ForEachNamed(document, "facility", false, [&](const XmlNode& node) {
        auto facility = std::make_unique<FacilityDef>();
        facility->name = Attr_Wide(node, "name");
        facility->filename = Attr_Text(node, "filename");
        facility->about = Attr_Wide(node, "about");
        facility->audiopath = Attr_Text(node, "audiopath");
        // Read in hundredths, 49.50 giving 4950, while stock and products take their value and
        // price as whole numbers unchanged.
        facility->price = Attr_Hundredths(node, "price");
        facility->type = Attr_Int(node, "type");
        facility->levelreq = Attr_Int(node, "levelreq");
        facility->locator = Attr_Text(node, "locator");
        facility->dirtPath = Attr_Text(node, "dirtPath");
        // -1 tells a missing category from 0, which has a meaning of its own: RivalAction damages
        // facilities of category 0 and so spares one without a category.
        facility->category = Attr_Int(node, "category", -1);
        facility->city = Attr_Int(node, "city", -1);
        tables.facilities.push_back(std::move(facility));
        return true;
    });
}

// On false, failure names the girl at fault, and the girls read before her stay in the table.
bool ReadGirlTable(const XmlDocument& document, GameTables& tables, std::string& failure) {
    return ForEachNamed(document, "zinnet", false, [&](const XmlNode& node) {
        auto girl = std::make_unique<GirlDef>();
        girl->name = Attr_Wide(node, "name");
        girl->nationality = Attr_Wide(node, "nationality");
        girl->eyecolour = Attr_Wide(node, "eyecolour");
        girl->haircolour = Attr_Wide(node, "haircolour");
        girl->birthday = Attr_Wide(node, "birthday");
        girl->starsign = Attr_Wide(node, "starsign");
        girl->hobby = Attr_Wide(node, "hobby");
        girl->about = Attr_Wide(node, "about");
        girl->portraitName = Attr_Text(node, "portraitName");
        girl->headsup = Attr_Text(node, "headsup");
        girl->buttonImg = Attr_Text(node, "buttonImg");
        girl->rwsFileName = Attr_Text(node, "rwsFileName");
        girl->id = Attr_Int(node, "id");
        // The id must equal the index the girl is about to get, so girls[id] finds her; ids run 0,
        // 1, 2 without gaps. The negative test comes first because the cast would turn -1 into a
        // huge size.
        if (girl->id < 0 || static_cast<size_t>(girl->id) != tables.girls.size()) {
            failure = PositionFailure(kGirlFile, "girl", node, girl->id, tables.girls.size());
            return false;
        }
        girl->age = static_cast<uint8_t>(Attr_Int(node, "age"));
        ReadGirlStats(node, *girl);
        girl->hairId1 = Attr_Int(node, "hairID1");
        girl->hairId2 = Attr_Int(node, "hairID2");
        girl->RecomputeOutfitBonuses();
        // One entry a slot; an id missing from the file is stored as 0.
        girl->outfit = {{kOutfitSlotHair, girl->hairId1},
                        {kOutfitSlotClothes, Attr_Int(node, "clothingID")},
                        {kOutfitSlotShoes, Attr_Int(node, "shoesID")}};
        tables.girls.push_back(std::move(girl));
        return true;
    });
}

void ReadStaffTable(const XmlDocument& document, GameTables& tables) {
    ForEachNamed(document, "staffmember", false, [&](const XmlNode& node) {
        auto member = std::make_unique<StaffDef>();
        member->id = Attr_Int(node, "id");
        member->name = Attr_Wide(node, "name");
        member->age = Attr_Int(node, "age");
        member->nationality = Attr_Wide(node, "nationality");
        member->about = Attr_Wide(node, "about");
        // Staff stats have no cap of 12 as the girls' have: 15 gives 150, with just the 32-bit
        // clamp of Attr_Scaled.
        member->cooking = Attr_Scaled(Attr_Int(node, "cooking"), kStatScale);
        member->delivery = Attr_Scaled(Attr_Int(node, "delivery"), kStatScale);
        member->stamina = Attr_Scaled(Attr_Int(node, "stamina"), kStatScale);
        member->portraitName = Attr_Text(node, "portraitName");
        member->buttonImg = Attr_Text(node, "buttonImg");
        member->rwsFileName = Attr_Text(node, "rwsFileName");
        member->overridePath = Attr_Text(node, "overridePath");
        // Appended as they come: unlike a girl's, a staff member's id is not compared with the
        // position.
        tables.staff.push_back(std::move(member));
        return true;
    });
}

void ReadCustomerTable(const XmlDocument& document, GameTables& tables) {
    // Customers, sounds and bubbles are siblings in one document, so one walk sorts them by
    // element name. It begins at the first customer, so the other kinds are picked up after that
    // point.
    for (XmlNode* node = document.FindNode("customer", true); node; node = node->GetNextSibling()) {
        const std::string& kind = node->GetName();
        if (kind == "customer") {
            if (!Attr_Text(*node, "name").empty()) ReadCustomer(*node, tables);
        } else if (kind == "eating" || kind == "drinking") {
            // Eating and drinking share one array and one range of ids, so where both use an id
            // the later element wins.
            ReadCustomerAsset(*node, "sound", tables.eatingSounds, GameTables::kEatingSoundCount,
                              "eating sounds/");
        } else if (kind == "thoughtBubble") {
            ReadCustomerAsset(*node, "id", tables.thoughtBubbles, GameTables::kThoughtBubbleCount,
                              "");
        }
    }
}

void ReadGiftTable(const XmlDocument& document, GameTables& tables) {
    // Gifts and trainings come from the same document. With sameKind true each walk passes over
    // the other's elements; without it the first would store trainings as gifts.
    ForEachNamed(document, "gift", true, [&](const XmlNode& node) {
        auto gift = std::make_unique<GiftDef>();
        gift->name = Attr_Wide(node, "name");
        gift->type = Attr_Int(node, "type");
        gift->value = Attr_Int(node, "value");
        gift->morale = static_cast<float>(Attr_Int(node, "morale"));
        gift->texName = Attr_Text(node, "tex_name");
        tables.gifts.push_back(std::move(gift));
        return true;
    });
    ForEachNamed(document, "training", true, [&](const XmlNode& node) {
        auto training = std::make_unique<TrainingDef>();
        training->name = Attr_Wide(node, "name");
        training->type = Attr_Int(node, "type");
        training->value = Attr_Int(node, "value");
        training->texName = Attr_Text(node, "tex_name");
        tables.trainings.push_back(std::move(training));
        return true;
    });
}

bool ReadAccessoryTable(const XmlDocument& document, GameTables& tables, std::string& failure) {
    return ForEachNamed(document, "accessory", false, [&](const XmlNode& node) {
        auto item = std::make_unique<AccessoryDef>();
        const int32_t id = Attr_Int(node, "id");
        // The id must equal the item's index, as with the girls. The limit of INT16_MAX keeps the
        // cast below from changing it.
        if (id < 0 || static_cast<size_t>(id) != tables.accessories.size() || id > INT16_MAX) {
            failure =
                PositionFailure(kAccessoryFile, "accessory", node, id, tables.accessories.size());
            return false;
        }
        item->id = static_cast<int16_t>(id);
        item->name = Attr_Wide(node, "name");
        item->type = static_cast<uint8_t>(Attr_Int(node, "type"));
        // The scaled style goes into a signed byte, which holds it for file values from -12 to 12,
        // that is -120 to 120.
        item->style = static_cast<int8_t>(Attr_Scaled(Attr_Int(node, "style"), kStatScale));
        item->value = ReadAccessoryValue(node);
        item->path = Attr_Text(node, "path");
        item->iconLargePath = Attr_Text(node, "iconLargePath");
        item->accessorySlot = Attr_Int(node, "accessorySlot");
        // The four coordinates read as 0 where missing.
        item->u0 = Attr_Float(node, "u0");
        item->v0 = Attr_Float(node, "v0");
        item->u1 = Attr_Float(node, "u1");
        item->v1 = Attr_Float(node, "v1");
        item->coversHair = Attr_Int(node, "coversHair");
        item->coversFeet = Attr_Int(node, "coversFeet");
        item->charisma = Attr_Scaled(Attr_Int(node, "charisma"), kStatScale);
        item->delivery = Attr_Scaled(Attr_Int(node, "delivery"), kStatScale);
        item->confrontation = Attr_Scaled(Attr_Int(node, "confrontation"), kStatScale);
        item->exposure = Attr_Scaled(Attr_Int(node, "exposure"), kStatScale);
        item->stamina = Attr_Scaled(Attr_Int(node, "stamina"), kStatScale);
        tables.accessories.push_back(std::move(item));
        return true;
    });
}
