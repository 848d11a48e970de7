#include <algorithm>

#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

SoundInstance* ShopScene::PlaySound3D(const char* eventName, const RwVec3* position,
                                      float nearDistance, float farDistance, int loop) {
    // A shop mini-game has the speakers to itself.
    if (GetShopProcess().runningHost || !gSoundInterface) return nullptr;
    SoundInstance* sound = gSoundInterface->LoadSound(eventName, true);
    if (!sound) return nullptr;
    sound->SetMaxDistance(farDistance);
    sound->SetMinDistance(nearDistance);
    sound->SetPosition(position);
    sceneSounds.push_back(
        SceneSound{sound, sound->GetVolume(), static_cast<uint8_t>(loop != 0), 1});
    return sound;
}

void ShopScene::UpdateSceneSounds(bool visible) {
    for (SceneSound& entry : sceneSounds) {
        if (!visible || !entry.pending) continue;
        entry.pending = 0;
        entry.sound->SetVolume(entry.savedVolume);
        if (entry.looped) {
            entry.sound->PlayLooped();
        } else {
            entry.sound->Play();
        }
    }
    const auto stopped =
        std::remove_if(sceneSounds.begin(), sceneSounds.end(), [](SceneSound& entry) {
            if (entry.pending || entry.sound->IsPlaying()) return false;
            SoundInstance_Release(entry.sound);
            return true;
        });
    sceneSounds.erase(stopped, sceneSounds.end());
}

void ShopScene::MuteSceneSounds(bool muted) {
    if (sceneSoundsMuted == static_cast<uint8_t>(muted)) return;
    sceneSoundsMuted = muted ? 1 : 0;
    for (SceneSound& entry : sceneSounds) {
        if (muted) {
            entry.savedVolume = entry.sound->GetVolume();
            entry.sound->SetVolume(0.0f);
        } else {
            entry.sound->SetVolume(entry.savedVolume);
        }
    }
}

void ShopScene::ReleaseSceneSounds() {
    for (SceneSound& entry : sceneSounds) SoundInstance_Release(entry.sound);
    sceneSounds.clear();
}
