/*
 * Ties seven looping streams to the first seven districts by index and sets how loud each is from
 * the camera's place. Init looks up the districts' places and opens the loops, so Update has
 * nothing to work on before it. After that Update changes volumes alone, while SetActive stops and
 * restarts the playing. Init begins with Release, so loading another city first gives back the
 * streams of the last one.
 */
#include "game/city/district_ambience.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/camera.h"
#include "engine/core/xform.h"
#include "framework/app/sound_interfaces.h"
#include "framework/app/streamed_sound.h"
#include "framework/scene/scene_names.h"
#include "game/city/district.h"

namespace {

constexpr char kAmbienceGoodStore[] = "locator-goodstore-";
// The first name is a stream name as it stands, percent sign included.
constexpr const char* kSoundNames[DistrictAmbience::kSounds] = {
    "district ambience/%city_busy1",      "Druvo/Seattle/Ambience/Business",
    "Druvo/Seattle/Ambience/Residential", "Druvo/Seattle/Ambience/Harbour",
    "Druvo/Seattle/Ambience/Industrial",  "Druvo/Seattle/Ambience/Industrial",
    "Druvo/Seattle/Ambience/Residential"};
// Volume 0.5 over the locator, falling to 0 at the silent distance.
constexpr float kVolumePerUnit = 0.00125f;

}  // namespace

DistrictAmbience::DistrictAmbience() : districts_(nullptr), sounds_{}, locatorClump_(nullptr) {}

const char* DistrictAmbience::SoundName(int slot) {
    return slot >= 0 && slot < kSounds ? kSoundNames[slot] : "";
}

void DistrictAmbience::Init(SKDistrict* owner, RpClump* locators) {
    Release();
    districts_ = owner;
    locatorClump_ = locators;
    const size_t count = owner ? owner->Sites().size() : 0;
    positions_.assign(count, RwVec3{0.0f, 0.0f, 0.0f});
    // Without a locator clump the loop is skipped, and every place stays at the origin.
    for (size_t i = 0; i < count && locators; ++i) {
        const std::string name = kAmbienceGoodStore + owner->Sites()[i].name;
        if (RwXform* frame = FindClumpXformByName(locators, name.c_str())) {
            const RwVec3& at = RwXform_GetWorldMatrix(frame)->pos;
            positions_[i] = {at.x, 0.0f, at.z};
        }
    }
    if (!gSoundInterface) return;
    for (int slot = 0; slot < kSounds; ++slot) {
        sounds_[slot] = gSoundInterface->OpenStream(kSoundNames[slot], true, true);
        if (!sounds_[slot]) continue;
        sounds_[slot]->SetVolume(0.0f);
        sounds_[slot]->PlayLooped();
    }
}

void DistrictAmbience::Update(RwCamera* camera) {
    if (!sounds_[0] || !camera || !camera->object.xform) return;
    const RwVec3& eye = RwXform_GetWorldMatrix(camera->object.xform)->pos;
    // Slot i belongs to site i. With fewer districts than sounds the spare loops stay at volume 0,
    // and districts past the seventh are passed over.
    const size_t served = std::min(positions_.size(), size_t(kSounds));
    for (size_t i = 0; i < served; ++i) {
        if (!sounds_[i]) continue;
        const float dx = eye.x - positions_[i].x;
        const float dz = eye.z - positions_[i].z;
        const float squared = dx * dx + dz * dz;
        // Comparing squares leaves the root for loops in range. At 100 units the volume is (400 -
        // 100) * 0.00125 = 0.375.
        const bool heard = squared < kSilentDistance * kSilentDistance;
        sounds_[i]->SetVolume(heard ? (kSilentDistance - std::sqrt(squared)) * kVolumePerUnit
                                    : 0.0f);
    }
}

void DistrictAmbience::SetActive(bool on) {
    for (StreamedSound* sound : sounds_) {
        if (!sound) continue;
        if (on) {
            // SetActive(false) left the volume at 0, so a restarted loop stays silent until the
            // next Update.
            sound->PlayLooped();
        } else {
            sound->SetVolume(0.0f);
            sound->Stop();
        }
    }
}

void DistrictAmbience::Release() {
    for (StreamedSound*& sound : sounds_) {
        if (!sound) continue;
        if (sound->IsPlaying()) sound->Stop();
        // The reference taken with the stream is given back here. Clearing the slot keeps a second
        // Release from lowering the count twice.
        --sound->referenceCount;
        sound = nullptr;
    }
    positions_.clear();
    positions_.shrink_to_fit();
    districts_ = nullptr;
    locatorClump_ = nullptr;
}
