#pragma once

// A customer type of the customer table. Every visiting customer works on its
// own copy, numbered with NextCustomerSerial.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CustomerProfile {
    static constexpr int kSoundCount = 9;
    static constexpr int kSoundNoOrder = 1;
    static constexpr int kSoundNoFavourite = 2;
    static constexpr float kMoodMax = 300.0f;

    int32_t serial = -1;  // -1 in the table
    uint8_t type = 0;     // key of the customer table
    std::u16string name;
    std::string modelPath;  // "path"
    uint8_t exposurePref = 0;
    uint8_t stylePref = 0;
    uint8_t districtPref = 0;
    float mood = 0.0f;  // 0..300
    float moodAtArrival = 0.0f;
    uint8_t moralePred = 0;
    float waitingTime = 0.0f;
    std::vector<int16_t> favourites;  // product ids
    std::map<int, uint8_t> flags;
    int32_t henchman = 0;
    uint8_t fixedPrice = 0;  // pays a fixed amount instead of the price
    std::string footstepSound;
    std::string sounds[kSoundCount];

    int32_t GetSerial() const { return serial; }
    void SetSerial(int32_t value) { serial = value; }
    const std::u16string& GetName() const { return name; }
    void SetName(const std::u16string& value) { name = value; }
    const std::string& GetModelPath() const { return modelPath; }
    uint8_t GetType() const { return type; }
    uint8_t GetExposurePref() const { return exposurePref; }
    uint8_t GetStylePref() const { return stylePref; }
    uint8_t GetDistrictPref() const { return districtPref; }
    float GetMood() const { return mood; }
    void SetMood(float value) { mood = value; }
    // Adds and clamps to 0..300.
    void ChangeMood(float delta);
    float GetMoodAtArrival() const { return moodAtArrival; }
    void SetMoodAtArrival(float value) { moodAtArrival = value; }
    uint8_t GetMoralePred() const { return moralePred; }
    float GetWaitingTime() const { return waitingTime; }
    void AddWaitingTime(float delta) { waitingTime += delta; }
    const std::vector<int16_t>& GetFavourites() const { return favourites; }
    void AddFavourite(int16_t productId) { favourites.push_back(productId); }
    void SetFlag(int key) { flags[key] = 1; }
};
