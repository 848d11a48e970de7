#pragma once

// A competitor's store on a shop site of the current city.

#include <cstdint>
#include <string>

// The rival's fields a save holds, read and written as one.
struct RivalState {
    int32_t id = 0;
    std::u16string name;
    std::string icon;
    int32_t level = 1;
    float reputation = 0.0f;
    int32_t setback = 0;
    float recovery = 0.0f;
    int32_t district = -1;
    int32_t baseValue = 300;
    uint8_t closedDown = 0;
    float aggression = 0.5f;
    int32_t style = 0;
    uint8_t acted = 0;
    int32_t lastEffect = 0;
};

// Closed as the shop is: readers use the getters, and what happens to the
// rival goes through a function named for it.
class RivalShop : private RivalState {
public:
    // Adjusted by the current settings' difficulty and campaign city.
    RivalShop(int32_t id, const std::u16string& name, const std::string& icon, int32_t level,
              float reputation, int32_t style, int32_t district);
    // A rival of these stored fields, as a save holds it.
    explicit RivalShop(const RivalState& stored);

    // The fields a save stores, read whole by the save.
    const RivalState& GetStored() const { return *this; }

    int32_t GetId() const { return id; }
    const std::u16string& GetName() const { return name; }
    const std::string& GetIcon() const { return icon; }
    int32_t GetLevel() const { return level; }
    float GetReputation() const { return reputation; }
    int32_t GetSetback() const { return setback; }
    float GetRecovery() const { return recovery; }
    int32_t GetDistrict() const { return district; }
    // What a scenario's reputations for it are a share of.
    int32_t GetBaseValue() const { return baseValue; }
    bool IsClosedDown() const { return closedDown != 0; }
    float GetAggression() const { return aggression; }
    int32_t GetStyle() const { return style; }
    bool HasActed() const { return acted != 0; }
    // The kind of the last mercenary job against it, 0 for none.
    int32_t GetLastEffect() const { return lastEffect; }

    // Adds, then clamps to 0..the company's reputation cap.
    void AddReputation(float delta);
    // The session's random walk of the reputation, damped by setbacks.
    void Drift(float scale);
    // A positive setback also cancels the recovery.
    void AddSetback(int32_t n);
    void AddRecovery(float amount);
    // Aggression and the last effect stop at what a save holds.
    void AddAggression(float delta);
    void SetAggression(float value);
    // A mercenary job carried out against it; the day end clears it.
    void SetLastEffect(int32_t kind);
    void ClearLastEffect() { lastEffect = 0; }
    // As a saboteur, it struck the player's shop at a day end.
    void MarkActed() { acted = 1; }
    // Out of business: reputation 0 and the closed style, which a saved
    // game keeps.
    void CloseDown();
    // Bought out by the player: nothing left of its reputation, so the next
    // update closes it.
    void SellOut() { reputation = 0.0f; }
    // A scenario's chain runs the store: its name, icon, level and, when
    // the chain has one, its id.
    void JoinChain(const std::u16string& chainName, const std::string& chainIcon,
                   int32_t chainLevel, int32_t chainId);
    void Rename(const std::u16string& newName) { name = newName; }
    // A scenario opens it again for a chain, at that share of its base value
    // and at once aggressive.
    void Reopen(int32_t chainId, const std::u16string& chainName, const std::string& chainIcon,
                int32_t siteDistrict, float share);

    static constexpr int32_t kClosedDownStyle = -1;
};
