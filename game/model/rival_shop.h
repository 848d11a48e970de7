#pragma once

// A competitor's store on a shop site of the current city.

#include <cstdint>
#include <string>

struct RivalShop {
    // Adjusted by the current settings' difficulty and campaign city.
    RivalShop(int32_t id, const std::u16string& name, const std::string& icon, int32_t level,
              float reputation, int32_t style, int32_t district);

    // Adds, then clamps to 0..the company's reputation cap.
    void AddReputation(float delta);
    // The session's random walk of the reputation, damped by setbacks.
    void Drift(float scale);
    // A positive setback also cancels the recovery.
    void AddSetback(int32_t n);
    void AddRecovery(float amount);
    // Out of business: reputation 0 and the closed style, which a saved
    // game keeps.
    void CloseDown();

    static constexpr int32_t kClosedDownStyle = -1;

    int32_t id;
    std::u16string name;
    std::string icon;
    int32_t level;
    float reputation;
    int32_t setback = 0;
    float recovery = 0.0f;
    int32_t district;
    int32_t baseValue = 300;
    uint8_t closedDown = 0;
    float aggression = 0.5f;
    int32_t style;
    uint8_t acted = 0;
    int32_t lastEffect = 0;
};
