#pragma once

// One product of the product table. Its icon texture is read when the record
// is made and released with it.

#include <cstdint>
#include <string>

struct RwTex;

struct ProductDef {
    static constexpr int kFacilitySlots = 4;
    static constexpr int kIngredientSlots = 6;

    ProductDef() = default;
    ProductDef(const ProductDef&) = delete;
    ProductDef& operator=(const ProductDef&) = delete;
    ~ProductDef();

    int16_t id = 0;  // "type": the key of the product table
    uint8_t isFood = 0;
    int16_t level = 0;  // "lvl"
    std::u16string name;
    // Entries of the two arrays below that are not -1.
    int16_t facilityCount = 0;
    int16_t ingredientCount = 0;
    int16_t requiredFacilities[kFacilitySlots] = {-1, -1, -1, -1};     // facility types
    int16_t ingredients[kIngredientSlots] = {-1, -1, -1, -1, -1, -1};  // stock ids
    std::string texture;
    std::string clump;
    std::string clump2;
    std::string clump3;
    RwTex* icon = nullptr;  // owned: one reference
    int32_t price = 0;      // hundredths, as written
    int32_t category = 0;
    std::u16string description;

    int16_t GetId() const { return id; }
    int32_t GetCategory() const { return category; }
    int32_t GetBasePrice() const { return price; }
    const std::u16string& GetName() const { return name; }
    int16_t GetLevel() const { return level; }
    // -1 for none and for an index outside 0..3.
    int16_t GetRequiredFacility(int index) const;
    int16_t GetIngredientCount() const { return ingredientCount; }
    // -1 for none and for an index outside 0..5.
    int16_t GetIngredient(int index) const;

    // Reads the icon named by texture (filter mode 2), dropping any earlier one.
    void ReadIcon();
};
