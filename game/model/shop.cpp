/*
 * Keeps a shop's running state and the rules for changing it, mostly in the stored fields
 * inherited from ShopState. Many writes pass through StoredBounds, so those values stay within
 * what a save can hold. Stock flows from AddStock through CountMakeable to MakeProduct, which uses
 * up ingredients and counts the sale that GetBestSeller reads later. MakeProduct does not check
 * that the product can be made, so callers ask CountMakeable first. Appliance slots are indexed by
 * facility type, and their dirt lowers the score from RollServiceScore.
 */
#include "game/model/shop.h"

#include "engine/world/random.h"
#include "framework/app/screen.h"
#include "framework/ui/menu_globals.h"
#include "game/model/company.h"
#include "game/model/game_tables.h"
#include "game/model/shop_view.h"
#include "game/model/stored_bounds.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kPerRecoveryUnit = 0.0016666667f;  // 1/600
constexpr int32_t kNoStockLimit = 999;
constexpr float kMostDirt = float(StoredBounds::kSlotDirt.most);
constexpr int32_t kMostDamage = int32_t(StoredBounds::kSlotDamage.most);

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kShopSlots; }

// Looks the key up without operator[], which would insert an entry for a missing key and cannot be
// used on a const map.
int32_t Find(const std::map<int32_t, int32_t>& map, int32_t key, int32_t absent) {
    const auto it = map.find(key);
    return it == map.end() ? absent : it->second;
}

}  // namespace

// With the step of 10, a base of 250 gives 375, then 370, then 380. An exact multiple still moves
// up a step: 200 gives 300, then 310.
int32_t DefaultProductPrice(int32_t basePrice) {
    using StoredBounds::kPriceStep;
    const int32_t p = static_cast<int32_t>(static_cast<double>(basePrice) * 1.5);
    return p - p % kPriceStep + kPriceStep;
}

Shop::Shop() = default;

// Fills only the ShopState part; the members Shop declares itself, such as sales, comments and
// view, start at their defaults.
Shop::Shop(const ShopState& stored) : ShopState(stored) {}

// These fields belong to the base class, so they are assigned in the body and not in the
// initializer list. Reputation stays 0, which lets the first SetReputation apply the campaign
// bonuses.
Shop::Shop(int32_t initSiteIndex, const std::u16string& initName, int32_t initValue) {
    siteIndex = initSiteIndex;
    name = initName;
    value = initValue;
    closed = 1;
    for (int32_t id = 0; id < GameTables::kShopProductCount; ++id) {
        // The table loader refuses a table without every id; this is only a guard.
        if (const ProductDef* product = GetProductDef(id))
            prices[id] = DefaultProductPrice(product->GetBasePrice());
    }
}

// The organiser's selection must not outlive the shop it names.
Shop::~Shop() {
    if (GetSelectedShop() == this) SetSelectedShop(nullptr);
}

void Shop::SetReputation(float newValue) {
    const GameSettings& settings = CurrentSettings();
    // The bonuses apply only while the reputation is still 0, and they multiply: with personality
    // 2 and city 2, 100 becomes 110 and then 121, before the cap.
    if (reputation == 0.0f && settings.campaignLength != -1) {
        if (settings.personality == 2 && newValue > 0.0f) newValue *= 1.1f;
        if (settings.campaignCity == 1) newValue *= 1.05f;
        if (settings.campaignCity == 2) newValue *= 1.1f;
    }
    reputation = StoredBounds::kReputation.ClampFloat(std::min(newValue, ReputationCap()));
}

void Shop::AddReputation(float delta) {
    // Takes no campaign bonus, and a large negative delta stops at 0.
    reputation = std::clamp(reputation + delta, 0.0f, ReputationCap());
}

void Shop::SetLevel(int32_t newLevel) { level = StoredBounds::kShopLevel.ClampInt(newLevel); }

void Shop::RaiseLevel() { level = StoredBounds::kShopLevel.Add(level, 1); }

void Shop::SetServiceSetback(int32_t setback) {
    serviceSetback = StoredBounds::kServiceSetback.ClampInt(setback);
}

void Shop::SetOrderedQuantity(int32_t stockId, int32_t n) {
    orders[stockId] = StoredBounds::kStandingOrder.ClampInt(n);
}

// An amount of 600 adds about 1.0 to the recovery, which ShopSite::GetShopPull adds straight into
// its bonus.
void Shop::AddRecovery(float amount) { recovery += amount * kPerRecoveryUnit; }

