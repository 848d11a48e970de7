// The effects render step: binds the instance and draws each mesh by its
// material's effect, with the plain, environment and dual passes. Unlit
// objects without vertex colours draw black.

#include "engine/plugins/mat_effect_render.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/camera.h"
#include "engine/core/float_convert.h"
#include "engine/core/image/surface.h"
#include "engine/core/image/texture.h"
#include "engine/core/kernel.h"
#include "engine/core/xform.h"
#include "engine/d3d9/default_pipes.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/geometry_instance.h"
#include "engine/d3d9/render_states.h"
#include "engine/d3d9/surface_create.h"
#include "engine/d3d9/surface_ext.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/mat_effect_passes.h"
#include "engine/world/geometry.h"
#include "engine/world/material.h"

using namespace d3d9;

namespace {

// Turns a mesh and its effect slot into texture-stage states, draws it, then undoes the states
// that would disturb the next mesh. RpMatEffect_Render reuses one RpMatEffectMesh for its loop and
// hands it to RpMatEffect_DrawMesh, which picks a pass; the skinned route calls the pass functions
// directly with shaderCoords set. The environment pass has several routes (one stage, two stages,
// a pixel shader or a second blended draw), chosen by coefficient, alpha and device facts. The
// device record is shared state: a failed validation changes the route later meshes take.
constexpr uint32_t kCoordFlags = RP_GEOM_TEXCOORDS1 | RP_GEOM_TEXCOORDS2;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kFullByte = 255;

bool hasCoords(const RpMatEffectMesh& m) { return (m.flags & kCoordFlags) != 0; }

// Null also when the geometry has no texture coordinates, even if the material has a texture;
// callers then treat the mesh as untextured and number their stages and coordinate sets from 0.
RwTex* baseTexture(const RpMatEffectMesh& m) {
    return hasCoords(m) && m.mesh->material ? m.mesh->material->texture : nullptr;
}

// Coefficient x 255 as a byte: clamped, as 1.5 would wrap to 127.
uint32_t coefficientByte(float coefficient) {
    // At 0.5 the product 127.5 rounds to 128; at 0.001 it is 0.255 and rounds to 0, which the
    // environment pass takes as no effect at all.
    return RwFloat_ToInt<uint8_t>(std::nearbyint(coefficient * 255.0f));
}

D3DMATRIX identity() {
    D3DMATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// Row vectors, as in Direct3D: the result applies a first and b second, so the order of the
// arguments matters.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) out.m[r][c] += a.m[r][k] * b.m[k][c];
    return out;
}

// Axes and position become the rows; the fourth column stays 0, 0, 0, 1 from the identity.
D3DMATRIX rowsOf(const RwXformMatrix& x) {
    D3DMATRIX m = identity();
    const RwVec3* rows[4] = {&x.right, &x.up, &x.at, &x.pos};
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] = rows[r]->x;
        m.m[r][1] = rows[r]->y;
        m.m[r][2] = rows[r]->z;
    }
    return m;
}

// Null when no camera is current or the camera has no frame; both matrix builders below have a
// fallback for that.
const RwXformMatrix* cameraMatrix() {
    const RwCamera* camera = RwEngine->currentCamera;
    RwXform* frame = camera ? camera->object.xform : nullptr;
    return frame ? RwXform_GetWorldMatrix(frame) : nullptr;
}

// Sphere maps: camera space into the frame's space, mirrored in x, then
// [-1, 1] into the texture's [0, 1].
D3DMATRIX sphereMatrix(RwXform* frame) {
    // With the last row as offset, u = 0.5x + 0.5 and v = -0.5y + 0.5: a normal of (0, 1) lands at
    // (0.5, 0), the top of the map, and (1, 0) at (1, 0.5).
    D3DMATRIX scale = identity();
    scale.m[0][0] = 0.5f;
    scale.m[1][1] = -0.5f;
    scale.m[3][0] = scale.m[3][1] = 0.5f;
    scale.m[3][3] = 0.0f;
    const RwXformMatrix* camera = cameraMatrix();
    // Without a frame or a camera the camera-space normal indexes the map directly.
    if (!frame || !camera) return scale;
    RwXformMatrix inverse;
    RwXformMatrix_Invert(&inverse, RwXform_GetWorldMatrix(frame));
    RwXformMatrix view;
    // Goes from camera space through world space into the frame's space, so turning the frame
    // turns the map over the object.
    RwXformMatrix_Multiply(&view, camera, &inverse);
    D3DMATRIX m = rowsOf(view);
    m.m[0][0] = -m.m[0][0];
    m.m[0][1] = -m.m[0][1];
    m.m[0][2] = -m.m[0][2];
    // Normals are directions, so the translation is dropped. m[3][3] stays 1, which carries the
    // last row of the scale, with its 0.5 offsets, unchanged through the product.
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    m.m[0][3] = m.m[1][3] = m.m[2][3] = 0.0f;
    return multiply(m, scale);
}

