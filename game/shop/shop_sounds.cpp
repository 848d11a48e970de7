/*
 * Plays the scene's positional sounds and the diners' murmur. Play only queues a sound; Update
 * starts it once the view is visible and releases it when it has stopped, so the caller's pointer
 * is good only until then. The murmur is a separate loop that keeps running and is controlled by
 * volume, position and range alone.
 */
#include "game/shop/shop_sounds.h"

#include <algorithm>
#include <cmath>

#include "framework/app/sound_interfaces.h"
#include "framework/scene/inches.h"
#include "game/shop/customer.h"
#include "game/shop/patron.h"

namespace {

constexpr char kMurmurSound[] = "Characters/group_people1";
// The murmur carries at least this far.
constexpr float kLeastMurmurSpread = Inches(50);
constexpr float kMurmurNear = 0.3f;

}  // namespace

SoundInstance* ShopSounds::Play(const char* eventName, const RwVec3* position, float nearDistance,
                                float farDistance, bool loop) {
    if (!gSoundInterface) return nullptr;
    SoundInstance* sound = gSoundInterface->LoadSound(eventName, true);
    if (!sound) return nullptr;
    sound->SetMaxDistance(farDistance);
    sound->SetMinDistance(nearDistance);
    sound->SetPosition(position);
    // The last field marks the sound pending, which Update clears when it starts it.
    sounds_.push_back(SceneSound{sound, sound->GetVolume(), static_cast<uint8_t>(loop), 1});
    return sound;
}

void ShopSounds::Update(bool visible) {
    for (SceneSound& entry : sounds_) {
        if (!visible || !entry.pending) continue;
        entry.pending = 0;
        entry.sound->SetVolume(entry.savedVolume);
        if (entry.looped) {
            entry.sound->PlayLooped();
        } else {
            entry.sound->Play();
        }
    }
    const auto stopped = std::remove_if(sounds_.begin(), sounds_.end(), [](SceneSound& entry) {
        // Pending is tested first: a sound that has not started is not playing either, and would
        // otherwise be released unheard.
        if (entry.pending || entry.sound->IsPlaying()) return false;
        SoundInstance_Release(entry.sound);
        return true;
    });
    sounds_.erase(stopped, sounds_.end());
}

void ShopSounds::Mute(bool muted) {
    // Without this return a second mute would save the zero volumes over the real ones.
    if (muted_ == muted) return;
    muted_ = muted;
    for (SceneSound& entry : sounds_) {
        if (muted) {
            entry.savedVolume = entry.sound->GetVolume();
            entry.sound->SetVolume(0.0f);
        } else {
            entry.sound->SetVolume(entry.savedVolume);
        }
    }
}

void ShopSounds::ReleaseAll() {
    for (SceneSound& entry : sounds_) SoundInstance_Release(entry.sound);
    sounds_.clear();
}

void ShopSounds::StartMurmur() {
    if (gSoundInterface) murmur_.reset(gSoundInterface->LoadSound(kMurmurSound, false));
    if (!murmur_) return;
    murmur_->SetVolume(0.0f);
    murmur_->PlayLooped();
}

void ShopSounds::StopMurmur() { murmur_.reset(); }

void ShopSounds::ShowMurmur(bool shown) {
    if (murmur_) murmur_->SetVolume(shown ? 1.0f : 0.0f);
}

void ShopSounds::UpdateMurmur(const std::vector<Patron*>& customers) {
    if (!murmur_) return;
    eaters_.clear();
    for (const Patron* customer : customers)
        if (customer->State() == CustomerState::Eating) eaters_.push_back(customer->Position());
    if (eaters_.empty()) {
        murmur_->SetVolume(0.0f);
        return;
    }
    RwVec3 centre{0.0f, 0.0f, 0.0f};
    // Distances are compared squared, so one square root at the end is enough. A lone eater forms
    // no pair and keeps the least spread.
    float spreadSquared = kLeastMurmurSpread * kLeastMurmurSpread;
    for (size_t i = 0; i < eaters_.size(); ++i) {
        centre = RwVec3_Add(centre, eaters_[i]);
        for (size_t j = i + 1; j < eaters_.size(); ++j) {
            const RwVec3 apart = RwVec3_Sub(eaters_[i], eaters_[j]);
            spreadSquared = std::max(spreadSquared, RwVec3_Dot(apart, apart));
        }
    }
    // The average of the eaters' positions; the early return above rules out a zero count. Two
    // eaters a distance d apart, beyond the least spread, put the murmur midway with a far
    // distance of d and a near distance of 0.3 d.
    centre = RwVec3_Scale(centre, 1.0f / static_cast<float>(eaters_.size()));
    const float spread = std::sqrt(spreadSquared);
    murmur_->SetPosition(&centre);
    murmur_->SetMaxDistance(spread);
    murmur_->SetMinDistance(kMurmurNear * spread);
    murmur_->SetVolume(1.0f);
}
