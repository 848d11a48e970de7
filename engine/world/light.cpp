/*
 * Creates, changes and destroys lights, which come from a block pool kept in the module's kernel
 * block. Attaching registers that block and yields the offset through which the pool is found;
 * opening then creates the pool with entries sized by the extension table, so extensions have to
 * be registered before the module opens. Closing destroys the lights still in use and then the
 * pool. Creation and both ways of destruction run the extension constructors and destructors
 * around the light's own fields.
 */
#include "engine/world/light.h"

#include <bit>
#include <cmath>

#include "engine/core/fault.h"
#include "engine/core/link.h"
#include "engine/core/memory.h"
#include "engine/world/world_module.h"

namespace {

constexpr uint32_t kLightHint = RW_HINT_OBJECT | 0x12;
constexpr uint32_t kLightPoolHint = RW_HINT_GLOBAL | 0x12;
constexpr uint32_t kLightsPerBlock = 32;

struct LightModule {
    RwBlockPool poolStorage;
    RwBlockPool* pool;
};

RwExtensionTable gLightExtensions = RwExtensionTable_For(sizeof(RpLight));
// Stays -1 until RpLight_AttachModule has run; lightModule() is of use only after that.
int32_t gLightModuleOffset = -1;

LightModule* lightModule() { return static_cast<LightModule*>(RwKernel_Block(gLightModuleOffset)); }

// Returns the object unchanged, so that a new light has a callable sync before anything else
// installs one.
RwAttachable* keepSync(RwAttachable* object) { return object; }

// The extension destructors come first, while the light still has its frame and fields; its memory
// goes back last. The sector and world links are not undone here, so the light must be out of its
// world by then.
void freeLight(RpLight* light) {
    RwExtensionTable_DestructAll(&gLightExtensions, light);
    RwAttachable_DetachXform(&light->object);
    RwKernel_PoolFree(lightModule()->pool, light);
}

void destroyLeftover(void* entry, void*) { freeLight(static_cast<RpLight*>(entry)); }

void* openLightModule(void* instance, int32_t, int32_t) {
    LightModule* state = lightModule();
    state->pool = RwBlockPool_CreateIn(gLightExtensions.totalSize, kLightsPerBlock, 0, 1,
                                       &state->poolStorage, kLightPoolHint);
    return state->pool ? instance : nullptr;
}

void* closeLightModule(void* instance, int32_t, int32_t) {
    LightModule* state = lightModule();
    // No pool means that opening failed or that closing has already happened.
    if (!state->pool) return instance;
    // Must come before the pool is destroyed and the pointer cleared, since freeLight fetches the
    // pool from the module again. The callback frees the very entry it is handed.
    RwBlockPool_ForEachUsed(state->pool, destroyLeftover, nullptr);
    RwBlockPool_Destroy(state->pool);
    state->pool = nullptr;
    return instance;
}

// Single-precision arc cosine, bit for bit the classic fdlibm routine, except
// that arguments beyond +-1 clamp to 0 and pi instead of giving NaN.
float arcCosine(float x) {
    constexpr auto f = [](uint32_t bits) { return std::bit_cast<float>(bits); };
    const float pi = f(0x40490fda);
    const float pio2Hi = f(0x3fc90fda);
    const float pio2Lo = f(0x33a22168);
    const float pS0 = f(0x3e2aaaab), pS1 = f(0xbea6b090), pS2 = f(0x3e4e0aa8), pS3 = f(0xbd241146),
                pS4 = f(0x3a4f7f04), pS5 = f(0x3811ef08);
    const float qS1 = f(0xc019d139), qS2 = f(0x4001572d), qS3 = f(0xbf303361), qS4 = f(0x3d9dc62e);
    const auto ratio = [&](float z) {
        const float p = z * (pS0 + z * (pS1 + z * (pS2 + z * (pS3 + z * (pS4 + z * pS5)))));
        const float q = 1.0f + z * (qS1 + z * (qS2 + z * (qS3 + z * qS4)));
        return p / q;
    };

    const uint32_t bits = std::bit_cast<uint32_t>(x);
    // Without the sign bit, float patterns order like their magnitudes, so integer comparisons
    // pick the range. A NaN sorts above 1 and therefore gives 0 or pi by its sign bit.
    const uint32_t magnitude = bits & 0x7fffffffu;
    const bool negative = (bits >> 31) != 0;
    if (magnitude >= 0x3f800000u) return negative ? pi + 2.0f * pio2Lo : 0.0f;
    if (magnitude < 0x3f000000u) {                            // |x| < 0.5
        if (magnitude < 0x23000000u) return pio2Hi + pio2Lo;  // |x| < 2^-57
        // Here the result is pi/2 minus the arc sine, x + x * r. The small low part of pi/2 is
        // combined with the small terms first, so that rounding does not swallow it.
        const float r = ratio(x * x);
        return pio2Hi - (x - (pio2Lo - x * r));
    }
    if (negative) {  // x <= -0.5
        // Uses acos(x) = pi - 2 asin(sqrt((1 + x) / 2)). For x = -0.5, z is 0.25 and s 0.5, whose
        // arc sine is pi/6, giving 2 pi/3.
        const float z = (1.0f + x) * 0.5f;
        const float s = std::sqrt(z);
        const float w = ratio(z) * s - pio2Lo;
        return pi - 2.0f * (s + w);
    }
    // x >= 0.5: the square root split into a head with a short mantissa and a
    // correction, so that 2 * sqrt(z) keeps full precision.
    const float z = (1.0f - x) * 0.5f;
    const float s = std::sqrt(z);
    // Clearing the 12 low bits leaves at most 12 significant ones, so head * head is exact and c
    // recovers what the head lost. The divisor cannot be 0, as x = 1 was answered above.
    const float head = std::bit_cast<float>(std::bit_cast<uint32_t>(s) & 0xfffff000u);
    const float c = (z - head * head) / (s + head);
    const float w = ratio(z) * s + c;
    return 2.0f * (head + w);
}

}  // namespace

