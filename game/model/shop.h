#pragma once

// The model side of a player's shop: stock, prices, orders and sales, the
// condition of its appliance slots (indexed by facility type), reputation,
// level, counters and the customers' comments. Its 3D side is its view.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ShopScreen;
struct StaffDef;

// A leaving customer's verdict.
struct ShopEvent {
    int32_t kind = 0;  // 0 happy, 1 neutral, 2 unhappy
    int32_t value = 0;
    std::u16string text;
};

inline constexpr int kShopSlots = 33;
inline constexpr int kShopLevels = 5;
inline constexpr int kMostShopEvents = 20;
inline constexpr int kShopEventKinds = 3;
// What a shop bought on a free site opens with, before the settings' bonuses.
inline constexpr float kNewShopReputation = 100.0f;

// Appliance slot states.
namespace SlotState {
inline constexpr int32_t Empty = 0;
inline constexpr int32_t Installed = 1;
inline constexpr int32_t InUse = 2;
inline constexpr int32_t Broken = 3;
}  // namespace SlotState

// A new shop's price of a product: half as much again as its base, down to
// a multiple of 10, plus 10.
int32_t DefaultProductPrice(int32_t basePrice);

// The shop's fields a save holds (its table S), read and written as one.
struct ShopState {
    int32_t siteIndex = 0;
    uint8_t takenFromRival = 0;
    std::u16string name;
    int32_t value = 0;  // given by the creator (250), saved
    int32_t serviceSetback = 0;
    // 1,000,000 / the site's cost, set when the shop is bought or made.
    float costFactor = 0.0f;
    int32_t extraInts[2] = {};
    float reputation = 0.0f;
    float recovery = 0.0f;
    int32_t costsToday = 0;
    int32_t costsMonth = 0;
    std::map<int32_t, int32_t> stock;
    std::map<int32_t, int32_t> prices;
    std::map<int32_t, int32_t> orders;
    std::array<int32_t, kShopSlots> slotState = {};
    std::array<float, kShopSlots> slotDirt = {};
    std::array<int32_t, kShopSlots> slotDamage = {};
    uint8_t closed = 0;
    std::array<int32_t, kShopEventKinds> eventCounts = {};
    int32_t takingsToday = 0;
    std::array<std::vector<int32_t>, kShopLevels> levelLists;
    int32_t level = 1;
};

// The shop's state is closed, as the company's is: readers use the getters,
// and everything that happens to the shop goes through a function named for
// it, so a const shop cannot be changed. The save reads the stored fields
// whole.
class Shop : private ShopState {
public:
    // A new shop priced from the product table: closed, level 1.
    Shop(int32_t siteIndex, const std::u16string& name, int32_t value);
    // An empty shop.
    Shop();
    // A shop of these stored fields, as a save holds it.
    explicit Shop(const ShopState& stored);
    // The view is a screen: whoever deletes the shop removes and deletes it.
    ~Shop();
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    // The fields a save stores, read whole by the save.
    const ShopState& GetStored() const { return *this; }

    bool Init() { return true; }
    int32_t GetSiteIndex() const { return siteIndex; }
    const std::u16string& GetName() const { return name; }
    int32_t GetLevel() const { return level; }
    int32_t GetDayCount() const { return dayCount; }
    // A customer's visit ended; the day end starts the count again.
    void CountVisit() { ++dayCount; }
    void ClearDayCount() { dayCount = 0; }

    bool IsClosed() const { return closed != 0; }
    void SetClosed(bool on) { closed = on ? 1 : 0; }
    bool AreArrivalsHeld() const { return arrivalPause != 0; }
    // No customer arrives while held (the Don's henchman's visit).
    void HoldArrivals(bool on) { arrivalPause = on ? 1 : 0; }
    bool IsMiniGameRunning() const { return miniGame != 0; }
    void SetMiniGameRunning(bool on) { miniGame = on ? 1 : 0; }
    // The level stops at the first and the last (kShopLevels).
    void SetLevel(int32_t newLevel);
    void RaiseLevel();
    float GetCostFactor() const { return costFactor; }
    // Made or bought on a site: 1,000,000 over the site's cost.
    void SetCostFactor(float factor) { costFactor = factor; }
    bool WasTakenFromRival() const { return takenFromRival != 0; }
    void MarkTakenFromRival() { takenFromRival = 1; }
    // The screen showing the shop; the shop does not own it, so a const shop
    // still hands it out.
    ShopScreen* GetView() const { return view; }
    void SetView(ShopScreen* newView) { view = newView; }
    // The view going away leaves the shop without one.
    void ForgetView(const ShopScreen* gone);

