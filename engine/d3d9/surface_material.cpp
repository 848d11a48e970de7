// The fixed-function device material, built from a material's surface
// properties and colour and the ambient light reaching the object.

#include <cstring>

#include "engine/core/colour.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/render_state_shadow.h"
#include "engine/d3d9/render_states.h"

using namespace d3d9;

// Ambient light reaching the object. A change is noticed at the next
// RwDxStates_SetSurfaceMaterial, which compares it with the cached copy.
RwDxAmbientColour RwDxAmbient = {0.0f, 0.0f, 0.0f, 1.0f};

namespace {

// Works at two levels: the inputs, guarded by valid, save rebuilding the material, and the built
// material, guarded by sent, saves sending it again.
struct MaterialCache {
    bool valid;
    float diffuse;
    float ambient;
    RwColour32 colour;
    uint32_t flags;
    float sums[3];
    bool sent;              // `material` is what the device holds
    D3DMATERIAL9 material;  // different inputs can build the same material
};

MaterialCache gMaterialCache = {};

bool unchanged(const RwDxSurfaceProps& props, const RwColour32& colour, uint32_t flags) {
    const MaterialCache& c = gMaterialCache;
    return c.valid && c.diffuse == props.diffuse && c.ambient == props.ambient &&
           c.colour.red == colour.red && c.colour.green == colour.green &&
           c.colour.blue == colour.blue && c.colour.alpha == colour.alpha && c.flags == flags &&
           c.sums[0] == RwDxAmbient.red && c.sums[1] == RwDxAmbient.green &&
           c.sums[2] == RwDxAmbient.blue;
}

// Packs into Direct3D's colour order with alpha in the top byte, so opaque red becomes 0xFFFF0000.
uint32_t argb(const RwColour32& c) {
    return static_cast<uint32_t>(c.alpha) << 24 | static_cast<uint32_t>(c.red) << 16 |
           static_cast<uint32_t>(c.green) << 8 | c.blue;
}

// The material colour modulates the lighting.
void buildModulated(D3DMATERIAL9& m, const RwDxSurfaceProps& props, const RwColour32& c,
                    bool prelit) {
    // Folds the division by 255 into the coefficient: a red of 128 with diffuse 0.5 gives about
    // 0.25.
    const float scale = props.diffuse / 255.0f;
    m.Diffuse = {c.red * scale, c.green * scale, c.blue * scale, c.alpha / 255.0f};
    const float k = props.ambient / 255.0f;
    const D3DCOLORVALUE lit = {c.red * RwDxAmbient.red * k, c.green * RwDxAmbient.green * k,
                               c.blue * RwDxAmbient.blue * k, 1.0f};
    // For prelit geometry the vertex colour becomes the ambient material source, and the ambient
    // state carries the material colour, so the device multiplies the two. The real ambient light
    // then has to travel as emissive. Without prelight the state is white and the light goes into
    // the material's ambient.
    RwDxStates_SetRender(D3DRS_AMBIENT, prelit ? argb(c) : 0xFFFFFFFFu);
    RwDxStates_SetRender(D3DRS_COLORVERTEX, prelit ? 1 : 0);
    RwDxStates_SetRender(D3DRS_AMBIENTMATERIALSOURCE, prelit ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    RwDxStates_SetRender(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    m.Ambient = prelit ? D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 1.0f} : lit;
    m.Emissive = prelit ? lit : D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 1.0f};
}

void buildPlain(D3DMATERIAL9& m, const RwDxSurfaceProps& props, bool prelit) {
    m.Diffuse = {props.diffuse, props.diffuse, props.diffuse, 1.0f};
    RwDxStates_SetRender(D3DRS_AMBIENT, 0xFFFFFFFFu);
    RwDxStates_SetRender(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
    RwDxStates_SetRender(D3DRS_COLORVERTEX, prelit ? 1 : 0);
    // Prelit vertex colours are added as they are through the emissive source, while ambient light
    // stays in the material. The black emissive set below counts only when there is no prelight.
    RwDxStates_SetRender(D3DRS_EMISSIVEMATERIALSOURCE, prelit ? D3DMCS_COLOR1 : D3DMCS_MATERIAL);
    m.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
    if (props.ambient == 1.0f)
        m.Ambient = {RwDxAmbient.red, RwDxAmbient.green, RwDxAmbient.blue, 1.0f};
    else
        m.Ambient = {RwDxAmbient.red * props.ambient, RwDxAmbient.green * props.ambient,
                     RwDxAmbient.blue * props.ambient, 1.0f};
}

}  // namespace

bool RwDxStates_IsOpaqueWhite(const RwColour32& c) {
    return c.red == 255 && c.green == 255 && c.blue == 255 && c.alpha == 255;
}

// Forgets both cache levels, so the next call rebuilds the material, sets its render states and
// sends it to the device again.
void RwDxStates_ResetMaterial() { gMaterialCache = {}; }

int RwDxStates_SetSurfaceMaterial(const RwDxSurfaceProps* props, const RwColour32* colour,
                                  uint32_t flags) {
    // Masking first keeps unrelated flag bits from causing a cache miss.
    flags &= RW_DX_MATERIAL_PRELIT | RW_DX_MATERIAL_MODULATE;
    // This return also skips the render states that the builders set, so it relies on those states
    // still being as the last build left them.
    if (unchanged(*props, *colour, flags)) return 1;
    gMaterialCache.valid = true;
    gMaterialCache.diffuse = props->diffuse;
    gMaterialCache.ambient = props->ambient;
    gMaterialCache.colour = *colour;
    gMaterialCache.flags = flags;
    gMaterialCache.sums[0] = RwDxAmbient.red;
    gMaterialCache.sums[1] = RwDxAmbient.green;
    gMaterialCache.sums[2] = RwDxAmbient.blue;

    const bool prelit = flags & RW_DX_MATERIAL_PRELIT;
    // Starting from zero gives the byte comparison below defined contents throughout.
    D3DMATERIAL9 material = {};
    // Opaque white would modulate nothing, so it takes the simpler path even when modulation is
    // asked for.
    if ((flags & RW_DX_MATERIAL_MODULATE) && !RwDxStates_IsOpaqueWhite(*colour))
        buildModulated(material, *props, *colour, prelit);
    else
        buildPlain(material, *props, prelit);
    material.Specular = {0.0f, 0.0f, 0.0f, 1.0f};
    material.Power = 0.0f;
    // The builders have already set their render states by now, so only the SetMaterial call is
    // saved. Opaque white with and without the modulate flag, for example, builds the same
    // material from different inputs.
    if (gMaterialCache.sent &&
        std::memcmp(&gMaterialCache.material, &material, sizeof material) == 0)
        return 1;
    gMaterialCache.sent = SUCCEEDED(RwDx.device->SetMaterial(&material));
    gMaterialCache.material = material;
    if (gMaterialCache.sent) return 1;
    // Otherwise a repeat call with the same inputs would match the cache and report success for a
    // material the device never took.
    gMaterialCache.valid = false;  // the next material is sent again
    return 0;
}
