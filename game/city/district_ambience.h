#pragma once
// The district ambience sounds of the city: one loop per district, loudest
// with the camera right above the district's good-store locator and silent
// from 400 units away, whatever the camera's height. Made by the city view,
// opened on every city load and switched with the rest of its ambient life.

#include <vector>

#include "engine/core/vector.h"

class SKDistrict;
class StreamedSound;
struct RpClump;
struct RwCamera;

class DistrictAmbience {
public:
    // Only the first seven districts have a sound.
    static constexpr int kSounds = 7;
    static constexpr float kSilentDistance = 400.0f;

    // Silent, with no districts until Init.
    DistrictAmbience();
    DistrictAmbience(const DistrictAmbience&) = delete;
    DistrictAmbience& operator=(const DistrictAmbience&) = delete;

    // The districts' places from the locators, the seven loops opened silent
    // and playing.
    void Init(SKDistrict* districts, RpClump* locators);
    // The volumes by the camera's horizontal distance; nothing when the first
    // sound did not open.
    void Update(RwCamera* camera);
    // Off silences and stops every loop; on plays them again.
    void SetActive(bool on);
    // Stops and lets go of the loops.
    void Release();

    // The stream name of a sound slot.
    static const char* SoundName(int slot);

    const SKDistrict* Districts() const { return districts_; }
    // Null for a slot that did not open.
    StreamedSound* Sound(int slot) const { return sounds_[slot]; }
    // One per district, y 0; a district without its locator stays at the origin.
    const std::vector<RwVec3>& Positions() const { return positions_; }

private:
    SKDistrict* districts_;
    StreamedSound* sounds_[kSounds];
    std::vector<RwVec3> positions_;
    RpClump* locatorClump_;
};
