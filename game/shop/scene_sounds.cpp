/*
 * Loads a positioned sound, sets its range and place, and records it in sceneSounds with its
 * starting volume and loop flag. During a mini-game, without a sound interface or when loading
 * fails, the answer is null and nothing is recorded.
 */
#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

SoundInstance* ShopScene::PlaySound3D(const char* eventName, const RwVec3* position,
                                      float nearDistance, float farDistance, int loop) {
    // No shop sounds under a mini-game.
    if (GetShopProcess().runningHost || !gSoundInterface) return nullptr;
    SoundInstance* sound = gSoundInterface->LoadSound(eventName, true);
    if (!sound) return nullptr;
    sound->SetMaxDistance(farDistance);
    sound->SetMinDistance(nearDistance);
    sound->SetPosition(position);
    sceneSounds.push_back(
        SceneSound{sound, sound->GetVolume(), static_cast<uint8_t>(loop != 0), uint8_t{1}});
    return sound;
}
