// The effects pipelines and what the device offers them: copies of the
// driver's default drawable and sector pipelines whose instance step asks for
// tangents when a bump map is drawn with pixel shaders, and whose render step
// draws each mesh by its material's effect.

#include <string>
#include <vector>

#include "engine/core/render_pipe.h"
#include "engine/d3d9/default_pipes.h"
#include "engine/d3d9/device_cache.h"
#include "engine/d3d9/device_state.h"
#include "engine/d3d9/geom_flags.h"
#include "engine/d3d9/instance_callbacks.h"
#include "engine/d3d9/pipeline_setup.h"
#include "engine/d3d9/system_handler.h"
#include "engine/plugins/mat_effect.h"
#include "engine/plugins/mat_effect_passes.h"
#include "engine/plugins/mat_effect_render.h"
#include "engine/world/drawable.h"
#include "engine/world/geometry.h"
#include "engine/world/mesh_set.h"
#include "engine/world/world_sector.h"
#include "platform/d3dx/pixel_programs.h"
#include "platform/d3dx/shader_assembler.h"

using namespace d3d9;

namespace {

// Builds the two effect pipelines and keeps the device facts and pixel shaders that the passes
// draw with. RpMatEffect_CreatePipelines has to run first: it fills gDevice from the caps, builds
// a pipeline each for drawables and sectors, and creates the shaders if the device can run them.
// The instance callbacks then read gDevice to decide on tangents before handing over to the
// default ones. Passes may change gDevice as they learn what validates, and the next creation
// starts it afresh.
constexpr uint32_t kPixelShaderVersion11 = 0x101;
constexpr uint32_t kOpModulate2x = 0x10;  // TextureOpCaps bits
constexpr uint32_t kOpMultiplyAdd = 0x1000000;

RpMatEffectDevice gDevice{};
RwRenderPipe* gDrawablePipe = nullptr;
RwRenderPipe* gSectorPipe = nullptr;

// A null set has no bump, and meshes without a material are passed over. One bumped mesh is
// enough, as the tangent flag covers the whole object.
bool anyBump(const RpMeshSet* set) {
    if (!set) return false;
    for (uint32_t m = 0; m < set->numMeshes; ++m)
        if (set->meshes[m].material && RpMatEffect_HasBump(set->meshes[m].material)) return true;
    return false;
}

int instanceDrawable(void* object, RwDxInstanceSet* instance, int32_t reinstance) {
    RpGeomData* g = static_cast<RpDrawable*>(object)->geometry;
    // The flag is set before the default callback runs, so that it is in place for the instancing,
    // and is ORed in to keep the elements already asked for. A reinstance skips the scan.
    if (!reinstance && gDevice.pixelShaders && g && anyBump(g->meshSet))
        RwDxGeomFlags_Set(g, RwDxGeomFlags_Get(g) | RW_DX_ELEMENT_TANGENTS);
    return RwDxDefaultPipes_InstanceDrawable(object, instance, reinstance);
}

int instanceSector(void* object, RwDxInstanceSet* instance, int32_t reinstance) {
    auto* sector = static_cast<RpWorldSector*>(object);
    if (gDevice.pixelShaders && anyBump(sector->meshSet))
        RwDxGeomFlags_SetSector(sector, RwDxGeomFlags_GetSector(sector) | RW_DX_ELEMENT_TANGENTS);
    return RwDxDefaultPipes_InstanceSector(object, instance, reinstance);
}

RwRenderPipe* buildEffectPipe(RwPipeNodeDef* def, RwDxInstanceFn instance) {
    RwRenderPipe* pipe = RwDxPipes_Build(def, RP_OWNER_MAT_EFFECT);
    // The node is found by its definition's name. If it is missing the pipeline is destroyed here,
    // so a null result leaves the caller nothing to free.
    RwPipeNode* node = pipe ? RwRenderPipe_FindNode(pipe, def->name, nullptr, nullptr) : nullptr;
    if (!node) {
        if (pipe) RwRenderPipe_Destroy(pipe);
        return nullptr;
    }
    RwDxDefaultPipes_SetInstanceCallback(node, instance);
    RwDxDefaultPipes_SetRenderCallback(node, RpMatEffect_Render);
    return pipe;
}

void takeFacts(const D3DCAPS9* caps) {
    // Clears the shader pointers without releasing them, so earlier shaders must be released
    // first.
    gDevice = RpMatEffectDevice{};
    gDevice.stages = caps->MaxTextureBlendStages;
    gDevice.multiTexture = gDevice.stages >= 2 && caps->MaxSimultaneousTextures >= 2;
    const bool twoStages = gDevice.stages >= 2;
    gDevice.multiplyAdd = twoStages && (caps->TextureOpCaps & kOpMultiplyAdd);
    gDevice.modulate2x = twoStages && (caps->TextureOpCaps & kOpModulate2x);
    // Asks for one validation each; the dual pass clears its flag when it has tested modulate2x.
    gDevice.validateModulate2x = gDevice.validateFullEnv = twoStages;
    gDevice.fullEnvUsable = true;
    // No device to create them on (a driver stand-in): no shaders.
    gDevice.pixelShaders = (caps->PixelShaderVersion & 0xFFFFu) >= kPixelShaderVersion11 &&
                           RwDxDevice_GetUncached() != nullptr;
}

void releaseShaders() {
    // Null entries are skipped and released ones nulled, so a partly filled array or a repeated
    // call is fine.
    for (IDirect3DPixelShader9*& shader : gDevice.shaders) {
        if (shader) RwDxDevice_ReleaseObject(shader);
        shader = nullptr;
    }
}

bool createShaders() {
    std::vector<uint32_t> tokens;
    std::string error;
    for (uint32_t i = 0; i < RP_MATFX_PIXEL_SHADERS; ++i) {
        // Program numbers start at 1, array slots at 0. A failure leaves the shaders made so far
        // in gDevice for the caller to release.
        if (!d3dx::ShaderText_Assemble(d3dx::PixelProgram_Text(i + 1), &tokens, &error) ||
            !RwDxDevice_CreatePixelShader(tokens.data(), &gDevice.shaders[i]))
            return false;
    }
    return true;
}

}  // namespace

