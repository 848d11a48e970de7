// What the scene does for its characters as they walk: forgetting one,
// the mess a step leaves, and sounds placed in the shop.

#include "framework/app/sound_instance.h"
#include "framework/app/sound_interfaces.h"
#include "game/shop/actor.h"
#include "game/shop/shop_process.h"
#include "game/shop/shop_scene.h"

void ShopScene::ForgetActor(Actor*) {}

void ShopScene::AddMessAtCell(int col, int row, const RwVec3*) {
    const int32_t column = col & ~1;
    const int32_t blockRow = row & ~1;
    if (floorGrid.Contains(column, blockRow)) floorGrid.Cell(column, blockRow).mark = 1;
}

SoundInstance* ShopScene::PlaySound3D(const char* eventName, const RwVec3* position,
                                      float nearDistance, float farDistance, int loop) {
    if (GetShopProcess().runningHost || !gSoundInterface) return nullptr;
    SoundInstance* sound = gSoundInterface->LoadSound(eventName, true);
    if (!sound) return nullptr;
    sound->SetMaxDistance(farDistance);
    sound->SetMinDistance(nearDistance);
    sound->SetPosition(position);
    sceneSounds.push_back(SceneSound{sound, sound->GetVolume(), uint8_t(loop ? 1 : 0), 1});
    return sound;
}