D3DMATRIX cubeMatrix() {
    // Turns the camera-space reflection vector into a world-space direction, mirrored in x. The
    // slot's frame plays no part for cube maps, and without a camera the vector is used as it is.
    D3DMATRIX m = identity();
    if (const RwXformMatrix* camera = cameraMatrix()) {
        m = rowsOf(*camera);
        m.m[0][0] = -m.m[0][0];
        m.m[0][1] = -m.m[0][1];
        m.m[0][2] = -m.m[0][2];
        m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0f;
    }
    return m;
}

void drawBlack(const RpMatEffectMesh& base) {
    // Covers the whole instance in one go, so materials and effects are ignored; base.mesh is
    // still null here and must not be read.
    RwDxStates_SetStageTexture(nullptr, 0);
    RwDxStates_SetRender(D3DRS_TEXTUREFACTOR, kBlack);
    // Argument 2 is the texture factor, set to opaque black just above, so neither the texture nor
    // the vertex colour reaches the result.
    RwDxStates_SetStageOp(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_TFACTOR);
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(base.instance);
    for (uint32_t i = 0; i < base.instance->meshCount; ++i)
        RwDxInstance_DrawMesh(base.instance, meshes[i]);
}

// The states the map's pass over the base changes, kept to be put back.
struct OverStates {
    // Any further state that drawEnvOver changes has to be added here, or it leaks into the meshes
    // drawn after it. The blend factors, vertex alpha and raster are kept apart because they go
    // back through their own setters.
    static constexpr D3DRENDERSTATETYPE kRender[] = {D3DRS_LIGHTING, D3DRS_ZWRITEENABLE,
                                                     D3DRS_FOGCOLOR, D3DRS_TEXTUREFACTOR};
    static constexpr D3DTEXTURESTAGESTATETYPE kStage[] = {
        D3DTSS_COLOROP,   D3DTSS_COLORARG1, D3DTSS_COLORARG2,     D3DTSS_ALPHAOP,
        D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_TEXCOORDINDEX, D3DTSS_TEXTURETRANSFORMFLAGS};
    uint32_t render[std::size(kRender)] = {};
    uint32_t stage[std::size(kStage)] = {};
    uint32_t src = 0, dst = 0;
    int32_t vertexAlpha = 0;
    RwSurface* raster = nullptr;

    OverStates() {
        for (size_t i = 0; i < std::size(kRender); ++i)
            RwDxStates_GetRender(kRender[i], &render[i]);
        for (size_t i = 0; i < std::size(kStage); ++i) RwDxStates_GetStage(0, kStage[i], &stage[i]);
        RwDxStates_GetRender(D3DRS_SRCBLEND, &src);
        RwDxStates_GetRender(D3DRS_DESTBLEND, &dst);
        vertexAlpha = RwDxStates_GetVertexAlpha();
        raster = RwDxStates_GetStageRaster(0);
    }
    // Must be called by hand after the draw; there is no destructor to do it.
    void Restore() const {
        for (size_t i = 0; i < std::size(kRender); ++i) RwDxStates_SetRender(kRender[i], render[i]);
        for (size_t i = 0; i < std::size(kStage); ++i) RwDxStates_SetStage(0, kStage[i], stage[i]);
        RwDxStates_SetSrcBlend(src);
        RwDxStates_SetDestBlend(dst);
        RwDxStates_SetVertexAlpha(vertexAlpha);
        RwDxStates_SetStageRaster(raster, 0);
    }
};