    float GetReputation() const { return reputation; }
    // The first reputation a shop gets is scaled by the campaign's settings.
    void SetReputation(float value);
    void AddReputation(float delta);
    // The idle time since a customer was last sent in.
    float GetRecovery() const { return recovery; }
    void AddRecovery(float amount);
    void ClearRecovery() { recovery = 0.0f; }
    int32_t GetServiceSetback() const { return serviceSetback; }
    // A rival poisoned the food: the next service scores count down from it.
    void SetServiceSetback(int32_t setback);

    // Only deliveries and purchases add: n of 0 or less changes nothing; the
    // quantity stops at what a save holds.
    void AddStock(int32_t stockId, int32_t n);
    int32_t GetStock(int32_t stockId) const;
    // Quantity by stock id, of what is held and of what is ordered.
    const std::map<int32_t, int32_t>& GetAllStock() const { return stock; }
    const std::map<int32_t, int32_t>& GetOrders() const { return orders; }
    // Stops at what the wholesaler's buttons can order.
    void SetOrderedQuantity(int32_t stockId, int32_t n);
    void ClearOrders() { orders.clear(); }
    // What stock bought today cost, counted into the day's and month's costs;
    // sales into the day's and month's takings. Each stops at what a save
    // holds (game/model/stored_bounds.h).
    void AddCosts(int32_t amount);
    void AddTakings(int32_t amount);
    int32_t GetCostsToday() const { return costsToday; }
    int32_t GetCostsMonth() const { return costsMonth; }
    int32_t GetTakingsToday() const { return takingsToday; }
    int32_t GetTakingsMonth() const { return takingsMonth; }
    // The day end and the month's start begin their books again.
    void ClearDayBooks();
    void ClearMonthBooks();
    int32_t GetOrderedQuantity(int32_t stockId) const;
    // Stops at the product's price bounds; a product the tables lack is not
    // priced.
    void SetProductPrice(int32_t productId, int32_t price);
    int32_t GetProductPrice(int32_t productId) const;

    // How many can be made now: 0 unless every required appliance is there.
    int32_t CountMakeable(int32_t productId, bool ignoreStock) const;
    void MakeProduct(int32_t productId);
    int32_t CountMakeableProducts() const;
    // Leaves product alone and answers count 0 when nothing was made.
    void GetBestSeller(int32_t* product, int32_t* count) const;
    // How many were made, by product id, since the sales were cleared.
    const std::map<int32_t, int32_t>& GetSales() const { return sales; }
    void ClearSales() { sales.clear(); }

    // False once the dirt reached its cap of 1.0.
    bool AddApplianceDirt(int32_t slot, float amount);
    // True once the damage reached its cap of 360.
    bool AddApplianceDamage(int32_t slot, int32_t amount);
    void ResetUsedFacilities();
    int32_t RollServiceScore(int32_t slot, int32_t base);

    // Keeps the newest 20 comments.
    void AddEvent(ShopEvent entry);
    const std::deque<ShopEvent>& GetEventLog() const { return eventLog; }
    void ClearEventLog() { eventLog.clear(); }
    void IncrementCounter(int32_t kind);
    // -1 for an unknown kind.
    int32_t GetCounter(int32_t kind) const;
    void ClearCounters() { eventCounts = {}; }

    void AddToCurrentLevelList(int32_t id);
    const std::vector<int32_t>& GetCurrentLevelList() const;
    // The view's screen id less 0x2000, -1 without a view.
    int32_t GetViewIndex() const;
    bool ClearContents();

    // The slot's state, 0 outside the 33 slots.
    int32_t GetSlotState(int32_t slot) const;
    float GetSlotDirt(int32_t slot) const;
    int32_t GetSlotDamage(int32_t slot) const;
    // What happens to an appliance slot; a slot outside the 33 changes nothing.
    void InstallSlot(int32_t slot) { SetSlotState(slot, SlotState::Installed); }
    void UseSlot(int32_t slot) { SetSlotState(slot, SlotState::InUse); }
    void BreakSlot(int32_t slot) { SetSlotState(slot, SlotState::Broken); }
    // Installed again with no damage.
    void RepairSlot(int32_t slot);
    // Empty, its dirt gone.
    void RemoveSlot(int32_t slot);
    void CleanSlot(int32_t slot);
    // A new appliance bought into the slot: no dirt, no damage.
    void ClearSlotWear(int32_t slot);

private:
    void SetSlotState(int32_t slot, int32_t state);

    int32_t dayCount = 0;
    std::vector<std::unique_ptr<StaffDef>> staff;
    // No customer arrives while set (the Don's henchman's visit); not saved.
    uint8_t arrivalPause = 0;
    // Set while a mini-game runs in the shop; not saved.
    uint8_t miniGame = 0;
    std::deque<ShopEvent> eventLog;
    int32_t takingsMonth = 0;
    std::vector<int32_t> extraList;
    std::map<int32_t, int32_t> sales;
    ShopScreen* view = nullptr;
    std::array<std::vector<int32_t>, 2> trailingLists;
};