int RpMatEffect_HasBump(const RpSurfaceMat* material) {
    const uint32_t type = RpMatEffect_GetMaterialType(material);
    return type == RP_MATFX_BUMP || type == RP_MATFX_BUMP_ENV;
}

int RpMatEffect_CreatePipelines() {
    takeFacts(RwDxDevice_GetCaps());
    gDrawablePipe = buildEffectPipe(RwDxDefaultPipes_GetAtomicNodeDef(), instanceDrawable);
    gSectorPipe = buildEffectPipe(RwDxDefaultPipes_GetSectorNodeDef(), instanceSector);
    // All or nothing: a missing pipeline or shader undoes the rest. A device without pixel shaders
    // still succeeds, with none created.
    if (gDrawablePipe && gSectorPipe && (!gDevice.pixelShaders || createShaders())) return 1;
    RpMatEffect_DestroyPipelines();
    return 0;
}

int RpMatEffect_DestroyPipelines() {
    for (RwRenderPipe** pipe : {&gDrawablePipe, &gSectorPipe}) {
        if (*pipe) RwRenderPipe_Destroy(*pipe);
        *pipe = nullptr;
    }
    releaseShaders();
    return 1;
}

const RpMatEffectDevice* RpMatEffect_GetDevice() { return &gDevice; }
// The same struct as RpMatEffect_GetDevice returns, but writable, so a change made here shows
// through both.
RpMatEffectDevice* RpMatEffect_GetDeviceState() { return &gDevice; }

RwRenderPipe* RpMatEffect_GetDrawablePipeline() { return gDrawablePipe; }
RwRenderPipe* RpMatEffect_GetSectorPipeline() { return gSectorPipe; }

RpDrawable* RpMatEffect_GiveDrawablePipeline(RpDrawable* drawable) {
    // Stores the bare pointer, which is null before creation and is not cleared in the drawable
    // when the pipelines are destroyed.
    drawable->pipeline = gDrawablePipe;
    return drawable;
}

RpWorldSector* RpMatEffect_GiveSectorPipeline(RpWorldSector* sector) {
    sector->pipeline = gSectorPipe;
    return sector;
}
