#pragma once

// A franchise staff girl of the girls table, which also carries her live
// state (hired, duty, salary, morale, outfit, assigned shop). Her id is her
// position in the table.

#include <cstdint>
#include <map>
#include <string>

class Shop;

// The six statistics and the bonuses paired with them, in stored order.
enum GirlStat : int {
    kStatIntelligence = 0,
    kStatStamina = 1,
    kStatCharisma = 2,
    kStatDelivery = 3,
    kStatConfrontation = 4,
    kStatBoldness = 5,
    kGirlStatCount = 6,
};

// Outfit slots the table and the company fill: hair, clothes, shoes.
inline constexpr int kOutfitSlotHair = 0;
inline constexpr int kOutfitSlotClothes = 4;
inline constexpr int kOutfitSlotShoes = 7;
// What a girl wears when she has nothing better; never given back to the
// wardrobe.
inline constexpr int32_t kDefaultClothesId = 26;
inline constexpr int32_t kDefaultShoesId = 131;

struct GirlDef {
    static constexpr int32_t kStartSalary = 25000;
    static constexpr int32_t kMaxSalary = 35000;
    static constexpr float kStartMorale = 150.0f;
    static constexpr float kGaugeMax = 300.0f;

    int32_t id = 0;
    Shop* shop = nullptr;
    std::u16string name;
    uint8_t age = 0;
    std::u16string nationality;
    std::u16string eyecolour;
    std::u16string haircolour;
    std::u16string birthday;
    std::u16string starsign;
    std::u16string hobby;
    int32_t salary = kStartSalary;
    int32_t askingSalary = kStartSalary;  // the lowest salary she accepts
    int32_t spareInt = 0;
    std::u16string about;
    std::string portraitName;
    std::string headsup;
    std::string buttonImg;
    std::string rwsFileName;
    int32_t hairId1 = 0;
    int32_t hairId2 = 0;
    int32_t hairToggle = 0;                 // 0 wears hairId1, 1 hairId2
    int32_t counter1 = 0;                   // the day pay sum of her minute shares, saved with her
    int32_t counter2 = 0;                   // the minutes counted in it
    uint32_t stats[kGirlStatCount] = {};    // the file's values times 10
    uint32_t bonuses[kGirlStatCount] = {};  // from the outfit
    float morale = kStartMorale;            // 0..300
    float secondGauge = kStartMorale;       // 0..300
    float experience = 0.0f;
    uint8_t experienceLevel = 0;  // 0..4
    uint8_t hired = 0;
    std::map<int, int> outfit;  // slot -> accessory id
    int32_t duty = -1;
    int32_t viewId = 0;  // 0x2000 plus the shop index of the view she works in

    const std::map<int, int>& GetOutfit() const { return outfit; }
    void SetShop(Shop* value) { shop = value; }
    // Salaries above kMaxSalary are ignored.
    void SetSalary(int32_t value);
    // The lowest salary she accepts goes up, stopping at what a save holds.
    void RaiseAskingSalary(int32_t raise);
    // Both gauges stop at 0..300.
    void SetMorale(float value);
    void SetSecondGauge(float value);
    // Indices outside 0..5 change nothing.
    void SetStat(int index, uint32_t value);
    // The six statistics, bonuses excluded.
    float GetStatSum() const;
    int32_t GetLevel() const;
    // The accessory id in the slot, -1 when empty.
    int32_t GetEquipped(int slot) const;
    void SetOutfit(const std::map<int, int>& value) { outfit = value; }
    void ToggleHair();
    // personality: the running game's settings' personality (losses count 0.75
    // at personality 0). Morale ends clamped to 0..300.
    bool ChangeMorale(float delta, int personality);
    void AddSecondGauge(float delta);
    // False when the statistic already exceeds 99 (or the index is outside 0..5).
    bool RaiseStat(int index);
    // Stamina, charisma, delivery and confrontation bonuses from the worn
    // accessories (the installed table), then each bonus kept so that it and
    // statistic + bonus stay within 100.
    void RecomputeOutfitBonuses();
};
