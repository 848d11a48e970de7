#pragma once
// Which skinned drawables the device blends with a generated vertex shader
// and which the processor blends, from the device's capabilities, and which
// pipeline a skinned drawable gets.

#include <cstdint>

namespace d3d9 {
struct D3DCAPS9;
}
struct RpDrawable;

struct RpSkinDeviceLimits {
    bool hardwareTransform;
    bool shaderPath;          // hardware transform with vertex and pixel shaders 1.1 or more
    uint32_t constantBudget;  // 0 without the shader path
    uint32_t maxBones;        // bones whose three registers fit after the first 12
};

// The skinned pipeline types a drawable is read or claimed with.
enum : uint32_t {
    RP_SKIN_PIPE_PLAIN = 1,
    RP_SKIN_PIPE_EFFECTS = 2,
    RP_SKIN_PIPE_OTHER = 3,  // a plug-in this engine never has
};

RpSkinDeviceLimits RpSkinDeviceLimits_FromCaps(const d3d9::D3DCAPS9* caps);
// Kept by the skin plug-in from when its pipelines are built.
void RpBoneSkin_SetDeviceLimits(const RpSkinDeviceLimits* limits);
const RpSkinDeviceLimits* RpBoneSkin_GetDeviceLimits();

// Hardware transform, the shader path, a skin on the geometry and a palette
// that fits the device's bones.
bool RpBoneSkin_FitsDevicePath(const RpDrawable* drawable);
// The processor writes blended vertices straight into the instance's pooled
// stream: on the device path, without hardware transform, or when a mesh's
// material is bump mapped.
bool RpBoneSkin_WritesInPlace(const RpDrawable* drawable);

// The type after a read: effects when the material-effects plug-in is there
// and the drawable's flag is set, else plain.
uint32_t RpBoneSkin_ReadPipelineType(const RpDrawable* drawable);
// Pipeline index for a type on a skinned geometry: 1 for effects (with the
// material-effects plug-in attached), 0 for every other type.
uint32_t RpBoneSkin_PipelineIndex(uint32_t type, bool effectsAttached);
