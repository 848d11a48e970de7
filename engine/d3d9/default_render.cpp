// The default render callback: binds the instance and draws each mesh with
// the fixed-function texture stages its material needs. Unlit objects
// without vertex colours draw black, keeping only a texture's alpha.

#include "engine/core/image/texture.h"
#include "engine/d3d9/default_pipes.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"

using namespace d3d9;

namespace {

constexpr uint32_t kTextured = RP_GEOM_TEXCOORDS1 | RP_GEOM_TEXCOORDS2;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kFlatShading = 1;

// Stage modes: bit 0 textured, bit 1 tinted by the texture factor.
enum : uint32_t {
    kModePlain = 0,
    kModeTextured = 1,
    kModeTinted = 2,
    kModeTintedTextured = 3,
    // Matches no real mode, so the first mesh always sets its stages; textured() is false for it,
    // which makes a textured first mesh set stage 0 too.
    kModeNone = 0xFF,
};

bool textured(uint32_t mode) { return mode == kModeTextured || mode == kModeTintedTextured; }

// Packs a colour in the order the texture factor takes: alpha 128 with pure red gives 0x80FF0000.
uint32_t argbOf(const RwColour32& c) {
    return uint32_t(c.alpha) << 24 | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
}

bool textureHasAlpha(const RwTex* texture) {
    return texture && texture->surface && RwDxSurface_Ext(texture->surface)->alpha;
}

void disableStage1() {
    RwDxStates_SetStage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    RwDxStates_SetStage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Passes one source through for both colour and alpha; argument 1 plays no part, so no texture has
// to be bound.
void selectArg2(uint32_t arg) {
    RwDxStates_SetStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    RwDxStates_SetStage(0, D3DTSS_COLORARG2, arg);
    RwDxStates_SetStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    RwDxStates_SetStage(0, D3DTSS_ALPHAARG2, arg);
}

// Sends only what differs from the previous mode. Going from 1 to 3 leaves stage 0 and adds the
// tint at stage 1; going from 3 to 2 rewrites stage 0 and turns stage 1 off. Coming from
// kModeNone, stage 1 is taken to be off already.
void applyMode(uint32_t mode, uint32_t previous) {
    if (textured(mode)) {
        if (!textured(previous))
            RwDxStates_SetStageOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
        if (mode == kModeTintedTextured)
            RwDxStates_SetStageOp(1, D3DTOP_MODULATE, D3DTA_CURRENT, D3DTA_TFACTOR);
        else if (previous == kModeTintedTextured)
            disableStage1();
        return;
    }
    if (mode == kModeTinted)
        RwDxStates_SetStageOp(0, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_TFACTOR);
    else
        selectArg2(D3DTA_DIFFUSE);
    if (previous == kModeTintedTextured) disableStage1();
}

// Black through the texture factor; a texture with alpha still cuts out.
void drawBlack(RwDxInstanceSet* instance, uint32_t flags) {
    // Dithering and shade mode are put back at the end; the stage settings are not, because
    // drawMeshes starts from kModeNone and sets its stages anew.
    uint32_t dither = 0, shade = 0;
    RwDxStates_GetRender(D3DRS_DITHERENABLE, &dither);
    RwDxStates_GetRender(D3DRS_SHADEMODE, &shade);
    RwDxStates_SetVertexAlpha(0);
    RwDxStates_SetRender(D3DRS_TEXTUREFACTOR, kBlack);
    RwDxStates_SetRender(D3DRS_DITHERENABLE, 0);
    RwDxStates_SetRender(D3DRS_SHADEMODE, kFlatShading);
    RwDxStates_SetStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    RwDxStates_SetStage(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    RwDxStates_SetStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    RwDxStates_SetStage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    RwDxStates_SetStage(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    RwDxStates_SetStageTexture(nullptr, 0);

    bool alphaTexture = false;
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) {
        RwTex* texture = meshes[m].material ? meshes[m].material->texture : nullptr;
        if ((flags & kTextured) && textureHasAlpha(texture)) {
            RwDxStates_SetStageTexture(texture, 0);
            // Argument 1 is the texture and argument 2 the factor, whose alpha is 255, so the
            // product is the texture's own alpha: 128 stays 128. A run of such meshes sets the
            // operation once.
            if (!alphaTexture) RwDxStates_SetStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            alphaTexture = true;
        } else if (alphaTexture) {
            // Back to the factor's alpha of 255, so that a mesh without an alpha texture is not
            // cut out by the one before it.
            RwDxStates_SetStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            RwDxStates_SetStageTexture(nullptr, 0);
            alphaTexture = false;
        }
        RwDxInstance_DrawMesh(instance, meshes[m]);
    }
    RwDxStates_SetRender(D3DRS_DITHERENABLE, dither);
    RwDxStates_SetRender(D3DRS_SHADEMODE, shade);
}

void drawMeshes(RwDxInstanceSet* instance, uint32_t flags, bool lighting) {
    // Opaque white without a texture, so a mesh lacking a material is neither tinted nor made
    // translucent by it.
    static const RpSurfaceMat kNoMaterial = {nullptr, {255, 255, 255, 255}, nullptr, 1, 1, 1, 0};
    uint32_t previous = kModeNone;
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t m = 0; m < instance->meshCount; ++m) {
        const RwDxMeshInstance& mesh = meshes[m];
        const RpSurfaceMat& material = mesh.material ? *mesh.material : kNoMaterial;
        const int32_t vertexAlpha = material.colour.alpha != 255 || mesh.vertexAlpha;
        if (vertexAlpha != RwDxStates_GetVertexAlpha()) RwDxStates_SetVertexAlpha(vertexAlpha);
        uint32_t mode = kModePlain;
        // With lighting the colour goes into the device's material and the texture factor is not
        // used. Unlit, a tint needs RP_GEOM_MODULATE, and opaque white is skipped because
        // multiplying by it changes nothing.
        if (lighting) {
            const RwDxSurfaceProps props = {material.ambient, material.specular, material.diffuse};
            RwDxStates_SetSurfaceMaterial(&props, &material.colour, flags);
        } else if ((flags & RP_GEOM_MODULATE) && !RwDxStates_IsOpaqueWhite(material.colour)) {
            RwDxStates_SetRender(D3DRS_TEXTUREFACTOR, argbOf(material.colour));
            mode = kModeTinted;
        }
        if (material.texture && (flags & kTextured)) {
            RwDxStates_SetStageTexture(material.texture, 0);
            // Adds bit 0: plain 0 becomes 1, tinted 2 becomes 3.
            mode |= kModeTextured;
        } else {
            RwDxStates_SetStageTexture(nullptr, 0);
        }
        if (mode != previous) applyMode(mode, previous);
        RwDxInstance_DrawMesh(instance, mesh);
        previous = mode;
    }
    // Stage 1 must be off between objects: applyMode does not turn it off for the first mesh, and
    // drawBlack does not touch it.
    if (previous == kModeTintedTextured) disableStage1();
}

}  // namespace

void RwDxDefaultPipes_Render(RwResEntry* entry, void* object, int32_t objectType, uint32_t flags) {
    RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    // A bound pixel shader would replace the texture stages that the two draw functions set up.
    RwDxDevice_SetPixelShader(nullptr);
    RwDxDefaultPipes_SetClipping(object, objectType);
    RwDxInstance_Bind(instance);
    uint32_t lighting = 0;
    RwDxStates_GetRender(D3DRS_LIGHTING, &lighting);
    if (!lighting && !(flags & RP_GEOM_PRELIT))
        drawBlack(instance, flags);
    else
        drawMeshes(instance, flags, lighting != 0);
}
