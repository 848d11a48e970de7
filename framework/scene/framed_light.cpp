/*
 * Builds a light on a transform of its own, adding it to a world when one is given, and takes such
 * a light apart again; a half-made light is destroyed, never returned.
 */
#include "framework/scene/framed_light.h"

#include "engine/core/xform.h"
#include "engine/world/light.h"
#include "engine/world/world.h"
#include "engine/world/world_membership.h"

RpLight* MakeFramedLight(RpWorld* world, uint8_t kind) {
    RpLight* light = RpLight_Create(kind);
    if (!light) return nullptr;
    RwXform* frame = RwXform_Create();
    if (!frame) {
        RpLight_Destroy(light);
        return nullptr;
    }
    RwAttachable_SetXform(&light->object, frame);
    if (world) RpWorld_AddLight(world, light);
    return light;
}

void DestroyFramedLight(RpLight*& light) {
    if (!light) return;
    // Kept before the detach below clears the light's link to it.
    RwXform* frame = light->object.xform;
    RwAttachable_SetXform(&light->object, nullptr);
    if (RpWorld* world = RpLight_GetWorld(light)) RpWorld_RemoveLight(world, light);
    RpLight_Destroy(light);
    if (frame) RwXform_Destroy(frame);
    light = nullptr;
}