void Shop::AddStock(int32_t stockId, int32_t n) {
    // Returning before the lookup matters, because stock[stockId] below would create an entry of
    // 0.
    if (n <= 0) return;
    int32_t& held = stock[stockId];
    held = StoredBounds::kStock.Add(held, n);
}

int32_t Shop::GetStock(int32_t stockId) const { return Find(stock, stockId, 0); }

int32_t Shop::GetOrderedQuantity(int32_t stockId) const { return Find(orders, stockId, 0); }

void Shop::SetProductPrice(int32_t productId, int32_t price) {
    // The bounds are worked out from the product's own base price, so the same price may be
    // clamped differently for two products.
    if (const ProductDef* product = GetProductDef(productId))
        prices[productId] = StoredBounds::ProductPrice(product->GetBasePrice()).ClampInt(price);
}

// Answers -1 for a product without a price, where the stock and order getters answer 0.
int32_t Shop::GetProductPrice(int32_t productId) const { return Find(prices, productId, -1); }

int32_t Shop::GetSlotState(int32_t slot) const { return IsSlot(slot) ? slotState[slot] : 0; }

float Shop::GetSlotDirt(int32_t slot) const { return IsSlot(slot) ? slotDirt[slot] : 0.0f; }

int32_t Shop::GetSlotDamage(int32_t slot) const { return IsSlot(slot) ? slotDamage[slot] : 0; }

void Shop::SetSlotState(int32_t slot, int32_t state) {
    if (IsSlot(slot)) slotState[slot] = state;
}

void Shop::RepairSlot(int32_t slot) {
    if (!IsSlot(slot)) return;
    // The dirt is left as it was; only CleanSlot, RemoveSlot and ClearSlotWear take it away.
    slotState[slot] = SlotState::Installed;
    slotDamage[slot] = 0;
}

void Shop::RemoveSlot(int32_t slot) {
    if (!IsSlot(slot)) return;
    slotDirt[slot] = 0.0f;
    slotState[slot] = SlotState::Empty;
}

void Shop::CleanSlot(int32_t slot) {
    if (IsSlot(slot)) slotDirt[slot] = 0.0f;
}

// Leaves the slot's state alone, so installing the appliance is a separate call.
void Shop::ClearSlotWear(int32_t slot) {
    if (!IsSlot(slot)) return;
    slotDirt[slot] = 0.0f;
    slotDamage[slot] = 0;
}

// Day and month are kept as separate sums, each with its own bound, so clearing the day's books
// takes nothing from the month.
void Shop::AddCosts(int32_t amount) {
    costsToday = StoredBounds::kCostsToday.Add(costsToday, amount);
    costsMonth = StoredBounds::kCostsMonth.Add(costsMonth, amount);
}

void Shop::AddTakings(int32_t amount) {
    takingsToday = StoredBounds::kTakingsToday.Add(takingsToday, amount);
    takingsMonth = StoredBounds::kTakingsMonth.Add(takingsMonth, amount);
}

void Shop::ClearDayBooks() {
    costsToday = 0;
    takingsToday = 0;
}

void Shop::ClearMonthBooks() {
    costsMonth = 0;
    takingsMonth = 0;
}

void Shop::ForgetView(const ShopScreen* gone) {
    // Only the view now attached is dropped, so a call for an older screen cannot detach its
    // replacement.
    if (view == gone) view = nullptr;
}

// The scarcest ingredient sets the answer: holdings of 5, 3 and 8 give 3. With ignoreStock, or for
// a product without ingredients, an equipped shop answers kNoStockLimit.
int32_t Shop::CountMakeable(int32_t productId, bool ignoreStock) const {
    const ProductDef* product = GetProductDef(productId);
    if (!product) return 0;
    int32_t least = kNoStockLimit;
    if (!ignoreStock) {
        for (int i = 0; i < ProductDef::kIngredientSlots; ++i) {
            const int32_t stockId = product->GetIngredient(i);
            if (stockId == -1) continue;
            const auto it = stock.find(stockId);
            // MakeProduct erases an ingredient when it runs out, so a missing entry means none is
            // held.
            if (it == stock.end()) return 0;
            least = std::min(least, it->second);
        }
    }
    for (int i = 0; i < ProductDef::kFacilitySlots; ++i) {
        const int32_t type = product->GetRequiredFacility(i);
        if (type == -1) continue;
        const int32_t state = GetSlotState(type);
        // When stock is ignored, the question is whether the shop owns the appliance, so a broken
        // one counts. Otherwise it must be working, though it may be in use.
        const bool usable = ignoreStock
                                ? state != SlotState::Empty
                                : state == SlotState::Installed || state == SlotState::InUse;
        if (!usable) return 0;
    }
    return least;
}

