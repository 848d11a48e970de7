#pragma once
// The scene's sounds: the positional sounds it plays (held back while the
// view is hidden and released once stopped) and the diners' murmur, which
// sits among the eating customers.

#include <cstdint>
#include <vector>

#include "engine/core/vector.h"
#include "framework/app/sound_instance.h"

class Patron;

struct SceneSound {
    SoundInstance* sound = nullptr;
    float savedVolume = 0.0f;
    uint8_t looped = 0;
    uint8_t pending = 0;
};

class ShopSounds {
public:
    static constexpr int32_t kCrowdPoints = 4;

    ShopSounds() = default;
    ShopSounds(const ShopSounds&) = delete;
    ShopSounds& operator=(const ShopSounds&) = delete;

    // Null when no such sound exists; it starts at the next visible Update.
    SoundInstance* Play(const char* eventName, const RwVec3* position, float nearDistance,
                        float farDistance, bool loop);
    // Pending sounds start only when the view is visible; stopped ones are
    // released either way.
    void Update(bool visible);
    // Muting keeps each volume to restore on unmuting; muting twice keeps
    // the first volumes.
    void Mute(bool muted);
    void ReleaseAll();
    const std::vector<SceneSound>& Playing() const { return sounds_; }

    // The murmur loops silently from the start; no murmur without sound.
    void StartMurmur();
    void StopMurmur();
    // The view's murmur is heard only while it is shown.
    void ShowMurmur(bool shown);
    // Placed among the eaters and carrying across them; silent with none.
    void UpdateMurmur(const std::vector<Patron*>& customers);
    SoundInstance* Murmur() const { return murmur_.get(); }

    // The floor points beside the first queue where the crowd is heard.
    void SetCrowdPoint(int32_t index, const RwVec3& point) { crowdPoints_[index] = point; }
    const RwVec3& CrowdPoint(int32_t index) const { return crowdPoints_[index]; }

private:
    friend class ShopSceneTestSeam;

    std::vector<SceneSound> sounds_;
    bool muted_ = false;
    SoundOwner murmur_;
    RwVec3 crowdPoints_[kCrowdPoints]{};
    // Reused by every murmur update.
    std::vector<RwVec3> eaters_;
};