// Two passes: the base, then the map added over it by blending.
void drawEnvOver(const RpMatEffectMesh& m, const RpMatEffectEnv& env, uint32_t k,
                 RpMatEffectLayer layer) {
    // As the second layer the base is already in the frame buffer, so only the map is drawn.
    if (layer == RpMatEffectLayer::First) RpMatEffect_DrawPlain(m);
    // Taken after the plain draw, so that what is put back is the base's stage set-up and not that
    // of an earlier mesh.
    const OverStates saved;
    uint32_t fog = 0;
    RwDxStates_GetRender(D3DRS_FOGENABLE, &fog);

    // The last argument matters only with shader-written coordinates: the map's set follows the
    // base's, so it is set 1 with a base texture and set 0 without.
    RpMatEffect_SetEnvStage(m, 0, env.texture, env.frame, baseTexture(m) ? 1 : 0);
    // Source alpha with destination one adds map x alpha to what is there and never darkens the
    // base.
    RwDxStates_SetVertexAlpha(1);
    RwDxStates_SetSrcBlend(D3DBLEND_SRCALPHA);
    RwDxStates_SetDestBlend(D3DBLEND_ONE);
    // Full strength takes the map's own alpha, else the factor's.
    RwDxStates_SetStageOp(0, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    if (k != kFullByte) {
        // The multiplication copies k into all four bytes: k = 128 gives 0x80808080, an alpha of
        // about 0.5.
        RwDxStates_SetRender(D3DRS_TEXTUREFACTOR, k * 0x01010101u);
        RwDxStates_SetStage(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    }
    // The map's colour comes from the texture alone, and the depth was already written with the
    // base, so neither lighting nor depth writes are needed.
    RwDxStates_SetRender(D3DRS_LIGHTING, 0);
    RwDxStates_SetRender(D3DRS_ZWRITEENABLE, 0);
    // The base pass already holds its share of the fog colour, and this pass would add it a second
    // time. With black fog the map merely fades out with distance.
    if (fog) RwDxStates_SetRender(D3DRS_FOGCOLOR, 0);
    RwDxInstance_DrawMesh(m.instance, *m.mesh);
    saved.Restore();
}

// Without a base the diffuse colour passes through, so a second stage reading D3DTA_CURRENT works
// the same in both cases.
void setBaseStage(RwTex* base) {
    RwDxStates_SetStageTexture(base, 0);
    if (base)
        RwDxStates_SetStageOp(0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    else
        RwDxStates_SetStageOp(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
}

// One pass with the map on the second stage; false when the full-strength
// set-up does not validate (then it is never tried again).
bool drawEnvSecondStage(const RpMatEffectMesh& m, const RpMatEffectEnv& env, uint32_t k,
                        RwTex* base) {
    RpMatEffectDevice* device = RpMatEffect_GetDeviceState();
    setBaseStage(base);
    RpMatEffect_SetEnvStage(m, 1, env.texture, env.frame, 1);
    // Full strength needs only an add. Once that set-up has failed, k = 255 goes to the
    // multiply-add branch, where a factor of 0xFFFFFFFF gives the same sum.
    const bool full = k == kFullByte && device->fullEnvUsable;
    if (full) {
        RwDxStates_SetStageColour(1, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT);
        RwDxStates_SetStageAlpha(1, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_DIFFUSE);
        // The test runs once, at the first full-strength mesh, when the real states are in place;
        // the result then holds for every later mesh.
        if (device->validateFullEnv) {
            device->validateFullEnv = false;
            device->fullEnvUsable = RpMatEffect_Validates();
        }
        if (!device->fullEnvUsable) {
            // Nothing has been drawn yet, so the second stage is switched off and the caller draws
            // the mesh in two passes instead.
            RpMatEffect_ClearEnvStage(1);
            return false;
        }
    } else {
        // Reached only on devices with multiply-add, as the caller checks; the result is map x
        // factor + base.
        RwDxStates_SetRender(D3DRS_TEXTUREFACTOR, k * 0x01010101u);
        RpMatEffect_SetMultiplyAdd(1, D3DTA_TFACTOR);
    }
    RwDxInstance_DrawMesh(m.instance, *m.mesh);
    RpMatEffect_ClearEnvStage(1);
    return true;
}

// The coefficient goes to the shader as the float itself, not as the rounded byte. Without a base
// the map moves down to stage 0 and coordinate set 0, and the other program is used.
void drawEnvShader(const RpMatEffectMesh& m, const RpMatEffectEnv& env, RwTex* base) {
    const RpMatEffectDevice* device = RpMatEffect_GetDevice();
    RpMatEffect_SetShaderCoefficient(env.coefficient);
    const uint32_t stage = base ? 1 : 0;
    if (base) RwDxStates_SetStageTexture(base, 0);
    RpMatEffect_SetEnvStage(m, stage, env.texture, env.frame, stage);
    RwDxDevice_SetPixelShader(device->shaders[base ? 1 : 2]);
    RwDxInstance_DrawMesh(m.instance, *m.mesh);
    // A pixel shader overrides the stage operations, so it has to be taken off before the next
    // fixed-function draw.
    RwDxDevice_SetPixelShader(nullptr);
    RpMatEffect_ClearEnvStage(stage);
}

}  // namespace

// The flush comes first so that the device judges the states just set. A set-up the device accepts
// but would need two passes for counts as a failure.
bool RpMatEffect_Validates() {
    RwDxStates_Flush();
    uint32_t passes = 0;
    return SUCCEEDED(RwDxDevice_Validate(&passes)) && passes == 1;
}

// Computes current + texture x arg2, with argument 0 as the added term: 0.4 + 0.5 x 0.5 = 0.65.
// Alpha is that of the stage before. Needs a device that supports the operation.
void RpMatEffect_SetMultiplyAdd(uint32_t stage, uint32_t arg2) {
    RwDxStates_SetStage(stage, D3DTSS_COLOROP, D3DTOP_MULTIPLYADD);
    RwDxStates_SetStage(stage, D3DTSS_COLORARG0, D3DTA_CURRENT);
    RwDxStates_SetStage(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    RwDxStates_SetStage(stage, D3DTSS_COLORARG2, arg2);
    RwDxStates_SetStageAlpha(stage, D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_DIFFUSE);
}

// Disabling the colour operation ends the stage cascade here, so higher stages have no effect
// either.
void RpMatEffect_DisableStage(uint32_t stage) {
    RwDxStates_SetStage(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    RwDxStates_SetStage(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    RwDxStates_SetStageTexture(nullptr, stage);
}

// False for a null texture or one without a surface, so callers need not test first.
bool RpMatEffect_TextureHasAlpha(const RwTex* texture) {
    return texture && texture->surface && RwDxSurface_Ext(texture->surface)->alpha;
}

bool RpMatEffect_TextureIsCube(const RwTex* texture) {
    return texture && texture->surface && (RwDxSurface_Ext(texture->surface)->cube & 0xF) != 0;
}

// A shader constant is a vector of four, so the value is repeated to scale colour and alpha alike;
// it goes into register 0.
void RpMatEffect_SetShaderCoefficient(float coefficient) {
    const float c[4] = {coefficient, coefficient, coefficient, coefficient};
    RwDxDevice_SetPixelShaderConstants(0, c, 1);
}

// Two routes to the map's coordinates. When the vertex shader has written them, only the set is
// chosen; otherwise the device generates them from the camera-space normal or reflection vector
// and transforms them by the matrix built here. RpMatEffect_ClearEnvStage undoes both.
void RpMatEffect_SetEnvStage(const RpMatEffectMesh& m, uint32_t stage, RwTex* texture,
                             RwXform* frame, uint32_t shaderSet) {
    RwDxStates_SetStageTexture(texture, stage);
    if (m.shaderCoords) {
        RwDxStates_SetStage(stage, D3DTSS_TEXCOORDINDEX, shaderSet);
        return;
    }
    const bool cube = RpMatEffect_TextureIsCube(texture);
    // A cube map is looked up by a three-part direction, a sphere map by u and v only.
    RwDxStates_SetStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS,
                        cube ? D3DTTFF_COUNT3 : D3DTTFF_COUNT2);
    // The generation mode sits in the high bits; the low bits still name a coordinate set, here
    // the stage's own.
    RwDxStates_SetStage(
        stage, D3DTSS_TEXCOORDINDEX,
        (cube ? D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR : D3DTSS_TCI_CAMERASPACENORMAL) | stage);
    const D3DMATRIX matrix = cube ? cubeMatrix() : sphereMatrix(frame);
    RwDxDevice_SetTransform(TextureTransformState(stage), &matrix);
}

// Stage 0 stays enabled because the next draw needs it; its texture stays bound until that draw
// sets another.
void RpMatEffect_ClearEnvStage(uint32_t stage) {
    RwDxStates_SetStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    RwDxStates_SetStage(stage, D3DTSS_TEXCOORDINDEX, stage);
    if (stage > 0) RpMatEffect_DisableStage(stage);
}

// Null for types without a coordinate transform, so callers can ask for any mesh.
const RpMatEffectSlot* RpMatEffect_UVSlot(const RpMatEffectMesh& m) {
    const bool transformed = m.type == RP_MATFX_UV || m.type == RP_MATFX_UV_DUAL;
    return transformed && m.mesh->material
               ? RpMatEffect_FindSlot(m.mesh->material, RP_MATFX_SLOT_UV)
               : nullptr;
}

// True only when a transform was set, and then the caller has to switch the stage's transform
// flags off after drawing. Identity is judged by the matrix's flag, not its values.
bool RpMatEffect_SetUVTransform(uint32_t stage, const RwXformMatrix* matrix) {
    if (!matrix || (matrix->flags & RW_MATRIX_IDENTITY)) return false;
    D3DMATRIX t = identity();
    t.m[0][0] = matrix->right.x;
    t.m[0][1] = matrix->right.y;
    t.m[1][0] = matrix->up.x;
    t.m[1][1] = matrix->up.y;
    // The translation goes into the third row because the device extends two-part coordinates to
    // (u, v, 1): u = 0.5 with pos.x = 0.25 gives 0.75.
    t.m[2][0] = matrix->pos.x;
    t.m[2][1] = matrix->pos.y;
    RwDxStates_SetStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    RwDxDevice_SetTransform(TextureTransformState(stage), &t);
    return true;
}

// Direct3D 9 has a single current palette for all stages, so two palettised textures cannot each
// use their own in one pass. The second one's surface is rebuilt; a texture paired with itself
// shares its palette and is left alone.
void RpMatEffect_RebuildIfBothPalettised(const RwTex* base, RwTex* texture) {
    const auto palettised = [](const RwTex* t) {
        return t && t->surface && (t->surface->format & RW_SURFACE_FORMAT_PAL8);
    };
    if (base != texture && palettised(base) && palettised(texture))
        RwDxSurface_RebuildMipmapped(texture->surface);
}

void RpMatEffect_DrawPlain(const RpMatEffectMesh& m) {
    RwTex* texture = baseTexture(m);
    setBaseStage(texture);
    // With shader-written coordinates the vertex shader has already applied the transform, so it
    // must not be applied again here.
    const RpMatEffectSlot* uv = texture && !m.shaderCoords ? RpMatEffect_UVSlot(m) : nullptr;
    const bool transform = uv && RpMatEffect_SetUVTransform(0, uv->uv.base);
    RwDxDevice_SetPixelShader(nullptr);
    RwDxInstance_DrawMesh(m.instance, *m.mesh);
    // Left on, the transform would also move the coordinates of the next mesh.
    if (transform) RwDxStates_SetStage(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
}

// Tries the cheapest route that still gives the right blend and falls back to two passes. The slot
// must not be null.
void RpMatEffect_DrawEnvPass(const RpMatEffectMesh& m, const RpMatEffectSlot* slot,
                             RpMatEffectLayer layer) {
    const RpMatEffectEnv& env = slot->env;
    const uint32_t k = coefficientByte(env.coefficient);
    // Nothing to add: the first layer still has to draw the base, while the second has nothing
    // left to do.
    if (k == 0 || !env.texture) {
        if (layer == RpMatEffectLayer::First) RpMatEffect_DrawPlain(m);
        return;
    }
    RwTex* base = baseTexture(m);
    RpMatEffect_RebuildIfBothPalettised(base, env.texture);
    // The base is already drawn, so every single-pass route, which would draw it again, is out.
    if (layer == RpMatEffectLayer::Second) {
        drawEnvOver(m, env, k, layer);
        return;
    }
    const RpMatEffectDevice* device = RpMatEffect_GetDevice();
    const RpSurfaceMat* material = m.mesh->material;
    const bool needsAlpha = m.mesh->vertexAlpha || (material && material->colour.alpha != 255) ||
                            RpMatEffect_TextureHasAlpha(base);
    // In one pass the base's alpha would also fade the map when blended into the frame. Two passes
    // keep the map's strength apart from it, unless fbAlpha accepts the fading.
    if (!env.fbAlpha && needsAlpha) {
        drawEnvOver(m, env, k, layer);
        return;
    }
    // The stage set-ups further down take alpha from the base alone, so a map with its own alpha
    // cannot use them.
    if (RpMatEffect_TextureHasAlpha(env.texture)) {
        if (device->pixelShaders)
            drawEnvShader(m, env, base);
        else
            drawEnvOver(m, env, k, layer);
        return;
    }
    // With no base texture a single stage is enough: map + diffuse colour, with the diffuse alpha.
    if (k == kFullByte && !base) {
        RpMatEffect_SetEnvStage(m, 0, env.texture, env.frame, 0);
        RwDxStates_SetStageColour(0, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE);
        RwDxStates_SetStageAlpha(0, D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE);
        RwDxInstance_DrawMesh(m.instance, *m.mesh);
        RpMatEffect_ClearEnvStage(0);
        return;
    }
    // At k = 128 one pass needs multiply-add; at 255 the plain add will do, as long as it has not
    // failed validation.
    const bool single = device->multiplyAdd || (k == kFullByte && device->fullEnvUsable);
    // A false return has drawn nothing, so the fallback draws the mesh exactly once.
    if (!single || !drawEnvSecondStage(m, env, k, base)) drawEnvOver(m, env, k, layer);
}

// The same choice of routes serves the shader path; m.shaderCoords makes the stage set-up use the
// shader's coordinates.
void RpMatEffect_DrawEnvShaderPass(const RpMatEffectMesh& m, const RpMatEffectSlot* env) {
    RpMatEffect_DrawEnvPass(m, env, RpMatEffectLayer::First);
}

void RpMatEffect_Render(RwResEntry* entry, void* object, int32_t objectType, uint32_t flags) {
    RwDxInstanceSet* instance = RwDxInstanceSet_Of(entry);
    RwDxDevice_SetPixelShader(nullptr);
    RwDxDefaultPipes_SetClipping(object, objectType);
    uint32_t lighting = 0;
    RwDxStates_GetRender(D3DRS_LIGHTING, &lighting);
    RwDxInstance_Bind(instance);
    // The last field, shaderCoords, is false: this route uses fixed-function vertex processing.
    RpMatEffectMesh m{instance, nullptr, object, objectType, flags, RP_MATFX_NONE, false};
    // Without lighting and vertex colours there is no source for a diffuse colour.
    if (!lighting && !(flags & RP_GEOM_PRELIT)) {
        drawBlack(m);
        return;
    }
    // Stands in for meshes without a material: opaque white and no texture, so the code below
    // needs no null tests.
    static const RpSurfaceMat kNoMaterial = {nullptr, {255, 255, 255, 255}, nullptr, 1, 1, 1, 0};
    RwDxMeshInstance* meshes = RwDxInstanceSet_Meshes(instance);
    for (uint32_t i = 0; i < instance->meshCount; ++i) {
        m.mesh = &meshes[i];
        const RpSurfaceMat& material = m.mesh->material ? *m.mesh->material : kNoMaterial;
        // Must be settled before the draw, as the passes rely on it for blending the base.
        const int32_t vertexAlpha = material.colour.alpha != 255 || m.mesh->vertexAlpha;
        if (vertexAlpha != RwDxStates_GetVertexAlpha()) RwDxStates_SetVertexAlpha(vertexAlpha);
        if (lighting) {
            const RwDxSurfaceProps props = {material.ambient, material.specular, material.diffuse};
            RwDxStates_SetSurfaceMaterial(&props, &material.colour, flags);
        }
        // A mesh without a material always gets RP_MATFX_NONE, so RpMatEffect_DrawMesh reads the
        // material only where there is one.
        m.type = m.mesh->material ? RpMatEffect_GetMaterialType(m.mesh->material) : RP_MATFX_NONE;
        RpMatEffect_DrawMesh(m);
    }
}

void RpMatEffect_DrawMesh(const RpMatEffectMesh& m) {
    const RpSurfaceMat* material = m.mesh->material;
    switch (m.type) {
        case RP_MATFX_BUMP:
            RpMatEffect_DrawBumpPass(m, RpMatEffect_GetBumpTexture(material), nullptr);
            break;
        case RP_MATFX_ENV:
            RpMatEffect_DrawEnvPass(m, RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV),
                                    RpMatEffectLayer::First);
            break;
        case RP_MATFX_BUMP_ENV:
            RpMatEffect_DrawBumpPass(m, RpMatEffect_GetBumpTexture(material),
                                     RpMatEffect_FindSlot(material, RP_MATFX_SLOT_ENV));
            break;
        case RP_MATFX_DUAL:
        case RP_MATFX_UV_DUAL:
            RpMatEffect_DrawDualPass(m, RpMatEffect_FindSlot(material, RP_MATFX_SLOT_DUAL));
            break;
        // RP_MATFX_UV lands here too: RpMatEffect_DrawPlain finds its slot and applies the
        // transform.
        default:
            RpMatEffect_DrawPlain(m);
            break;
    }
}