bool RpLight_AttachModule() {
    gLightModuleOffset = RwKernel_RegisterExtension(sizeof(LightModule), RP_BLOCK_LIGHTS,
                                                    openLightModule, closeLightModule);
    return gLightModuleOffset >= 0;
}

RwExtensionTable* RpLight_ExtensionTable() { return &gLightExtensions; }

RpLight* RpLight_Create(uint8_t kind) {
    LightModule* state = lightModule();
    auto* light = static_cast<RpLight*>(RwKernel_PoolAlloc(state->pool, kLightHint));
    if (!light) return nullptr;
    light->object.type = RP_OBJECT_LIGHT;
    light->object.subtype = kind;
    light->object.flags = RP_LIGHT_LIGHTS_DRAWABLES | RP_LIGHT_LIGHTS_SECTORS;
    light->object.privateFlags = RP_LIGHT_GREY;
    light->object.xform = nullptr;
    RwLink_Init(&light->object.xformLink);
    light->object.sync = keepSync;
    light->radius = 0.0f;
    light->colour = RwColourF{1.0f, 1.0f, 1.0f, 1.0f};
    light->coneValue = 0.0f;
    RwLink_Init(&light->sectorTies);
    RwLink_Init(&light->worldLink);
    // One behind the current counter, so that a new light does not pass for one already handled. A
    // counter of 0 wraps to 65535.
    light->lightStamp = uint16_t(RwEngine->lightingCounter - 1);
    // Runs last, so constructors see a light with its fields set. On failure the light has no
    // frame to detach and goes straight back to the pool.
    if (!RwExtensionTable_ConstructAll(&gLightExtensions, light)) {
        RwKernel_PoolFree(state->pool, light);
        return nullptr;
    }
    return light;
}

int RpLight_Destroy(RpLight* light) {
    freeLight(light);
    return 1;
}

RpLight* RpLight_SetColour(RpLight* light, const RwColourF* colour) {
    light->colour = *colour;
    const bool grey = colour->red == colour->green && colour->green == colour->blue;
    // Replaces the whole private flags byte, not just the grey bit. The comparison is exact, and
    // alpha plays no part in it.
    light->object.privateFlags = grey ? RP_LIGHT_GREY : 0;
    return light;
}

RpLight* RpLight_SetRadius(RpLight* light, float radius) {
    light->radius = radius;
    // A light without a frame just stores the radius, as there is nothing to mark.
    if (light->object.xform) RwXform_MarkDirty(light->object.xform);
    return light;
}

// A cone value of -0.5 gives acos(0.5), about 1.047 or 60 degrees; the 0 of a new light gives
// pi/2.
float RpLight_GetConeAngle(const RpLight* light) { return arcCosine(-light->coneValue); }

int32_t RpLight_RegisterExtension(int32_t size, uint32_t ownerId, RwExtCtorFn construct,
                                  RwExtCtorFn destruct, RwExtCopyFn copy) {
    return RwExtensionTable_Register(&gLightExtensions, size, ownerId, construct, destruct, copy);
}

int32_t RpLight_SetStreamCallbacks(uint32_t ownerId, RwExtStreamFn read, RwExtStreamFn write,
                                   RwExtSizeFn size) {
    return RwExtensionTable_SetStream(&gLightExtensions, ownerId, read, write, size);
}
