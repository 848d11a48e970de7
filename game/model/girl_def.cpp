/*
 * Changes a girl's pay, gauges, statistics and outfit and keeps most of them within limits. The
 * outfit feeds the bonuses only through RecomputeOutfitBonuses, which looks the worn accessories
 * up in the installed tables. RaiseStat calls it itself, while after SetStat, SetOutfit or
 * ToggleHair the old bonuses stand until it is run.
 */
#include "game/model/girl_def.h"

#include <algorithm>

#include "game/model/game_tables.h"
#include "game/model/stored_bounds.h"

namespace {

constexpr uint32_t kStatCap = 100;
constexpr uint32_t kRaiseStep = 10;
constexpr int32_t kLevelBase = 250;
constexpr int32_t kLevelStep = 70;

}  // namespace

void GirlDef::SetSalary(int32_t value) {
    if (value <= kMaxSalary) salary = value;
}

void GirlDef::RaiseAskingSalary(int32_t raise) {
    askingSalary = StoredBounds::kAskingSalary.Add(askingSalary, raise);
}

void GirlDef::SetStat(int index, uint32_t value) {
    if (index >= 0 && index < kGirlStatCount) stats[index] = value;
}

float GirlDef::GetStatSum() const {
    float sum = 0.0f;
    for (uint32_t stat : stats) sum += static_cast<float>(stat);
    return sum;
}

int32_t GirlDef::GetLevel() const {
    int64_t sum = 0;
    for (uint32_t stat : stats) sum += stat;
    // Sums from 250 to 319 give level 1 and 320 gives 2. The division drops the fraction towards
    // zero, so 181 to 249 give 1 as well, and 180 gives 0.
    return static_cast<int32_t>((sum - kLevelBase) / kLevelStep + 1);
}

int32_t GirlDef::GetEquipped(int slot) const {
    const auto found = outfit.find(slot);
    return found == outfit.end() ? -1 : found->second;
}

void GirlDef::ToggleHair() {
    hairToggle = hairToggle == 0 ? 1 : 0;
    outfit[kOutfitSlotHair] = hairToggle == 0 ? hairId1 : hairId2;
}

bool GirlDef::ChangeMorale(float delta, int personality) {
    // At a salary of 35000 the pay term is 10000 / 100 * 0.005 = 0.5, so a loss of 10 costs 2.5 at
    // personality 0 and 5 at any other.
    float factor = delta < 0.0f && personality == 0 ? 0.75f : 1.0f;
    // Better paid girls take both losses and gains less to heart.
    if (salary > kStartSalary) factor -= 0.005f * static_cast<float>((salary - kStartSalary) / 100);
    morale = std::clamp(morale + delta * factor, 0.0f, kGaugeMax);
    return true;
}

void GirlDef::SetMorale(float value) { morale = StoredBounds::kMorale.ClampFloat(value); }

void GirlDef::SetSecondGauge(float value) {
    secondGauge = StoredBounds::kSecondGauge.ClampFloat(value);
}

void GirlDef::AddSecondGauge(float delta) {
    secondGauge = std::clamp(secondGauge + delta, 0.0f, kGaugeMax);
}

bool GirlDef::RaiseStat(int index) {
    if (index < 0 || index >= kGirlStatCount || stats[index] > 99) return false;
    stats[index] += kRaiseStep;
    // A higher statistic leaves less room below 100: 90 with a bonus of 10 becomes 100 with a
    // bonus of 0.
    RecomputeOutfitBonuses();
    return true;
}

void GirlDef::RecomputeOutfitBonuses() {
    int64_t sums[kGirlStatCount] = {};
    for (const auto& [slot, accessoryId] : outfit) {
        const AccessoryDef* item = GetAccessoryDef(static_cast<int16_t>(accessoryId));
        // The cast to 16 bits can turn a large id into another valid position, so the record must
        // carry the full id: 65537 finds position 1 and is passed over.
        if (!item || item->id != accessoryId) continue;
        sums[kStatStamina] += item->stamina;
        sums[kStatCharisma] += item->charisma;
        sums[kStatDelivery] += item->delivery;
        sums[kStatConfrontation] += item->confrontation;
    }
    // Clamped while still signed, since a negative total would turn into a huge unsigned bonus.
    for (int stat : {kStatStamina, kStatCharisma, kStatDelivery, kStatConfrontation})
        bonuses[stat] = static_cast<uint32_t>(std::clamp<int64_t>(sums[stat], 0, kStatCap));
    // Intelligence and boldness get nothing from the outfit; a bonus they already hold is only cut
    // to fit.
    for (int i = 0; i < kGirlStatCount; ++i) {
        bonuses[i] = std::min(bonuses[i], kStatCap);
        if (stats[i] + bonuses[i] > kStatCap)
            bonuses[i] = stats[i] >= kStatCap ? 0 : kStatCap - stats[i];
    }
}
