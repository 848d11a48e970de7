#pragma once
// RpLight: a light hung on a frame. Ambient and directional lights light
// everything in their world; point and spot lights are positional and reach
// a radius. The device lights take position and direction from the frame.

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/extension.h"
#include "engine/core/kernel.h"
#include "engine/core/xform.h"

// Kinds (the header's subtype); bit 0x80 marks the positional ones.
enum : uint8_t {
    RP_LIGHT_DIRECTIONAL = 1,
    RP_LIGHT_AMBIENT = 2,
    RP_LIGHT_POINT = 0x80,
    RP_LIGHT_SPOT = 0x81,
    RP_LIGHT_SOFT_SPOT = 0x82,
    RP_LIGHT_POSITIONAL = 0x80,
};

// Flags byte.
enum : uint8_t {
    RP_LIGHT_LIGHTS_DRAWABLES = 0x01,
    RP_LIGHT_LIGHTS_SECTORS = 0x02,
};

// Private flags byte.
enum : uint8_t { RP_LIGHT_GREY = 0x01 };  // red, green and blue are equal

inline constexpr uint8_t RP_OBJECT_LIGHT = 3;

struct RpLight {
    RwAttachable object;  // type 3, kind, flags, private flags; frame; sync
    float radius;         // reach of a positional light
    RwColourF colour;
    float coneValue;  // minus the cosine of the angle between direction and cone edge
    RwLink sectorTies;
    RwLink worldLink;
    uint16_t lightStamp;  // the kernel's lighting counter when last handled
    // extension blocks follow
};

// The light module (engine block 0x505): the light pool.
bool RpLight_AttachModule();
RwExtensionTable* RpLight_ExtensionTable();

RpLight* RpLight_Create(uint8_t kind);
// The light must have left its world and clump. Answers 1.
int RpLight_Destroy(RpLight* light);
// Sets the grey flag exactly when red, green and blue are equal.
RpLight* RpLight_SetColour(RpLight* light, const RwColourF* colour);
// Marks the frame dirty so that the sectors the light reaches are found again.
RpLight* RpLight_SetRadius(RpLight* light, float radius);
// Radians: the arc cosine of minus the cone value.
float RpLight_GetConeAngle(const RpLight* light);

int32_t RpLight_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                  RwExtCtorFn destruct, RwExtCopyFn copy);
int32_t RpLight_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                   RwExtSizeFn size);
