#pragma once
// One item a franchise staff girl wears: its own model, skinned onto her
// skeleton or hung on one of her bone frames.

#include <cstdint>
#include <memory>

#include "framework/scene/scene_model.h"

struct RwTex;

class BoneAccessory {
public:
    BoneAccessory(int16_t accessoryId, int32_t slot, int32_t value);
    ~BoneAccessory();
    BoneAccessory(const BoneAccessory&) = delete;
    BoneAccessory& operator=(const BoneAccessory&) = delete;

    // The model out of its world and off her bone, deleted; the texture
    // released.
    void Release();
    // Out of the world it is in; null adds it nowhere.
    void MoveToWorld(RpWorld* destination);

    int16_t accessoryId = 0;
    int32_t slot = 0;
    int32_t value = 0;
    std::unique_ptr<SceneModel> model;
    uint8_t onBone = 0;
    RwTex* texture = nullptr;  // owned; null when none
};
