/*
 * Gives the wholesaler's pages their common rules: which cart they work on, what a tab may list,
 * which atlas holds the icons and what things cost. A cart's total is built from the single-item
 * price lookup, and nothing here keeps state of its own.
 */
#include "game/screens/organiser/clothing_items.h"

#include "game/model/game_tables.h"
#include "game/model/table_records.h"
#include "game/screens/organiser/wholesale_carts.h"
#include "game/screens/organiser/wholesale_page.h"

namespace {

constexpr int kDefaultClothes = 26;
constexpr int kDefaultShoes = 131;
constexpr int kClothingType = 1;
constexpr int kShoesType = 4;

}  // namespace

ClothingCart* ClothingItems_Cart() {
    WholesaleCarts* carts = Wholesale_Carts();
    return carts ? &carts->clothingCart : nullptr;
}

bool ClothingItems_Lists(const AccessoryDef& item, int type) {
    // The type has to match first, so each default id is tested only on its own tab: 26 under type
    // 1, 131 under type 4.
    if (item.type != type) return false;
    if (type == kClothingType) return item.id != kDefaultClothes;
    if (type == kShoesType) return item.id != kDefaultShoes;
    return true;
}

const char* ClothingItems_Atlas(int type) {
    switch (type) {
        case 1:
            return "Girls/Textures/tex_accs_clothing";
        case 2:
            return "Girls/Textures/tex_accs_swimsuits";
        case 3:
            return "Girls/Textures/tex_accs_accessories";
        case 4:
            return "Girls/Textures/tex_accs_shoes";
        default:
            return nullptr;
    }
}

int32_t ClothingItems_Price(int accessoryId) {
    const AccessoryDef* item = GetAccessoryDef(int16_t(accessoryId));
    return item ? item->value : 0;
}

int64_t ClothingItems_Total(const ClothingCart& cart) {
    int64_t total = 0;
    // Widening the quantity before multiplying keeps the product in 64 bits: 50,000 pieces at
    // 50,000 make 2,500,000,000, past the 32-bit limit. An id without a record adds 0.
    for (const auto& [accessoryId, quantity] : cart)
        total += int64_t(quantity) * ClothingItems_Price(accessoryId);
    return total;
}