void Shop::MakeProduct(int32_t productId) {
    if (const ProductDef* product = GetProductDef(productId)) {
        for (int i = 0; i < ProductDef::kIngredientSlots; ++i) {
            const auto it = stock.find(product->GetIngredient(i));
            // The iterator is not used again after the erase, and each ingredient slot does its
            // own lookup.
            if (it != stock.end() && --it->second <= 0) stock.erase(it);
        }
    }
    ++sales[productId];
}

int32_t Shop::CountMakeableProducts() const {
    int32_t count = 0;
    for (int32_t id = 0; id < GameTables::kShopProductCount; ++id)
        count += CountMakeable(id, false) != 0;
    return count;
}

void Shop::GetBestSeller(int32_t* product, int32_t* count) const {
    *count = 0;
    for (const auto& [id, made] : sales) {
        // The map runs in ascending id order and a tie does not replace the leader, so the lowest
        // id wins among equals.
        if (made <= *count) continue;
        *product = id;
        *count = made;
    }
}

bool Shop::AddApplianceDirt(int32_t slot, float amount) {
    if (!IsSlot(slot)) return true;
    slotDirt[slot] += amount;
    // The result runs opposite to AddApplianceDamage: true here means there is still room below
    // the cap, while true there means the cap is reached.
    if (slotDirt[slot] < kMostDirt) return true;
    slotDirt[slot] = kMostDirt;
    return false;
}

bool Shop::AddApplianceDamage(int32_t slot, int32_t amount) {
    if (!IsSlot(slot)) return false;
    slotDamage[slot] += amount;
    if (slotDamage[slot] < kMostDamage) return false;
    slotDamage[slot] = kMostDamage;
    return true;
}

void Shop::ResetUsedFacilities() {
    // Only slots in use go back to installed; broken and empty ones keep their state.
    for (int32_t& state : slotState)
        if (state == SlotState::InUse) state = SlotState::Installed;
}

int32_t Shop::RollServiceScore(int32_t slot, int32_t base) {
    // At least 1, so the modulo below never divides by zero when the base is small.
    const int32_t range = std::max(1, static_cast<int32_t>(static_cast<double>(base) * 0.05));
    const int32_t r = static_cast<int32_t>(RpRandGen_Next() % static_cast<uint32_t>(range));
    const float dirt = IsSlot(slot) ? slotDirt[slot] : 0.0f;
    // A base of 200 gives a range of 10 and r from 0 to 9. With dirt 0.5 and a setback of 3, the
    // score is r + 10 - 8 - 3, so it lies between -1 and 8.
    const int32_t score = r + 10 - static_cast<int32_t>(dirt * 16.0f) - serviceSetback;
    // Lowered after the score has used it, so a setback of 3 costs 3, 2 and 1 points on the next
    // three rolls.
    if (serviceSetback > 0) --serviceSetback;
    return score;
}

void Shop::AddEvent(ShopEvent entry) {
    eventLog.push_back(std::move(entry));
    if (static_cast<int>(eventLog.size()) <= kMostShopEvents) return;
    // The kind must be read before pop_front destroys the entry. The count of a dropped comment
    // goes down with it, but adding one does not raise it: that is IncrementCounter's job. The
    // check above 0 covers counts cleared while the log was kept.
    const int32_t kind = eventLog.front().kind;
    if (kind >= 0 && kind < kShopEventKinds && eventCounts[kind] > 0) --eventCounts[kind];
    eventLog.pop_front();
}

void Shop::IncrementCounter(int32_t kind) {
    if (kind >= 0 && kind < kShopEventKinds)
        eventCounts[kind] = StoredBounds::kVerdicts.Add(eventCounts[kind], 1);
}

int32_t Shop::GetCounter(int32_t kind) const {
    return kind >= 0 && kind < kShopEventKinds ? eventCounts[kind] : -1;
}

void Shop::AddToCurrentLevelList(int32_t id) {
    // Level 1 uses index 0. A level out of range adds nothing here, while GetCurrentLevelList
    // falls back to the first list.
    if (level >= 1 && level <= kShopLevels) levelLists[level - 1].push_back(id);
}

const std::vector<int32_t>& Shop::GetCurrentLevelList() const {
    return levelLists[level >= 2 && level <= kShopLevels ? level - 1 : 0];
}

int32_t Shop::GetViewIndex() const { return view ? view->GetID() - kShopViewBit : -1; }

bool Shop::ClearContents() {
    // Prices, orders, sales and the books are kept.
    stock.clear();
    staff.clear();
    eventLog.clear();
    return true;
}
